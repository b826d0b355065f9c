#pragma once

#include <QColor>

class QPalette;

// The sixteen colours every screen takes its colours from: the scheme's primary with a darker shade and two light
// tints of it, and twelve fixed colours that never change with the theme.
struct AppThemeTokens {
    QColor primary;
    QColor primaryDark;
    QColor primarySoft;
    QColor primarySubtle;
    QColor background;
    QColor surface;
    QColor surfaceAlt;
    QColor border;
    QColor divider;
    QColor textPrimary;
    QColor textSecondary;
    QColor textMuted;
    QColor success;
    QColor danger;
    QColor warning;
    QColor shadow;

    // The tokens of the theme seeded with this colour; the primary is the generated scheme's, not the seed.
    static AppThemeTokens forSeed(const QColor &seed);
    static AppThemeTokens forPrimary(const QColor &primary);
    // The tokens of the theme in force where this palette applies (see applyThemeTokensToPalette).
    static AppThemeTokens fromPalette(const QPalette &palette);

    friend bool operator==(const AppThemeTokens &, const AppThemeTokens &) = default;
};

// Channel by channel, alpha included; t is clamped to 0..1 (0 gives from, 1 gives to).
AppThemeTokens interpolateThemeTokens(const AppThemeTokens &from, const AppThemeTokens &to, double t);

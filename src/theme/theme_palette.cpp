/*
 * Maps theme tokens onto QPalette roles in every colour group, then overrides three Disabled text
 * roles with the muted text colour. themePrimaryOf reads the primary back out of Highlight.
 */
#include "theme/theme_palette.h"

#include "theme/app_theme_tokens.h"

#include <QPalette>

void applyThemeTokensToPalette(const AppThemeTokens &tokens, QPalette &palette)
{
    // QPalette::All writes the Active, Inactive and Disabled groups at once. The Disabled
    // overrides below must therefore come after these calls, or these calls would overwrite them.
    const auto setAll = [&palette](QPalette::ColorRole role, const QColor &color) {
        palette.setColor(QPalette::All, role, color);
    };
    setAll(QPalette::Window, tokens.background);
    setAll(QPalette::WindowText, tokens.textPrimary);
    setAll(QPalette::Base, tokens.surface);
    setAll(QPalette::AlternateBase, tokens.surfaceAlt);
    setAll(QPalette::Text, tokens.textPrimary);
    setAll(QPalette::PlaceholderText, tokens.textMuted);
    setAll(QPalette::Button, tokens.surface);
    setAll(QPalette::ButtonText, tokens.textPrimary);
    setAll(QPalette::BrightText, tokens.surface);
    // Highlight carries the primary. themePrimaryOf reads it from the Active group, which this All
    // assignment fills.
    setAll(QPalette::Highlight, tokens.primary);
    setAll(QPalette::HighlightedText, tokens.surface);
    setAll(QPalette::Link, tokens.primary);
    setAll(QPalette::LinkVisited, tokens.primaryDark);
    setAll(QPalette::ToolTipBase, tokens.textPrimary);
    setAll(QPalette::ToolTipText, tokens.surface);
    setAll(QPalette::Light, tokens.surface);
    setAll(QPalette::Midlight, tokens.divider);
    setAll(QPalette::Mid, tokens.border);
    setAll(QPalette::Dark, tokens.textSecondary);
    setAll(QPalette::Shadow, tokens.shadow);

    // Only these three text roles are muted when disabled; every other disabled role keeps the
    // colour set for all groups.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, tokens.textMuted);
    palette.setColor(QPalette::Disabled, QPalette::Text, tokens.textMuted);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, tokens.textMuted);
}

QColor themePrimaryOf(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight);
}

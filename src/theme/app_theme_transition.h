#pragma once

#include "theme/app_theme_tokens.h"

#include <QObject>

#include <chrono>

class AppThemeController;
class QVariantAnimation;

// Carries the theme in force to the application palette, the one place widgets take theme colours from: at once when
// created, then for every change of the controller as a 200 ms transition that interpolates the tokens, so every
// screen repaints through it. Creating it also installs the application's style and font (AppThemeStyle).
class AppThemeTransition : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds duration{200};

    explicit AppThemeTransition(AppThemeController &controller, QObject *parent = nullptr);
    ~AppThemeTransition() override;

    // Installs the style, the font and the palette of the theme in force, as creating a transition does. Done before
    // the first window exists, it spares that window the change events Qt queues for windows already there, which
    // would lay its first screen out and paint it a second time.
    static void prepareApplication(const AppThemeController &controller);

    // The tokens the palette shows now (between two themes while a transition runs).
    const AppThemeTokens &shownTokens() const { return m_shown; }

private:
    void follow();
    void show(const AppThemeTokens &tokens);
    static void applyPalette(const AppThemeTokens &tokens);

    AppThemeController &m_controller;
    QVariantAnimation *m_animation;
    AppThemeTokens m_from;
    AppThemeTokens m_to;
    AppThemeTokens m_shown;
};

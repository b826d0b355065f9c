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

    // The tokens the palette shows now (between two themes while a transition runs).
    const AppThemeTokens &shownTokens() const { return m_shown; }

private:
    void follow();
    void show(const AppThemeTokens &tokens);

    AppThemeController &m_controller;
    QVariantAnimation *m_animation;
    AppThemeTokens m_from;
    AppThemeTokens m_to;
    AppThemeTokens m_shown;
};

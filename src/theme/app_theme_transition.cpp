#include "theme/app_theme_transition.h"

#include "theme/app_theme_controller.h"
#include "theme/app_theme_style.h"
#include "theme/theme_palette.h"

#include <QApplication>
#include <QPalette>
#include <QVariantAnimation>

AppThemeTransition::AppThemeTransition(AppThemeController &controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_animation(new QVariantAnimation(this))
    , m_from(controller.tokens())
    , m_to(controller.tokens())
{
    m_animation->setDuration(static_cast<int>(duration.count()));
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    prepareApplication(controller);
    m_shown = m_to;

    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &progress) {
        show(interpolateThemeTokens(m_from, m_to, progress.toDouble()));
    });
    connect(&m_controller, &AppThemeController::changed, this, &AppThemeTransition::follow);
}

AppThemeTransition::~AppThemeTransition() = default;

void AppThemeTransition::follow()
{
    const AppThemeTokens &target = m_controller.tokens();
    if (target == m_to)
        return;
    // A change during a transition starts from the colours on screen, not from the old target.
    m_animation->stop();
    m_from = m_shown;
    m_to = target;
    m_animation->start();
}

void AppThemeTransition::prepareApplication(const AppThemeController &controller)
{
    // The style and font first: they do not change with the theme, and the palette is the style's to polish.
    AppThemeStyle::applyToApplication();
    applyPalette(controller.tokens());
}

void AppThemeTransition::show(const AppThemeTokens &tokens)
{
    m_shown = tokens;
    applyPalette(tokens);
}

void AppThemeTransition::applyPalette(const AppThemeTokens &tokens)
{
    QPalette palette = QApplication::palette();
    applyThemeTokensToPalette(tokens, palette);
    QApplication::setPalette(palette);
}

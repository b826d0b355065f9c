#pragma once

#include "theme/app_theme_tokens.h"

#include <QColor>
#include <QPalette>

#include <utility>

// A colour a kit widget paints with: a role of the theme (at an opacity), read from the palette each time it is
// needed so that a theme change repaints in the new colours, or one fixed colour. The default paints nothing.
class AppTint
{
public:
    using Role = QColor AppThemeTokens::*;

    AppTint() = default;
    AppTint(Role role, qreal opacity = 1.0)
        : m_role(role)
        , m_opacity(opacity)
    {
    }
    AppTint(QColor color)
        : m_color(std::move(color))
    {
    }
    AppTint(Qt::GlobalColor color)
        : m_color(color)
    {
    }

    bool isSet() const { return m_role || m_color.isValid(); }
    // An unset tint: an invalid colour.
    QColor resolve(const QPalette &palette) const
    {
        return m_role ? resolve(AppThemeTokens::fromPalette(palette)) : m_color;
    }
    QColor resolve(const AppThemeTokens &tokens) const
    {
        if (!m_role)
            return m_color;
        QColor color = tokens.*m_role;
        if (m_opacity < 1.0)
            color.setAlphaF(float(m_opacity));
        return color;
    }

    bool operator==(const AppTint &other) const = default;

private:
    Role m_role = nullptr;
    qreal m_opacity = 1.0;
    QColor m_color;
};

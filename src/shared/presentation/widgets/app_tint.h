#pragma once

#include "theme/app_theme_tokens.h"

#include <QColor>
#include <QPalette>

#include <utility>

// A colour a kit widget paints with: a role of the theme, read from the palette each time it is needed so that a
// theme change repaints in the new colours, or one fixed colour. The default paints nothing.
class AppTint
{
public:
    using Role = QColor AppThemeTokens::*;

    AppTint() = default;
    AppTint(Role role)
        : m_role(role)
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
        return m_role ? AppThemeTokens::fromPalette(palette).*m_role : m_color;
    }

private:
    Role m_role = nullptr;
    QColor m_color;
};

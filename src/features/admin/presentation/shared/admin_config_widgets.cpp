/*
 * Small factories shared by the admin settings pages. ThemeColor picks a colour member of
 * AppThemeTokens, which lets themedLabel() read the colour now and read it again from new tokens
 * whenever the theme changes.
 */
#include "features/admin/presentation/shared/admin_config_widgets.h"

#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace AdminConfigWidgets {

QComboBox *choiceBox(const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setMinimumHeight(40);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(20);
    return box;
}

QLabel *label(QWidget *parent, int pixelSize, int weight, const QColor &color, const QString &text)
{
    // The weight arrives as an int and is cast to QFont::Weight for chromeFont().
    QLabel *result = createPlainLabel(chromeFont(parent, pixelSize, static_cast<QFont::Weight>(weight)), color, parent);
    alignToPageDirection(result);
    result->setText(text);
    return result;
}

QLabel *themedLabel(QWidget *parent, int pixelSize, int weight, ThemeColor color, const QString &text)
{
    QLabel *result = label(parent, pixelSize, weight, AppThemeTokens::fromPalette(parent->palette()).*color, text);
    // Sets the label's colour again from the new tokens each time the parent's theme changes.
    followTheme(parent, [result, color](const AppThemeTokens &tokens) { setLabelColor(result, tokens.*color); });
    return result;
}

QWidget *themedBox(ThemeColor fill, ThemeColor border, int radius, QWidget *parent)
{
    // A null border member gives a surface with no border.
    return new AppSurface(radius, fill, border ? std::optional<AppTint>(border) : std::nullopt, 1.0, parent);
}

} // namespace AdminConfigWidgets

/*
 * Small builders shared by the theme section's cards: a styled label that follows the page's
 * direction, a heading with an explanation beside a top-aligned control, and a framed surface.
 */
#include "features/admin/presentation/theme/admin_theme_card_parts.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace AdminThemeCardParts {

QLabel *textLabel(QWidget *parent, const QString &text, int size, QColor color, int weight)
{
    // weight arrives as an int so that callers can pass QFont enum values, and it is converted
    // back to a QFont::Weight here.
    QLabel *label = createPlainLabel(chromeFont(parent, size, QFont::Weight(weight)), color, parent);
    alignToPageDirection(label);
    label->setText(text);
    return label;
}

void addCardHeader(QVBoxLayout *layout, QWidget *body, const AppThemeTokens &tokens, const QString &title,
                   const QString &explanation, QWidget *control)
{
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(textLabel(body, title, AppType::title, tokens.textPrimary, QFont::Bold));
    titles->addWidget(textLabel(body, explanation, AppType::note, tokens.textSecondary));
    auto *header = new QHBoxLayout;
    header->addLayout(titles, 1);
    // Stretch 1 on the titles pushes the control to the far end of the row, and AlignTop keeps it
    // level with the heading when the explanation wraps.
    header->addWidget(control, 0, Qt::AlignTop);
    layout->addLayout(header);
}

AppSurface *createFramedBox(QWidget *parent)
{
    // A surface with the tile radius and the surfaceAlt token as its ground.
    return new AppSurface(AppRadius::tile, &AppThemeTokens::surfaceAlt, parent);
}

} // namespace AdminThemeCardParts

/*
 * Builds the hub's game badge as a configured AppBadge: surface, border and secondary-text theme
 * colours, right-to-left, 32 pixels high, a primary-coloured icon, and a label capped at maxWidth
 * whose full text is repeated in the tooltip.
 */
#include "features/games/presentation/hub/game_info_badge.h"

#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_scale.h"
#include "theme/app_theme_tokens.h"

AppBadge *createGameInfoBadge(AppIcon icon, const QString &label, int maxWidth, QWidget *parent)
{
    auto *badge = new AppBadge(label, &AppThemeTokens::surface, &AppThemeTokens::border, &AppThemeTokens::textSecondary,
                               parent);
    badge->setLayoutDirection(Qt::RightToLeft);
    badge->setMetrics(AppBadge::Metrics::advance);
    badge->setTextStyle(AppType::note, QFont::DemiBold);
    badge->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    badge->setPadding(12, 0);
    badge->setFixedHeight(32);
    badge->setMaximumTextWidth(maxWidth);
    badge->setIcon(icon, &AppThemeTokens::primary);
    // Escaped so markup characters in the label show as plain text in the tooltip.
    badge->setToolTip(label.toHtmlEscaped());
    return badge;
}

/*
 * Builds the pill badges for counters and statuses. createReviewChip fixes their metrics and
 * padding, and setReviewChipInk draws the text in the ink over a 12% alpha wash of it, so a chip
 * that already exists can take a new colour.
 */
#include "features/moderation/presentation/review_counter_chip.h"

#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"

using namespace Qt::StringLiterals;

AppBadge *createReviewChip(const QColor &ink, QWidget *parent)
{
    auto *chip = new AppBadge(QString(), parent);
    chip->setMetrics(AppBadge::Metrics::advance);
    chip->setTextStyle(AppType::caption, QFont::Bold);
    chip->setPadding(12, 6);
    chip->setFillToEdge(true);
    setReviewChipInk(chip, ink);
    return chip;
}

void setReviewChipInk(AppBadge *chip, const QColor &ink)
{
    chip->setColors(withAlpha(ink, 0.12), AppTint(), ink);
}

QString reviewCountText(const QString &label, qsizetype count)
{
    // A label with count 3 gives the label, a colon, a space, then 3.
    return label + u": "_s + QString::number(count);
}

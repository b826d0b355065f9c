#pragma once

#include <QColor>
#include <QString>

class AppBadge;
class QWidget;

// A small bold pill: a counter ("مفتوحة: 3") or a report's status, in its ink on a faint wash of it.
AppBadge *createReviewChip(const QColor &ink, QWidget *parent);
void setReviewChipInk(AppBadge *chip, const QColor &ink);
QString reviewCountText(const QString &label, qsizetype count);

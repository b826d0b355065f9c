#pragma once

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

class QPagedPaintDevice;

// Card images laid out on A4 sheets, one (portrait), two (landscape) or four (portrait, 2 by 2) to a sheet. Lengths
// are PDF points measured from the paper's top-left corner, margins included.
namespace CardSheets {

inline constexpr qreal pointsPerCm = 72.0 / 2.54;

// 2 and 4 stand; anything else prints one card to a sheet.
int normalisedCardsPerSheet(int cardsPerSheet);

struct Plan {
    int cardsPerSheet = 1;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qreal margin = 0; // the same on all four sides
    QSizeF pageSize; // A4, turned by the orientation
    // One list per sheet: the cell of each of its images, in image order (the first of a pair on the right).
    QList<QList<QRectF>> sheets;
};

Plan plan(int imageCount, int cardsPerSheet);

// The largest rectangle of the image's aspect ratio that fits the cell, centred in it.
QRectF fitIntoCell(const QSizeF &image, const QRectF &cell);

// A4 in the plan's orientation with its margins, the whole paper as the painting area.
QPageLayout pageLayout(int cardsPerSheet);

// Forces the sheets' page layout on the device, whatever it proposed, and paints the images. Throws AppError when the
// device cannot be painted on.
void paint(QPagedPaintDevice &device, const QList<QImage> &images, int cardsPerSheet);

} // namespace CardSheets

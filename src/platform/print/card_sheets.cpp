/*
 * Works out where each card image goes on A4 sheets and paints it there. plan() splits the images
 * into sheets of one, two or four cells, in points that include the margins. fitIntoCell() scales
 * an image into its cell. paint() forces the matching page layout on the device, scales the
 * painter from device pixels to points, and draws each image into its planned cell. pageLayout()
 * calls plan() with no images to get its orientation and margin, so the page layout and the cells
 * come from the same values.
 */
#include "platform/print/card_sheets.h"

#include "platform/errors/app_error.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CardSheets {

namespace {

constexpr qreal cm = pointsPerCm;

// One row across the given box: a pair puts its first image on the right, a lone image stands centred in a cell half
// the row's width.
QList<QRectF> rowCells(const QRectF &row, int images, qreal gap)
{
    // A four-card sheet with only one or two images passes -1 or 0 here for its second row, which
    // then gets no cells.
    if (images <= 0)
        return {};
    if (images == 1)
        return {QRectF(row.left() + row.width() / 4, row.top(), row.width() / 2, row.height())};
    // Example: a landscape row 28.7 cm wide with a 0.4 cm gap gives two cells 14.15 cm wide.
    const qreal width = (row.width() - gap) / 2;
    return {QRectF(row.right() - width, row.top(), width, row.height()),
            QRectF(row.left(), row.top(), width, row.height())};
}

} // namespace

int normalisedCardsPerSheet(int cardsPerSheet)
{
    return cardsPerSheet == 2 || cardsPerSheet == 4 ? cardsPerSheet : 1;
}

Plan plan(int imageCount, int cardsPerSheet)
{
    Plan plan;
    plan.cardsPerSheet = normalisedCardsPerSheet(cardsPerSheet);
    const QSizeF a4(21.0 * cm, 29.7 * cm);
    plan.orientation = plan.cardsPerSheet == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    plan.pageSize = plan.orientation == QPageLayout::Landscape ? a4.transposed() : a4;
    plan.margin = (plan.cardsPerSheet == 1 ? 1.0 : 0.5) * cm;
    const QRectF content(QPointF(plan.margin, plan.margin), plan.pageSize - QSizeF(2 * plan.margin, 2 * plan.margin));

    // Each pass fills one sheet, and the last sheet may be short: 5 images at 4 per sheet give
    // sheets of 4 and 1. A count of 0 makes no sheets.
    for (int first = 0; first < imageCount; first += plan.cardsPerSheet) {
        const int images = std::min(plan.cardsPerSheet, imageCount - first);
        QList<QRectF> cells;
        switch (plan.cardsPerSheet) {
        case 1:
            cells.append(content);
            break;
        case 2:
            cells = rowCells(content, images, 0.4 * cm);
            break;
        default: {
            const qreal gap = 0.3 * cm;
            // The two rows share the content height minus one gap: portrait content 28.7 cm high
            // gives rows of 14.2 cm.
            const qreal rowHeight = (content.height() - gap) / 2;
            cells = rowCells(QRectF(content.left(), content.top(), content.width(), rowHeight), std::min(images, 2),
                             gap);
            cells += rowCells(QRectF(content.left(), content.top() + rowHeight + gap, content.width(), rowHeight),
                              images - 2, gap);
            break;
        }
        }
        // Each sheet holds exactly one cell per image, which paint() relies on when it walks the
        // images by index.
        plan.sheets.append(cells);
    }
    return plan;
}

QRectF fitIntoCell(const QSizeF &image, const QRectF &cell)
{
    // An empty image or cell gets a zero-size rectangle at the cell's centre.
    if (image.isEmpty() || cell.isEmpty())
        return QRectF(cell.center(), QSizeF());
    const QSizeF fitted = image.scaled(cell.size(), Qt::KeepAspectRatio);
    return QRectF(cell.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

QPageLayout pageLayout(int cardsPerSheet)
{
    // Planning zero images still fills in the orientation and margin, so this layout matches the
    // cells plan() makes for any count.
    const Plan sheet = plan(0, cardsPerSheet);
    QPageLayout layout(QPageSize(QPageSize::A4), sheet.orientation,
                       QMarginsF(sheet.margin, sheet.margin, sheet.margin, sheet.margin), QPageLayout::Point);
    // Full-page mode makes the painting area the whole paper, as the plan's coordinates measure
    // from the paper's corner.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void paint(QPagedPaintDevice &device, const QList<QImage> &images, int cardsPerSheet)
{
    const Plan sheets = plan(int(images.size()), cardsPerSheet);
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setFullPage(true); // before the layout: it would put the margins back in standard mode
    if (!device.setPageLayout(pageLayout(cardsPerSheet)))
        throw AppError(u"تعذر ضبط الورقة على مقاس A4"_s);

    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(u"تعذر بدء الكتابة إلى الطابعة أو الملف"_s);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Points from the paper's corner, whatever the device's resolution.
    const QRect paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
    // Converts points to device pixels. Example: at 300 dpi, portrait A4 is about 2480 pixels wide
    // against 595.3 points, a factor of about 4.17.
    painter.scale(paper.width() / sheets.pageSize.width(), paper.height() / sheets.pageSize.height());

    int index = 0;
    for (qsizetype sheet = 0; sheet < sheets.sheets.size(); ++sheet) {
        // The device starts on its first page, so only later sheets ask for a new one. The painter
        // is ended before throwing so it is not left active on the device.
        if (sheet > 0 && !device.newPage()) {
            painter.end();
            throw AppError(u"تعذر إضافة صفحة جديدة إلى المستند"_s);
        }
        for (const QRectF &cell : sheets.sheets.at(sheet)) {
            // index follows the order in which plan() assigned the cells, which is image order.
            const QImage &image = images.at(index++);
            painter.drawImage(fitIntoCell(image.size(), cell), image);
        }
    }
    if (!painter.end())
        throw AppError(u"تعذر إنهاء الكتابة إلى الطابعة أو الملف"_s);
}

} // namespace CardSheets

#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What poppler says about a PDF written by a print run: its pages and their size, and each page as a raster.
struct PrintedPdf {
    int pages = 0;
    QSizeF pageSize; // points, as the first page has it
    QString paperName; // "A4" when poppler recognises it
};

inline PrintedPdf readPdfInfo(const QString &file)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished(30000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    PrintedPdf pdf;
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
    if (pages.hasMatch())
        pdf.pages = pages.captured(1).toInt();
    const QRegularExpressionMatch size = QRegularExpression(
        QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts(?: \\((\\w+)\\))?")).match(text);
    if (size.hasMatch()) {
        pdf.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
        pdf.paperName = size.captured(3);
    }
    return pdf;
}

// Page n (from 1) at the resolution.
inline QImage rasterPage(const QString &file, int page, int dpi, const QString &folder)
{
    const QString prefix = folder + QStringLiteral("/page") + QString::number(page);
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi),
                        QStringLiteral("-f"), QString::number(page),
                                       QStringLiteral("-l"), QString::number(page),
                                                      QStringLiteral("-png"),
                                                                     QStringLiteral("-singlefile"), file, prefix});
    raster.waitForFinished(60000);
    return QImage(prefix + QStringLiteral(".png"));
}

// The colour at a point given in centimetres from the paper's top-left corner.
inline QColor colourAtCm(const QImage &page, int dpi, qreal xCm, qreal yCm)
{
    const qreal pixelsPerCm = dpi / 2.54;
    return page.pixelColor(int(xCm * pixelsPerCm), int(yCm * pixelsPerCm));
}

inline bool sameColour(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
        && std::abs(a.blue() - b.blue()) < 24;
}

/*
 * Gives the lines of a right-to-left text in drawn order in two ways. visualLines lays the text
 * out in a QTextDocument and sorts each line's characters by their glyph's x position. drawnLines
 * renders a widget onto a paint device whose engine only records text items, then groups those
 * items by baseline and x. Both drop directional marks, read a no-break space as a space, and
 * mirror characters taken from a right-to-left run.
 */
#include "support/visual_lines.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <algorithm>

#include <map>

namespace {

// Matches the directional marks, the embedding and override controls, and the U+2060 to U+2069
// block that holds the isolates. These are the characters both line readers drop.
bool isMark(QChar c)
{
    const char16_t code = c.unicode();
    return code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) || (code >= 0x2060 && code <= 0x2069);
}

// A paint engine that keeps the text items drawn on it, and draws nothing.
class TextItemRecorder : public QPaintEngine
{
public:
    // One drawn text run: its position in device coordinates and its characters in left-to-right
    // order.
    struct Item {
        QPointF at;
        QString drawn; // its characters from left to right
    };

    TextItemRecorder()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    QList<Item> items;

    // Everything except text is accepted and thrown away, so rendering a widget records only its
    // text.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        // An item is one run of one direction: its characters in their written order, drawn backwards when it runs
        // right to left.
        QString drawn = item.text();
        // Marks are removed before reversing, so they neither appear in the result nor shift the
        // order.
        drawn.removeIf(isMark);
        drawn.replace(QChar(0x00A0), u' ');
        // A right-to-left item "ab(" reverses to "(ba" and mirrors to ")ba", which is how its
        // glyphs sit on screen.
        if (item.renderFlags() & QTextItem::RightToLeft) {
            std::reverse(drawn.begin(), drawn.end());
            for (QChar &c : drawn)
                c = c.mirroredChar();
        }
        // An item left empty after dropping marks is skipped. The position is mapped through the
        // painter's transform, so items from child widgets land in the widget's coordinates.
        if (!drawn.isEmpty())
            items.append({state->transform().map(at), drawn});
    }
};

// A paint device of the widget's size whose engine is the recorder. QWidget::render paints onto it
// as it would onto a screen.
class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(QSize size)
        : m_size(size)
    {
    }

    // The recorder is mutable because paintEngine() is const and hands out its address.
    QPaintEngine *paintEngine() const override { return &m_recorder; }
    const QList<TextItemRecorder::Item> &items() const { return m_recorder.items; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // The millimetre sizes follow from 96 dpi: 960 px gives 960 * 254 / 960 = 254 mm,
            // which is ten inches.
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // With a ratio of 1, the scaled ratio equals the scale factor itself.
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        // Metrics not listed above report 0.
        return 0;
    }

private:
    QSize m_size;
    mutable TextItemRecorder m_recorder;
};

} // namespace

// Each block of the document is a paragraph. Its wrapped lines are appended in order, so the lines
// of every paragraph follow one another in one list.
QStringList visualLines(const QString &text, const QFont &font, int width)
{
    QTextDocument document;
    document.setDefaultFont(font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(width);
    document.size(); // lays it out
    QStringList lines;
    // The lines read below exist only after the layout call above.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString blockText = block.text();
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Characters drawn as one glyph (a lam-alef) share its place; in a right-to-left run the first of them
            // reads rightmost.
            std::map<std::pair<qreal, int>, QChar> byPosition;
            // Each character is looked up alone through glyphRuns(at, 1), which gives the x of the
            // glyph it belongs to.
            for (int at = line.textStart(); at < line.textStart() + line.textLength(); ++at) {
                const QChar c = blockText.at(at);
                if (isMark(c))
                    continue;
                const QList<QGlyphRun> runs = line.glyphRuns(at, 1);
                // A character with no glyph run or no glyph position is left out.
                if (runs.isEmpty() || runs.first().positions().isEmpty())
                    continue;
                const QGlyphRun &run = runs.first();
                const QChar shown = run.isRightToLeft() ? c.mirroredChar() : c;
                // The key sorts by x and then by a tie value. In a right-to-left run the tie value
                // is -at, so when lam at 5 and alef at 6 share one x, alef (-6) comes before lam
                // (-5), which puts the later character to the left.
                byPosition.insert({{run.positions().first().x(), run.isRightToLeft() ? -at : at},
                                   shown == QChar(0x00A0) ? QChar(u' ') : shown});
            }
            QString drawn;
            // The map iterates in ascending x, which gives left-to-right order.
            for (const auto &[x, c] : byPosition)
                drawn += c;
            lines.append(drawn);
        }
    }
    return lines;
}

// Items are keyed by rounded baseline and then x. A new line starts whenever the rounded baseline
// changes, so lines come out from the top and each line reads left to right.
QStringList drawnLines(QWidget *widget)
{
    RecordingDevice device(widget->size());
    widget->render(&device);
    // The items of a line share its baseline.
    std::map<std::pair<int, qreal>, QString> byPlace;
    for (const TextItemRecorder::Item &item : device.items())
        byPlace[{qRound(item.at.y()), item.at.x()}] += item.drawn;
    QStringList lines;
    // INT_MIN is a baseline no item has, so the first item always opens a line.
    int baseline = INT_MIN;
    for (const auto &[place, drawn] : byPlace) {
        if (place.first != baseline)
            lines.append(QString());
        baseline = place.first;
        lines.last() += drawn;
    }
    return lines;
}

/*
 * Paints text at a scaled font size, wrapped to the widget's width, up to a maximum number of
 * lines, with the last shown line elided when the text runs on. setText keeps two forms: m_text
 * with line separators, used to compare and for the minimum size, and m_shown with each line in
 * its own direction isolate, which is what gets laid out. lay() is the one layout routine behind
 * painting, the size hints and the line-count queries, and it builds a fresh QTextLayout on every
 * call. Painting fits as many lines as the current height allows, while heightForWidth always asks
 * for maxLines.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_text_block.h"

#include "platform/text/isolated_text.h"
#include "theme/app_theme_tokens.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// The result of one layout pass. Only the first lineCount lines have been positioned; when elided,
// the last of them is painted from lastLine instead of from the layout.
struct HoneycombProjectorTextBlock::Laid {
    std::unique_ptr<QTextLayout> layout;
    int lineCount = 0;
    bool elided = false;
    QString lastLine; // the cut last line, when elided
};

namespace {

// QTextLayout breaks lines only at the Unicode line separator.
QString withLineSeparators(QString text)
{
    // CRLF is replaced first so it becomes one separator rather than two.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\r', QChar::LineSeparator);
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

} // namespace

HoneycombProjectorTextBlock::HoneycombProjectorTextBlock(Style style, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_style(std::move(style))
    , m_maxLines(std::max(maxLines, 1))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

HoneycombProjectorTextBlock::~HoneycombProjectorTextBlock() = default;

void HoneycombProjectorTextBlock::setText(const QString &text)
{
    // The direction is taken from the text itself through readingDirection.
    setText(text, readingDirection(text));
}

void HoneycombProjectorTextBlock::setText(const QString &text, Qt::LayoutDirection direction)
{
    // Lines ended as isolatedLines() ends them, so that each one is isolated whole.
    QString lines = text;
    // Line ends are normalised first, so "a\r\nb" becomes "a\nb" before each line is isolated.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QString shown = withLineSeparators(isolatedLines(lines, direction));
    const QString next = withLineSeparators(text);
    // Both forms are compared: the same text with a different direction changes only the shown
    // form, and that must still relayout.
    if (next == m_text && shown == m_shown)
        return;
    m_text = next;
    m_shown = shown;
    m_direction = direction;
    updateGeometry();
    update();
}

void HoneycombProjectorTextBlock::setMaxLines(int lines)
{
    lines = std::max(lines, 1);
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    updateGeometry();
    update();
}

void HoneycombProjectorTextBlock::setScale(qreal scale)
{
    // Near-equal scales are treated as equal, so tiny float differences do not trigger a relayout.
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    updateGeometry();
    update();
}

QFont HoneycombProjectorTextBlock::textFont() const
{
    QFont font = this->font();
    // The pixel size is never below 1: 20 px at scale 1.5 gives 30; a very small scale still gives
    // 1.
    font.setPixelSize(std::max(1, int(std::lround(m_style.pixelSize * m_scale))));
    font.setWeight(m_style.weight);
    return font;
}

qreal HoneycombProjectorTextBlock::lineHeightPixels() const
{
    // The style's line-height multiple of the scaled size, but never below the font's own height:
    // 20 px × 1 × 1.4 gives 28 unless the font's metrics report more.
    return std::max(m_style.pixelSize * m_scale * m_style.lineHeight, QFontMetricsF(textFont()).height());
}

HoneycombProjectorTextBlock::Laid HoneycombProjectorTextBlock::lay(qreal width, int lineLimit) const
{
    Laid laid;
    if (m_shown.isEmpty() || width <= 0)
        return laid;
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    const qreal lineHeight = lineHeightPixels();
    // Centres the glyphs in each line box: a line height of 28 with ascent 18 and descent 6 gives
    // an inset of 2.
    const qreal inset = (lineHeight - metrics.ascent() - metrics.descent()) / 2;

    laid.layout = std::make_unique<QTextLayout>(m_shown, font);
    // AlignAbsolute keeps lines on the right edge whatever the direction.
    QTextOption option(Qt::AlignRight | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The page's direction for every line; the isolates keep each one's own order inside it.
    option.setTextDirection(layoutDirection());
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    int lastStart = 0;
    for (;;) {
        QTextLine line = laid.layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // One line beyond the limit is created only to learn whether text remains; if it exists,
        // the block is elided and that line is neither positioned nor counted.
        if (laid.lineCount == lineLimit) {
            laid.elided = true;
            break;
        }
        line.setPosition(QPointF(0, laid.lineCount * lineHeight + inset));
        // Start of the last counted line, which the elided form replaces with everything from
        // there to the end.
        lastStart = line.textStart();
        ++laid.lineCount;
    }
    laid.layout->endLayout();
    if (laid.elided) {
        // Isolated again: the line may begin inside a line's isolate, whose opening mark is on the line above.
        QString rest = withoutDirectionMarks(m_shown.mid(lastStart));
        rest.replace(QChar::LineSeparator, u' ');
        laid.lastLine = metrics.elidedText(isolatedLines(rest.simplified(), m_direction), Qt::ElideRight, width);
    }
    return laid;
}

int HoneycombProjectorTextBlock::linesFitting() const
{
    // Whole lines that fit the current height, clamped from 1 to maxLines: a height of 85 with a
    // line height of 28 gives 85.5 / 28 = 3.05, so 3 lines.
    return std::clamp(int((height() + 0.5) / lineHeightPixels()), 1, m_maxLines);
}

int HoneycombProjectorTextBlock::shownLineCount() const
{
    // Recomputes the full layout on each call; nothing is cached between calls.
    return lay(width(), linesFitting()).lineCount;
}

bool HoneycombProjectorTextBlock::isElided() const
{
    return lay(width(), linesFitting()).elided;
}

int HoneycombProjectorTextBlock::naturalWidth() const
{
    if (m_shown.isEmpty())
        return 0;
    QString oneLine = m_shown;
    oneLine.replace(QChar::LineSeparator, u' ');
    // Width of all the text on a single line, rounded up, plus one pixel.
    return int(std::ceil(QFontMetricsF(textFont()).horizontalAdvance(oneLine))) + 1;
}

int HoneycombProjectorTextBlock::heightForWidth(int width) const
{
    // Uses maxLines, not the current height: 3 lines at 28 px give 84.
    return int(std::ceil(lay(width, m_maxLines).lineCount * lineHeightPixels()));
}

QSize HoneycombProjectorTextBlock::sizeHint() const
{
    const int width = naturalWidth();
    // Width 0 would make lay return no lines, so at least 1 is passed.
    return QSize(width, heightForWidth(std::max(width, 1)));
}

QSize HoneycombProjectorTextBlock::minimumSizeHint() const
{
    // Zero minimum width lets the block shrink sideways; any text keeps at least one line of
    // height.
    return QSize(0, m_text.isEmpty() ? 0 : int(std::ceil(lineHeightPixels())));
}

void HoneycombProjectorTextBlock::paintEvent(QPaintEvent *)
{
    // Painting uses the widget's actual width and the lines its current height allows.
    const Laid laid = lay(width(), linesFitting());
    if (laid.lineCount == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The style's own colour if set, otherwise the theme's primary colour from the palette.
    painter.setPen(m_style.color.value_or(AppThemeTokens::fromPalette(palette()).primary));
    painter.setFont(textFont());
    const qreal lineHeight = lineHeightPixels();
    for (int index = 0; index < laid.lineCount; ++index) {
        // The elided line is drawn as plain text, vertically centred in its row and in the
        // layout's direction; every other line is drawn at the position lay gave it, inset
        // included.
        if (laid.elided && index == laid.lineCount - 1) {
            painter.setLayoutDirection(laid.layout->textOption().textDirection());
            painter.drawText(QRectF(0, index * lineHeight, width(), lineHeight),
                             Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, laid.lastLine);
        } else {
            laid.layout->lineAt(index).draw(&painter, QPointF());
        }
    }
}

void HoneycombProjectorTextBlock::changeEvent(QEvent *event)
{
    // Both events change what lay produces: the font feeds textFont and the direction feeds the
    // text option.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

#include "shared/presentation/widgets/app_text_label.h"

#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_text_marks.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QtMath>

#include <algorithm>

namespace {

// A long word may push the narrowest width of a label up to this many average characters, no further.
constexpr int longestUnbrokenWord = 12;

} // namespace

AppTextLabel::AppTextLabel(QWidget *parent)
    : QLabel(parent)
{
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
}

bool AppTextLabel::drawsItself() const
{
    if (!wordWrap() || text().isEmpty() || !pixmap().isNull())
        return false;
    if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable))
        return false;
    return textFormat() == Qt::PlainText || (textFormat() != Qt::RichText && !Qt::mightBeRichText(text()));
}

int AppTextLabel::frame() const
{
    return margin();
}

int AppTextLabel::inkRoom() const
{
    // The last letter of a right-to-left line may reach past its advance (a final yeh, a lam-alef): room at both ends
    // keeps its ink inside the label.
    return std::max(2, fontMetrics().height() / 8);
}

int AppTextLabel::extraWidth() const
{
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right() + 2 * (frame() + inkRoom());
}

void AppTextLabel::refresh() const
{
    const Qt::Alignment alignment = QLabel::alignment();
    if (m_laidText != text() || m_laidFont != font() || m_laidAlignment != alignment
        || m_laidDirection != layoutDirection()) {
        m_laidText = text();
        m_laidFont = font();
        m_laidAlignment = alignment;
        m_laidDirection = layoutDirection();
        m_idealWidth = -1;
        m_widestWord = -1;
        m_heights.fill({});
        m_document.setDefaultFont(font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setAlignment(alignment & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute));
        // The page's direction for every paragraph; the isolates keep each one's own order inside it.
        option.setTextDirection(layoutDirection());
        m_document.setDefaultTextOption(option);
        m_document.setPlainText(isolatedLines(text()));
        AppTextMarks::drawMissingMarks(m_document);
    }
}

QTextDocument &AppTextLabel::document(qreal width) const
{
    refresh();
    if (m_document.textWidth() != width)
        m_document.setTextWidth(width);
    return m_document;
}

int AppTextLabel::textHeight(int innerWidth) const
{
    refresh();
    for (const QPair<int, int> &known : m_heights) {
        if (known.first == innerWidth && known.second > 0)
            return known.second;
    }
    const int height = qCeil(document(innerWidth).size().height());
    m_heights.at(m_nextHeight) = {innerWidth, height};
    m_nextHeight = (m_nextHeight + 1) % int(m_heights.size());
    return height;
}

int AppTextLabel::heightForWidth(int width) const
{
    if (!drawsItself())
        return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    const int inner = qMax(1, width - extraWidth());
    return textHeight(inner) + margins.top() + margins.bottom() + 2 * frame();
}

QSize AppTextLabel::sizeHint() const
{
    if (!drawsItself())
        return QLabel::sizeHint();
    refresh();
    if (m_idealWidth < 0)
        m_idealWidth = qCeil(document(-1).idealWidth());
    // As QLabel does: a long text is offered about eighty characters wide, the layout narrows it where it must.
    int width = qMin(m_idealWidth, fontMetrics().averageCharWidth() * 80);
    width = qMin(width + extraWidth(), maximumWidth());
    return {width, heightForWidth(width)};
}

QSize AppTextLabel::minimumSizeHint() const
{
    if (!drawsItself())
        return QLabel::minimumSizeHint();
    const QFontMetrics metrics = fontMetrics();
    refresh();
    if (m_widestWord < 0) {
        m_widestWord = 0;
        static const QRegularExpression space(QStringLiteral("\\s+"));
        for (const QString &word : text().split(space, Qt::SkipEmptyParts))
            m_widestWord = qMax(m_widestWord, metrics.horizontalAdvance(word));
    }
    const int width = qMin(m_widestWord, metrics.averageCharWidth() * longestUnbrokenWord) + extraWidth();
    // As QLabel does: one line high; a layout that asks for the height at the width it gives takes heightForWidth.
    const QMargins margins = contentsMargins();
    return {width, metrics.lineSpacing() + margins.top() + margins.bottom() + 2 * frame()};
}

void AppTextLabel::paintEvent(QPaintEvent *event)
{
    if (!drawsItself()) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect().adjusted(frame() + inkRoom(), frame(), -frame() - inkRoom(), -frame());
    QTextDocument &laid = document(area.width());
    const qreal height = laid.size().height();
    qreal top = area.top();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (vertical & Qt::AlignBottom)
        top = area.bottom() + 1 - height;
    else if (vertical & Qt::AlignVCenter)
        top = area.top() + (area.height() - height) / 2;

    QPainter painter(this);
    drawFrame(&painter);
    painter.translate(area.left(), top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    context.clip = QRectF(0, area.top() - top, area.width(), area.height());
    laid.documentLayout()->draw(&painter, context);
}

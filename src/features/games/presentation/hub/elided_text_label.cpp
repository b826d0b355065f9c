#include "features/games/presentation/hub/elided_text_label.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

ElidedTextLabel::ElidedTextLabel(QString text, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_maxLines(maxLines)
    , m_color(palette().color(QPalette::WindowText))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidedTextLabel::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

QStringList ElidedTextLabel::linesFor(int width) const
{
    QStringList lines;
    if (width <= 0 || m_text.isEmpty())
        return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last line cut only where the text goes on past it, as the layout that shapes it in its fonts finds:
        // measured again glyph by glyph in whole pixels, a rest that fits was cut though the card had room.
        const bool more = line.textStart() + line.textLength() < m_text.size();
        if (lines.size() + 1 == m_maxLines && more) {
            lines.append(QFontMetricsF(font()).elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight,
                                                          width));
            break;
        }
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QSize ElidedTextLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(std::min(metrics.horizontalAdvance(m_text), 400), heightForWidth(400));
}

QSize ElidedTextLabel::minimumSizeHint() const
{
    return QSize(60, lineHeight());
}

int ElidedTextLabel::lineHeight() const
{
    // As tall as the text's own fonts make a line: an Arabic text drawn by a fallback font may reach above and below
    // the label's font.
    QTextLayout layout(m_text.isEmpty() ? QStringLiteral(" ") : m_text, font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    return std::max(QFontMetrics(font()).lineSpacing(), qCeil(line.height()));
}

int ElidedTextLabel::heightForWidth(int width) const
{
    return int(std::max<qsizetype>(1, linesFor(width).size())) * lineHeight();
}

void ElidedTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color);
    const int lineHeight = this->lineHeight();
    const Qt::Alignment alignment = Qt::AlignAbsolute | Qt::AlignVCenter
        | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    int y = 0;
    for (const QString &line : linesFor(width())) {
        painter.drawText(QRect(0, y, width(), lineHeight), alignment | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}

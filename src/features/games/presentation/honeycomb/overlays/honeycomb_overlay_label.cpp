#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_label.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPalette>

#include <cmath>

namespace {

// Asks for one line where there is room and wraps only where there is not: a wrapping QLabel on its own asks for
// a guessed, narrower width.
class OverlayLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        if (!wordWrap())
            return QLabel::sizeHint();
        const QMargins margins = contentsMargins();
        const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 2 * margin() +
                          margins.left() + margins.right() + 1;
        return QSize(width, heightForWidth(width));
    }
};

} // namespace

QLabel *makeOverlayLabel(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent)
{
    auto *label = new OverlayLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

void setOverlayLabelColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

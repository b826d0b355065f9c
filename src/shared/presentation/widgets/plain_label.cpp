/*
 * Builds the app's standard plain-text label, and sets a label's text colour through its palette.
 */
#include "shared/presentation/widgets/plain_label.h"

#include "shared/presentation/widgets/app_text_label.h"

#include <QLabel>
#include <QPalette>

QLabel *createPlainLabel(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new AppTextLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    label->setFont(font);
    setLabelColor(label, color);
    return label;
}

void setLabelColor(QLabel *label, const QColor &color)
{
    // Only WindowText changes; the label's other palette roles stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

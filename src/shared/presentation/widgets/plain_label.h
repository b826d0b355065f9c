#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

// A label for any text a screen shows: plain text always, so that a teacher's "<b>" stays two characters, in the given
// font and colour, wrapped (long words broken where they must be) and aligned to the reading start, each line read in
// its own order (an AppTextLabel). Callers change wrapping or alignment where they differ.
QLabel *createPlainLabel(const QFont &font, const QColor &color, QWidget *parent);

// The label's text colour.
void setLabelColor(QLabel *label, const QColor &color);

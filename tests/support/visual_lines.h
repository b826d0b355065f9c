#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// A text as a right-to-left label of this font lays it out, wrapped at words within this width: each line's characters
// in the order they are drawn, from left to right, without the invisible marks that order them (a no-break space
// counts as a space). An Arabic word so reads backwards: "ملف" drawn is "فلم".
QStringList visualLines(const QString &text, const QFont &font, int width);

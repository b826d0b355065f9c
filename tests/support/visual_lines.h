#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

// A text as a right-to-left label of this font lays it out, wrapped at words within this width: each line's characters
// in the order they are drawn, from left to right, without the invisible marks that order them (a no-break space
// counts as a space), a bracket as its glyph shows it (a right-to-left run draws "(" turned, as ")"). An Arabic word so
// reads backwards: "ملف" drawn is "فلم", and "ملف (1)" is "(1) فلم".
QStringList visualLines(const QString &text, const QFont &font, int width);

// What a widget paints as text, line by line from the top: each line's characters in the order they are drawn, from
// left to right, without the invisible marks that order them, as visualLines() gives a laid-out text. Taken from the
// widget's own painting, so that a field reads as the person sees it, whatever lays it out inside.
QStringList drawnLines(QWidget *widget);

#pragma once

#include <QFont>
#include <QString>

class QColor;
class QLabel;
class QWidget;

// A centred, wrapping, plain-text label of the game's cards at a fixed pixel size.
QLabel *makeOverlayLabel(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent = nullptr);
void setOverlayLabelColor(QLabel *label, const QColor &color);

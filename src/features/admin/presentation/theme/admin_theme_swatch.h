#pragma once

class QColor;
class QLabel;

// The theme dialogs' colour swatch: the label filled with the colour.
void paintAdminThemeSwatch(QLabel *swatch, const QColor &color);

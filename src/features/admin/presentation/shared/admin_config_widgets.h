#pragma once

#include "theme/app_theme_tokens.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// Small pieces the configuration sections share.
namespace AdminConfigWidgets {

// A plain-text label in the chrome font, aligned to the reading start.
QLabel *label(QWidget *parent, int pixelSize, int weight, const QColor &color, const QString &text = {});
// A label and a rounded box in the theme's colours, whichever theme is in force when they paint (no border role: no
// outline); the box holds nothing yet (callers give it a layout).
using ThemeColor = QColor AppThemeTokens::*;
QLabel *themedLabel(QWidget *parent, int pixelSize, int weight, ThemeColor color, const QString &text = {});
QWidget *themedBox(ThemeColor fill, ThemeColor border, int radius, QWidget *parent = nullptr);

} // namespace AdminConfigWidgets

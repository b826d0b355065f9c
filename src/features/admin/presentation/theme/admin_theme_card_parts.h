#pragma once

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_surface.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

struct AppThemeTokens;
class QLabel;
class QVBoxLayout;

// What the theme section's cards share: their labels, their headers and their framed rows.
namespace AdminThemeCardParts {

QLabel *textLabel(QWidget *parent, const QString &text, int size, QColor color, int weight = QFont::Normal);
// A card's heading over its explanation, added to its body's layout, with a control (a button, a switch) at the reading
// end, on top.
void addCardHeader(QVBoxLayout *layout, QWidget *body, const AppThemeTokens &tokens, const QString &title,
                   const QString &explanation, QWidget *control);

// A framed row: a soft ground with a thin border around its content.
AppSurface *createFramedBox(QWidget *parent);

} // namespace AdminThemeCardParts

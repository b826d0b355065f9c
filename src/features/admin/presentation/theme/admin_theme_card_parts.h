#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

// What the theme section's cards share: their labels, their flat icon buttons and their framed rows.
namespace AdminThemeCardParts {

QLabel *textLabel(QWidget *parent, const QString &text, int size, QColor color, int weight = QFont::Normal);
QToolButton *iconButton(AppIcon icon, const QString &tooltip, const QString &name, QWidget *parent);

// A framed row: a soft ground with a thin border around its content.
class FramedBox : public QWidget
{
public:
    explicit FramedBox(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace AdminThemeCardParts

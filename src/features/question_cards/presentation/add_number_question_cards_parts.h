#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class AppBadge;
class AppSectionCard;
class QLabel;

// The pieces the number cards wizard builds its steps from.

// The icon, title and description that open each step.
QWidget *stepHeading(AppIcon icon, const QString &title, const QString &description, QWidget *parent);

// A pale box of the colour around a child.
AppSectionCard *tintedBox(QWidget *child, const QColor &color, QWidget *parent);

// The settings step's badge with the number of questions a card holds: a number, large and white, on a square of
// the primary colour.
AppBadge *createNumberBadge(const QString &text, QWidget *parent);

// One line of the review: an icon, a label and its value (and its icon, when iconLabel is given).
QWidget *summaryRow(AppIcon icon, const QString &label, QLabel **value, QLabel **iconLabel, QWidget *parent);

// The step that was shown, fading out over the new one: a picture that takes no clicks and goes when it has faded.
class FadingPicture : public QWidget
{
public:
    FadingPicture(QPixmap picture, int milliseconds, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    qreal m_opacity = 1;
};

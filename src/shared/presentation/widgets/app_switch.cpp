/*
 * Paints a checkable QAbstractButton as a pill-shaped track with a white knob. The base class
 * handles clicks, keys and the checked state; paintEvent only reads isChecked, isEnabled and the
 * layout direction. A double-click is swallowed so that it does not flip the switch twice.
 */
#include "shared/presentation/widgets/app_switch.h"

#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int trackWidth = 46;
constexpr int trackHeight = 26;
constexpr qreal knobMargin = 3;
constexpr qreal disabledOpacity = 0.45;

} // namespace

AppSwitch::AppSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    // Being checkable lets each click flip the checked state.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Takes the focus from both Tab and a click.
    setFocusPolicy(Qt::StrongFocus);
}

QSize AppSwitch::sizeHint() const
{
    return QSize(trackWidth, trackHeight);
}

void AppSwitch::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A radius of half the track height rounds its ends into semicircles.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor trackColor = isChecked() ? tokens.primary : tokens.border;
    if (!isEnabled())
        trackColor = blendOver(trackColor, disabledOpacity, tokens.surface);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At the default 26 px height, the track is 24 tall and the knob is 24 - 6 = 18.
    const qreal knob = track.height() - 2 * knobMargin;
    // The knob sits at the left when the switch is on in right to left, or off in left to right.
    const bool atLeft = isChecked() == (layoutDirection() == Qt::RightToLeft);
    const qreal x = atLeft ? track.left() + knobMargin : track.right() - knobMargin - knob;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + knobMargin, knob, knob));
}

void AppSwitch::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Taken, not pressed: the release that follows finds the switch up and clicks nothing. A switch whose change is
    // written at once would otherwise send the change and its undoing.
    event->accept();
}

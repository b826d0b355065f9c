/*
 * An AppSectionCard that emits tapped() for a left-button press and release inside it, or for
 * Return, Enter or Space while focused. m_pressed carries the press to the release that follows
 * it.
 */
#include "shared/presentation/widgets/app_tappable_card.h"

#include <QKeyEvent>
#include <QMouseEvent>

AppTappableCard::AppTappableCard(QWidget *child, std::optional<QMargins> padding, std::optional<QColor> color,
                                 QWidget *parent)
    : AppSectionCard(child, padding, color, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void AppTappableCard::mousePressEvent(QMouseEvent *event)
{
    // A press with any other button clears m_pressed, so its release cannot count as a tap.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void AppTappableCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the card and released elsewhere is no tap.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset on every release, so each tap needs a fresh press.
    m_pressed = false;
    event->accept();
    if (tap)
        Q_EMIT tapped();
}

void AppTappableCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        event->accept();
        Q_EMIT tapped();
        return;
    }
    // Other keys go to the base card.
    AppSectionCard::keyPressEvent(event);
}

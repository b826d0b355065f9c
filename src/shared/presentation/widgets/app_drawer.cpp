/*
 * A dimming overlay that covers its whole host and slides a content panel in from the
 * reading-start edge. openDrawer() and closeDrawer() retarget one animation from the current
 * progress toward 1 or 0. Each animation step stores the progress, re-places the content and
 * repaints the backdrop. The drawer is hidden only after a close finishes. A filter on the host's
 * resize events keeps the overlay and panel matched to the host's size.
 */
#include "shared/presentation/widgets/app_drawer.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Backdrop alpha when fully open; paintEvent scales it by m_progress so the dimming fades in and
// out with the slide.
constexpr int scrimAlpha = 0x8A;

} // namespace

AppDrawer::AppDrawer(QWidget *host)
    : QWidget(host)
{
    setObjectName(u"appDrawer"_s);
    setFocusPolicy(Qt::StrongFocus);
    m_slide.setDuration(slideMilliseconds);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    // Each step drives both the panel position (through panelGeometry, which reads m_progress) and
    // the backdrop alpha, so both move together.
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        layoutPanel();
        update();
    });
    // finished also fires after an opening slide, when the drawer must stay shown; only a
    // completed close hides it.
    connect(&m_slide, &QVariantAnimation::finished, this, [this] {
        if (!m_open)
            hide();
    });
    // Starts hidden and closed; watching the host lets layoutPanel follow its resizes.
    hide();
    host->installEventFilter(this);
}

void AppDrawer::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    // The previous content is owned and discarded, deferred in case it is mid-event; m_content is
    // a QPointer, so content deleted elsewhere reads back as null.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content) {
        content->setParent(this);
        content->show();
    }
    layoutPanel();
}

void AppDrawer::setPanelWidth(int width)
{
    m_panelWidth = width;
    layoutPanel();
}

void AppDrawer::openDrawer()
{
    setOpen(true);
}

void AppDrawer::closeDrawer()
{
    setOpen(false);
}

QRect AppDrawer::panelGeometry() const
{
    const int hostWidth = parentWidget()->width();
    // Example: width 270 at progress 0.5 shows 135 px; on a 1000 px right-to-left host left is
    // 865, left to right it is -135, partly off the host's edge.
    const int shown = qRound(m_panelWidth * m_progress);
    // The panel enters from the reading-start edge.
    const int left = layoutDirection() == Qt::RightToLeft ? hostWidth - shown : shown - m_panelWidth;
    return QRect(left, 0, m_panelWidth, parentWidget()->height());
}

void AppDrawer::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    // Restarting from the current progress lets a close during an opening slide reverse from where
    // the panel stands rather than jumping.
    m_slide.stop();
    m_slide.setStartValue(m_progress);
    m_slide.setEndValue(open ? 1.0 : 0.0);
    if (open) {
        // Cover the host before showing so presses anywhere reach the backdrop, raise above
        // siblings, and take focus so Escape arrives at keyPressEvent.
        setGeometry(parentWidget()->rect());
        show();
        raise();
        setFocus();
    }
    m_slide.start();
    // Emitted when the slide starts, not when it ends.
    Q_EMIT openChanged(open);
}

void AppDrawer::layoutPanel()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    if (!m_content)
        return;
    // Content narrower than the panel (the fixed-width sidebar) keeps to the edge it slides in from, leaving the
    // spare strip toward the page rather than a gap at the window's edge.
    QRect area = panelGeometry();
    // Example: panel 270, content maximum 240; right to left the area keeps its right edge and
    // starts 239 px before it, so the spare 30 px face the page.
    const int width = std::min(area.width(), m_content->maximumWidth());
    if (layoutDirection() == Qt::RightToLeft)
        area.setLeft(area.right() - width + 1);
    else
        area.setWidth(width);
    m_content->setGeometry(area);
}

bool AppDrawer::eventFilter(QObject *watched, QEvent *event)
{
    // The base result is returned, so the host still receives its events.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        layoutPanel();
    return QWidget::eventFilter(watched, event);
}

void AppDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeDrawer();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppDrawer::mousePressEvent(QMouseEvent *event)
{
    // Presses on the content never reach here; what does is the backdrop.
    if (!panelGeometry().contains(event->position().toPoint()))
        closeDrawer();
    // Accepted, so a press on the backdrop does not fall through to the host below.
    event->accept();
}

void AppDrawer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(scrimAlpha * m_progress)));
}

/*
 * Routes admin results to the host's message bar, one at a time. A new message shows at once only
 * when nothing is waiting and the bar is either hidden or showing a message that stays until
 * closed. Otherwise it joins the queue. The bar's dismissed signal then shows the queued messages
 * in arrival order.
 */
#include "features/admin/presentation/shared/admin_messages.h"

#include "shared/presentation/widgets/app_message_bar.h"

#include <QWidget>

AdminMessages::AdminMessages(QWidget *host)
    : QObject(host)
    , m_bar(AppMessageBar::of(host))
{
    // Each dismissal takes the next waiting message, so the queue drains one message per close.
    connect(m_bar, &AppMessageBar::dismissed, this, &AdminMessages::showNext);
}

AdminMessages::~AdminMessages() = default;

void AdminMessages::show(const QString &text, AdminMessageKind kind)
{
    if (!m_bar)
        return;
    const Message message{text, kind};
    // One shown until closed has been read by now: a newer result takes its place rather than wait behind it.
    const bool shownUntilClosed = !m_bar->isHidden() && !m_bar->closesItself();
    // Once anything is waiting, a new message queues even on a free bar, so the arrival order is
    // kept.
    if ((!m_bar->isHidden() && !shownUntilClosed) || !m_pending.isEmpty()) {
        m_pending.append(message);
        return;
    }
    showNow(message);
}

void AdminMessages::clear()
{
    m_pending.clear();
    if (m_bar && !m_bar->isHidden())
        m_bar->dismiss();
}

QString AdminMessages::current() const
{
    return m_bar ? m_bar->text() : QString();
}

QStringList AdminMessages::pending() const
{
    QStringList texts;
    for (const Message &message : m_pending)
        texts.append(message.text);
    return texts;
}

void AdminMessages::showNow(const Message &message)
{
    // Both failure and uncertain use the error look. Only uncertain is shown until closed; every
    // other kind closes after the default duration.
    const AppMessageBar::Kind kind = message.kind == AdminMessageKind::success ? AppMessageBar::Kind::success
        : message.kind == AdminMessageKind::info                               ? AppMessageBar::Kind::info
                                                                               : AppMessageBar::Kind::error;
    m_bar->showMessage(message.text, kind,
                       message.kind == AdminMessageKind::uncertain ? AppMessageBar::untilClosed
                                                                   : AppMessageBar::defaultDuration);
}

void AdminMessages::showNext()
{
    if (m_pending.isEmpty() || !m_bar)
        return;
    showNow(m_pending.takeFirst());
}

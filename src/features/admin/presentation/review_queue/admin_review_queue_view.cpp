#include "features/admin/presentation/review_queue/admin_review_queue_view.h"

#include "features/admin/presentation/shared/admin_messages.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The queue's box: 760 px high where the panel's scroll area has that room under the section's header, else the room
// it has, so that only the queue's own list scrolls and no second scroll bar stands beside its own. A window too
// short even for the least height scrolls the section as any other.
class ReviewQueueBox : public QWidget
{
public:
    static constexpr int fullHeight = 760;
    static constexpr int leastHeight = 320;

    ReviewQueueBox()
    {
        setFixedHeight(fullHeight);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        QScrollArea *scroll = nullptr;
        for (QWidget *ancestor = parentWidget(); ancestor && !scroll; ancestor = ancestor->parentWidget())
            scroll = qobject_cast<QScrollArea *>(ancestor);
        if (scroll != m_scroll) {
            if (m_scroll)
                m_scroll->viewport()->removeEventFilter(this);
            m_scroll = scroll;
            if (m_scroll)
                m_scroll->viewport()->installEventFilter(this);
        }
        fit();
    }
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        fit();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
            fit();
        return QWidget::eventFilter(watched, event);
    }

private:
    void fit()
    {
        if (!m_scroll || !m_scroll->widget() || !m_scroll->widget()->isAncestorOf(this))
            return;
        QWidget *page = m_scroll->widget();
        const int above = mapTo(page, QPoint(0, 0)).y();
        const int below = page->layout() ? page->layout()->contentsMargins().bottom() : 0;
        const int room = m_scroll->viewport()->height() - above - below;
        const int height = qBound(leastHeight, room, fullHeight);
        if (height != this->height())
            setFixedHeight(height);
    }

    QPointer<QScrollArea> m_scroll;
};

} // namespace

QWidget *createAdminReviewQueueView(const AdminPagesServices &services, ModerationAccessSnapshot access,
                                    AdminMessages &messages)
{
    auto *box = new ReviewQueueBox;
    box->setObjectName(u"reviewQueueBox"_s);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The queue's results show on the panel's bar with every other section's: its own bar would sit at the bottom
    // of this tall box, below the window.
    const QPointer<AdminMessages> bar(&messages);
    layout->addWidget(
        services.questionReviewPanel(std::move(access), [bar](const QString &text, ReviewMessageKind kind) {
            if (!bar)
                return;
            bar->show(text,
                      kind == ReviewMessageKind::done         ? AdminMessageKind::success
                          : kind == ReviewMessageKind::failed ? AdminMessageKind::failure
                                                              : AdminMessageKind::uncertain);
        }));
    return box;
}

#include "features/admin/presentation/review_queue/admin_review_queue_view.h"

#include "features/admin/presentation/shared/admin_messages.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

using namespace Qt::StringLiterals;

QWidget *createAdminReviewQueueView(const AdminPagesServices &services, ModerationAccessSnapshot access,
                                    AdminMessages &messages)
{
    auto *box = new QWidget;
    box->setObjectName(u"reviewQueueBox"_s);
    box->setFixedHeight(760);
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

#include "features/admin/presentation/review_queue/admin_review_queue_view.h"

#include "features/admin/presentation/panel/admin_panel_controller.h"
#include "features/admin/presentation/panel/admin_section_views.h"

#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

QWidget *createAdminReviewQueueView(const AdminSectionContext &context)
{
    auto *box = new QWidget;
    box->setObjectName(u"reviewQueueBox"_s);
    box->setFixedHeight(760);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(context.services.questionReviewPanel(context.panel.reviewQueueAccess()));
    return box;
}

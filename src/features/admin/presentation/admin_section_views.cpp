#include "features/admin/presentation/admin_section_views.h"

#include "features/admin/presentation/admin_administrators_section.h"
#include "features/admin/presentation/admin_overview_section.h"
#include "features/admin/presentation/admin_panel_controller.h"
#include "features/admin/presentation/admin_subject_catalog_section.h"
#include "features/admin/presentation/admin_theme_section.h"
#include "features/admin/presentation/admin_users_section.h"
#include "features/admin/presentation/admin_widgets.h"

#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The moderation area's review queue, in a box of fixed height: it scrolls its own list.
QWidget *createReviewQueueView(const AdminSectionContext &context)
{
    if (!context.services.questionReviewPanel)
        return createAdminPreparingView();
    auto *box = new QWidget;
    box->setObjectName(u"reviewQueueBox"_s);
    box->setFixedHeight(760);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(context.services.questionReviewPanel(context.panel.reviewQueueAccess()));
    return box;
}

} // namespace

const QHash<AdminSection, AdminSectionFactory> &adminSectionFactories()
{
    static const QHash<AdminSection, AdminSectionFactory> factories{
        {AdminSection::overview,
         [](const AdminSectionContext &context) { return new AdminOverviewSection(context.panel); }},
        {AdminSection::administrators,
         [](const AdminSectionContext &context) {
             return new AdminAdministratorsSection(context.services, context.panel.currentUserId(), context.messages);
         }},
        {AdminSection::reviewQueue, createReviewQueueView},
        {AdminSection::themes,
         [](const AdminSectionContext &context) -> QWidget * {
             const AdminPagesServices &services = context.services;
             if (!services.visualSettings || !services.themeController || !services.preferences || !services.files)
                 return createAdminPreparingView();
             return new AdminThemeSection(services, context.messages);
         }},
        {AdminSection::subjectCatalog,
         [](const AdminSectionContext &context) {
             return new AdminSubjectCatalogSection(context.services, context.messages);
         }},
        {AdminSection::users,
         [](const AdminSectionContext &context) {
             return new AdminUsersSection(context.services, context.panel.currentUserId(), context.messages);
         }},
    };
    return factories;
}

QWidget *createAdminSectionView(AdminSection section, const AdminSectionContext &context)
{
    const AdminSectionFactory factory = adminSectionFactories().value(section);
    return factory ? factory(context) : createAdminPreparingView();
}

/*
 * Maps each admin section to a factory that builds its view from a shared context of services,
 * panel and message area, and createAdminSectionView() looks a section up and calls its factory.
 * Most factories construct a section widget directly, passing the current user's id where the
 * section needs it. The review queue instead wraps the panel that the services supply, given the
 * panel's review-queue access, in a box of fixed height.
 */
#include "features/admin/presentation/admin_section_views.h"

#include "features/admin/presentation/admin_academic_calendar_section.h"
#include "features/admin/presentation/admin_administrators_section.h"
#include "features/admin/presentation/admin_audit_log_section.h"
#include "features/admin/presentation/admin_moderators_section.h"
#include "features/admin/presentation/admin_overview_section.h"
#include "features/admin/presentation/admin_panel_controller.h"
#include "features/admin/presentation/admin_program_settings_section.h"
#include "features/admin/presentation/admin_question_sources_section.h"
#include "features/admin/presentation/admin_subject_catalog_section.h"
#include "features/admin/presentation/admin_support_section.h"
#include "features/admin/presentation/admin_theme_section.h"
#include "features/admin/presentation/admin_users_section.h"

#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The moderation area's review queue, in a box of fixed height: it scrolls its own list.
QWidget *createReviewQueueView(const AdminSectionContext &context)
{
    auto *box = new QWidget;
    box->setObjectName(u"reviewQueueBox"_s);
    box->setFixedHeight(760);
    auto *layout = new QVBoxLayout(box);
    // Zero margins let the queue panel fill the whole box.
    layout->setContentsMargins(0, 0, 0, 0);
    // The access snapshot is passed by value and taken when the view is built, so a later change
    // in access reaches only a newly built view.
    layout->addWidget(context.services.questionReviewPanel(context.panel.reviewQueueAccess()));
    return box;
}

} // namespace

const QHash<AdminSection, AdminSectionFactory> &adminSectionFactories()
{
    // Built once, on the first call, as a function-local static and shared by every later call; no
    // entry captures anything, so all state comes from the context passed in.
    static const QHash<AdminSection, AdminSectionFactory> factories{
        {AdminSection::overview,
         [](const AdminSectionContext &context) { return new AdminOverviewSection(context.panel); }},
        {AdminSection::administrators,
         [](const AdminSectionContext &context) {
             // Administrators and users also get the current user's id from the panel; the other
             // sections take services and the message area, except the audit log, which takes only
             // services, and the overview, which takes only the panel.
             return new AdminAdministratorsSection(context.services, context.panel.currentUserId(), context.messages);
         }},
        {AdminSection::reviewQueue, createReviewQueueView},
        {AdminSection::questionSources,
         [](const AdminSectionContext &context) {
             return new AdminQuestionSourcesSection(context.services, context.messages);
         }},
        {AdminSection::moderators,
         [](const AdminSectionContext &context) {
             return new AdminModeratorsSection(context.services, context.messages);
         }},
        {AdminSection::themes,
         [](const AdminSectionContext &context) {
             return new AdminThemeSection(context.services, context.messages);
         }},
        {AdminSection::subjectCatalog,
         [](const AdminSectionContext &context) {
             return new AdminSubjectCatalogSection(context.services, context.messages);
         }},
        {AdminSection::users,
         [](const AdminSectionContext &context) {
             return new AdminUsersSection(context.services, context.panel.currentUserId(), context.messages);
         }},
        {AdminSection::support,
         [](const AdminSectionContext &context) {
             return new AdminSupportSection(context.services, context.messages);
         }},
        {AdminSection::academicCalendar,
         [](const AdminSectionContext &context) {
             return new AdminAcademicCalendarSection(context.services, context.messages);
         }},
        {AdminSection::appSettings,
         [](const AdminSectionContext &context) {
             return new AdminProgramSettingsSection(context.services, context.messages);
         }},
        {AdminSection::auditLog,
         [](const AdminSectionContext &context) { return new AdminAuditLogSection(context.services); }},
    };
    return factories;
}

QWidget *createAdminSectionView(AdminSection section, const AdminSectionContext &context)
{
    // value() gives an empty factory for a section with no entry, which the assertion catches in
    // debug builds.
    const AdminSectionFactory factory = adminSectionFactories().value(section);
    Q_ASSERT_X(factory, "createAdminSectionView", "every section has its view");
    return factory(context);
}

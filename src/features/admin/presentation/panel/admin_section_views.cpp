/*
 * Maps each admin section to a factory that builds a fresh view widget for it, and
 * createAdminSectionView looks the section up and calls that factory. The table is built once and
 * shared by every caller. Each factory takes the whole context but passes a section only the
 * pieces it uses: the access snapshot and overview controller, the signed-in user's id, the
 * review-queue access, the services or the message routine. The audit log gets the services alone.
 * The new widget is returned to the caller to place.
 */
#include "features/admin/presentation/panel/admin_section_views.h"

#include "features/admin/presentation/academic_calendar/admin_academic_calendar_section.h"
#include "features/admin/presentation/administrators/admin_administrators_section.h"
#include "features/admin/presentation/audit_log/admin_audit_log_section.h"
#include "features/admin/presentation/moderators/admin_moderators_section.h"
#include "features/admin/presentation/overview/admin_overview_section.h"
#include "features/admin/presentation/panel/admin_panel_controller.h"
#include "features/admin/presentation/program_settings/admin_program_settings_section.h"
#include "features/admin/presentation/question_sources/admin_question_sources_section.h"
#include "features/admin/presentation/review_queue/admin_review_queue_view.h"
#include "features/admin/presentation/subject_catalog/admin_subject_catalog_section.h"
#include "features/admin/presentation/support_desk/admin_support_section.h"
#include "features/admin/presentation/theme/admin_theme_section.h"
#include "features/admin/presentation/users/admin_users_section.h"

#include <QWidget>


const QHash<AdminSection, AdminSectionFactory> &adminSectionFactories()
{
    // A function-local static, so the table is built on the first call only and the returned
    // reference stays valid for the rest of the program.
    static const QHash<AdminSection, AdminSectionFactory> factories{
        {AdminSection::overview,
         [](const AdminSectionContext &context) {
             // When the panel holds no access record yet, the overview gets a default-constructed
             // snapshot instead of an empty optional.
             return new AdminOverviewSection(context.panel.access().value_or(AdminAccessSnapshot{}),
                                             context.panel.overview());
         }},
        {AdminSection::administrators,
         [](const AdminSectionContext &context) {
             return new AdminAdministratorsSection(context.services, context.panel.currentUserId(), context.messages);
         }},
        {AdminSection::reviewQueue,
         [](const AdminSectionContext &context) {
             // The review queue is the one view made through a creation function rather than a
             // constructor called here.
             return createAdminReviewQueueView(context.services, context.panel.reviewQueueAccess(), context.messages);
         }},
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
    // QHash::value gives an empty std::function for a section with no entry. The assertion reports
    // that only in debug builds; elsewhere the call below would throw std::bad_function_call.
    const AdminSectionFactory factory = adminSectionFactories().value(section);
    Q_ASSERT_X(factory, "createAdminSectionView", "every section has its view");
    return factory(context);
}

/*
 * Builds the program's default table from each home area to a factory that creates that area's
 * page only when the area opens. Every factory captures the services by address, so the services
 * must outlive the table and every page built from it. The games factory also hands its page a
 * second factory, which builds the round portal page from the round's inputs.
 */
#include "features/home/presentation/home_pages.h"

#include "features/games/presentation/honeycomb_round_portal_page.h"
#include "features/games/presentation/setup/games_page.h"
#include "features/notifications/presentation/notifications_page.h"
#include "features/questions/presentation/questions_page.h"
#include "features/home/presentation/stand_ins/admin_panel_page.h"
#include "features/home/presentation/stand_ins/question_cards_page.h"
#include "features/home/presentation/stand_ins/question_review_page.h"
#include "features/settings/presentation/settings_screen.h"
#include "features/support/presentation/support_screen.h"

#include <QString>

HomePages defaultHomePages(AppServices &services)
{
    // The lambdas copy this pointer, so the table keeps no copy of the services.
    AppServices *s = &services;
    // Areas absent here, such as home and reports, give an empty factory on lookup, and the home
    // screen opens nothing for them.
    return {
        {AppMainSection::questions, [s] { return new QuestionsPage(*s); }},
        {AppMainSection::questionCards, [s] { return new QuestionCardsPage(*s); }},
        {AppMainSection::games,
         [s] {
             return new GamesPage(*s, [s](HoneycombRoundInputs inputs) {
                 return new HoneycombRoundPortalPage(*s, std::move(inputs));
             });
         }},
        {AppMainSection::notifications, [s] { return new NotificationsPage(*s); }},
        {AppMainSection::support, [s] { return new SupportScreen(*s); }},
        {AppMainSection::moderationReview, [s] { return new QuestionReviewPage(*s); }},
        // The panel opens on its overview.
        {AppMainSection::admin, [s] { return new AdminPanelPage(*s, QString()); }},
        {AppMainSection::settings, [s] { return new SettingsScreen(*s); }},
    };
}

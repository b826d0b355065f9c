/*
 * Connects every feature area to the shared services. Each builder function packs the parts of
 * AppServices a page needs into that area's bundle, and the factories stored in those bundles
 * build pages on demand. The factories keep a reference to AppServices and call the builders again
 * when they run. As a result, a page gets the services in force when it is created, not when its
 * factory was made. installSessionScreens fills the screen tables that other bundles read, so it
 * runs before any screen is built.
 */
#include "app/page_wiring.h"

#include "app/app_services.h"
#include "features/admin/presentation/panel/admin_panel_page.h"
#include "features/games/presentation/honeycomb/honeycomb_round_portal_page.h"
#include "features/games/presentation/hub/games_page.h"
#include "features/home/presentation/home_screen.h"
#include "features/moderation/presentation/question_review_page.h"
#include "features/moderation/presentation/question_review_panel.h"
#include "features/notifications/presentation/notifications_page.h"
#include "features/question_cards/presentation/question_card_details_page.h"
#include "features/question_cards/presentation/question_cards_page.h"
#include "features/questions/presentation/questions_page.h"
#include "features/session/presentation/access_check_screen.h"
#include "features/session/presentation/login_screen.h"
#include "features/settings/presentation/settings_screen.h"
#include "features/source_bank/presentation/admin_source_questions_page.h"
#include "features/support/presentation/support_screen.h"
#include "features/updates/data/update_service.h"
#include "features/updates/presentation/update_settings_card.h"
#include "platform/audio/multimedia_audio_player.h"

#include <QString>

using namespace Qt::StringLiterals;

// The stored lambdas capture services by reference and rebuild the area bundle on each call, so
// each new screen sees the current dialogs and clock.
void installSessionScreens(AppServices &services)
{
    SessionScreens &screens = services.sessionScreens();
    screens.login = [&services] { return new LoginScreen(sessionPagesServices(services)); };
    screens.accessCheck = [&services] { return new AccessCheckScreen(sessionPagesServices(services)); };
    screens.home = [&services](std::optional<QString> resetNotice) {
        return new HomeScreen(homePagesServices(services), std::move(resetNotice));
    };
    services.featureScreens().adminPanel = [&services](QString initialSectionKey) {
        return new AdminPanelPage(adminPagesServices(services), std::move(initialSectionKey));
    };
    services.featureScreens().questionReviewPanel = [&services](ModerationAccessSnapshot access) {
        return new QuestionReviewPanel(moderationPagesServices(services), std::move(access));
    };
}

// Each entry creates its page only when the home screen calls it; s is a plain pointer, so every
// lambda copies the address, not the object.
HomePages defaultHomePages(AppServices &services)
{
    AppServices *s = &services;
    return {
        {AppMainSection::questions, [s] { return new QuestionsPage(questionPagesServices(*s)); }},
        {AppMainSection::questionCards, [s] { return new QuestionCardsPage(questionCardPagesServices(*s)); }},
        {AppMainSection::games,
         [s] {
             // The games hub receives a second factory for the honeycomb round page, which it
             // calls with the round's inputs; each page it builds gets its own game bundle.
             return new GamesPage(gamePagesServices(*s), [s](HoneycombRoundInputs inputs) {
                 return new HoneycombRoundPortalPage(gamePagesServices(*s), std::move(inputs));
             });
         }},
        {AppMainSection::notifications, [s] { return new NotificationsPage(notificationPagesServices(*s)); }},
        {AppMainSection::support, [s] { return new SupportScreen(supportPagesServices(*s)); }},
        {AppMainSection::moderationReview, [s] { return new QuestionReviewPage(moderationPagesServices(*s)); }},
        // The panel opens on its overview.
        {AppMainSection::admin, [s] { return new AdminPanelPage(adminPagesServices(*s), QString()); }},
        {AppMainSection::settings, [s] { return new SettingsScreen(settingsPagesServices(*s)); }},
    };
}

// The values are taken positionally in the order of the bundle's fields, so reordering the struct
// means reordering this list.
SessionPagesServices sessionPagesServices(AppServices &services)
{
    return SessionPagesServices{services.backend(),         services.preferences(),     services.secureStore(),
                                services.themeController(), services.authDiagnostics(), services.dialogs(),
                                services.sessionScreens(),  services.timerClock()};
}

HomePagesServices homePagesServices(AppServices &services)
{
    AppServices *s = &services;
    return HomePagesServices{services.backend(),
                             services.preferences(),
                             services.dialogs(),
                             defaultHomePages(services),
                             services.sessionScreens().login,
                             services.timerClock(),
                             [s] {
                                 // A shortcut that opens the settings screen already on its
                                 // subject section.
                                 auto *screen = new SettingsScreen(settingsPagesServices(*s));
                                 screen->selectSection(SettingsSection::subject);
                                 return screen;
                             }};
}

SettingsPagesServices settingsPagesServices(AppServices &services)
{
    // The sound preview plays on the system's players, whatever the games are given.
    AppServices *s = &services;
    return SettingsPagesServices{services.backend(),
                                 services.preferences(),
                                 services.themeController(),
                                 services.soundSettings(),
                                 services.filePicker(),
                                 MultimediaAudioPlayer::factory(),
                                 [s] {
                                     // Each card checks with a service of its own, whose dialog downloads with it.
                                     return new UpdateSettingsCard(s->preferences(), s->updateDialogOpener(),
                                                                   UpdateService::forThisBuild());
                                 },
                                 &services.timerClock()};
}

SupportPagesServices supportPagesServices(AppServices &services)
{
    // Support pages need only the backend and the dialog presenter.
    return SupportPagesServices{services.backend(), services.dialogs()};
}

ModerationPagesServices moderationPagesServices(AppServices &services)
{
    return ModerationPagesServices{services.backend(), services.dialogs()};
}

NotificationPagesServices notificationPagesServices(AppServices &services)
{
    // The admin panel factory is read from featureScreens() at this moment; if
    // installSessionScreens has not yet run, it is empty.
    return NotificationPagesServices{services.backend(), services.featureScreens().adminPanel};
}

QuestionPagesServices questionPagesServices(AppServices &services)
{
    return QuestionPagesServices{services.backend(), services.preferences(), services.dialogs(), services.filePicker()};
}

QuestionCardPagesServices questionCardPagesServices(AppServices &services)
{
    DialogPresenter &dialogs = services.dialogs();
    // The card page factory binds the presenter that is current when this bundle is built, not one
    // set later.
    auto cardPage = [&dialogs](QuestionCard card, QuestionCardsController &controller, bool printOnOpen) -> QWidget * {
        return new QuestionCardDetailsPage(std::move(card), controller, printOnOpen, dialogs);
    };
    return QuestionCardPagesServices{services.backend(), services.dialogs(), std::move(cardPage)};
}

AdminPagesServices adminPagesServices(AppServices &services)
{
    // The review queue is the moderation area's own panel.
    return AdminPagesServices{services.backend(),
                              services.dialogs(),
                              services.timerClock(),
                              [&services](ModerationAccessSnapshot access, ReviewMessageSink messages) -> QWidget * {
                                  // Unlike the standalone review page, the panel built here also
                                  // receives the admin panel's message sink.
                                  return new QuestionReviewPanel(moderationPagesServices(services), std::move(access),
                                                                 std::move(messages));
                              },
                              [&services](AdminQuestionSource source) -> QWidget * {
                                  // Each source opens its own page with a fresh source bank
                                  // bundle.
                                  return new AdminSourceQuestionsPage(sourceBankPagesServices(services),
                                                                      std::move(source));
                              },
                              &services.adminVisualSettings(),
                              &services.themeController(),
                              &services.preferences(),
                              &services.filePicker()};
}

SourceBankPagesServices sourceBankPagesServices(AppServices &services)
{
    return SourceBankPagesServices{services.backend(), services.dialogs(), services.filePicker()};
}

GamePagesServices gamePagesServices(AppServices &services)
{
    // Every game bundle gets the same KeyedTaskQueue from AppServices; sounds go through
    // audioPlayers(), unlike the settings preview.
    return GamePagesServices{services.backend(),       services.preferences(),    services.questionUsageWrites(),
                             services.soundSettings(), services.timerClock(),     services.audioPlayers(),
                             services.windowHost(),    services.themeController()};
}

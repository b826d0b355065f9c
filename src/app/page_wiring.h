#pragma once

#include "features/admin/presentation/shared/admin_pages_services.h"
#include "features/games/presentation/shared/game_pages_services.h"
#include "features/home/presentation/home_pages.h"
#include "features/home/presentation/home_pages_services.h"
#include "features/moderation/presentation/moderation_pages_services.h"
#include "features/notifications/presentation/notification_pages_services.h"
#include "features/question_cards/presentation/question_card_pages_services.h"
#include "features/questions/presentation/question_pages_services.h"
#include "features/session/presentation/session_pages_services.h"
#include "features/settings/presentation/settings_pages_services.h"
#include "features/source_bank/presentation/source_bank_pages_services.h"
#include "features/support/presentation/support_pages_services.h"

class AppServices;

// The one place that knows every area's pages: what each page takes from the program, and which page opens which.

// Fills AppServices::sessionScreens() with the program's sign-in, access-check and home screens, and
// featureScreens() with the pages other screens open without including them.
void installSessionScreens(AppServices &services);

// The page each area of the home screen opens.
HomePages defaultHomePages(AppServices &services);

// Each area's pages' share of the program's objects, and the pages of other areas they open, as they are set now.
SessionPagesServices sessionPagesServices(AppServices &services);
HomePagesServices homePagesServices(AppServices &services);
SettingsPagesServices settingsPagesServices(AppServices &services);
SupportPagesServices supportPagesServices(AppServices &services);
ModerationPagesServices moderationPagesServices(AppServices &services);
NotificationPagesServices notificationPagesServices(AppServices &services);
QuestionPagesServices questionPagesServices(AppServices &services);
QuestionCardPagesServices questionCardPagesServices(AppServices &services);
GamePagesServices gamePagesServices(AppServices &services);
AdminPagesServices adminPagesServices(AppServices &services);
SourceBankPagesServices sourceBankPagesServices(AppServices &services);

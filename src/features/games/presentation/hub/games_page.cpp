/*
 * Builds the games hub as a two-column AppColumnGrid of entry cards inside a scroll area that
 * never scrolls sideways, set as the page shell's child. Each card's callback pushes that game's
 * settings page onto the Navigator found from this page. The honeycomb page also receives the
 * portal factory held since construction. The push's task goes to detach, so the click handler
 * returns without waiting for the pushed page to close.
 */
#include "features/games/presentation/hub/games_page.h"

#include "features/games/presentation/cards/setup/card_game_settings_page.h"
#include "features/games/presentation/honeycomb/setup/honeycomb_game_settings_page.h"
#include "features/games/presentation/hub/game_entry_cards.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_column_grid.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/navigator.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int contentWidth = 1180;
constexpr int cardSpacing = 16;

} // namespace

GamesPage::GamesPage(GamePagesServices services, HoneycombRoundPortalFactory portalFactory, QWidget *parent)
    : AppPageShell(u"الألعاب التعليمية"_s, u"اختر اللعبة التي تريدها، ثم اضبط إعداداتها داخل صفحة اللعبة."_s, nullptr,
                   AppIcon::gameController, contentWidth, true, parent)
    , m_services(services)
    , m_portalFactory(std::move(portalFactory))
{
    // Checked only in debug builds; in release an empty factory is handed on to the honeycomb
    // setup page unchanged.
    Q_ASSERT_X(m_portalFactory, "GamesPage", "a match opens through the round portal");
    setLayoutDirection(Qt::RightToLeft);

    // The grid gets sideBySideWidth (820), a column count of 2 and the 16-pixel gap shared by both
    // directions of the card grid.
    auto *cards = new AppColumnGrid(sideBySideWidth, 2, cardSpacing);
    cards->setObjectName(u"gameCards"_s);
    cards->addWidget(new HoneycombGameEntryCard([this] { openHoneycombSettings(); }, cards));
    cards->addWidget(new GamesIntroCard([this] { openCardGameSettings(); }, cards));

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 16);
    contentLayout->addWidget(cards);
    contentLayout->addStretch(1);

    auto *scroll = new AppScrollArea;
    scroll->setObjectName(u"gamesScroll"_s);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // Left unfilled here because the scroll area would otherwise paint the content widget's own
    // background over the page's.
    content->setAutoFillBackground(false); // the page's own background shows through
    setChild(scroll);
}

void GamesPage::openHoneycombSettings()
{
    // When Navigator::of finds no navigator above this page, the click does nothing.
    if (Navigator *navigator = Navigator::of(this))
        detach(this, navigator->push(new HoneycombGameSettingsPage(m_services, m_portalFactory)));
}

void GamesPage::openCardGameSettings()
{
    // Unlike the honeycomb page, the card game setup needs only the shared services, not the
    // portal factory.
    if (Navigator *navigator = Navigator::of(this))
        detach(this, navigator->push(new CardGameSettingsPage(m_services)));
}

/*
 * Hosts the card games' setup screen: it builds the controller with a callback that opens the game
 * page, puts the view in a scroll area inside a load-state stack, and refreshes the view on every
 * changed() from the controller. initialize() is started at the end of construction, and the stack
 * shows its progress indicator until the controller stops loading. openGame picks the sequential
 * page or the flip-grid page from the play mode and awaits the navigator's push, so the
 * controller's start flow only resumes once the game page has closed.
 */
#include "features/games/presentation/cards/setup/card_game_settings_page.h"

#include "features/games/domain/shared/game_random.h"
#include "features/games/presentation/cards/card_flip_game_page.h"
#include "features/games/presentation/cards/card_sequential_game_page.h"
#include "features/games/presentation/cards/setup/card_game_settings_controller.h"
#include "features/games/presentation/cards/setup/card_game_settings_view.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/navigator.h"

using namespace Qt::StringLiterals;

CardGameSettingsPage::CardGameSettingsPage(GamePagesServices services, QWidget *parent)
    : AppPageShell(u"إعداد لعبة البطاقات"_s, u"جاري تحميل إعدادات اللعبة..."_s, nullptr, AppIcon::stackedCards,
                   contentWidth, true, parent)
    , m_services(services)
    , m_controller(new CardGameSettingsController(
          CardGameSetupServices{services.backend, services.preferences},
          [this](CardGameSettings settings, QList<Question> questions) {
              // The controller is created with this page as its Qt parent, and it reaches the page
              // only through this callback.
              return openGame(std::move(settings), std::move(questions));
          },
          this))
    , m_loadState(new AppLoadStateStack)
    , m_scroll(new AppScrollArea)
    , m_view(nullptr)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(u"cardGameSettingsPage"_s);

    m_scroll->setObjectName(u"settingsScroll"_s);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_loadState->setContent(m_scroll);
    // Loading shows first, because the stack switches to its content only when refresh() finds the
    // controller no longer loading.
    m_loadState->showLoading();
    setChild(m_loadState);
    // Built once the page has its palette and font, which the view's fonts and colours are taken from.
    m_view = new CardGameSettingsView(*m_controller, this);
    m_scroll->setWidget(m_view);
    m_view->setAutoFillBackground(false); // after setWidget(), which turns it on: the page's background shows through

    connect(m_controller, &CardGameSettingsController::changed, this, &CardGameSettingsPage::refresh);
    // Both taps only start the controller's coroutines; neither is awaited here.
    connect(m_view, &CardGameSettingsView::startRequested, this, [this] { detach(this, m_controller->startGame()); });
    connect(m_view, &CardGameSettingsView::saveRequested, this, [this] { detach(this, m_controller->save(true)); });
    connect(m_controller, &CardGameSettingsController::messageRequested, this,
            [this](const QString &text) { AppMessageBar::of(this)->showInfo(text); });
    // Started last, so every connection above is in place before the first changed() can arrive.
    detach(this, m_controller->initialize());
}

CardGameSettingsPage::~CardGameSettingsPage() = default;

QCoro::Task<> CardGameSettingsPage::openGame(CardGameSettings settings, QList<Question> questions)
{
    Navigator *navigator = Navigator::of(this);
    // With no navigator above the page the game cannot open; the task ends at once and the start
    // flow carries on as if the game had closed.
    if (!navigator)
        co_return;
    // Each start gets a new clock-seeded random source for the page's shuffle; the timer, sound,
    // audio and dialog services are the shared ones.
    CardGamePlayDependencies dependencies{std::make_unique<SeededGameRandom>(SeededGameRandom::clockSeed()),
                                          m_services.timerClock, m_services.soundSettings, m_services.audioPlayers,
                                          m_services.dialogs};
    QWidget *page = nullptr;
    // Any mode other than sequential opens the flip-card grid.
    if (settings.playMode == CardGamePlayMode::sequential)
        page = new CardSequentialGamePage(std::move(settings), std::move(questions), std::move(dependencies));
    else
        page = new CardFlipGamePage(std::move(settings), std::move(questions), std::move(dependencies));
    // The navigator outlives this page; its push completes however the game page goes.
    co_await navigator->push(page);
}

void CardGameSettingsPage::refresh()
{
    // While the first load runs, only the progress indicator is shown, and the subtitle and the
    // view are left untouched.
    if (m_controller->isLoading()) {
        m_loadState->showLoading();
        Q_EMIT refreshed();
        return;
    }
    setSubtitle(u"حدد مصدر الأسئلة والوحدات وطريقة اللعب وإعدادات العرض، ثم ابدأ اللعبة."_s);
    // The view takes the new state before the stack switches to it, so the content never shows
    // stale values.
    m_view->showState();
    m_loadState->showContent();
    Q_EMIT refreshed();
}

/*
 * Hosts the honeycomb setup inside an app page shell: a load-state stack shows a spinner until the
 * controller's first load ends, then a scroll area holding the settings view. The controller's
 * changed() drives showState(), which refreshes the view and emits refreshed(); the view's start
 * and save signals run the page's coroutines detached. startGame() gets round 1's inputs from the
 * controller, pushes a portal made by the factory onto the navigator, waits until the navigator
 * shows this page again, then reloads the same source so its counts take in the questions just
 * used. The state getters pass straight through to the controller.
 */
#include "features/games/presentation/honeycomb/setup/honeycomb_game_settings_page.h"

#include "features/games/presentation/honeycomb/setup/honeycomb_game_settings_controller.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/async/pending_result.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/navigator.h"

#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

constexpr int settingsContentWidth = 1180;

} // namespace

HoneycombGameSettingsPage::HoneycombGameSettingsPage(GamePagesServices services,
                                                     HoneycombRoundPortalFactory portalFactory, QWidget *parent)
    : AppPageShell(u"إعداد خلية التحدي"_s, u"حدد مصدر الأسئلة واللوحة ونمط اللعب قبل الدخول إلى الجولة."_s, nullptr,
                   AppIcon::hexagonGrid, settingsContentWidth, true, parent)
    , m_portalFactory(std::move(portalFactory))
    , m_controller(new HoneycombGameSettingsController(services, this))
    , m_loadState(new AppLoadStateStack)
    , m_scroll(new AppScrollArea)
    , m_view(nullptr)
{
    // Only a debug check: in release builds an empty factory is called at start anyway.
    Q_ASSERT_X(m_portalFactory, "HoneycombGameSettingsPage", "a match opens through the round portal");
    // The whole page, and the view built inside it, lays out right to left.
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(u"honeycombGameSettingsPage"_s);

    m_scroll->setObjectName(u"settingsScroll"_s);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_loadState->setContent(m_scroll);
    // Shown before initialize() is started, so the content never appears before the first
    // changed().
    m_loadState->showLoading();
    setChild(m_loadState);
    // Built once the page has its palette and font, which the view's fonts and colours are taken from.
    m_view = new HoneycombGameSettingsView(*m_controller, this);
    m_scroll->setWidget(m_view);
    m_view->setAutoFillBackground(false); // after setWidget(), which turns it on: the page's background shows through

    connect(m_controller, &HoneycombGameSettingsController::changed, this, &HoneycombGameSettingsPage::showState);
    connect(m_controller, &HoneycombGameSettingsController::messageRequested, this,
            [this](const QString &text) { AppMessageBar::of(this)->showInfo(text); });
    connect(m_view, &HoneycombGameSettingsView::startRequested, this, [this] { detach(this, startGame()); });
    connect(m_view, &HoneycombGameSettingsView::saveRequested, this, [this] { detach(this, save(true)); });

    // Detached: its outcome reaches the page only through changed().
    detach(this, m_controller->initialize());
}

HoneycombGameSettingsPage::~HoneycombGameSettingsPage() = default;

bool HoneycombGameSettingsPage::isLoading() const
{
    return m_controller->isLoading();
}

bool HoneycombGameSettingsPage::isLoadingQuestions() const
{
    return m_controller->isLoadingQuestions();
}

bool HoneycombGameSettingsPage::isSaving() const
{
    return m_controller->isSaving();
}

const std::optional<QString> &HoneycombGameSettingsPage::error() const
{
    return m_controller->error();
}

const HoneycombGameSettings &HoneycombGameSettingsPage::settings() const
{
    return m_controller->settings();
}

const std::optional<HoneycombQuestionSourceSnapshot> &HoneycombGameSettingsPage::snapshot() const
{
    return m_controller->snapshot();
}

const QList<GameQuestionSource> &HoneycombGameSettingsPage::sources() const
{
    return m_controller->sources();
}

const QStringList &HoneycombGameSettingsPage::units() const
{
    return m_controller->units();
}

void HoneycombGameSettingsPage::showState()
{
    // During the first load only the spinner shows and the view is not refreshed; every later
    // change refreshes the view before revealing it.
    if (m_controller->isLoading()) {
        m_loadState->showLoading();
    } else {
        m_view->showState();
        m_loadState->showContent();
    }
    Q_EMIT refreshed();
}

QCoro::Task<> HoneycombGameSettingsPage::save(bool showConfirmation)
{
    co_await m_controller->save(showConfirmation);
}

QCoro::Task<> HoneycombGameSettingsPage::startGame()
{
    const FlowGuard guard(this);
    // prepareStart() returns nothing when the start is refused, a save is under way, or round 1's
    // inputs cannot be built; the page then stays as it is.
    std::optional<HoneycombRoundInputs> inputs = co_await m_controller->prepareStart();
    if (!guard.alive() || !inputs)
        co_return;

    // prepareStart() gave inputs only with a snapshot loaded; the source is copied now so that the
    // reload after the match uses the source the match was played from.
    const GameQuestionSource source = m_controller->snapshot()->source;
    Navigator *navigator = Navigator::of(this);
    // Without a navigator no portal is built; a factory returning null also ends the start
    // quietly.
    QWidget *portal = navigator ? m_portalFactory(std::move(*inputs)) : nullptr;
    if (!portal)
        co_return;

    // The portal's push completes as soon as the portal gives way to the game screen; the match is over only when
    // the navigator shows this page again.
    PendingResult<bool> shownAgain;
    // If the page is destroyed during the match, the await below resumes with false instead of
    // waiting for ever.
    shownAgain.completeWhenDestroyed(this, false);
    const QMetaObject::Connection watch = connect(navigator, &Navigator::currentPageChanged, this,
                                                  [this, shownAgain](QWidget *page) {
                                                      if (page == this)
                                                          shownAgain.complete(true);
                                                  });
    // Detached, because the push finishing does not mean the match is over.
    detach(this, navigator->push(portal));
    const bool back = co_await shownAgain;
    // A false result means the page is being destroyed, so nothing more is touched.
    if (!guard.alive() || !back)
        co_return;
    disconnect(watch);
    // Reloaded even if the teacher meanwhile changed nothing, so that the used questions drop out
    // of the counts.
    co_await m_controller->loadSource(source);
}

/*
 * Holds the honeycomb setup's state for one page and runs its flows as coroutines. initialize()
 * loads the user's saved choices and the offered sources, fits the choices to a resolved source,
 * then hands over to loadSource(), which fetches that source's snapshot and units. Edits all end
 * in editSettings(), which emits changed() only on a real difference; changeSource() starts a
 * detached load. Each coroutine holds a FlowGuard and checks it after every await, so a destroyed
 * controller, or for source loads a newer load, leaves the state untouched. prepareStart() runs
 * the start checks and a silent save, then builds round 1's inputs from the snapshot.
 */
#include "features/games/presentation/honeycomb/setup/honeycomb_game_settings_controller.h"

#include "core/user_settings/user_sound_settings_controller.h"
#include "features/games/data/honeycomb/honeycomb_game_settings_store.h"
#include "features/games/data/honeycomb/honeycomb_question_source_service.h"
#include "features/games/domain/honeycomb/honeycomb_setup_rules.h"
#include "features/games/domain/shared/game_setup_rules.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/errors/failure_text.h"
#include "platform/preferences/preferences_store.h"

using namespace Qt::StringLiterals;
namespace HoneycombRules = HoneycombSetupRules;

namespace {

// Shown when the saved settings or the source list throw during initialize(); snapshotFailure is
// for a single source's load in loadSource().
const QString honeycombLoadFailure = u"تعذر تحميل إعدادات خلية التحدي أو مصادر الأسئلة المتاحة."_s;
const QString snapshotFailure = u"تعذر تحميل الأسئلة المتاحة للمصدر المحدد."_s;

} // namespace

// The sound settings are read once here, so the page keeps the values it opened with; the source
// service is built from the backend, the preferences and the question-usage writes.
HoneycombGameSettingsController::HoneycombGameSettingsController(GamePagesServices services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_sourceService(std::make_unique<HoneycombQuestionSourceService>(services.backend, services.preferences,
                                                                       services.questionUsageWrites))
    , m_soundSettings(services.soundSettings.settings())
{
}

HoneycombGameSettingsController::~HoneycombGameSettingsController() = default;

std::optional<GameQuestionSource> HoneycombGameSettingsController::selectedSource() const
{
    // The rules pick the selection from the offered sources, the current settings and the loaded
    // snapshot.
    return HoneycombRules::selectedSource(m_sources, m_settings, m_snapshot);
}

QString HoneycombGameSettingsController::signedInUserId() const
{
    // An empty id stands for no signed-in user; save() refuses on it.
    const std::optional<AuthUser> user = m_services.backend.currentUser();
    return user ? user->id : QString();
}

QCoro::Task<> HoneycombGameSettingsController::initialize()
{
    const FlowGuard guard(this);
    const QString userId = signedInUserId();
    HoneycombGameSettings saved;
    QList<GameQuestionSource> sources;
    bool failed = false;
    // The store lives in this frame: it must outlast its own awaited turn even when the page closes.
    HoneycombGameSettingsStore store(m_services.preferences);
    try {
        saved = co_await store.load(userId);
        // Checked between the two awaits so that a page closed during the settings load does not
        // go on to fetch the sources.
        if (!guard.alive())
            co_return;
        sources = co_await m_sourceService->getAvailableSources();
    } catch (const std::exception &) {
        failed = true;
    }
    if (!guard.alive())
        co_return;
    // Both failures end the loading phase here, because loadSource(), which otherwise clears
    // m_loading, is never reached; the error differs so the teacher can tell a failed load from an
    // account with no sources.
    if (failed || sources.isEmpty()) {
        m_sources.clear();
        m_error = failed ? honeycombLoadFailure : GameSetupRules::noSourcesMessage();
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }

    // The saved source code may no longer be offered, so the rules resolve it against the offered
    // list before anything is fitted to it.
    const GameQuestionSource resolved = HoneycombRules::resolveSavedSource(sources, saved.questionSource);
    m_sources = sources;
    // Overrides whatever was stored, so a saved "off" does not carry over into the settings.
    saved.soundsEnabled = true;
    m_settings = HoneycombRules::normalizedForSource(saved, resolved);
    // m_loading stays true through this await; loadSource() clears it once the first snapshot has
    // arrived or failed.
    co_await loadSource(resolved);
}

QCoro::Task<> HoneycombGameSettingsController::loadSource(GameQuestionSource source)
{
    // Each call takes a new ticket from m_sourceLoads, so an older load resuming after a newer one
    // has started finds its guard dead.
    const FlowGuard guard(this, m_sourceLoads.next());
    // Emitted before the first await, so the spinner and the cleared error show while the
    // questions load; changeSource() relies on this emit for its own change.
    m_loadingQuestions = true;
    m_error.reset();
    Q_EMIT changed();

    std::optional<HoneycombQuestionSourceSnapshot> loaded;
    // Any std::exception from the service leaves loaded empty, which becomes the snapshotFailure
    // path below.
    try {
        HoneycombQuestionSourceSnapshot snapshot = co_await m_sourceService->load(source);
        loaded = std::move(snapshot);
    } catch (const std::exception &) {
    }
    if (!guard.alive())
        co_return; // the page is gone, or a newer load owns the state now

    m_loading = false;
    m_loadingQuestions = false;
    // The old snapshot and units are dropped too, so counts from a previous source are never shown
    // beside the error.
    if (!loaded) {
        m_snapshot.reset();
        m_units.clear();
        m_error = snapshotFailure;
        Q_EMIT changed();
        co_return;
    }
    // Units are copied out before the snapshot is moved into m_snapshot.
    const QStringList units = loaded->units();
    HoneycombGameSettings next = m_settings;
    next.questionSource = source.code;
    // The rules decide which of the previous selected units survive, given the new unit list and
    // whether the source locks its units.
    next.selectedUnits = HoneycombRules::keptUnits(m_settings.selectedUnits, units, source.lockUnits);
    m_snapshot = std::move(loaded);
    m_units = units;
    // Normalised again against the source now loaded, whose snapshot may change what the settings
    // allow.
    m_settings = HoneycombRules::normalizedForSource(next, source);
    Q_EMIT changed();
}

void HoneycombGameSettingsController::changeSource(const GameQuestionSource &source)
{
    // A click during a load is dropped rather than queued, as is a click on the source already
    // chosen.
    if (source.code == m_settings.questionSource || m_loadingQuestions)
        return;
    HoneycombGameSettings next = m_settings;
    next.questionSource = source.code;
    // Units of the previous source mean nothing in the new one, so the selection starts empty.
    next.selectedUnits.clear();
    m_settings = HoneycombRules::normalizedForSource(next, source);
    detach(this, loadSource(source));
}

void HoneycombGameSettingsController::editSettings(const HoneycombGameSettings &settings)
{
    // No normalisation here: the settings are taken as given, and only an actual difference emits
    // changed().
    if (settings == m_settings)
        return;
    m_settings = settings;
    Q_EMIT changed();
}

void HoneycombGameSettingsController::toggleUnit(const QString &unit)
{
    HoneycombGameSettings next = m_settings;
    next.selectedUnits = HoneycombRules::toggledUnit(next.selectedUnits, unit);
    editSettings(next);
}

void HoneycombGameSettingsController::selectAllUnits()
{
    HoneycombGameSettings next = m_settings;
    // An empty selection is the «الكل» choice, all the source's units.
    next.selectedUnits.clear();
    editSettings(next);
}

void HoneycombGameSettingsController::setPlayMode(HoneycombPlayMode mode)
{
    // The rules return the settings with the mode applied; the result still goes through the
    // equality check in editSettings().
    editSettings(HoneycombRules::withPlayMode(m_settings, mode));
}

QCoro::Task<> HoneycombGameSettingsController::save(bool showConfirmation)
{
    const FlowGuard guard(this);
    const QString userId = signedInUserId();
    // Without a user nothing is written and m_saving is never set.
    if (userId.isEmpty()) {
        Q_EMIT messageRequested(u"لم يتم العثور على المستخدم الحالي."_s);
        co_return;
    }
    m_saving = true;
    Q_EMIT changed();
    bool saved = true;
    QString failure = u"تعذر حفظ إعدادات اللعبة."_s;
    PreferencesStore &preferences = m_services.preferences; // process-wide: outlives the screen
    HoneycombGameSettingsStore store(preferences);
    try {
        co_await store.save(userId, m_settings);
    } catch (const PreferencesWriteError &error) {
        // Only the visible save turns a write error into a failure message built from the error;
        // the silent save counts as saved, so prepareStart() still goes on.
        if (showConfirmation) {
            saved = false;
            failure = failureText(u"تعذر حفظ إعدادات اللعبة"_s, error); // the folder is what the teacher can mend
        } else {
            // The silent save before a match, which starts with the choices as they are: the folder is told once
            // for the whole run.
            preferences.writeNotice().report(error);
        }
    } catch (const std::exception &) {
        // Other exceptions fail both kinds of save and show the generic text set above.
        saved = false;
    }
    // When the controller is gone, m_saving is left as it was and no signal is emitted.
    if (!guard.alive())
        co_return;
    if (!saved)
        Q_EMIT messageRequested(failure);
    else if (showConfirmation)
        Q_EMIT messageRequested(u"تم حفظ إعدادات خلية التحدي لهذا الحساب."_s);
    m_saving = false;
    Q_EMIT changed();
}

QCoro::Task<std::optional<HoneycombRoundInputs>> HoneycombGameSettingsController::prepareStart()
{
    const FlowGuard guard(this);
    // A save under way (including the silent one of an earlier start) makes a second start return
    // nothing.
    if (m_saving)
        co_return std::nullopt;
    if (const std::optional<QString> refusal = HoneycombRules::startRefusal(m_snapshot, m_settings)) {
        Q_EMIT messageRequested(*refusal);
        co_return std::nullopt;
    }
    // save() reports its own failures; the start goes on afterwards either way, with the choices
    // held in memory.
    co_await save(false);
    // The snapshot is checked again because a source load that failed during the save resets it.
    if (!guard.alive() || !m_snapshot)
        co_return std::nullopt;
    std::optional<HoneycombRoundInputs> inputs = HoneycombRules::firstRoundInputs(m_settings, *m_snapshot);
    co_return inputs;
}

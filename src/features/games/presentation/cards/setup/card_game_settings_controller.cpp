/*
 * Holds the card game's setup state for one screen. initialize() loads the user's saved settings
 * and the available sources, then loads a question snapshot for the resolved source. Every setter
 * builds a copy of the settings, drops values outside the allowed lists and goes through
 * editSettings(), which emits changed() only on a real change. save() writes the settings for the
 * signed-in user. startGame() saves silently and then opens the game with the filtered questions.
 * Each await is followed by a FlowGuard check, so a destroyed controller is never touched.
 */
#include "features/games/presentation/cards/setup/card_game_settings_controller.h"

#include "features/games/data/cards/card_game_question_source_service.h"
#include "features/games/domain/cards/card_game_setup_rules.h"
#include "features/games/domain/shared/game_setup_rules.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/errors/failure_text.h"
#include "platform/preferences/preferences_store.h"

#include <algorithm>

using namespace Qt::StringLiterals;
namespace Rules = CardGameSetupRules;

namespace {

const QString loadFailure = u"تعذر تحميل إعدادات لعبة البطاقات أو مصادر الأسئلة المتاحة."_s;
const QString sourceFailure = u"تعذر تحميل الأسئلة من المصدر المحدد."_s;
const QString noUser = u"لم يتم العثور على المستخدم الحالي."_s;
const QString saved = u"تم حفظ إعدادات لعبة البطاقات لهذا الحساب."_s;
const QString saveFailure = u"تعذر حفظ إعدادات اللعبة."_s;
// The lead is passed to failureText together with the write error, so the message can name the
// cause.
const QString saveFailureLead = u"تعذر حفظ إعدادات اللعبة"_s; // before the cause

template <std::size_t N>
bool offered(const std::array<int, N> &choices, int value)
{
    // A linear search of a small fixed array. A value absent from the array is refused by the
    // setters that call this.
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

} // namespace

// m_store and m_preferences both come from the same preferences service. The source service gets
// the backend, and the controller owns it.
CardGameSettingsController::CardGameSettingsController(CardGameSetupServices services, OpenGame openGame,
                                                       QObject *parent)
    : QObject(parent)
    , m_backend(services.backend)
    , m_preferences(services.preferences)
    , m_store(services.preferences)
    , m_openGame(std::move(openGame))
    , m_sourceService(std::make_unique<CardGameQuestionSourceService>(services.backend))
{
}

CardGameSettingsController::~CardGameSettingsController() = default;

std::optional<GameQuestionSource> CardGameSettingsController::selectedSource() const
{
    return Rules::selectedSource(m_sources, m_settings, m_snapshot);
}

QStringList CardGameSettingsController::availableUnits() const
{
    return Rules::availableUnits(m_snapshot);
}

QList<Question> CardGameSettingsController::filteredQuestions() const
{
    return Rules::filteredQuestions(m_snapshot, m_settings.selectedUnits);
}

bool CardGameSettingsController::questionCountSelectable(int count) const
{
    // Checked against the questions left after the current unit filter, so a count can become
    // unselectable when units change.
    return Rules::questionCountSelectable(count, int(filteredQuestions().size()));
}

QString CardGameSettingsController::signedInUserId() const
{
    const std::optional<AuthUser> user = m_backend.currentUser();
    // An empty id means nobody is signed in. save() refuses to write in that case.
    return user ? user->id : QString();
}

QCoro::Task<> CardGameSettingsController::initialize()
{
    const FlowGuard guard(this);
    const QString userId = signedInUserId();
    CardGameSettings savedSettings;
    QList<GameQuestionSource> sources;
    try {
        // The settings and the sources are fetched one after the other. An exception from either
        // gives the same load failure and ends loading.
        savedSettings = co_await m_store.load(userId);
        if (!guard.alive())
            co_return;
        sources = co_await m_sourceService->getAvailableSources();
    } catch (const std::exception &) {
        if (guard.alive()) {
            m_errorMessage = loadFailure;
            m_loading = false;
            Q_EMIT changed();
        }
        co_return;
    }
    if (!guard.alive())
        co_return;
    // With no sources, m_settings keeps its defaults and no snapshot is loaded.
    if (sources.isEmpty()) {
        // The saved settings are not applied: the screen keeps the defaults.
        m_sources.clear();
        m_errorMessage = GameSetupRules::noSourcesMessage();
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }

    // The saved source code is resolved against the sources that came back, so a saved code may
    // yield a different source.
    const GameQuestionSource resolved = GameSetupRules::resolveSavedSource(sources, savedSettings.questionSource);
    m_sources = sources;
    m_settings = Rules::settingsForSource(savedSettings, resolved);
    m_loading = false;
    // Loading ends and the screen updates before the snapshot is fetched. From here the source's
    // own progress is tracked by m_loadingSource.
    Q_EMIT changed();
    co_await loadSource(resolved);
}

QCoro::Task<> CardGameSettingsController::loadSource(GameQuestionSource source)
{
    const FlowGuard guard(this);
    m_loadingSource = true;
    m_errorMessage.reset();
    Q_EMIT changed();

    // Any exception from loading is swallowed. An empty optional then stands for the failure.
    std::optional<CardGameQuestionSourceSnapshot> loaded;
    try {
        CardGameQuestionSourceSnapshot snapshot = co_await m_sourceService->load(source);
        loaded = std::move(snapshot);
    } catch (const std::exception &) {
    }
    if (!guard.alive())
        co_return;

    m_loadingSource = false;
    if (!loaded) {
        // On failure the old snapshot is dropped, so no questions or units from a previous source
        // remain offered.
        m_snapshot.reset();
        m_errorMessage = sourceFailure;
        Q_EMIT changed();
        co_return;
    }
    // The kept units are computed while loaded still holds the snapshot, before it is moved into
    // m_snapshot.
    const QStringList units = GameSetupRules::keptUnits(m_settings.selectedUnits, loaded->units(), source.lockUnits);
    m_snapshot = std::move(loaded);
    m_settings.questionSource = source.code;
    m_settings.selectedUnits = units;
    Q_EMIT changed();
}

QCoro::Task<> CardGameSettingsController::changeSource(GameQuestionSource source)
{
    // Ignored during the first load, during another source load, or when the source is already
    // selected.
    if (m_loading || m_loadingSource || source.code == m_settings.questionSource)
        co_return;
    m_settings.questionSource = source.code;
    // The code is set and the units cleared before the load. If the load fails, the new code stays
    // with no snapshot.
    m_settings.selectedUnits.clear();
    co_await loadSource(std::move(source));
}

void CardGameSettingsController::editSettings(const CardGameSettings &settings)
{
    // Setting a value equal to the current one emits nothing.
    if (settings == m_settings)
        return;
    m_settings = settings;
    Q_EMIT changed();
}

void CardGameSettingsController::toggleUnit(const QString &unit)
{
    // Units can change only while no source is loading, and only to units the snapshot offers.
    if (m_loadingSource || !availableUnits().contains(unit))
        return;
    CardGameSettings next = m_settings;
    next.selectedUnits = GameSetupRules::toggledUnit(next.selectedUnits, unit);
    editSettings(next);
}

void CardGameSettingsController::selectAllUnits()
{
    CardGameSettings next = m_settings;
    // An empty list is what this stores, rather than a list of every available unit.
    next.selectedUnits.clear();
    editSettings(next);
}

void CardGameSettingsController::setPlayMode(CardGamePlayMode mode)
{
    CardGameSettings next = m_settings;
    next.playMode = mode;
    editSettings(next);
}

void CardGameSettingsController::setAnswerTimeSeconds(int seconds)
{
    // Values outside the allowed list are dropped without any message.
    if (!offered(CardGameSettings::allowedAnswerTimeSeconds, seconds))
        return;
    CardGameSettings next = m_settings;
    next.answerTimeSeconds = seconds;
    editSettings(next);
}

void CardGameSettingsController::setSequentialQuestionCount(int count)
{
    // A count must be both on the allowed list and no larger than the filtered questions permit.
    if (!offered(CardGameSettings::allowedSequentialQuestionCounts, count) || !questionCountSelectable(count))
        return;
    CardGameSettings next = m_settings;
    next.sequentialQuestionCount = count;
    editSettings(next);
}

void CardGameSettingsController::setSequentialRoundTimeSeconds(int seconds)
{
    if (!offered(CardGameSettings::allowedSequentialRoundTimeSeconds, seconds))
        return;
    CardGameSettings next = m_settings;
    next.sequentialRoundTimeSeconds = seconds;
    editSettings(next);
}

void CardGameSettingsController::setShowOptionsInitially(bool show)
{
    CardGameSettings next = m_settings;
    next.showOptionsInitially = show;
    editSettings(next);
}

QCoro::Task<bool> CardGameSettingsController::save(bool showMessage)
{
    const QString userId = signedInUserId();
    // The missing user is reported even for the silent save before a start, and the game then does
    // not open.
    if (userId.isEmpty()) {
        Q_EMIT messageRequested(noUser);
        co_return false;
    }
    // A second save while one is running returns false without a message.
    if (m_saving)
        co_return false;
    const FlowGuard guard(this);
    PreferencesStore &preferences = m_preferences; // process-wide: outlives the screen
    m_saving = true;
    Q_EMIT changed();

    bool written = false;
    // Set only for a write error in a silent save. That case still counts as success, so the game
    // opens.
    bool heldForThisRun = false;
    QString failure = saveFailure;
    try {
        co_await m_store.save(userId, m_settings);
        written = true;
    } catch (const PreferencesWriteError &error) {
        if (showMessage) {
            failure = failureText(saveFailureLead, error); // the folder is what the teacher can mend
        } else {
            // The silent save before a start: the game is what the teacher asked for, and it starts with the choices
            // as they are; the folder is told once for the whole run.
            preferences.writeNotice().report(error);
            heldForThisRun = true;
        }
    } catch (const std::exception &) {
    }
    if (!guard.alive())
        co_return false;
    m_saving = false;
    Q_EMIT changed();
    // The write error has already been reported once through the preferences notice, so no message
    // is shown here.
    if (heldForThisRun)
        co_return true;
    if (!written) {
        Q_EMIT messageRequested(failure);
        co_return false;
    }
    // The silent save shows nothing on success. Only a save the teacher asked for confirms with a
    // message.
    if (showMessage)
        Q_EMIT messageRequested(saved);
    co_return true;
}

QCoro::Task<> CardGameSettingsController::startGame()
{
    // Ignored while anything is loading, saving or starting, so a repeated press cannot open two
    // games.
    if (m_loading || m_loadingSource || m_saving || m_starting)
        co_return;
    if (const std::optional<QString> refusal = Rules::startRefusal(m_snapshot, m_settings.selectedUnits)) {
        Q_EMIT messageRequested(*refusal);
        co_return;
    }
    const FlowGuard guard(this);
    // The questions are taken before the save, from the snapshot and units as they are at the
    // press.
    const QList<Question> questions = filteredQuestions();
    m_starting = true;
    const bool written = co_await save(false);
    if (!guard.alive())
        co_return;
    // A failed save, or no callback to open the game, ends the start here. Any message has already
    // come from save().
    if (!written || !m_openGame) {
        m_starting = false;
        co_return;
    }
    // A copy is handed to the callback, so later edits to m_settings do not reach the opened game.
    const CardGameSettings settings = m_settings;
    co_await m_openGame(settings, questions);
    // The guard check keeps m_starting from being written if the controller was destroyed while
    // the game was opening.
    if (guard.alive())
        m_starting = false;
}

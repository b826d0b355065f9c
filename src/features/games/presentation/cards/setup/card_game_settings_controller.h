#pragma once

#include "features/games/data/cards/card_game_settings_store.h"
#include "features/games/domain/cards/card_game_question_source_snapshot.h"
#include "features/games/domain/cards/card_game_settings.h"
#include "features/games/domain/shared/game_question_source.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BackendClient;
class CardGameQuestionSourceService;
class PreferencesStore;

// What the card games' setup reads and writes; both outlive the screen.
struct CardGameSetupServices {
    BackendClient &backend;
    PreferencesStore &preferences;
};

// The card games' setup without a widget: the teacher's saved settings and the offered sources, one source's
// questions, the edits, the save and the start. The view shows the state and calls the handlers; every change is
// one changed(), every message for the teacher one messageRequested(). Each awaited step checks that the
// controller still exists before it touches its state.
class CardGameSettingsController : public QObject
{
    Q_OBJECT

public:
    // Opens the chosen mode's game page over the setup with the settings and the questions as given (the page
    // shuffles), and completes when that page has closed.
    using OpenGame = std::function<QCoro::Task<>(CardGameSettings settings, QList<Question> questions)>;

    CardGameSettingsController(CardGameSetupServices services, OpenGame openGame, QObject *parent = nullptr);
    ~CardGameSettingsController() override;

    // The first load is running; the screen shows only a progress indicator.
    bool isLoading() const { return m_loading; }
    bool isLoadingSource() const { return m_loadingSource; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const CardGameSettings &settings() const { return m_settings; }
    const std::optional<CardGameQuestionSourceSnapshot> &snapshot() const { return m_snapshot; }
    const QList<GameQuestionSource> &sources() const { return m_sources; }

    std::optional<GameQuestionSource> selectedSource() const;
    QStringList availableUnits() const;
    // The snapshot's questions of the chosen units (all when none is chosen), in the snapshot's order.
    QList<Question> filteredQuestions() const;
    bool questionCountSelectable(int count) const;

    // Runs once, when the screen opens: the saved settings, the sources, then the resolved source's questions.
    QCoro::Task<> initialize();
    // Refused while a source loads and for the source already chosen; otherwise empties the units and loads it.
    QCoro::Task<> changeSource(GameQuestionSource source);
    void toggleUnit(const QString &unit);
    // "الكل": every unit of the source.
    void selectAllUnits();
    void setPlayMode(CardGamePlayMode mode);
    // Values outside the offered choices, and a question count above the questions available, are ignored.
    void setAnswerTimeSeconds(int seconds);
    void setSequentialQuestionCount(int count);
    void setSequentialRoundTimeSeconds(int seconds);
    void setShowOptionsInitially(bool show);

    // True once written; a missing user or a failed write shows its message and gives false. The silent save before a
    // start (no message) is true too when the local settings cannot be written: the choices are held for this run,
    // and the preferences tell the teacher once.
    QCoro::Task<bool> save(bool showMessage = true);
    // Checks the choice, saves it silently and opens the mode's page; on return the choices stay as they were.
    QCoro::Task<> startGame();

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);

private:
    QCoro::Task<> loadSource(GameQuestionSource source);
    QString signedInUserId() const;
    void editSettings(const CardGameSettings &settings);

    BackendClient &m_backend;
    PreferencesStore &m_preferences;
    CardGameSettingsStore m_store;
    OpenGame m_openGame;
    std::unique_ptr<CardGameQuestionSourceService> m_sourceService;

    bool m_loading = true;
    bool m_loadingSource = false;
    bool m_saving = false;
    bool m_starting = false;
    std::optional<QString> m_errorMessage;
    CardGameSettings m_settings;
    std::optional<CardGameQuestionSourceSnapshot> m_snapshot;
    QList<GameQuestionSource> m_sources;
};

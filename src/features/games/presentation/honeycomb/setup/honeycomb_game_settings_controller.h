#pragma once

#include "core/user_settings/user_sound_settings.h"
#include "features/games/domain/honeycomb/honeycomb_game_settings.h"
#include "features/games/domain/honeycomb/honeycomb_question_source_snapshot.h"
#include "features/games/domain/honeycomb/honeycomb_round_inputs.h"
#include "features/games/domain/shared/game_question_source.h"
#include "features/games/presentation/shared/game_pages_services.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class HoneycombQuestionSourceService;

// The honeycomb setup's state and flows, without a widget: the saved choices fitted to the offered sources, the
// loaded source's questions and units, the edits, the save and the checks before a match. Every change of what the
// page shows is one changed() signal.
class HoneycombGameSettingsController : public QObject
{
    Q_OBJECT

public:
    explicit HoneycombGameSettingsController(GamePagesServices services, QObject *parent = nullptr);
    ~HoneycombGameSettingsController() override;

    bool isLoading() const { return m_loading; }
    bool isLoadingQuestions() const { return m_loadingQuestions; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &error() const { return m_error; }
    const HoneycombGameSettings &settings() const { return m_settings; }
    const std::optional<HoneycombQuestionSourceSnapshot> &snapshot() const { return m_snapshot; }
    const QList<GameQuestionSource> &sources() const { return m_sources; }
    const QStringList &units() const { return m_units; }
    // As they were when the page opened; the page does not follow changes.
    const UserSoundSettings &soundSettings() const { return m_soundSettings; }
    std::optional<GameQuestionSource> selectedSource() const;

    // The saved choices and the offered sources, then the chosen source's questions.
    QCoro::Task<> initialize();
    // Reloads the source's questions, so that the counts take in the questions used meanwhile.
    QCoro::Task<> loadSource(GameQuestionSource source);

    // Ignored while a source loads, and for the source already chosen.
    void changeSource(const GameQuestionSource &source);
    void editSettings(const HoneycombGameSettings &settings);
    void toggleUnit(const QString &unit);
    void selectAllUnits();
    void setPlayMode(HoneycombPlayMode mode);

    QCoro::Task<> save(bool showConfirmation = true);
    // Round 1's inputs after the checks and a silent save; nothing when the start is refused or already under way.
    QCoro::Task<std::optional<HoneycombRoundInputs>> prepareStart();

Q_SIGNALS:
    void changed();
    // A transient message for the teacher.
    void messageRequested(const QString &text);

private:
    QString signedInUserId() const;

    GamePagesServices m_services;
    std::unique_ptr<HoneycombQuestionSourceService> m_sourceService;
    UserSoundSettings m_soundSettings;

    bool m_loading = true;
    bool m_loadingQuestions = false;
    bool m_saving = false;
    std::optional<QString> m_error;
    HoneycombGameSettings m_settings;
    std::optional<HoneycombQuestionSourceSnapshot> m_snapshot;
    QList<GameQuestionSource> m_sources;
    QStringList m_units;
    LatestRequest m_sourceLoads;
};

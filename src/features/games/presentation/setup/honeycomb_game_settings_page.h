#pragma once

#include "core/user_settings/user_sound_settings.h"
#include "features/games/domain/game_question_source.h"
#include "features/games/domain/honeycomb_game_settings.h"
#include "features/games/domain/honeycomb_question_source_snapshot.h"
#include "features/games/presentation/game_pages_services.h"
#include "features/games/presentation/setup/honeycomb_round_portal_factory.h"
#include "platform/async/latest_request.h"
#include "shared/presentation/widgets/app_page_shell.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class AppLoadStateCard;
class HoneycombQuestionSourceService;
class QScrollArea;
class QVBoxLayout;

// The honeycomb game's setup: the question source, units, board, mode, time, rounds and golden cells, saved per
// user. Starting checks that the choice still holds unused questions that fit the board, saves silently and opens
// round 1 through the portal factory; when the match is over and this page shows again, the source is reloaded so
// that the counts take in the questions just used.
class HoneycombGameSettingsPage : public AppPageShell
{
    Q_OBJECT

public:
    static constexpr int threeAcrossWidth = 850;
    static constexpr int boardTypeCardWidth = 230;

    HoneycombGameSettingsPage(GamePagesServices services, HoneycombRoundPortalFactory portalFactory,
                              QWidget *parent = nullptr);
    ~HoneycombGameSettingsPage() override;

    bool isLoading() const { return m_loading; }
    bool isLoadingQuestions() const { return m_loadingQuestions; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &error() const { return m_error; }
    const HoneycombGameSettings &settings() const { return m_settings; }
    const std::optional<HoneycombQuestionSourceSnapshot> &snapshot() const { return m_snapshot; }
    const QList<GameQuestionSource> &sources() const { return m_sources; }
    const QStringList &units() const { return m_units; }

    // The start and save buttons.
    QCoro::Task<> startGame();
    QCoro::Task<> save(bool showConfirmation = true);

Q_SIGNALS:
    // After every redraw: a load, a reload or an edit has changed what the page shows.
    void refreshed();

private:
    QCoro::Task<> initialize();
    QCoro::Task<> loadSource(GameQuestionSource source);
    QCoro::Task<> waitUntilShownAgain();
    QString signedInUserId() const;
    void showMessage(const QString &text);

    void changeSource(const GameQuestionSource &source);
    void editSettings(const HoneycombGameSettings &settings);

    void refresh();
    QWidget *buildContent();
    QWidget *buildErrorCard() const;
    QWidget *buildSourceSection();
    QWidget *buildUnitsSection();
    QWidget *buildBoardSection();
    QWidget *buildModeSection();
    QWidget *buildRoundsSection();
    QWidget *buildSoundsSection() const;
    QWidget *buildActionsCard();

    GamePagesServices m_services;
    HoneycombRoundPortalFactory m_portalFactory;
    std::unique_ptr<HoneycombQuestionSourceService> m_sourceService;
    UserSoundSettings m_soundSettings; // as they were when the page opened; the page does not follow changes

    bool m_loading = true;
    bool m_loadingQuestions = false;
    bool m_saving = false;
    std::optional<QString> m_error;
    HoneycombGameSettings m_settings;
    std::optional<HoneycombQuestionSourceSnapshot> m_snapshot;
    QList<GameQuestionSource> m_sources;
    QStringList m_units;
    LatestRequest m_sourceLoads;

    AppLoadStateCard *m_loadState;
    QScrollArea *m_scroll;
};

#pragma once

#include "features/games/domain/honeycomb/honeycomb_game_settings.h"
#include "features/games/domain/honeycomb/honeycomb_question_source_snapshot.h"
#include "features/games/domain/shared/game_question_source.h"
#include "features/games/presentation/honeycomb/honeycomb_round_portal_factory.h"
#include "features/games/presentation/honeycomb/setup/honeycomb_game_settings_view.h"
#include "features/games/presentation/shared/game_pages_services.h"
#include "shared/presentation/widgets/app_page_shell.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

class AppLoadStateStack;
class HoneycombGameSettingsController;
class QScrollArea;

// The honeycomb game's setup: the question source, units, board, mode, time, rounds and golden cells, saved per
// user. Starting checks that the choice still holds unused questions that fit the board, saves silently and opens
// round 1 through the portal factory; when the match is over and this page shows again, the source is reloaded so
// that the counts take in the questions just used.
class HoneycombGameSettingsPage : public AppPageShell
{
    Q_OBJECT

public:
    static constexpr int threeAcrossWidth = HoneycombGameSettingsView::threeAcrossWidth;
    static constexpr int boardTypeCardWidth = HoneycombGameSettingsView::boardTypeCardWidth;

    HoneycombGameSettingsPage(GamePagesServices services, HoneycombRoundPortalFactory portalFactory,
                              QWidget *parent = nullptr);
    ~HoneycombGameSettingsPage() override;

    HoneycombGameSettingsController &controller() const { return *m_controller; }
    bool isLoading() const;
    bool isLoadingQuestions() const;
    bool isSaving() const;
    const std::optional<QString> &error() const;
    const HoneycombGameSettings &settings() const;
    const std::optional<HoneycombQuestionSourceSnapshot> &snapshot() const;
    const QList<GameQuestionSource> &sources() const;
    const QStringList &units() const;

    // The start and save buttons.
    QCoro::Task<> startGame();
    QCoro::Task<> save(bool showConfirmation = true);

Q_SIGNALS:
    // After every update: a load, a reload or an edit has changed what the page shows.
    void refreshed();

private:
    void showState();

    HoneycombRoundPortalFactory m_portalFactory;
    HoneycombGameSettingsController *m_controller;
    AppLoadStateStack *m_loadState;
    QScrollArea *m_scroll;
    HoneycombGameSettingsView *m_view;
};

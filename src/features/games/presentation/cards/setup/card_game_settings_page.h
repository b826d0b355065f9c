#pragma once

#include "features/games/presentation/shared/game_pages_services.h"
#include "shared/presentation/widgets/app_page_shell.h"

#include <QCoroTask>
#include <QList>

class AppLoadStateStack;
class CardGameSettingsController;
class CardGameSettingsView;
class QScrollArea;
struct CardGameSettings;
struct Question;

// The card games' setup: the question source, the units, the mode, its timing and whether options show from the
// start, saved per user; starting saves silently and opens the flip-grid or the sequential game over this page with
// the chosen questions. The state and the flows are CardGameSettingsController's; the page's CardGameSettingsView,
// built once, shows them and is updated in place after every change.
class CardGameSettingsPage : public AppPageShell
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 1180;

    explicit CardGameSettingsPage(GamePagesServices services, QWidget *parent = nullptr);
    ~CardGameSettingsPage() override;

    CardGameSettingsController &controller() const { return *m_controller; }

Q_SIGNALS:
    // After every change shown.
    void refreshed();

private:
    QCoro::Task<> openGame(CardGameSettings settings, QList<Question> questions);

    void refresh();

    GamePagesServices m_services;
    CardGameSettingsController *m_controller;
    AppLoadStateStack *m_loadState;
    QScrollArea *m_scroll;
    CardGameSettingsView *m_view;
};

#pragma once

#include "features/games/presentation/cards/card_sequential_game_controller.h"
#include "shared/presentation/widgets/app_page_shell.h"

#include <QCoroTask>

class AppBadge;
class AppPrimaryButton;
class AppSecondaryButton;
class CardGameSummaryBar;
class CardJudgeButtons;
class CardOptionsPanel;
class DialogPresenter;
class NoteBox;
class QLabel;

// The sequential card game: the summary bar over the start card, then one question after another while the round's
// clock runs, then the result card with a new round. The rules are CardSequentialGameController's; the question card
// is updated in place for every question.
class CardSequentialGamePage : public AppPageShell
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 1180;
    static constexpr int wideContentWidth = 1560;

    CardSequentialGamePage(CardGameSettings settings, QList<Question> questions, CardGamePlayDependencies dependencies,
                           QWidget *parent = nullptr);
    ~CardSequentialGamePage() override;

    CardSequentialGameController &controller() const { return *m_controller; }

private:
    QWidget *buildStartCard();
    QWidget *buildQuestionCard();
    QWidget *buildResultCard();
    void showStage(QWidget *stage);
    void refresh();
    // Asked by the navigator before the page leaves: a running round is lost, so the teacher confirms.
    QCoro::Task<bool> mayLeave();

    DialogPresenter &m_dialogs;
    CardSequentialGameController *m_controller;
    int m_shownIndex = -1;
    bool m_shownRunning = false;
    bool m_askingToLeave = false;

    // The summary bar's pills, in its order.
    enum SummaryPill { progressPill, timePill, correctPill, wrongPill };
    CardGameSummaryBar *m_summary;
    QWidget *m_startCard;
    QLabel *m_startLine;
    AppPrimaryButton *m_startButton;
    QWidget *m_questionCard;
    QLabel *m_positionBadge;
    AppBadge *m_timerChip;
    QLabel *m_category;
    QLabel *m_questionText;
    AppSecondaryButton *m_optionsButton;
    CardOptionsPanel *m_options;
    AppSecondaryButton *m_answerButton;
    NoteBox *m_answerBox;
    CardJudgeButtons *m_judge;
    QWidget *m_resultCard;
    QLabel *m_resultIcon;
    QLabel *m_resultTitle;
    QLabel *m_resultLine;
};

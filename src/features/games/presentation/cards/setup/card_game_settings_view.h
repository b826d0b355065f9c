#pragma once

#include "features/games/presentation/shared/game_setup_view.h"
#include "features/games/presentation/shared/game_source_sections.h"

#include <QList>

#include <functional>

class AppChoiceChip;
class AppPrimaryButton;
class AppSecondaryButton;
class AppSelectionCard;
class AppSwitch;
class CardGameSettingsController;
class QLabel;

// The card games' setup sections: edits go straight to the controller, the start and save buttons to whoever shows
// the view.
class CardGameSettingsView : public GameSetupView
{
    Q_OBJECT

public:
    static constexpr int threeSourcesFrom = GameSourceSections::threeSourcesFrom;
    static constexpr int twoModesFrom = 700;

    explicit CardGameSettingsView(CardGameSettingsController &controller, QWidget *parent = nullptr);

    void showState() override;

private:
    QWidget *buildSourceSection();
    QWidget *buildModeSection();
    QWidget *buildIndividualTimingSection();
    QWidget *buildSequentialTimingSection();
    QWidget *buildAnswerDisplaySection();
    QWidget *buildSummaryCard();
    QWidget *buildActions();
    // A row of chips named "name:value", one per value; each tap gives its value to choose.
    QWidget *buildChipRow(const QString &name, const QList<int> &values, QString (*label)(int),
                          QList<AppChoiceChip *> &chips, std::function<void(int)> choose);

    void showSources();
    void showTiming();
    void showAnswerDisplay();
    void showSummary();

    CardGameSettingsController &m_controller;

    GameSourceSections m_sourceSections;

    QList<AppSelectionCard *> m_modeCards;

    QWidget *m_individualTiming = nullptr;
    QList<AppChoiceChip *> m_answerTimeChips;
    QWidget *m_sequentialTiming = nullptr;
    QList<AppChoiceChip *> m_questionCountChips;
    QList<AppChoiceChip *> m_roundTimeChips;

    AppSwitch *m_showOptions = nullptr;
    QLabel *m_optionsLine = nullptr;

    QLabel *m_summaryIcon = nullptr;
    QLabel *m_summaryLine = nullptr;
    QLabel *m_summaryDetail = nullptr;

    AppPrimaryButton *m_startButton = nullptr;
    AppSecondaryButton *m_saveButton = nullptr;
};

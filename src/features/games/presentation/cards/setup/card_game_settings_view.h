#pragma once

#include "features/games/presentation/shared/game_source_sections.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class AppChoiceChip;
class AppFlowLayout;
class AppPrimaryButton;
class AppSecondaryButton;
class AppSelectionCard;
class AppSpinner;
class AppSwitch;
class CardGameSettingsController;
class NoteBox;
class QLabel;

// The card games' setup sections, built once and updated in place from the controller's state: edits go straight to
// the controller, the start and save buttons to whoever shows the view.
class CardGameSettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int threeSourcesFrom = GameSourceSections::threeSourcesFrom;
    static constexpr int twoModesFrom = 700;

    explicit CardGameSettingsView(CardGameSettingsController &controller, QWidget *parent = nullptr);

    // Shows the controller's state as it is now.
    void showState();

Q_SIGNALS:
    void startRequested();
    void saveRequested();

private:
    QWidget *buildErrorCard();
    QWidget *buildSourceSection();
    QWidget *buildUnitsSection();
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

    QWidget *m_errorCard = nullptr;
    QLabel *m_errorText = nullptr;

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

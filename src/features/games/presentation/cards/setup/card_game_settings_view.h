#pragma once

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
class ResponsiveCardLayout;

// The card games' setup sections, built once and updated in place from the controller's state: edits go straight to
// the controller, the start and save buttons to whoever shows the view.
class CardGameSettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int threeSourcesFrom = 850;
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
    void showUnits();
    void showTiming();
    void showAnswerDisplay();
    void showSummary();
    // The source cards and unit chips follow the lists they show; the rest of the page is fixed.
    void rebuildSourceCards();
    void rebuildUnitChips();

    CardGameSettingsController &m_controller;

    QWidget *m_errorCard = nullptr;
    QLabel *m_errorText = nullptr;

    NoteBox *m_activeSubjectBox = nullptr;
    NoteBox *m_generalSourceBox = nullptr;
    QWidget *m_sourceGrid = nullptr;
    ResponsiveCardLayout *m_sourceLayout = nullptr;
    QList<AppSelectionCard *> m_sourceCards;
    QStringList m_shownSourceCodes;
    AppSpinner *m_availableRing = nullptr;
    QLabel *m_availableIcon = nullptr;
    QLabel *m_availableLine = nullptr;

    AppSpinner *m_unitsRing = nullptr;
    QLabel *m_unitsNote = nullptr;
    QWidget *m_unitChips = nullptr;
    AppFlowLayout *m_unitFlow = nullptr;
    AppChoiceChip *m_allUnitsChip = nullptr;
    QList<AppChoiceChip *> m_unitChipList;
    QStringList m_shownUnits;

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

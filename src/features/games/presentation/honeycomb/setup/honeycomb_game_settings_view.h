#pragma once

#include "features/games/presentation/shared/game_source_sections.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class AppChoiceChip;
class AppFlowLayout;
class AppPrimaryButton;
class AppSecondaryButton;
class AppSelectionCard;
class AppSpinner;
class HoneycombGameSettingsController;
struct HoneycombGameSettings;
class NoteBox;
class QComboBox;
class QLabel;
class QVBoxLayout;

// The honeycomb setup's sections, built once and updated in place from the controller's state: edits go straight to
// the controller, the start and save buttons to whoever shows the view.
class HoneycombGameSettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int threeAcrossWidth = GameSourceSections::threeSourcesFrom;
    static constexpr int boardTypeCardWidth = 230;

    explicit HoneycombGameSettingsView(HoneycombGameSettingsController &controller, QWidget *parent = nullptr);

    // Shows the controller's state as it is now.
    void showState();

Q_SIGNALS:
    void startRequested();
    void saveRequested();

private:
    QWidget *buildErrorCard();
    QWidget *buildSourceSection();
    QWidget *buildUnitsSection();
    QWidget *buildBoardSection();
    QWidget *buildModeSection();
    QWidget *buildRoundsSection();
    QWidget *buildSoundsSection();
    QWidget *buildActionsCard();
    // A bold title over a wrapping row of number chips.
    QWidget *buildNumberChoice(const QString &title, const QString &name, const QList<int> &values,
                               QList<AppChoiceChip *> &chips, void (*apply)(HoneycombGameSettings &, int));

    void showSources();
    void showBoard();
    void showMode();
    void showRounds();

    HoneycombGameSettingsController &m_controller;

    QWidget *m_errorCard = nullptr;
    QLabel *m_errorText = nullptr;

    GameSourceSections m_sourceSections;
    QLabel *m_usageLogNote = nullptr;

    NoteBox *m_forcedBoardBox = nullptr;
    QList<AppSelectionCard *> m_boardTypeCards;
    QList<AppChoiceChip *> m_boardSizeChips;
    NoteBox *m_distributionBox = nullptr;

    QList<AppSelectionCard *> m_modeCards;
    NoteBox *m_fastestNote = nullptr;
    QLabel *m_timeTitle = nullptr;
    QComboBox *m_time = nullptr;
    QLabel *m_individualNote = nullptr;

    QList<AppChoiceChip *> m_roundChips;
    QList<AppChoiceChip *> m_goldenChips;
    QWidget *m_goldenBlock = nullptr;
    NoteBox *m_goldenOffBox = nullptr;
    NoteBox *m_goldenRewardsBox = nullptr;

    AppPrimaryButton *m_startButton = nullptr;
    AppSecondaryButton *m_saveButton = nullptr;
};

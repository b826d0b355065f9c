#pragma once

#include "features/games/domain/shared/game_question_source.h"
#include "features/games/domain/shared/game_setup_rules.h"
#include "shared/presentation/widgets/app_icon.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppChoiceChip;
class AppColumnGrid;
class AppFlowLayout;
class AppSelectionCard;
class AppSpinner;
class NoteBox;
class QLabel;
class QVBoxLayout;
class QWidget;

// The first two sections of both games' setup views: the question source (the active subject or general-source note,
// a card per source, then the game's own lines) and the units ("الكل" and a chip per unit, or a note saying why there
// are none). Built once into the owning view; the cards and chips follow the lists they show.
class GameSourceSections
{
public:
    // From this width the source cards stand three across.
    static constexpr int threeSourcesFrom = 850;

    // What differs between the games.
    struct Look {
        QString sourceExplanation;
        QString unitsExplanation;
        AppIcon (*sourceIcon)(const QString &code) = nullptr;
        // The units' loading ring centred rather than at the reading start.
        bool centredUnitsRing = false;
        // The source grid hidden while no source is offered.
        bool hideEmptySourceGrid = false;
    };
    // Where the teacher's presses go.
    struct Choices {
        std::function<void(const GameQuestionSource &)> chooseSource;
        std::function<void(const QString &)> toggleUnit;
        std::function<void()> selectAllUnits;
    };

    GameSourceSections(QWidget *owner, Look look, Choices choices);

    // The source section card ("sourceSection"), the cards over the line of questions available (its object name
    // given); body takes the game's own lines below.
    QWidget *buildSourceSection(const QString &countLineName, QVBoxLayout *&body);
    // The units section card ("unitsSection").
    QWidget *buildUnitsSection();

    struct SourcesState {
        QList<GameQuestionSource> sources;
        QString chosenCode;
        bool loading = false;
        GameSetupRules::SourceNote note = GameSetupRules::SourceNote::none;
        QString activeSubjectLine; // shown with the active-subject note
    };
    void showSources(const SourcesState &state);
    // A turning ring while the questions load, else the icon, beside the line.
    void showQuestionCount(bool loading, const QString &line);

    struct UnitsState {
        QStringList units;
        QStringList chosen;
        bool loading = false;
        bool locked = false; // the source locks its units
    };
    void showUnits(const UnitsState &state);

private:
    void rebuildSourceCards(const QList<GameQuestionSource> &sources);
    void rebuildUnitChips(const QStringList &units);

    QWidget *m_owner;
    Look m_look;
    Choices m_choices;

    NoteBox *m_activeSubjectBox = nullptr;
    NoteBox *m_generalSourceBox = nullptr;
    AppColumnGrid *m_sourceGrid = nullptr;
    QList<AppSelectionCard *> m_sourceCards;
    QStringList m_shownSourceCodes;
    AppSpinner *m_countRing = nullptr;
    QLabel *m_countIcon = nullptr;
    QLabel *m_countLine = nullptr;

    AppSpinner *m_unitsRing = nullptr;
    QLabel *m_unitsNote = nullptr;
    QWidget *m_unitChips = nullptr;
    AppFlowLayout *m_unitFlow = nullptr;
    AppChoiceChip *m_allUnitsChip = nullptr;
    QList<AppChoiceChip *> m_unitChipList;
    QStringList m_shownUnits;
};

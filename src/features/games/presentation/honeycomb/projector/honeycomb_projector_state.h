#pragma once

#include "features/games/domain/honeycomb/honeycomb_board.h"
#include "features/games/domain/honeycomb/honeycomb_enums.h"
#include "platform/errors/app_error.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// A state whose shape cannot be taken at all: a map among its values whose keys are not texts. Missing or
// mistyped values never raise it; they read as their defaults.
class HoneycombProjectorStateError : public AppError
{
public:
    HoneycombProjectorStateError();
};

struct HoneycombProjectorMapOptions {
    // Leaves the question out whatever showQuestion says: the hand-over to the next round's portal.
    bool forceHideQuestion = false;
};

// Everything the projector window shows, sent by the game screen. It never holds the correct answer, and the
// question only while the teacher shows it to the class.
struct HoneycombProjectorState {
    HoneycombBoardDefinition board;
    std::optional<int> selectedCellIndex;
    HoneycombOwnerMap owners;
    QSet<int> highlightedPath;
    QSet<int> revealedGoldenCellIndexes;
    QSet<int> revealedNumberCellIndexes;
    QSet<int> disabledCellIndexes;
    QSet<int> shieldedCellIndexes;
    QSet<int> goldenTargetCellIndexes;
    std::optional<int> shieldPulseCellIndex;
    std::optional<int> shieldBreakCellIndex;
    std::optional<int> goldenTransitCellIndex;
    HoneycombPlayMode playMode = HoneycombPlayMode::turns;
    std::optional<HoneycombCellOwner> activeTeam;
    QString roundLabel = QStringLiteral("الجولة 1");
    int remainingSeconds = 0;
    bool timerRunning = false;
    int teamOneRoundWins = 0;
    int teamTwoRoundWins = 0;
    bool showGoldenRewardOverlay = false;
    bool goldenCanRemoveOpponent = false;
    bool goldenCanShieldOwnCell = false;
    bool showQuestion = false;
    bool showOptions = false;
    QStringList optionTexts;
    std::optional<QString> questionText;
    std::optional<QString> questionCategory;
    std::optional<QString> cellLabel;
    std::optional<QString> requiredLetter;
    QString themeId = QStringLiteral("purple");
    std::optional<QString> themeColorHex;

    // The map form: what crosses the window host's method call, and the "state" of the launch argument. Integers
    // stay integers; absent values are null; sets are ascending lists; owners are keyed by decimal index text.
    QVariantMap toMap(HoneycombProjectorMapOptions options = {}) const;

    // Lenient: a missing or mistyped value takes its default. A board size outside 5 to 7, or a cell list that does
    // not fill the board, gives default numbered cells; indexes that name no cell of the board are dropped.
    // Throws HoneycombProjectorStateError.
    static HoneycombProjectorState fromMap(const QVariantMap &map);
    // As fromMap for a value that is a map; nothing for any other value.
    static std::optional<HoneycombProjectorState> fromValue(const QVariant &value);

    friend bool operator==(const HoneycombProjectorState &, const HoneycombProjectorState &) = default;
};

// size × size numbered cells 1, 2, … in reading order, none golden, none hiding a letter.
HoneycombBoardDefinition honeycombNumberedBoard(int size);

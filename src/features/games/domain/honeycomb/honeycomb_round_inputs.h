#pragma once

#include "features/games/domain/honeycomb/honeycomb_game_settings.h"
#include "features/questions/domain/question.h"

#include <QList>
#include <QSet>
#include <QString>

// What one round of a match starts from. The setup screen gives them for round 1 and each round hands them to the
// next by way of the round portal, which passes them on unchanged to the game screen.
struct HoneycombRoundInputs {
    HoneycombGameSettings settings;
    QList<Question> questions;        // the match's questions, as the setup filtered them
    int roundNumber = 1;
    int teamOneRoundWins = 0;
    int teamTwoRoundWins = 0;
    QString sourceCode;               // key of the no-repeat log
    QSet<QString> sourceQuestionIds;  // every question of the source: the no-repeat cycle
    QSet<QString> usedQuestionIds;    // used in the current cycle
    bool reattachProjector = false;   // a projector window was kept open for this round
    bool showQuestionOnProjector = false;

    friend bool operator==(const HoneycombRoundInputs &, const HoneycombRoundInputs &) = default;
};

// "الجولة 1" for a one-round match, else "الجولة 2 من 3".
QString honeycombRoundLabel(int roundNumber, int rounds);

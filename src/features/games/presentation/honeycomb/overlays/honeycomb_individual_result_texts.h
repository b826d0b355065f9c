#pragma once

#include <QString>

// What the card says when the single player's round clock ran out before a path was complete.
struct HoneycombIndividualResultTexts {
    QString correctChip;
    QString closedChip;
    QString roundChip;
    QString continueLabel;
    bool isFinal = false;               // the button ends the game rather than opening the next round

    static HoneycombIndividualResultTexts of(int roundNumber, int rounds, int correctCells, int closedCells);

    friend bool operator==(const HoneycombIndividualResultTexts &, const HoneycombIndividualResultTexts &) = default;
};

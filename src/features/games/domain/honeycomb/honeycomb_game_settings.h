#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"
#include "features/games/domain/shared/game_settings_readers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>

// Every choice a teacher makes before a honeycomb match. Copy and change fields to update it; the values are
// taken as given, only reading stored settings checks them.
struct HoneycombGameSettings {
    static constexpr std::array<int, 6> allowedTimeSeconds{30, 45, 60, 90, 120, 180};
    static constexpr std::array<int, 3> allowedBoardSizes{5, 6, 7};
    static constexpr std::array<int, 3> allowedRounds{1, 3, 5};
    static constexpr int maxGoldenCellCount = 5;

    QString questionSource = QStringLiteral("bank");   // a question source code
    QStringList selectedUnits;                          // empty: every unit
    HoneycombBoardType boardType = HoneycombBoardType::numbers;
    HoneycombPlayMode playMode = HoneycombPlayMode::turns;
    int timeSeconds = 60;          // one question's answer time; the whole round's in individual mode
    int boardSize = 5;             // cells per side
    int rounds = 1;
    int goldenCellCount = 2;       // per round, in the team modes
    bool soundsEnabled = true;     // kept for the stored form; the game's sounds follow the user's sound settings

    // 20, 29 and 39 for the sizes 5, 6 and 7; 0.8 × size², rounded, for any other.
    int requestedVisibleLetterCount() const;
    // 0 on a numbers board; otherwise the requested count, but always keeping one letter of the alphabet in reserve.
    int visibleLetterCount() const;
    int numberCellCount() const;
    // The alphabet is too small to show the requested number of distinct letters.
    bool letterDistributionAdjusted() const;

    // Each key read on its own and leniently: a missing, unrecognised or disallowed value gives that field's
    // default. Never throws; anything but a record gives the defaults.
    static HoneycombGameSettings fromMap(const GameSettingsJson &map);
    // The nine keys in their fixed order.
    GameSettingsJson toMap() const;

    // Stored JSON text: blank, undecodable or anything but a record gives the defaults.
    static HoneycombGameSettings fromJson(QByteArrayView json);
    QByteArray toJson() const;

    friend bool operator==(const HoneycombGameSettings &, const HoneycombGameSettings &) = default;
};

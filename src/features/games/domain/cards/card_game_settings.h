#pragma once

#include "features/games/domain/shared/game_settings_readers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>

enum class CardGamePlayMode {
    individual, // the grid of flip cards
    sequential, // one timed round of questions shown one after another
};

// The teacher's choices for the card games, kept per user on this machine. Copy and change fields to edit it; the
// values are taken as given, only reading stored settings checks them.
struct CardGameSettings {
    static constexpr std::array<int, 7> allowedAnswerTimeSeconds{15, 20, 30, 45, 60, 90, 120};
    static constexpr std::array<int, 5> allowedSequentialQuestionCounts{5, 10, 15, 20, 30};
    static constexpr std::array<int, 6> allowedSequentialRoundTimeSeconds{30, 45, 60, 90, 120, 180};

    QString questionSource = QStringLiteral("bank"); // a question source code
    QStringList selectedUnits; // empty: every unit of the source
    CardGamePlayMode playMode = CardGamePlayMode::individual;
    int answerTimeSeconds = 60; // one opened flip card's countdown
    int sequentialQuestionCount = 10; // at most this many questions in a sequential round
    int sequentialRoundTimeSeconds = 60; // the whole sequential round
    bool showOptionsInitially = false; // answer options show with the question from the start

    friend bool operator==(const CardGameSettings &, const CardGameSettings &) = default;

    // Each key read on its own and leniently: a missing, unrecognised or disallowed value gives that field's default,
    // and older forms ("teams", "questionBank", …) are understood. Never throws; anything but a record gives the
    // defaults.
    static CardGameSettings fromMap(const GameSettingsJson &map);
    // The seven keys in their fixed order.
    GameSettingsJson toMap() const;

    // Stored JSON text: blank, undecodable or anything but a record gives the defaults.
    static CardGameSettings fromJson(QByteArrayView json);
    QByteArray toJson() const;
};

// "individual" and "sequential", as stored.
QString cardGamePlayModeName(CardGamePlayMode mode);

#pragma once

// What a card's tile says of its questions: their number once the card's entries are read, else that the read is
// still under way or failed.
struct CardQuestionCount {
    enum class Status { reading, known, failed };
    Status status = Status::reading;
    int count = 0;
    friend bool operator==(const CardQuestionCount &, const CardQuestionCount &) = default;
};

#pragma once

#include <QString>

#include <chrono>

// A transient message that a question cards page asks its view to show.
struct QuestionCardsMessage {
    enum class Kind { success, error };

    QString text;
    Kind kind = Kind::success;
    std::chrono::milliseconds duration{3000};

    friend bool operator==(const QuestionCardsMessage &, const QuestionCardsMessage &) = default;
};

#pragma once

#include <QString>

#include <exception>

// The sentence an import report gives for a row the backend did not store: Arabic, with the database's code kept in
// parentheses for support, and never the database's own (English) text.
QString importRowFailureText(const std::exception &error);

// Whether an insert failed only because a row with the same id is already stored: the first attempt of a repeated
// request committed before its answer was lost.
bool isQuestionIdTaken(const std::exception &error);

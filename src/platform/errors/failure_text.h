#pragma once

#include <QString>

#include <exception>

// What a screen shows for a failure: its own fixed sentence, ": ", then the error's text ("تعذر حفظ السؤال: …").
// A blank error text leaves the sentence alone.
QString failureText(const QString &sentence, const QString &errorText);
QString failureText(const QString &sentence, const std::exception &error);

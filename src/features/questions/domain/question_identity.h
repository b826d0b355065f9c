#pragma once

#include "features/questions/domain/question.h"

#include <QString>

// Two questions are the same question when their stage, grade, period, subject, unit and text agree once each is
// trimmed, lower-cased and has every run of white space made one space.
QString normalizedFingerprintText(const QString &text);
QString questionIdentity(const Question &question);

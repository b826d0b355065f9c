#pragma once

#include <QString>

// What a question import does with a question that already exists.
enum class DuplicateQuestionPolicy { ask, replace, skip };

QString duplicateQuestionPolicyName(DuplicateQuestionPolicy policy);
// Exactly "ask" or "replace"; anything else, other letter cases included, is skip.
DuplicateQuestionPolicy duplicateQuestionPolicyFromName(const QString &name);

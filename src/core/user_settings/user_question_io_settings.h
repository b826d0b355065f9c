/*
 * A user's import choice for duplicate questions and their export folder; skip and empty by
 * default.
 */
#pragma once

#include "core/user_settings/duplicate_question_policy.h"

#include <QString>

struct UserQuestionIoSettings {
    DuplicateQuestionPolicy duplicatePolicy = DuplicateQuestionPolicy::skip;
    QString exportDirectory;
    friend bool operator==(const UserQuestionIoSettings &, const UserQuestionIoSettings &) = default;
};

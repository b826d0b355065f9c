/*
 * Converts the import duplicate policy to and from its stored name. Skip is both the fallback name
 * and the fallback value, so each of the three values survives a round trip.
 */
#include "core/user_settings/duplicate_question_policy.h"

using namespace Qt::StringLiterals;

QString duplicateQuestionPolicyName(DuplicateQuestionPolicy policy)
{
    switch (policy) {
    case DuplicateQuestionPolicy::ask:
        return u"ask"_s;
    case DuplicateQuestionPolicy::replace:
        return u"replace"_s;
    case DuplicateQuestionPolicy::skip:
        // Breaking out lets the return below also cover a value outside the three cases.
        break;
    }
    return u"skip"_s;
}

DuplicateQuestionPolicy duplicateQuestionPolicyFromName(const QString &name)
{
    if (name == u"ask")
        return DuplicateQuestionPolicy::ask;
    if (name == u"replace")
        return DuplicateQuestionPolicy::replace;
    return DuplicateQuestionPolicy::skip;
}

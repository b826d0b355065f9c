/*
 * Classifies a source by comparing its code or source type exactly with fixed strings. The setup
 * screens' answers are built on those tests: whether a source depends on the active subject, the
 * Arabic description under it, and whether it is offered in the current context.
 */
#include "features/games/domain/shared/game_question_source.h"

using namespace Qt::StringLiterals;

bool GameQuestionSource::isQuestionBank() const
{
    return code == u"bank";
}

bool GameQuestionSource::isMine() const
{
    return code == u"my";
}

bool GameQuestionSource::isMineAndFavorites() const
{
    return code == u"my_fav";
}

bool GameQuestionSource::isGeneralKnowledge() const
{
    return code == u"general";
}

bool GameQuestionSource::isAggregate() const
{
    return sourceType == u"aggregate";
}

bool GameQuestionSource::isBuiltInSubjectSource() const
{
    return isMine() || isMineAndFavorites() || isQuestionBank();
}

bool GameQuestionSource::requiresActiveSubject() const
{
    // A source linked to a subject catalog entry needs an active subject, just as the built-in
    // ones do.
    return isBuiltInSubjectSource() || subjectCatalogId.has_value();
}

QString GameQuestionSource::description() const
{
    if (isQuestionBank())
        return u"الأسئلة العامة المتاحة للمادة النشطة في بنك الأسئلة."_s;
    if (isMine())
        return u"الأسئلة التي أنشأها صاحب الحساب للمادة النشطة."_s;
    if (isMineAndFavorites())
        return u"أسئلتي مع الأسئلة التي أضفتها إلى المفضلة من بنك الأسئلة."_s;
    if (isGeneralKnowledge())
        return u"أسئلة ثقافة عامة مستقلة عن المادة والوحدات الدراسية."_s;
    if (isAggregate()) {
        // A blank stage is replaced by a generic phrase, while a blank grade or period is joined
        // as it is.
        const QString stage = scopeStage.isEmpty() ? u"النطاق الأكاديمي المحدد"_s : scopeStage;
        return u"مصدر مستقل عن المادة النشطة، يجمع الأسئلة المنشورة من جميع مواد "_s + stage + u" • "_s + scopeGrade
            + u" • "_s + scopePeriod + u'.';
    }
    if (!subjectCatalogId)
        return u"مصدر أسئلة عام إضافي يديره مدير البرنامج."_s;
    return u"مصدر إضافي مرتبط بالمادة النشطة، يديره مدير البرنامج."_s;
}

bool GameQuestionSource::isAvailableForContext(const std::optional<ActiveUserSubject> &activeSubject) const
{
    // The checks run from most open to narrowest. Aggregate and unlinked custom sources pass, no
    // active subject refuses, built-in sources accept any subject, and a linked source must match
    // the subject's catalog id.
    if (isAggregate())
        return true;
    if (!isBuiltInSubjectSource() && !subjectCatalogId)
        return true;
    if (!activeSubject)
        return false;
    if (isBuiltInSubjectSource())
        return true;
    return *subjectCatalogId == activeSubject->subjectCatalogId;
}

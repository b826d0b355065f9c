/*
 * Derives the labels and flags that administrators see for question sources and catalog items, and
 * folds the catalog's stage names into one form. Both scope labels go through joinedNonEmpty, so
 * blank parts leave no stray separator.
 */
#include "features/admin/domain/admin_question_source.h"

#include <QStringList>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Trims each part and drops the empty ones before joining. For example, "  X " followed by an
// empty part gives "X" with no separator.
QString joinedNonEmpty(std::initializer_list<QStringView> parts)
{
    QStringList kept;
    for (QStringView part : parts) {
        const QStringView trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed.toString());
    }
    return kept.join(u" • "_s);
}

} // namespace

bool AdminQuestionSource::supportsManagedContent() const
{
    // The built-in codes are checked before the type, so such a source is unmanaged whatever its
    // sourceType holds.
    if (code == u"my" || code == u"my_fav" || code == u"bank")
        return false;
    return sourceType != u"personal" && sourceType != u"favorites" && sourceType != u"bank"
        && sourceType != u"aggregate";
}

QString AdminQuestionSource::academicScopeLabel() const
{
    return joinedNonEmpty({scopeStage, scopeGrade, scopePeriod});
}

QString AdminSubjectCatalogItem::label() const
{
    return joinedNonEmpty({stage, grade, period, subject});
}

namespace AdminQuestionSources {

QString canonicalStage(QStringView stage)
{
    const QStringView trimmed = stage.trimmed();
    if (trimmed == u"الابتدائية" || trimmed == u"المرحلة الابتدائية")
        return u"المرحلة الابتدائية"_s;
    if (trimmed == u"المتوسطة" || trimmed == u"المرحلة المتوسطة")
        return u"المرحلة المتوسطة"_s;
    if (trimmed == u"الثانوية" || trimmed == u"المرحلة الثانوية")
        return u"المرحلة الثانوية"_s;
    // Any other text, the empty one included, comes back trimmed but otherwise unchanged.
    return trimmed.toString();
}

} // namespace AdminQuestionSources

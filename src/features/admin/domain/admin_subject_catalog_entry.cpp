/*
 * Holds the subject catalog's rules and texts for its cards and editor: the scope label, the
 * required-texts check for a draft, the copy of an entry into a draft, when the switch and delete
 * actions apply along with their tool tips, and the match used by the list's filter.
 */
#include "features/admin/domain/admin_subject_catalog_entry.h"

#include "platform/text/arabic_count.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString AdminSubjectCatalogEntry::scopeLabel() const
{
    QStringList parts;
    // Each part is trimmed before it is kept, so a track of spaces alone adds no separator.
    for (const QString &part : {stage, grade, period, academicTrack}) {
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed());
    }
    return parts.join(u" • "_s);
}

bool AdminSubjectCatalogDraft::hasRequiredTexts() const
{
    return !stage.trimmed().isEmpty() && !grade.trimmed().isEmpty() && !period.trimmed().isEmpty()
        && !subject.trimmed().isEmpty();
}

namespace AdminSubjectCatalog {

AdminSubjectCatalogDraft draftOf(const AdminSubjectCatalogEntry &entry)
{
    // Copies the texts as they are and leaves trimming to the repository. The id and the link
    // counts are not part of the draft.
    return {entry.stage,         entry.grade,          entry.period,  entry.subject,
            entry.academicTrack, entry.catalogVersion, entry.isActive};
}

bool canSwitch(const AdminSubjectCatalogEntry &entry)
{
    // Switching on is always allowed. Switching off is blocked once one or more users link to the
    // entry; source and moderator links do not matter here.
    return !(entry.isActive && entry.userLinks >= 1);
}

QString switchToolTip(const AdminSubjectCatalogEntry &entry)
{
    if (!entry.isActive)
        return u"تفعيل المادة"_s;
    if (entry.userLinks < 1)
        return u"إيقاف المادة"_s;
    // With 3 user links, the fixed prefix is followed by arabicCount's count of users in the
    // genitive and a full stop.
    return u"لا يمكن إيقاف المادة لارتباطها بـ "_s
        + arabicCount(entry.userLinks, ArabicNouns::user(), ArabicCase::genitive) + u"."_s;
}

QString deleteToolTip(const AdminSubjectCatalogEntry &entry)
{
    return entry.canDelete() ? u"حذف"_s : u"لا يمكن الحذف لوجود روابط؛ أوقف المادة بدلًا من ذلك"_s;
}

bool matchesFilter(const AdminSubjectCatalogEntry &entry, const QString &search, const QString &status)
{
    const QString state = status.trimmed().toLower();
    // The status is trimmed and lower-cased. Any other value, the empty one included, filters
    // nothing out.
    if ((state == u"active" && !entry.isActive) || (state == u"inactive" && entry.isActive))
        return false;
    const QString text = search.trimmed();
    if (text.isEmpty())
        return true;
    // The academic track is not searched. An empty search text has already matched every entry
    // above.
    for (const QString *part : {&entry.stage, &entry.grade, &entry.period, &entry.subject}) {
        if (part->contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace AdminSubjectCatalog

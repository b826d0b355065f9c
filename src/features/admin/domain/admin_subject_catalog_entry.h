#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One entry of the subject catalog as the administrators see it (a row of admin_list_subject_catalog), with the
// numbers of question sources, teachers and moderators linked to it.
struct AdminSubjectCatalogEntry {
    QString id;
    QString stage;
    QString grade;
    QString period;
    QString subject;
    QString academicTrack;
    QString catalogVersion;
    bool isActive = false;
    qint64 sourceLinks = 0;
    qint64 userLinks = 0;
    qint64 moderatorLinks = 0;

    bool canDelete() const { return sourceLinks + userLinks + moderatorLinks == 0; }
    // Stage, grade, period and track that are not blank, joined by " • ".
    QString scopeLabel() const;

    friend bool operator==(const AdminSubjectCatalogEntry &, const AdminSubjectCatalogEntry &) = default;
};

// One page of the catalog, with the number of matching entries over all pages.
struct AdminSubjectCatalogPageResult {
    QList<AdminSubjectCatalogEntry> entries;
    qint64 totalCount = 0;
    friend bool operator==(const AdminSubjectCatalogPageResult &, const AdminSubjectCatalogPageResult &) = default;
};

// What the editor sends for an entry, trimmed by the repository.
struct AdminSubjectCatalogDraft {
    QString stage;
    QString grade;
    QString period;
    QString subject;
    QString academicTrack;
    QString catalogVersion;
    bool isActive = true;

    // Stage, grade, period and subject are all non-blank after trimming.
    bool hasRequiredTexts() const;
    friend bool operator==(const AdminSubjectCatalogDraft &, const AdminSubjectCatalogDraft &) = default;
};

namespace AdminSubjectCatalog {

constexpr int pageSize = 30;

// Pages of a list this long; an empty list still has its one (empty) page.
constexpr qint64 pageCount(qint64 totalCount)
{
    return totalCount > 0 ? (totalCount - 1) / pageSize + 1 : 1;
}

constexpr qint64 lastPage(qint64 totalCount)
{
    return pageCount(totalCount) - 1;
}

AdminSubjectCatalogDraft draftOf(const AdminSubjectCatalogEntry &entry);

// The switch of an entry's card: an active entry that teachers have chosen cannot be switched off.
bool canSwitch(const AdminSubjectCatalogEntry &entry);
QString switchToolTip(const AdminSubjectCatalogEntry &entry);
QString deleteToolTip(const AdminSubjectCatalogEntry &entry);

// Whether the list for the search text and the status filter ("", "active", "inactive") holds the entry, as the list
// is read: the text, trimmed, is a part of the entry's stage, grade, period or subject, case aside.
bool matchesFilter(const AdminSubjectCatalogEntry &entry, const QString &search, const QString &status);

} // namespace AdminSubjectCatalog

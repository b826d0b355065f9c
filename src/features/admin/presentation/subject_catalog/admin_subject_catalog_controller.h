#pragma once

#include "features/admin/data/admin_subject_catalog_repository.h"
#include "features/admin/domain/admin_subject_catalog_entry.h"
#include "features/admin/presentation/shared/admin_message.h"
#include "platform/async/busy_write.h"
#include "platform/async/paged_search.h"
#include "platform/backend/creation_request_id.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

class BackendClient;
class TimerClock;

// The subject catalog section's state: one page of entries (30 a page) for the search text and the status filter,
// and the writes on them (save, switch on or off, delete), one at a time under the busy flag. Loads may overlap:
// the last one started decides what is shown. changed() announces every change.
class AdminSubjectCatalogController : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds searchDelay{350};

    AdminSubjectCatalogController(BackendClient &backend, TimerClock &clock, QObject *parent = nullptr);
    ~AdminSubjectCatalogController() override;

    const QList<AdminSubjectCatalogEntry> &entries() const { return m_search.rows(); }
    const QString &searchText() const { return m_searchText; }
    const QString &statusFilter() const { return m_statusFilter; }
    const std::optional<QString> &errorText() const { return m_search.errorText(); }
    qint64 page() const { return m_search.page(); }
    qint64 totalCount() const { return m_search.totalCount(); }
    // False while the total is none that was read (before the first load ends, after a failed one).
    bool isTotalCountRead() const { return m_search.isTotalCountRead(); }
    qint64 pageCount() const { return AdminSubjectCatalog::pageCount(m_search.totalCount()); }
    bool isLoading() const { return m_search.isLoading(); }
    bool isBusy() const { return m_search.isBusy(); }
    bool canGoToPreviousPage() const { return m_search.canGoToPreviousPage(); }
    bool canGoToNextPage() const { return m_search.canGoToNextPage(); }

    // Loads the current page (the first with resetPage). Nothing is thrown.
    QCoro::Task<> load(bool resetPage = false);
    // Loads the first page 350 ms after the last change of the text.
    void setSearchText(QString text);
    // Loads the first page at once.
    void setStatusFilter(QString filter);
    void goToPreviousPage();
    void goToNextPage();

    // The writes, each with its message and a reload. One asked for while another is under way waits for that one
    // to end, then runs; nothing is thrown. An entry that another administrator deleted meanwhile is said to be gone,
    // and the list is read again. save() tells whether the editor is done: the entry was saved, or it is gone.
    QCoro::Task<bool> save(std::optional<AdminSubjectCatalogEntry> entry, AdminSubjectCatalogDraft draft);
    QCoro::Task<> setActive(AdminSubjectCatalogEntry entry, bool isActive);
    QCoro::Task<> remove(AdminSubjectCatalogEntry entry);

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    // What the three writes share: the turn on the list, the messages, an entry gone meanwhile.
    BusyWrite writeSteps();
    // After a delete whose outcome was unknown and the list read again: whether the rows on screen show the entry
    // gone. The entry was listed under this search text and status filter; the list must be their whole list.
    bool listShowsGone(const AdminSubjectCatalogEntry &entry, const QString &search, const QString &status) const;
    // Whether the entry is gone: as the list showed it, or as read back; throws when that cannot be read or told.
    QCoro::Task<bool> findDeleted(AdminSubjectCatalogEntry entry, bool listShowsGone);

    AdminSubjectCatalogRepository m_repository;
    // The same write pressed again after an answer that never came keeps its request id, also from the section
    // opened anew: it is found, not made twice.
    CreationRequests &m_creations;
    QString m_searchText;
    QString m_statusFilter;
    PagedSearch<AdminSubjectCatalogEntry> m_search;
};

#pragma once

#include "features/admin/data/admin_users_repository.h"
#include "features/admin/domain/admin_user_account.h"
#include "features/admin/presentation/shared/admin_message.h"
#include "platform/async/paged_search.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

class BackendClient;
class TimerClock;

// The users section's state: one page of accounts (25 a page) for the search text and the status filter, the
// selected account, and the status change of an ordinary account. Loads may overlap: the last one requested
// decides what is shown, and an overtaken load, its move back to the last page included, changes nothing.
// changed() announces every change.
class AdminUsersController : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds searchDelay{400};

    // currentUserId: the signed-in administrator's id, whose account the section protects (empty: none).
    AdminUsersController(BackendClient &backend, TimerClock &clock, QString currentUserId, QObject *parent = nullptr);
    ~AdminUsersController() override;

    const QString &currentUserId() const { return m_currentUserId; }
    const QList<AdminUserAccount> &users() const { return m_search.rows(); }
    const QString &searchText() const { return m_searchText; }
    const QString &statusFilter() const { return m_statusFilter; }
    const std::optional<QString> &selectedUserId() const { return m_selectedUserId; }
    std::optional<AdminUserAccount> selectedUser() const;
    const std::optional<QString> &errorText() const { return m_search.errorText(); }
    qint64 page() const { return m_search.page(); }
    qint64 totalCount() const { return m_search.totalCount(); }
    // False while the total is none that was read (before the first load ends, after a failed one).
    bool isTotalCountRead() const { return m_search.isTotalCountRead(); }
    qint64 pageCount() const { return AdminUsers::pageCount(m_search.totalCount()); }
    bool isLoading() const { return m_search.isLoading(); }
    bool isBusy() const { return m_search.isBusy(); }
    bool canGoToPreviousPage() const { return m_search.canGoToPreviousPage(); }
    bool canGoToNextPage() const { return m_search.canGoToNextPage(); }

    bool isProtected(const AdminUserAccount &account) const;
    // Whether a status change may be asked for now: not while another runs, never for a protected account.
    bool canChangeStatus(const AdminUserAccount &account) const;

    // Loads the current page (the first with resetPage). Nothing is thrown.
    QCoro::Task<> loadUsers(bool resetPage = false);
    // Loads the first page 400 ms after the last change of the text.
    void setSearchText(QString text);
    // Loads the first page at once; a pending search still fires.
    void setStatusFilter(QString filter);
    void goToPreviousPage();
    void goToNextPage();
    void selectUser(QString id);
    // After the confirmation: the write, its message and a reload of the page; one asked for while another runs
    // waits for it to end. Ignored for a protected account. Nothing is thrown; a failure is a message and leaves the page as it was.
    QCoro::Task<> changeStatus(AdminUserAccount account, QString status);

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    void keepSelection();

    AdminUsersRepository m_repository;
    QString m_currentUserId;
    QString m_searchText;
    QString m_statusFilter;
    std::optional<QString> m_selectedUserId;
    // The account whose status was just changed, as it now stands: selected still when the filter hides it, until
    // another account, search, filter or page is chosen.
    std::optional<AdminUserAccount> m_actedOn;
    PagedSearch<AdminUserAccount> m_search;
};

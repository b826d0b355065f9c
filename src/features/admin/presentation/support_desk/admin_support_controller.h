#pragma once

#include "features/admin/data/admin_support_repository.h"
#include "features/admin/domain/admin_support_ticket.h"
#include "features/admin/presentation/shared/admin_message.h"
#include "platform/async/paged_search.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class BackendClient;

// The support desk's list: this product's tickets for the search text and the status filter, at most 100, latest
// activity first. Loads may overlap; the last one asked for decides what is shown. A failed load keeps the tickets
// shown and says so; with none to show, the failure is the list's state (errorText()), never an empty list.
class AdminSupportController : public QObject
{
    Q_OBJECT

public:
    explicit AdminSupportController(BackendClient &backend, QObject *parent = nullptr);

    AdminSupportRepository &repository() { return m_repository; }
    const QList<AdminSupportTicket> &tickets() const { return m_list.rows(); }
    bool isLoading() const { return m_list.isLoading(); }
    // The last load failed, with no tickets to keep showing.
    std::optional<QString> errorText() const { return m_list.rows().isEmpty() ? m_list.errorText() : std::nullopt; }
    const QString &statusFilter() const { return m_statusFilter; }

    // search: as typed (trimmed here). Nothing is thrown.
    QCoro::Task<> load(QString search);
    void setStatusFilter(QString status) { m_statusFilter = std::move(status); }

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    AdminSupportRepository m_repository;
    QString m_search;
    QString m_statusFilter;
    PagedSearch<AdminSupportTicket> m_list; // one page: the list comes whole
};

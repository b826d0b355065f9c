#pragma once

#include "features/admin/data/admin_config_repositories.h"
#include "features/admin/domain/admin_audit_log_entry.h"
#include "features/admin/presentation/admin_pages_services.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QDialog>
#include <QObject>
#include <QWidget>

#include <optional>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class AppSecondaryButton;

// The audit log's state: the filters as set (they apply at the next load), one page of 25 entries, the selected
// entry and the load's failure. Loads may overlap; the last one asked for decides what is shown.
class AdminAuditLogController : public QObject
{
    Q_OBJECT

public:
    explicit AdminAuditLogController(BackendClient &backend, QObject *parent = nullptr);

    AdminAuditLogFilters &filters() { return m_filters; }
    const AdminAuditLogFilters &filters() const { return m_filters; }
    const QList<AdminAuditLogEntry> &entries() const { return m_entries; }
    std::optional<AdminAuditLogEntry> selectedEntry() const;
    const std::optional<QString> &selectedId() const { return m_selectedId; }
    qint64 page() const { return m_page; }
    qint64 totalCount() const { return m_totalCount; }
    qint64 pageCount() const { return AdminAuditLog::pageCount(m_totalCount); }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_errorText; }

    // Nothing is thrown.
    QCoro::Task<> load(bool resetPage = false);
    void select(const QString &id);
    void goToPreviousPage();
    void goToNextPage();
    // Empties every filter and loads the first page.
    void clearFilters();
    void setRange(std::optional<std::pair<QDate, QDate>> range);

Q_SIGNALS:
    void changed();

private:
    AdminAuditLogRepository m_repository;
    AdminAuditLogFilters m_filters;
    QList<AdminAuditLogEntry> m_entries;
    std::optional<QString> m_selectedId;
    qint64 m_page = 0;
    qint64 m_totalCount = 0;
    bool m_loading = true;
    std::optional<QString> m_errorText;
    LatestRequest m_loads;
};

// Two days, the first and the last of a range, in one dialog.
class AdminDateRangeDialog : public QDialog
{
    Q_OBJECT

public:
    AdminDateRangeDialog(const std::optional<std::pair<QDate, QDate>> &range, const QDate &today,
                         QWidget *parent = nullptr);

    std::pair<QDate, QDate> range() const;
    QDateEdit *firstPicker() const { return m_first; }
    QDateEdit *lastPicker() const { return m_last; }

private:
    QDateEdit *m_first;
    QDateEdit *m_last;
};

// The audit-log section: filters, one page of entries and the details of the selected one, read only.
class AdminAuditLogSection : public QWidget
{
    Q_OBJECT

public:
    static constexpr int wideMinWidth = 820;

    AdminAuditLogSection(const AdminPagesServices &services, QWidget *parent = nullptr);

    AdminAuditLogController &controller() { return m_controller; }
    QLineEdit *searchField() const { return m_search; }
    QLineEdit *actorField() const { return m_actor; }
    QComboBox *categoryChoice() const { return m_category; }
    QComboBox *actionChoice() const { return m_action; }
    AppSecondaryButton *rangeButton() const { return m_range; }
    QLabel *countLabel() const { return m_count; }
    QWidget *bodyView() const { return m_body; }

    // The range picker; a chosen range becomes the filter (nothing is loaded).
    QCoro::Task<> pickDateRange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildFilters();
    QWidget *buildList();
    QWidget *buildDetails();
    void render();
    void renderBody();

    DialogPresenter &m_dialogs;
    AdminAuditLogController m_controller;
    QVBoxLayout *m_layout;
    QLineEdit *m_search;
    QLineEdit *m_actor;
    QComboBox *m_category;
    QComboBox *m_action;
    AppSecondaryButton *m_range;
    QLabel *m_count;
    QWidget *m_body = nullptr;
    bool m_wide = true;
};

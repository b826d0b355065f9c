#pragma once

#include "features/admin/presentation/audit_log/admin_audit_log_controller.h"
#include "features/admin/presentation/shared/admin_pages_services.h"

#include <QCoroTask>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class AppSecondaryButton;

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

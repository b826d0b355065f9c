#pragma once

#include "features/admin/presentation/audit_log/admin_audit_log_controller.h"
#include "features/admin/presentation/shared/admin_pages_services.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppLoadStateStack;
class AppThemeController;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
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
    // The page shown: the progress, the failure card, the empty card or the list beside the details.
    QWidget *bodyView() const;

    // The range picker; a chosen range becomes the filter (nothing is loaded).
    QCoro::Task<> pickDateRange();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFilters();
    QWidget *buildEmpty();
    QWidget *buildContent();
    QWidget *buildList(QWidget *parent);
    QWidget *buildDetails(QWidget *parent);
    void render();
    void renderBody();
    void renderEntries();
    void renderDetails();
    void bringDetailsIntoView();
    void queueReveal();
    void revealDetails();
    void followScroll(QScrollArea *scroll);
    void placeContent();
    void arrangeForWidth();
    QScrollArea *enclosingScroll() const;

    DialogPresenter &m_dialogs;
    Clock m_now;
    const AppThemeController *m_themes; // names the themes a change chose; none in a panel without one
    AdminAuditLogController m_controller;
    QVBoxLayout *m_layout;
    QLineEdit *m_search;
    QLineEdit *m_actor;
    QComboBox *m_category;
    QComboBox *m_action;
    AppSecondaryButton *m_range;
    QLabel *m_count;
    AppLoadStateStack *m_body = nullptr;
    QGridLayout *m_contentLayout = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_entriesLayout = nullptr;
    QList<QWidget *> m_entryBoxes;
    std::optional<QList<AdminAuditLogEntry>> m_shownEntries; // what the entry boxes show
    QWidget *m_pager = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_pageLabel = nullptr;
    QWidget *m_details = nullptr;
    // The entry the details card shows (inner none: the hint to choose one); nothing before the first.
    std::optional<std::optional<AdminAuditLogEntry>> m_shownDetails;
    bool m_wide = true;
    // The scroll area's viewport the section is shown in: the room it really has (see arrangeForWidth).
    QPointer<QWidget> m_viewport;
    // A tapped entry's details are still to be kept in view: the layouts may move them a few turns after the tap.
    // Until the administrator scrolls the page or taps another entry.
    bool m_revealing = false;
    bool m_revealQueued = false;
    QMetaObject::Connection m_rangeFollow;
    QMetaObject::Connection m_scrollFollow;
};

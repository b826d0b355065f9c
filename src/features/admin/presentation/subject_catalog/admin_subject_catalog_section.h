#pragma once

#include "features/admin/presentation/shared/admin_pages_services.h"
#include "features/admin/presentation/subject_catalog/admin_subject_catalog_controller.h"
#include "shared/presentation/widgets/keyed_widget_rows.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AdminMessages;
class AdminSubjectEntryCard;
class AppLoadStateStack;
class AppPrimaryButton;
class AppSwitch;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The subject catalog section: the catalog 30 entries a page, searched and filtered by status, where entries are
// added, edited, switched on and off, and deleted when nothing refers to them.
class AdminSubjectCatalogSection : public QWidget
{
    Q_OBJECT

public:
    AdminSubjectCatalogSection(const AdminPagesServices &services, AdminMessages &messages, QWidget *parent = nullptr);
    ~AdminSubjectCatalogSection() override;

    AdminSubjectCatalogController &controller() { return m_controller; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *statusFilter() const { return m_filter; }
    AppPrimaryButton *addButton() const { return m_add; }
    QToolButton *refreshButton() const { return m_refresh; }
    QLabel *countLabel() const { return m_count; }
    QWidget *bodyView() const;
    QList<AdminSubjectEntryCard *> entryCards() const;
    // Null while the pager is hidden.
    QWidget *pager() const;

    // The editor for a new entry (none) or an existing one, then the save; a failed save opens it again with what
    // was typed.
    QCoro::Task<> openEditor(std::optional<AdminSubjectCatalogEntry> entry);
    QCoro::Task<> confirmDelete(AdminSubjectCatalogEntry entry);

private:
    QWidget *buildToolbar();
    QWidget *buildResults();
    QWidget *buildPager();
    AdminSubjectEntryCard *buildCard(const AdminSubjectCatalogEntry &entry);
    void render();
    void renderCards();
    void renderPager();
    void showANewPageFromItsTop();

    DialogPresenter &m_dialogs;
    AdminSubjectCatalogController m_controller;
    QLineEdit *m_search;
    QComboBox *m_filter;
    AppPrimaryButton *m_add;
    QToolButton *m_refresh;
    QLabel *m_count;
    AppLoadStateStack *m_body;
    QVBoxLayout *m_cardsLayout = nullptr;
    KeyedWidgetRows<AdminSubjectCatalogEntry> m_cards;
    QWidget *m_pager = nullptr;
    QLabel *m_pageLabel = nullptr;
    QToolButton *m_previousPage = nullptr;
    QToolButton *m_nextPage = nullptr;
    // The page whose entries are on screen; none before the first arrives.
    std::optional<qint64> m_shownPage;
};

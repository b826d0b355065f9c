#pragma once

#include "features/admin/presentation/shared/admin_pages_services.h"
#include "features/admin/presentation/users/admin_users_controller.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>
#include <utility>

class AdminMessages;
class AppLoadStateStack;
class AdminUserTile;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The users section: every account, 25 a page, searched by name or e-mail and filtered by status, with the details
// of the selected account, where an ordinary account is suspended or activated again.
class AdminUsersSection : public QWidget
{
    Q_OBJECT

public:
    static constexpr int wideMinWidth = 760;

    AdminUsersSection(const AdminPagesServices &services, QString currentUserId, AdminMessages &messages,
                      QWidget *parent = nullptr);
    ~AdminUsersSection() override;

    AdminUsersController &controller() { return m_controller; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *statusFilter() const { return m_filter; }
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QLabel *countLabel() const { return m_count; }
    QLabel *pageLabel() const { return m_pageLabel; }
    // The page shown: the progress, failure or empty card, or the list beside the details.
    QWidget *bodyView() const;
    QList<AdminUserTile *> tiles() const;
    QWidget *detailsCard() const { return m_details; }

    // The confirmed status change the details card's button starts.
    QCoro::Task<> changeStatus(AdminUserAccount account, QString status);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildToolbar();
    QWidget *buildContent();
    QWidget *buildDetails(const std::optional<AdminUserAccount> &account);
    void render();
    void renderBody();
    void renderTiles();
    void renderDetails();
    void arrangeToolbar(int width);
    void placeContent();

    DialogPresenter &m_dialogs;
    AdminUsersController m_controller;
    QLineEdit *m_search;
    QComboBox *m_filter;
    QToolButton *m_refresh;
    QToolButton *m_previous;
    QToolButton *m_next;
    QLabel *m_count;
    QLabel *m_pageLabel;
    QGridLayout *m_toolbarRow;
    QVBoxLayout *m_layout;
    AppLoadStateStack *m_body = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_tilesLayout = nullptr;
    QList<AdminUserTile *> m_tiles;
    QList<AdminUserAccount> m_shownUsers; // what the tiles show
    QWidget *m_details = nullptr;
    // What the details card shows: the account (none: the hint to choose one) and whether it is protected.
    std::optional<std::pair<std::optional<AdminUserAccount>, bool>> m_shownDetails;
    QGridLayout *m_contentLayout = nullptr;
    QWidget *m_searchBox = nullptr;
    QWidget *m_filterBox = nullptr;
    QWidget *m_toolbarContent = nullptr;
    bool m_wide = true;
    bool m_toolbarWide = true;
    bool m_toolbarArranged = false;
};

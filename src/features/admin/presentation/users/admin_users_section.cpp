/*
 * Builds and drives the users section: a toolbar card with search, status filter, refresh and
 * pager sits above a load-state stack whose content holds the tile list and the details card.
 * Every changed() from the controller runs render, which refreshes the toolbar. Tiles and details
 * are rebuilt or restyled only when the stack shows loaded content. The layout switches between
 * side by side and stacked at wideMinWidth, judged separately by the section's width and by the
 * toolbar's inner width. A status button first asks for confirmation through the dialog presenter,
 * then hands the change to the controller.
 */
#include "features/admin/presentation/users/admin_users_section.h"

#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/users/admin_user_status_badge.h"
#include "features/admin/presentation/users/admin_user_tile.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/arabic_count.h"
#include "platform/text/shown_date.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A one-pixel horizontal rule, coloured by its style sheet, that separates the blocks of the
// details card.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: #E3E6EF; border: none;"_s);
    return line;
}

} // namespace

AdminUsersSection::AdminUsersSection(const AdminPagesServices &services, QString currentUserId, AdminMessages &messages,
                                     QWidget *parent)
    : QWidget(parent)
    , m_dialogs(services.dialogs)
    , m_controller(services.backend, services.clock, std::move(currentUserId))
{
    setObjectName(u"adminUsersSection"_s);
    setLayoutDirection(Qt::RightToLeft);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);
    m_layout->addWidget(buildToolbar());
    // The stack holds the loading, empty, failure and content pages; renderBody decides which one
    // is current.
    m_body = new AppLoadStateStack(nullptr, this);
    m_body->setLoadingPage(createAdminProgressCard(m_body));
    m_body->setEmptyPage(createAdminEmptyCard(AppIcon::search, u"لا توجد حسابات مطابقة"_s, m_body));
    m_body->setContent(buildContent());
    setAdminFailurePage(m_body);
    // Retrying reloads the current page, not the first; the task is detached so the click returns
    // at once.
    connect(m_body, &AppLoadStateStack::retryRequested, this, [this] { detach(this, m_controller.loadUsers()); });
    m_layout->addWidget(m_body);

    connect(&m_controller, &AdminUsersController::changed, this, &AdminUsersSection::render);
    connect(&m_controller, &AdminUsersController::message, &messages, &AdminMessages::show);
    // render runs once before any load, so the controls already match the controller. The first
    // load is then detached to run on its own.
    render();
    detach(this, m_controller.loadUsers());
}

AdminUsersSection::~AdminUsersSection() = default;

QList<AdminUserTile *> AdminUsersSection::tiles() const
{
    // Outside the loaded state the tiles may still exist behind another page of the stack, so none
    // are reported then.
    return m_body->state() == AppLoadStateStack::State::loaded ? m_tiles : QList<AdminUserTile *>();
}

QWidget *AdminUsersSection::buildToolbar()
{
    auto *toolbar = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    // Each field keeps its label above it: a placeholder alone would go as soon as typing starts.
    const auto labelled = [&](const QString &text, QWidget *field, const QString &name) {
        auto *box = new QWidget(toolbar);
        box->setObjectName(name);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        QLabel *caption = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary, box);
        alignToPageDirection(caption);
        caption->setObjectName(u"fieldLabel"_s);
        caption->setText(text);
        caption->setWordWrap(false);
        column->addWidget(caption);
        // Reparenting moves the field from the toolbar into its labelled box, where the column
        // lays it out under the caption.
        field->setParent(box);
        column->addWidget(field);
        return box;
    };

    m_search = new QLineEdit(toolbar);
    m_search->setObjectName(u"searchField"_s);
    m_search->setPlaceholderText(u"بحث بالاسم أو البريد الإلكتروني"_s);
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(42);
    m_search->addAction(makeAppIcon(AppIcon::search, tokens.textSecondary), QLineEdit::LeadingPosition);
    // Every keystroke goes to the controller, which waits 400 ms after the last one before
    // searching.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller.setSearchText(text); });
    m_searchBox = labelled(u"بحث بالاسم أو البريد الإلكتروني"_s, m_search, u"searchBox"_s);

    m_filter = new QComboBox(toolbar);
    m_filter->setObjectName(u"statusFilter"_s);
    m_filter->setAccessibleName(u"حالة الحساب"_s);
    m_filter->setMinimumHeight(42);
    m_filter->setFocusPolicy(Qt::StrongFocus);
    // An empty value stands for no filter. render finds the current item by this data, so each
    // item's value must be distinct.
    m_filter->addItem(u"الكل"_s, QString());
    m_filter->addItem(u"فعال"_s, u"active"_s);
    m_filter->addItem(u"موقوف"_s, u"suspended"_s);
    // activated fires only on a choice by the user, not on render's setCurrentIndex calls, so
    // rendering never sets off a reload.
    connect(m_filter, &QComboBox::activated, this,
            [this](int index) { m_controller.setStatusFilter(m_filter->itemData(index).toString()); });
    m_filterBox = labelled(u"حالة الحساب"_s, m_filter, u"statusBox"_s);

    m_refresh = createAdminIconButton(AppIcon::refresh, u"تحديث"_s, u"refreshButton"_s, toolbar);
    connect(m_refresh, &QToolButton::clicked, this, [this] { detach(this, m_controller.loadUsers()); });

    m_toolbarRow = new QGridLayout;
    m_toolbarRow->setHorizontalSpacing(10);
    m_toolbarRow->setVerticalSpacing(10);

    m_count = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, toolbar);
    alignToPageDirection(m_count);
    m_count->setObjectName(u"countLabel"_s);
    m_count->setWordWrap(false);
    m_pageLabel = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, toolbar);
    alignToPageDirection(m_pageLabel);
    m_pageLabel->setObjectName(u"pageLabel"_s);
    m_pageLabel->setWordWrap(false);
    // Right to left, "previous" points right (back toward the start) and "next" left.
    m_previous = createAdminIconButton(AppIcon::arrowRight, u"السابق"_s, u"previousPage"_s, toolbar);
    m_next = createAdminIconButton(AppIcon::arrowLeft, u"التالي"_s, u"nextPage"_s, toolbar);
    connect(m_previous, &QToolButton::clicked, this, [this] { m_controller.goToPreviousPage(); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_controller.goToNextPage(); });
    auto *pager = new QHBoxLayout;
    pager->setSpacing(6);
    pager->addWidget(m_count);
    pager->addStretch(1);
    pager->addWidget(m_pageLabel);
    pager->addWidget(m_previous);
    pager->addWidget(m_next);

    auto *column = new QVBoxLayout(toolbar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(m_toolbarRow);
    column->addLayout(pager);
    // Arranged once for the wide width so the grid is filled before any resize arrives; later
    // resizes of the toolbar rearrange it.
    arrangeToolbar(wideMinWidth);
    // The toolbar's rows follow the width inside the card, not the section's.
    m_toolbarContent = toolbar;
    toolbar->installEventFilter(this);

    // The card takes the toolbar as its content, with its own margins around it.
    auto *card = new AppSectionCard(toolbar, QMargins(18, 16, 18, 14), std::nullopt, this);
    card->setObjectName(u"usersToolbar"_s);
    return card;
}

void AdminUsersSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only crossing wideMinWidth rebuilds the content grid; other resizes leave it as it is.
    const bool wide = event->size().width() >= wideMinWidth;
    if (wide != m_wide) {
        m_wide = wide;
        placeContent();
    }
}

bool AdminUsersSection::eventFilter(QObject *watched, QEvent *event)
{
    // Only the toolbar's own resizes are handled here, and the event is still passed on for normal
    // handling.
    if (watched == m_toolbarContent && event->type() == QEvent::Resize)
        arrangeToolbar(static_cast<QResizeEvent *>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}

void AdminUsersSection::arrangeToolbar(int width)
{
    const bool wide = width >= wideMinWidth;
    // m_toolbarArranged makes the first call always arrange, whatever the width; after that only a
    // change between wide and narrow does.
    if (m_toolbarArranged && wide == m_toolbarWide)
        return;
    m_toolbarArranged = true;
    m_toolbarWide = wide;
    // The three widgets are taken out first, so each appears in the grid only once after being
    // added back.
    m_toolbarRow->removeWidget(m_searchBox);
    m_toolbarRow->removeWidget(m_filterBox);
    m_toolbarRow->removeWidget(m_refresh);
    if (wide) {
        // Wide: search, a 150-pixel filter and refresh share one row, and the search column takes
        // the spare width.
        m_filterBox->setFixedWidth(150);
        m_toolbarRow->addWidget(m_searchBox, 0, 0);
        m_toolbarRow->addWidget(m_filterBox, 0, 1);
        m_toolbarRow->addWidget(m_refresh, 0, 2, Qt::AlignBottom);
        m_toolbarRow->setColumnStretch(1, 0);
    } else {
        // Narrow: the fixed width from the wide layout is undone. Search spans the first row; the
        // filter fills two columns of the second, with refresh beside it.
        m_filterBox->setMinimumWidth(0);
        m_filterBox->setMaximumWidth(QWIDGETSIZE_MAX);
        m_toolbarRow->addWidget(m_searchBox, 0, 0, 1, 3);
        m_toolbarRow->addWidget(m_filterBox, 1, 0, 1, 2);
        m_toolbarRow->addWidget(m_refresh, 1, 2, Qt::AlignBottom);
        m_toolbarRow->setColumnStretch(1, 1);
    }
    m_toolbarRow->setColumnStretch(0, 1);
}

void AdminUsersSection::placeContent()
{
    // Runs from buildContent and from resizes; until the content grid, list and details all exist
    // there is nothing to place.
    if (!m_contentLayout || !m_list || !m_details)
        return;
    m_contentLayout->removeWidget(m_list);
    m_contentLayout->removeWidget(m_details);
    if (m_wide) {
        // The list at the reading start, the details beside it.
        m_list->setFixedWidth(AdminUserTile::listWidth);
        m_contentLayout->addWidget(m_list, 0, 0, Qt::AlignTop);
        m_contentLayout->addWidget(m_details, 0, 1, Qt::AlignTop);
        m_contentLayout->setColumnStretch(1, 1);
    } else {
        // Undoes the fixed list width of the wide layout, so the stacked list can stretch across
        // the section.
        m_list->setMinimumWidth(0);
        m_list->setMaximumWidth(QWIDGETSIZE_MAX);
        m_contentLayout->addWidget(m_list, 0, 0, 1, 2);
        m_contentLayout->addWidget(m_details, 1, 0, 1, 2);
        m_contentLayout->setColumnStretch(1, 0);
    }
}

void AdminUsersSection::render()
{
    const qint64 total = m_controller.totalCount();
    // The count and the pages follow from a total that was read: beside a failed read there is none.
    m_count->setVisible(m_controller.isTotalCountRead());
    m_pageLabel->setVisible(m_controller.isTotalCountRead());
    // The count and page texts are filled even while hidden, so they are ready once a total is
    // read.
    m_count->setText(arabicCount(total, ArabicNouns::user()));
    // The controller's page is zero-based and is shown one-based: page 0 of 3 pages reads as 1 of
    // 3.
    m_pageLabel->setText(u"صفحة "_s + QString::number(m_controller.page() + 1) + u" من "_s
                         + QString::number(m_controller.pageCount()));
    m_previous->setEnabled(m_controller.canGoToPreviousPage());
    m_next->setEnabled(m_controller.canGoToNextPage());
    m_refresh->setEnabled(!m_controller.isLoading());
    // findData on the controller's filter keeps the combo in step, including the empty value of
    // the first item.
    m_filter->setCurrentIndex(m_filter->findData(m_controller.statusFilter()));
    renderBody();
}

QWidget *AdminUsersSection::bodyView() const
{
    return m_body->currentPage();
}

void AdminUsersSection::renderBody()
{
    // follow picks the stack's page from the loading flag, the error text and whether the page is
    // empty. Tiles and details are refreshed only when that page is the loaded content.
    if (m_body->follow(m_controller.isLoading(), m_controller.errorText(), m_controller.users().isEmpty())
        == AppLoadStateStack::State::loaded) {
        renderTiles();
        renderDetails();
    }
}

QWidget *AdminUsersSection::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(u"usersContent"_s);
    m_contentLayout = new QGridLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(14);

    auto *tiles = new QWidget;
    m_tilesLayout = new QVBoxLayout(tiles);
    m_tilesLayout->setContentsMargins(0, 0, 0, 0);
    m_tilesLayout->setSpacing(4);
    // The card is built without a parent and then moved into content, where placeContent can place
    // it in the grid.
    m_list = new AppSectionCard(tiles, QMargins(10, 10, 10, 10), std::nullopt);
    m_list->setObjectName(u"usersList"_s);
    m_list->setParent(content);
    // Starts as the no-selection card; renderDetails replaces it once an account is selected.
    m_details = buildDetails(std::nullopt);
    m_details->setParent(content);
    placeContent();
    return content;
}

// The tiles are made again only for another page of accounts; a change of the selection restyles them, so the tile
// whose click chose an account is never deleted by it.
void AdminUsersSection::renderTiles()
{
    const std::optional<QString> &selected = m_controller.selectedUserId();
    // The list just shown is copied, so the next render can tell a new page from a mere change of
    // selection.
    if (m_controller.users() != m_shownUsers) {
        m_shownUsers = m_controller.users();
        qDeleteAll(m_tiles);
        m_tiles.clear();
        QWidget *tiles = m_tilesLayout->parentWidget();
        for (const AdminUserAccount &account : m_shownUsers) {
            auto *tile = new AdminUserTile(account, selected && *selected == account.id, tiles);
            const QString id = account.id;
            // The id is captured by value, so each tile selects its own account whatever the list
            // holds later.
            connect(tile, &QAbstractButton::clicked, this, [this, id] { m_controller.selectUser(id); });
            m_tilesLayout->addWidget(tile);
            m_tiles.append(tile);
        }
        // New tiles are built with the selection already applied, so no restyling pass is needed.
        return;
    }
    for (AdminUserTile *tile : std::as_const(m_tiles))
        tile->setSelected(selected && *selected == tile->accountId());
}

// The card is made again when it is to show another account; while a status change runs, only its button waits.
void AdminUsersSection::renderDetails()
{
    const std::optional<AdminUserAccount> selected = m_controller.selectedUser();
    // The card depends on the account and on whether it is protected, so both are compared with
    // what is shown.
    const std::pair<std::optional<AdminUserAccount>, bool> shown{selected,
                                                                 selected && m_controller.isProtected(*selected)};
    if (shown != m_shownDetails) {
        m_shownDetails = shown;
        QWidget *content = m_details->parentWidget();
        m_contentLayout->removeWidget(m_details);
        // The old card is deleted and a new one is parented to the same content widget. show() is
        // needed because a child added to a visible parent stays hidden until shown.
        delete m_details;
        m_details = buildDetails(selected);
        m_details->setParent(content);
        m_details->show();
        placeContent();
    }
    // The buttons are found by object name, so these names must match the ones buildDetails sets.
    // Only their enabled state follows the busy flag, with no rebuild.
    for (auto *button : m_details->findChildren<QAbstractButton *>(Qt::FindChildrenRecursively)) {
        if (button->objectName() == u"activateButton" || button->objectName() == u"suspendButton")
            button->setEnabled(!m_controller.isBusy());
    }
}

QWidget *AdminUsersSection::buildDetails(const std::optional<AdminUserAccount> &selected)
{
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *card = new AppSectionCard(body, QMargins(20, 18, 20, 18), std::nullopt);
    card->setObjectName(u"userDetails"_s);
    // With no account, the card holds a single centred hint and nothing else.
    if (!selected) {
        QLabel *none = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, body);
        alignToPageDirection(none);
        none->setObjectName(u"noSelection"_s);
        none->setAlignment(Qt::AlignCenter);
        none->setText(u"اختر مستخدمًا لعرض التفاصيل"_s);
        layout->addWidget(none);
        return card;
    }
    const AdminUserAccount account = *selected;
    const QString name = AdminUsers::shownName(account);

    auto *tile = new AppIconTile(adminUserIcon(account), 52, &AppThemeTokens::primarySoft, &AppThemeTokens::primary,
                                 body);
    QLabel *title = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), tokens.textPrimary, body);
    alignToPageDirection(title);
    title->setObjectName(u"detailsName"_s);
    title->setText(name);
    auto *email = new AdminElidedLabel(chromeFont(this, AppType::note), tokens.textSecondary, body);
    email->setObjectName(u"detailsEmail"_s);
    email->setText(account.email);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(title);
    names->addWidget(email);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(tile, 0, Qt::AlignTop);
    header->addLayout(names, 1);
    header->addWidget(createAdminUserStatusBadge(account, body), 0, Qt::AlignTop);
    layout->addLayout(header);

    // Only an administrator's account gets the role badge.
    if (account.isAdmin()) {
        auto *role = new AppBadge(AdminUsers::roleLabel(account.adminRole), &AppThemeTokens::primarySubtle, AppTint(),
                                  &AppThemeTokens::primaryDark, body);
        role->setObjectName(u"roleBadge"_s);
        layout->addWidget(role, 0, Qt::AlignLeading);
    }
    layout->addWidget(divider(body));

    auto detailRow = [&](const QString &label, QWidget *valueText, const QString &name) {
        QLabel *labelText = createPlainLabel(chromeFont(this, AppType::note), tokens.textMuted, body);
        alignToPageDirection(labelText);
        labelText->setFixedWidth(130);
        labelText->setText(label);
        valueText->setObjectName(name);
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(labelText);
        row->addWidget(valueText, 1);
        layout->addLayout(row);
    };
    const auto textValue = [&](const QString &value) {
        QLabel *valueText = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, body);
        alignToPageDirection(valueText);
        valueText->setText(value);
        return valueText;
    };
    // The name row appears only when the account has a full name; the e-mail, status and creation
    // rows always do.
    if (!account.fullName.isEmpty())
        detailRow(u"الاسم"_s, textValue(account.fullName), u"nameValue"_s);
    // On one line, never broken inside the address; a narrow card cuts its end, with the ellipsis there, and the
    // tooltip holds it whole.
    auto *emailValue = new AdminElidedLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, body);
    emailValue->setText(account.email);
    detailRow(u"البريد الإلكتروني"_s, emailValue, u"emailValue"_s);
    detailRow(u"حالة الحساب"_s, textValue(AdminUsers::statusLabel(account.status)), u"statusValue"_s);
    detailRow(u"تاريخ إنشاء الحساب"_s, textValue(shownDate(AdminUsers::formatDate(account.createdAt))), u"createdValue"_s);
    layout->addWidget(divider(body));

    // A protected account gets a note instead of a button. Otherwise a suspended account is
    // offered activation, and any other status is offered suspension.
    if (m_controller.isProtected(account)) {
        auto *note = new QWidget(body);
        note->setObjectName(u"protectedNote"_s);
        auto *shield = new AppIconTile(AppIcon::shield, 34, &AppThemeTokens::primarySubtle, &AppThemeTokens::primary,
                                       note);
        QLabel *text = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary, note);
        alignToPageDirection(text);
        text->setText(u"الحسابات الإدارية محمية من التفعيل والإيقاف في قسم المستخدمين."_s);
        auto *noteLayout = new QHBoxLayout(note);
        noteLayout->setContentsMargins(0, 0, 0, 0);
        noteLayout->setSpacing(10);
        noteLayout->addWidget(shield);
        noteLayout->addWidget(text, 1);
        auto *noteCard = new AppSectionCard(note, QMargins(12, 10, 12, 10), tokens.surfaceAlt, body);
        layout->addWidget(noteCard);
    } else if (account.isSuspended()) {
        auto *activate = new AppPrimaryButton(u"إعادة تفعيل الحساب"_s, AppIcon::checkCircle, body);
        activate->setObjectName(u"activateButton"_s);
        activate->setEnabled(!m_controller.isBusy());
        // The account is captured by value, as it stood when the card was built.
        connect(activate, &QAbstractButton::clicked, this,
                [this, account] { detach(this, changeStatus(account, u"active"_s)); });
        layout->addWidget(activate, 0, Qt::AlignLeading);
    } else {
        auto *suspend = new AppSecondaryButton(u"إيقاف الحساب"_s, AppIcon::block, body);
        suspend->setObjectName(u"suspendButton"_s);
        suspend->setEnabled(!m_controller.isBusy());
        connect(suspend, &QAbstractButton::clicked, this,
                [this, account] { detach(this, changeStatus(account, u"suspended"_s)); });
        layout->addWidget(suspend, 0, Qt::AlignLeading);
    }
    return card;
}

QCoro::Task<> AdminUsersSection::changeStatus(AdminUserAccount account, QString status)
{
    // Checked here as well, so no confirmation is ever shown for a protected account.
    if (m_controller.isProtected(account))
        co_return;
    const FlowGuard guard(this);
    const AdminUsers::StatusConfirmation confirmation = AdminUsers::statusConfirmation(status,
                                                                                       AdminUsers::shownName(account));
    const bool confirmed = co_await m_dialogs.confirm(this, confirmation.title, confirmation.message,
                                                      confirmation.confirmText, confirmation.cancelText);
    // A cancel, or the section going away while the dialog is open, stops here before anything is
    // written.
    if (!guard.alive() || !confirmed)
        co_return;
    // The controller waits for any running change to end before writing, and reports the outcome
    // through its message signal.
    co_await m_controller.changeStatus(std::move(account), std::move(status));
}

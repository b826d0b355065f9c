/*
 * Builds the support desk page: a notice, a toolbar with the search field, status filter and
 * refresh button, and an AppLoadStateStack body whose loaded page holds one TicketCard per ticket.
 * Enter in the search field, a filter choice, refresh, retry and construction all call reload,
 * which starts the controller's load without awaiting it. The controller's changed signal drives
 * render, which picks the body page and rebuilds the cards only when the ticket list differs. A
 * tapped card opens the ticket dialog with a controller of its own and reloads the list once the
 * dialog closes.
 */
#include "features/admin/presentation/support_desk/admin_support_section.h"

#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/support_desk/admin_support_ticket_controller.h"
#include "features/admin/presentation/support_desk/admin_support_ticket_dialog.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;

namespace {

// One ticket of the list; a tap opens it.
class TicketCard : public QWidget
{
public:
    // Only the border colour is kept from the palette, because paintEvent draws the frame itself.
    // Every text is fixed here, so a changed ticket needs a new card.
    TicketCard(const AdminSupportTicket &ticket, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(u"ticketCard"_s);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        setCursor(Qt::PointingHandCursor);
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        m_border = tokens.border;
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 12, 14, 12);
        layout->setSpacing(12);
        layout->addWidget(
            new AppIconTile(AppIcon::supportAgent, 38, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, this), 0,
            Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        QLabel *number = label(this, AppType::label, QFont::Black, tokens.textPrimary, ticket.ticketNumber);
        number->setObjectName(u"ticketNumber"_s);
        alignToPageDirection(number);
        texts->addWidget(number);
        QLabel *subtitle = label(this, AppType::note, QFont::Normal, tokens.textSecondary,
                                 ticket.subject + u"\n"_s + AdminSupport::cardRequesterLine(ticket));
        subtitle->setObjectName(u"ticketSubtitle"_s);
        alignToPageDirection(subtitle);
        texts->addWidget(subtitle);
        layout->addLayout(texts, 1);
        auto *end = new QVBoxLayout;
        end->setSpacing(2);
        QLabel *status = label(this, AppType::body, QFont::Bold, tokens.textPrimary,
                               AdminSupport::statusLabel(ticket.status));
        status->setObjectName(u"ticketStatus"_s);
        QLabel *priority = label(this, AppType::note, QFont::Normal, tokens.textSecondary,
                                 AdminSupport::priorityLabel(ticket.priority));
        priority->setObjectName(u"ticketPriority"_s);
        end->addWidget(status);
        end->addWidget(priority);
        layout->addLayout(end);
    }

protected:
    // Shrinking the rectangle by half a pixel centres the 1-pixel pen on pixel rows, so the
    // antialiased border is not clipped at the widget's edge. The fill is white whatever the
    // palette says.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_border, 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::control, AppRadius::control);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap fires only when the left button is released inside the card, so a press dragged
        // off the card opens nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    QColor m_border;
};

} // namespace

AdminSupportSection::AdminSupportSection(const AdminPagesServices &services, AdminMessages &messages, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(services.dialogs)
    , m_messages(messages)
    , m_controller(services.backend)
{
    setObjectName(u"adminSupportSection"_s);
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);

    auto *notice = new AppSurface(AppRadius::tile, AppTint(&AppThemeTokens::primarySoft, 0.35), std::nullopt, 1.0,
                                  this);
    notice->setObjectName(u"productNotice"_s);
    auto *noticeLayout = new QVBoxLayout(notice);
    noticeLayout->setContentsMargins(12, 12, 12, 12);
    noticeLayout->addWidget(label(notice, AppType::body, QFont::Normal, tokens.textPrimary,
                                  u"هذه اللوحة تعرض تذاكر زيلفورا فقط. تذاكر بقية منتجات Korvane تُدار من لوحاتها "
                                  u"الخاصة، وسيتم تجميعها لاحقًا في النظام الإداري المركزي."_s));
    m_layout->addWidget(notice);

    auto *toolbar = new QWidget(this);
    m_search = new QLineEdit(toolbar);
    m_search->setObjectName(u"searchField"_s);
    m_search->setPlaceholderText(u"بحث برقم التذكرة أو البريد أو العنوان"_s);
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->setFixedWidth(260);
    m_search->setMinimumHeight(42);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(makeAppIcon(AppIcon::search, tokens.textSecondary), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::returnPressed, this, &AdminSupportSection::reload);
    m_filter = new QComboBox(toolbar);
    m_filter->setObjectName(u"statusFilter"_s);
    m_filter->setAccessibleName(u"الحالة"_s);
    m_filter->setToolTip(u"الحالة"_s);
    m_filter->setFixedWidth(170);
    m_filter->setMinimumHeight(42);
    m_filter->setFocusPolicy(Qt::StrongFocus);
    // The first item's data is an empty QString, which is what setStatusFilter receives when it is
    // chosen.
    m_filter->addItem(u"كل الحالات"_s, QString());
    for (const auto &[value, text] : AdminSupport::statuses())
        m_filter->addItem(text, value);
    // activated fires only on a user's choice, not on programmatic index changes, so the filter is
    // stored and reloaded once per pick.
    connect(m_filter, &QComboBox::activated, this, [this](int index) {
        m_controller.setStatusFilter(m_filter->itemData(index).toString());
        reload();
    });
    m_refresh = createAdminIconButton(AppIcon::refresh, u"تحديث"_s, u"refreshButton"_s, toolbar);
    connect(m_refresh, &QToolButton::clicked, this, &AdminSupportSection::reload);
    auto *flow = new AppFlowLayout(10, 10, toolbar);
    flow->setItemsFillLineHeight(false);
    flow->addWidget(m_search);
    flow->addWidget(m_filter);
    flow->addWidget(m_refresh);
    m_layout->addWidget(toolbar);

    // The stack gets its loading, empty and failure pages before the content page; the content
    // page is the container the cards are later added to.
    m_body = new AppLoadStateStack(nullptr, this);
    m_body->setObjectName(u"supportBody"_s);
    QWidget *loading = buildPage(28);
    // The cast relies on buildPage giving every page a QVBoxLayout.
    static_cast<QVBoxLayout *>(loading->layout())->addWidget(new AppSpinner(40, 4, 2, loading), 0, Qt::AlignCenter);
    m_body->setLoadingPage(loading);
    QWidget *empty = buildPage(28);
    QLabel *emptyText = label(empty, AppType::body, QFont::Normal, tokens.textSecondary, u"لا توجد تذاكر مطابقة."_s);
    emptyText->setObjectName(u"emptyText"_s);
    emptyText->setAlignment(Qt::AlignCenter);
    empty->layout()->addWidget(emptyText);
    m_body->setEmptyPage( empty);
    setAdminFailurePage(m_body);
    connect(m_body, &AppLoadStateStack::retryRequested, this, &AdminSupportSection::reload);
    m_body->setContent(buildPage(0));
    m_layout->addWidget(m_body);
    m_layout->addStretch(1);

    connect(&m_controller, &AdminSupportController::changed, this, &AdminSupportSection::render);
    connect(&m_controller, &AdminSupportController::message, &messages, &AdminMessages::show);
    // render runs first so the body shows a state before any load; reload then starts the first
    // load.
    render();
    reload();
}

void AdminSupportSection::reload()
{
    // The field's current text is read at each trigger; the controller trims it.
    detach(this, m_controller.load(m_search->text()));
}

QWidget *AdminSupportSection::bodyView() const
{
    return m_body->currentPage();
}

QWidget *AdminSupportSection::buildPage(int verticalMargin)
{
    // Pages are parented to the body stack, so they live as long as it does.
    auto *page = new QWidget(m_body);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, verticalMargin, 0, verticalMargin);
    layout->setSpacing(10);
    return page;
}

void AdminSupportSection::render()
{
    // Only refresh is disabled while loading; search and filter stay usable, so overlapping loads
    // can still start and the controller shows the last one asked for.
    m_refresh->setEnabled(!m_controller.isLoading());
    // follow chooses the page from the loading flag, the error text and emptiness, and returns the
    // state it chose. Cards are rebuilt only when the loaded page is the one shown.
    if (m_body->follow(m_controller.isLoading(), m_controller.errorText(), m_controller.tickets().isEmpty())
        == AppLoadStateStack::State::loaded)
        renderTickets();
}

// The cards are made again only for another list of tickets.
void AdminSupportSection::renderTickets()
{
    // m_shownTickets starts as nullopt, so the first loaded list always builds cards. A refresh
    // that returns an identical list compares equal and keeps the existing cards.
    if (m_shownTickets == m_controller.tickets())
        return;
    m_shownTickets = m_controller.tickets();
    // Deleting the old cards also removes them from the page's layout before the new ones are
    // added.
    qDeleteAll(m_cards);
    m_cards.clear();
    QWidget *page = m_body->page(AppLoadStateStack::State::loaded);
    for (const AdminSupportTicket &ticket : *m_shownTickets) {
        // Each tap lambda holds its own copy of the ticket, so the dialog opens with the values
        // the card shows even after the list changes.
        auto *card = new TicketCard(ticket, [this, ticket] { detach(this, openTicket(ticket)); }, page);
        page->layout()->addWidget(card);
        m_cards.append(card);
    }
}

QCoro::Task<> AdminSupportSection::openTicket(AdminSupportTicket ticket)
{
    // Records whether this section still exists after the awaits below.
    const FlowGuard guard(this);
    // The dialog's state lives as long as the dialog: a save still running when it closes finishes on its own.
    auto *state = new AdminSupportTicketController(m_controller.repository(), std::move(ticket));
    QPointer<AdminSupportTicketDialog> dialog = new AdminSupportTicketDialog(*state, this);
    // The dialog is built first around a reference to the state; only then can the state be
    // reparented under it.
    state->setParent(dialog);
    connect(state, &AdminSupportTicketController::message, &m_messages, &AdminMessages::show);
    // The conversation starts loading before the dialog is shown, and the load is tied to the
    // dialog rather than to the section.
    detach(dialog, state->loadMessages());
    co_await m_dialogs.open(dialog);
    // QPointer becomes null if the dialog was already destroyed while open, so deleteLater is
    // called only on a living dialog.
    if (dialog)
        dialog->deleteLater();
    // The section may have been destroyed while the dialog was open; without this check the reload
    // would reach freed members.
    if (!guard.alive())
        co_return;
    // The reload uses the current search text so a status or priority saved in the dialog shows up
    // in the list.
    co_await m_controller.load(m_search->text());
}

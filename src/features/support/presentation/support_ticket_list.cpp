/*
 * Shows the user's support tickets as a centred column of tappable cards inside a load-state stack
 * that follows the controller's loading flag and error. Each change signal from the controller
 * rebuilds the whole column from the controller's current list, and an empty list swaps the column
 * for one centred label. The refresh button and the stack's retry start a new load. A card opens
 * its ticket's dialog over the screen and reloads the list once the dialog closes.
 */
#include "features/support/presentation/support_ticket_list.h"

#include "features/support/domain/support_ticket_labels.h"
#include "features/support/presentation/support_controller.h"
#include "features/support/presentation/support_screen_parts.h"
#include "features/support/presentation/support_ticket_dialog.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/shown_date.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_tappable_card.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SupportTicketList::SupportTicketList(SupportController &controller, DialogPresenter &dialogs, QWidget *screen)
    : QWidget(screen)
    , m_controller(controller)
    , m_dialogs(dialogs)
    , m_screen(screen)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *ticketsPage = new QWidget;
    // The label and the list page share ticketsPage, and render keeps exactly one of them visible.
    m_noTickets = createPlainLabel(chromeFont(this, AppType::label), tokens.textSecondary, ticketsPage);
    m_noTickets->setObjectName(u"noTickets"_s);
    m_noTickets->setAlignment(Qt::AlignCenter);
    m_noTickets->setText(u"لا توجد لديك تذاكر دعم حتى الآن."_s);

    // A desktop list has no pull-down gesture: the refresh button stands in for it.
    auto *refresh = new AppSecondaryButton(u"تحديث"_s, AppIcon::refresh);
    refresh->setObjectName(u"refreshTicketsButton"_s);
    auto *listHolder = new QWidget;
    m_list = new QWidget(listHolder);
    // The width cap and the equal stretches of 1 on either side of the list's 100 keep the column
    // centred: on a wide window the width above 900 px goes to the stretches.
    m_list->setMaximumWidth(900);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 8, 0, 18);
    m_listLayout->setSpacing(10);
    auto *centre = new QHBoxLayout(listHolder);
    centre->setContentsMargins(20, 0, 20, 0);
    centre->addStretch(1);
    centre->addWidget(m_list, 100);
    centre->addStretch(1);
    auto *listArea = supportScrollingColumn(listHolder, u"ticketList"_s);
    auto *listPage = new QWidget(ticketsPage);
    listPage->setObjectName(u"ticketListPage"_s);
    m_listPage = listPage;
    auto *refreshRow = new QHBoxLayout;
    refreshRow->setContentsMargins(20, 12, 20, 0);
    refreshRow->addStretch(1);
    refreshRow->addWidget(refresh);
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addLayout(refreshRow);
    listLayout->addWidget(listArea, 1);

    auto *pageLayout = new QVBoxLayout(ticketsPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_noTickets);
    pageLayout->addWidget(listPage);

    // The stack shows ticketsPage only in its loaded state. While loading, or after a failed read,
    // it shows its own content and can emit retryRequested, which is wired below.
    m_state = new AppLoadStateStack(ticketsPage, this);
    m_state->setObjectName(u"ticketsState"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_state);

    // Refresh and retry both start a load detached from this widget. The controller's changed
    // signal, not these lambdas, then drives render.
    connect(refresh, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.load()); });
    connect(m_state, &AppLoadStateStack::retryRequested, this, [this] { detach(this, m_controller.load()); });
    connect(&m_controller, &SupportController::changed, this, &SupportTicketList::render);
    // Rendered once now, so a controller that has already loaded shows its tickets without waiting
    // for the next change.
    render();
}

QWidget *SupportTicketList::buildTicketCard(const SupportTicket &ticket)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *body = new QWidget;
    auto *card = new AppTappableCard(body, QMargins(16, 14, 16, 14), std::nullopt, m_list);
    card->setObjectName(u"ticketCard"_s);
    card->setProperty("ticketId", ticket.id);

    auto *icon = new QLabel(body);
    // Only the icon follows later theme changes. The text colours are taken from the palette as it
    // is when the card is built, and render builds every card anew on each controller change.
    followTheme(card, [icon](const AppThemeTokens &theme) {
        icon->setPixmap(makeAppIcon(AppIcon::checklist, theme.primary).pixmap(26, 26));
    });
    auto *subject = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, body);
    subject->setObjectName(u"subject"_s);
    subject->setText(ticket.subject);
    auto *numberLine = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, body);
    numberLine->setObjectName(u"numberLine"_s);
    // The number is Latin: a right-to-left mark keeps the line in Arabic order, number first.
    numberLine->setText(QChar(0x200F) + ticket.ticketNumber + u" • "_s + ticket.productNameAr);
    auto *statusLine = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, body);
    statusLine->setObjectName(u"statusLine"_s);
    // The status line joins the category, the status and the shown date of the last message, each
    // separated by a bullet.
    statusLine->setText(SupportTicketLabels::categoryLabel(ticket.category) + u" • "_s
                        + SupportTicketLabels::statusLabel(ticket.status) + u" • "_s
                        + shownDate(SupportTicketLabels::dateText(ticket.lastMessageAt)));
    auto *chevron = new QLabel(body);
    chevron->setPixmap(makeAppIcon(AppIcon::arrowLeft, tokens.textMuted).pixmap(20, 20));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(subject);
    texts->addWidget(numberLine);
    texts->addWidget(statusLine);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(chevron, 0, Qt::AlignVCenter);

    // The ticket is captured by value, so a card opens the snapshot it was built from even after
    // the controller's list has been replaced.
    connect(card, &AppTappableCard::tapped, this, [this, ticket] { detach(this, openTicket(ticket)); });
    return card;
}

void SupportTicketList::render()
{
    // A failed read says so and offers another: it is never shown as having no tickets.
    if (m_state->follow(m_controller.isLoading(), m_controller.ticketsError()) != AppLoadStateStack::State::loaded)
        return;
    // Every layout item is removed, the trailing stretch included. A card's object name is cleared
    // and the card is hidden at once, then deleted on a later turn of the event loop, so a search
    // by the name ticketCard right after this finds only the new cards.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *card = item->widget()) {
            card->setObjectName(QString());
            card->hide();
            card->deleteLater();
        }
        delete item;
    }
    const QList<SupportTicket> &tickets = m_controller.tickets();
    // With three tickets, the label is hidden, the list page is shown, and three cards and then a
    // stretch are added.
    m_noTickets->setVisible(tickets.isEmpty());
    m_listPage->setVisible(!tickets.isEmpty());
    for (const SupportTicket &ticket : tickets)
        m_listLayout->addWidget(buildTicketCard(ticket));
    // The trailing stretch packs the cards at the top instead of spreading them over the column's
    // height.
    m_listLayout->addStretch(1);
}

QCoro::Task<> SupportTicketList::openTicket(SupportTicket ticket)
{
    // Taken before the first suspension. After the dialog closes, the guard tells whether this
    // list still exists.
    const FlowGuard guard(this);
    // Held in a QPointer because the dialog is parented to the screen and may already be destroyed
    // with it when the await returns; deleteLater is called only on a dialog that is still alive.
    const QPointer<SupportTicketDialog> dialog = new SupportTicketDialog(m_controller.ticketRepository(),
                                                                         std::move(ticket), m_screen);
    co_await m_dialogs.open(dialog);
    if (dialog)
        dialog->deleteLater();
    if (!guard.alive())
        co_return;
    // Reloading after each close picks up replies sent from the dialog, which change the ticket's
    // status and last-message date on its card.
    co_await m_controller.load();
}

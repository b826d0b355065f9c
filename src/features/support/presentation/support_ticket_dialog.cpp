/*
 * Shows one support ticket's conversation in a dialog and, for a ticket that is not closed, a
 * field for replying. Messages are read through the repository into a load-state stack that shows
 * loading, a failure with a retry, or the rendered bubbles. A reply is sent with a creation
 * request id made from the ticket and its text, so a send whose answer was lost can be repeated
 * without doubling the reply. After such a loss the dialog reads the conversation again to settle
 * whether the reply went, and keeps the unsettled reply until a read shows it. Each coroutine
 * checks a FlowGuard after every await before touching the dialog.
 */
#include "features/support/presentation/support_ticket_dialog.h"

#include "features/support/data/support_ticket_repository.h"
#include "features/support/domain/support_ticket_form.h"
#include "features/support/domain/support_ticket_labels.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/text/shown_date.h"
#include "shared/presentation/widgets/app_limited_text_edit.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// A rounded box in the scheme's highest surface tone around one message.
AppSurface *createMessageBubble(const SupportTicketMessage &message, QWidget *parent)
{
    // The colours given here are replaced at once by a mix of the alternate surface with the soft
    // primary at 0.35.
    auto *bubble = new AppSurface(AppRadius::tile, AppTint(), std::nullopt, 1.0, parent);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(bubble->palette());
    bubble->setColors(mixColors(tokens.surfaceAlt, tokens.primarySoft, 0.35), std::nullopt);
    bubble->setEdgeInset(0);
    // The object name tells support messages apart from the user's own.
    bubble->setObjectName(message.isFromSupport() ? u"supportMessage"_s : u"ownMessage"_s);
    // The cap of 520 is what stops a bubble from taking its whole row in renderMessages.
    bubble->setMaximumWidth(520);

    auto *heading = createPlainLabel(chromeFont(bubble, AppType::caption, QFont::Bold), tokens.textPrimary, bubble);
    heading->setObjectName(u"heading"_s);
    heading->setText(message.isFromSupport() ? u"الدعم الفني"_s : u"أنت"_s);
    auto *body = createPlainLabel(chromeFont(bubble, AppType::body), tokens.textPrimary, bubble);
    body->setObjectName(u"body"_s);
    body->setLayoutDirection(Qt::RightToLeft);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setReadingText(body, message.body); // as a question's text: "+2" and an English line read whole, at the right
    auto *date = createPlainLabel(chromeFont(bubble, AppTypeOffScale::fineprint), tokens.textMuted, bubble);
    date->setObjectName(u"date"_s);
    date->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    date->setText(shownDate(SupportTicketLabels::dateText(message.createdAt)));

    auto *layout = new QVBoxLayout(bubble);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(4);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addWidget(date);
    return bubble;
}

} // namespace

SupportTicketDialog::SupportTicketDialog(SupportTicketRepository &repository, SupportTicket ticket, QWidget *parent)
    : QDialog(parent)
    , m_repository(repository)
    , m_ticket(std::move(ticket))
{
    setObjectName(u"supportTicketDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(m_ticket.ticketNumber);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPalette background = palette();
    background.setColor(QPalette::Window, tokens.surface);
    setPalette(background);
    setAutoFillBackground(true);

    auto *content = new QWidget(this);
    // With its size fixed, the content does not resize as messages load or as the reply field
    // grows.
    content->setFixedSize(680, 520);

    auto *header = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, content);
    header->setObjectName(u"ticketHeader"_s);
    header->setText(m_ticket.subject + u" • "_s + SupportTicketLabels::statusLabel(m_ticket.status));

    auto *messages = new QWidget;
    m_messagesLayout = new QVBoxLayout(messages);
    m_messagesLayout->setContentsMargins(4, 4, 4, 4);
    m_messagesLayout->setSpacing(8);
    // The stretch is the layout's last item; renderMessages keeps it and inserts rows before it,
    // so a short conversation gathers at the top.
    m_messagesLayout->addStretch(1);
    auto *scroll = new AppScrollArea;
    scroll->setObjectName(u"messagesArea"_s);
    scroll->setWidget(messages);
    m_loadState = new AppLoadStateStack(scroll, content);

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(header);
    layout->addWidget(m_loadState, 1);

    // A closed ticket gets no reply field and no send button; sendReply and setSending test for
    // their absence.
    if (!m_ticket.isClosed()) {
        auto *replyLabel = createPlainLabel(chromeFont(this, AppType::note, QFont::Bold), tokens.textSecondary,
                                            content);
        replyLabel->setText(u"إضافة رد على التذكرة"_s);
        // A reply is held to the same length limit as a ticket's description.
        m_replyField = new AppLimitedTextEdit(SupportTicketForm::descriptionMaxLength, content);
        m_replyField->setObjectName(u"replyField"_s);
        m_replyField->setLayoutDirection(Qt::RightToLeft);
        m_replyField->setLineRange(2, 4);
        m_sendButton = new AppPrimaryButton(u"إرسال الرد"_s, AppIcon::send, content);
        m_sendButton->setObjectName(u"sendReplyButton"_s);
        auto *sendRow = new QHBoxLayout;
        sendRow->addStretch(1);
        sendRow->addWidget(m_sendButton);
        layout->addWidget(replyLabel);
        layout->addWidget(m_replyField);
        layout->addLayout(sendRow);
        connect(m_sendButton, &QAbstractButton::clicked, this, [this] { detach(this, sendReply()); });
    }

    auto *closeButton = new AppSecondaryButton(u"إغلاق"_s, AppIcon::none, this);
    closeButton->setObjectName(u"closeButton"_s);
    connect(closeButton, &QAbstractButton::clicked, this, &QDialog::accept);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(closeButton);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 16);
    outer->setSpacing(12);
    outer->addWidget(content);
    outer->addLayout(actions);

    // A retry sets the loading flag itself before reading again; loadMessages clears it once the
    // read is over, whatever the outcome.
    connect(m_loadState, &AppLoadStateStack::retryRequested, this, [this] {
        m_loading = true;
        m_loadState->showLoading();
        detach(this, loadMessages());
    });
    m_loadState->showLoading();
    detach(this, loadMessages());
}

SupportTicketDialog::~SupportTicketDialog() = default;

QCoro::Task<> SupportTicketDialog::loadMessages()
{
    const FlowGuard guard(this);
    std::optional<QList<SupportTicketMessage>> loaded;
    QString failure;
    try {
        // A failure is caught and turned into text; loaded then stays empty, and that is how a
        // failure is told apart below.
        loaded = co_await m_repository.listMessages(m_ticket.id);
    } catch (const std::exception &error) {
        failure = backendFailureText(u"تعذر تحميل رسائل التذكرة"_s, error);
    }
    // If the dialog is gone, nothing is touched after the await.
    if (!guard.alive())
        co_return;
    m_loading = false;
    if (!loaded) {
        // Never an empty conversation: the failure is told, with a button that reads again.
        m_loadState->showFailure(failure);
        // messagesChanged is sent on failure too, so listeners learn that the load has ended.
        Q_EMIT messagesChanged();
        co_return;
    }
    showMessages(std::move(*loaded));
}

void SupportTicketDialog::showMessages(QList<SupportTicketMessage> messages)
{
    // Only messages carrying a client request id are collected; those ids go to the
    // creation-request store.
    m_messages = std::move(messages);
    QStringList shown;
    for (const SupportTicketMessage &message : std::as_const(m_messages)) {
        if (!message.clientRequestId.isEmpty())
            shown.append(message.clientRequestId);
    }
    // A reply on screen is known to be sent: the same text sent again is a new reply.
    creationRequestsOf(m_repository.backend()).endShown(shown);
    if (m_unsettledReply && shown.contains(m_unsettledReply->request.id())) {
        // The reply kept for a repeat went after all: the field and the message no longer stand.
        if (m_replyField && m_replyField->toPlainText().trimmed() == m_unsettledReply->text)
            m_replyField->clear();
        m_unsettledReply.reset();
        messageBar()->dismiss();
    }
    renderMessages();
    Q_EMIT messagesChanged();
}

QCoro::Task<> SupportTicketDialog::sendReply()
{
    // There is nothing to send without a field, or while a send is still running; blank text is
    // ignored as well.
    if (!m_replyField || m_sending)
        co_return;
    const QString text = m_replyField->toPlainText().trimmed();
    if (text.isEmpty())
        co_return;
    const FlowGuard guard(this);
    setSending(true);
    messageBar()->dismiss();
    // Sending the same reply again after an answer that never came finds the message the first send made, also from
    // the conversation opened anew or after signing in again.
    const CreationRequest request =
        creationRequestsOf(m_repository.backend()).requestFor(u"supportReply"_s, m_ticket.id + u'\n' + text);
    bool sent = false;
    bool answerLost = false;
    QString failure;
    try {
        co_await m_repository.addMessage(m_ticket.id, text, request.id());
        sent = true;
    } catch (const std::exception &error) {
        // Only a transport failure leaves the outcome unknown; any other error counts as a
        // definite refusal.
        answerLost = RepeatableWrite::isTransportFailure(error);
        failure = backendFailureText(u"تعذر إرسال الرد"_s, error);
    }
    // The request ends unless the answer was lost, in which case it stays open so a repeat reuses
    // its id. This runs before the guard check, so it happens even when the dialog is gone.
    if (!answerLost)
        request.end();
    if (!guard.alive())
        co_return;
    if (sent) {
        m_unsettledReply.reset();
        m_replyField->clear();
        // After a sure send the conversation is read again through loadMessages, which shows any
        // failure in the load-state stack.
        co_await loadMessages();
        if (!guard.alive())
            co_return;
    } else if (answerLost) {
        // The conversation tells whether the reply went; the one on screen stays should it not be read.
        m_unsettledReply = UnsettledReply{request, text};
        std::optional<QList<SupportTicketMessage>> read;
        try {
            // A failed reread is swallowed: read stays empty and the unsettled reply is kept.
            read = co_await m_repository.listMessages(m_ticket.id);
        } catch (const std::exception &) {
        }
        if (!guard.alive())
            co_return;
        if (read) {
            m_loading = false;
            showMessages(std::move(*read));
        }
        // showMessages has already settled the reply if the reread carried its request id; only a
        // reply still unsettled under this same request is reported here.
        if (m_unsettledReply && m_unsettledReply->request.id() == request.id()) {
            if (read) {
                // Read without it: it did not go, and the same text sent again is a new send.
                m_unsettledReply.reset();
                request.end();
                messageBar()->showError(failure);
            } else {
                // With no read, the outcome stays unknown: the warning stays until the user closes
                // it, and the kept request is what a repeat sends.
                messageBar()->showError(mayHaveBeenSavedText({.name = u"الرد"_s, .sentOn = true},
                                                             u"أعد الإرسال للتحقق: لن يُرسل الرد مرتين."_s),
                                        AppMessageBar::untilClosed);
            }
        }
    } else {
        messageBar()->showError(failure);
    }
    // The sending state ends here on every path that reaches this line; the early returns leave
    // only when the dialog is gone.
    setSending(false);
}

AppMessageBar *SupportTicketDialog::messageBar()
{
    // Over the foot of the conversation, clear of the reply field and its button.
    return AppMessageBar::of(m_loadState);
}

void SupportTicketDialog::setSending(bool sending)
{
    m_sending = sending;
    // A closed ticket has no send button to mark as loading.
    if (m_sendButton)
        m_sendButton->setLoading(sending);
}

void SupportTicketDialog::renderMessages()
{
    // Everything but the last item, the stretch, is taken out; each holder goes through
    // deleteLater, so its deletion waits for the event loop.
    while (m_messagesLayout->count() > 1) {
        QLayoutItem *item = m_messagesLayout->takeAt(0);
        if (QWidget *bubble = item->widget())
            bubble->deleteLater();
        delete item;
    }
    int position = 0;
    for (const SupportTicketMessage &message : std::as_const(m_messages)) {
        auto *row = new QHBoxLayout;
        // The bubble starts under the messages widget; setting the row as its holder's layout
        // reparents it to the holder, so deleting the holder takes the bubble with it.
        auto *bubble = createMessageBubble(message, m_messagesLayout->parentWidget());
        // Right to left: the first item stands at the right edge, where the user's own messages go.
        // A wrapped label asks for little width: the bubble takes most of the row, up to its own maximum.
        if (message.isFromSupport()) {
            row->addStretch(1);
            row->addWidget(bubble, 3);
        } else {
            row->addWidget(bubble, 3);
            row->addStretch(1);
        }
        auto *holder = new QWidget;
        holder->setLayout(row);
        row->setContentsMargins(0, 0, 0, 0);
        // position counts up from 0, so rows keep the conversation's order above the stretch.
        m_messagesLayout->insertWidget(position++, holder);
    }
    // Content is shown even with no messages, when the column holds only the stretch.
    m_loadState->showContent();
}

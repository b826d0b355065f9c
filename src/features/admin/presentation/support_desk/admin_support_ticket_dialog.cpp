/*
 * Builds the ticket dialog around an AdminSupportTicketController. It shows fixed header lines
 * from the ticket, status and priority boxes that pass each user choice to the controller, a
 * scrollable conversation area, a reply field, and save and close buttons. The dialog keeps no
 * ticket state of its own: the controller's changed signal calls render, which updates the save
 * button and rebuilds the conversation area as a spinner, an error with a retry button, or one box
 * per message. Save hands the reply text to the controller and clears the field only when the
 * write was stored and the dialog still exists.
 */
#include "features/admin/presentation/support_desk/admin_support_ticket_dialog.h"

#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "features/admin/presentation/support_desk/admin_support_ticket_controller.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/app_text_hint.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;

namespace {

QComboBox *choices(const QString &name, const QString &accessible, const QList<std::pair<QString, QString>> &table,
                   const QString &current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    box->setToolTip(accessible);
    box->setMinimumHeight(40);
    box->setFocusPolicy(Qt::StrongFocus);
    for (const auto &[value, text] : table)
        box->addItem(text, value);
    // findData returns -1 when current is not among the table's values, which leaves the box with
    // no selection instead of showing a wrong choice.
    box->setCurrentIndex(box->findData(current));
    return box;
}

} // namespace

AdminSupportTicketDialog::AdminSupportTicketDialog(AdminSupportTicketController &controller, QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
{
    setObjectName(u"supportTicketDialog"_s);
    setLayoutDirection(Qt::RightToLeft);
    const AdminSupportTicket &ticket = controller.ticket();
    setWindowTitle(ticket.ticketNumber);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(0);
    QLabel *title = label(this, AppType::heading, QFont::Bold, tokens.textPrimary, ticket.ticketNumber);
    title->setObjectName(u"dialogTitle"_s);
    layout->addWidget(title);
    layout->addSpacing(8);
    QLabel *subject = label(this, AppType::label, QFont::Black, tokens.textPrimary, ticket.subject);
    subject->setObjectName(u"ticketSubject"_s);
    layout->addWidget(subject);
    layout->addSpacing(4);
    QLabel *requester = label(this, AppType::note, QFont::Normal, tokens.textSecondary,
                              AdminSupport::dialogRequesterLine(ticket));
    requester->setObjectName(u"requesterLine"_s);
    // The requester line can be selected with the mouse, so its text can be copied.
    requester->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(requester);
    if (!ticket.appVersion.isEmpty()) {
        layout->addSpacing(4);
        QLabel *version = label(this, AppType::note, QFont::Normal, tokens.textSecondary,
                                u"الإصدار: "_s + isolateLeftToRight(ticket.appVersion));
        version->setObjectName(u"versionLine"_s);
        layout->addWidget(version);
    }
    layout->addSpacing(12);
    m_status = choices(u"statusChoice"_s, u"الحالة"_s, AdminSupport::statuses(), controller.status(), this);
    m_priority = choices(u"priorityChoice"_s, u"الأولوية"_s, AdminSupport::priorities(), controller.priority(), this);
    // setStatus and setPriority ignore an empty value or the value already held, so picking the
    // same entry again emits no change. render never sets the boxes back, so they keep showing the
    // user's last pick.
    connect(m_status, &QComboBox::activated, this,
            [this](int index) { m_controller.setStatus(m_status->itemData(index).toString()); });
    connect(m_priority, &QComboBox::activated, this,
            [this](int index) { m_controller.setPriority(m_priority->itemData(index).toString()); });
    auto *selectors = new QHBoxLayout;
    selectors->setSpacing(10);
    // Each selector gets its own captioned column, and stretch 1 on both columns splits the row
    // evenly.
    for (const auto &[text, box] : {std::pair{u"الحالة"_s, m_status}, std::pair{u"الأولوية"_s, m_priority}}) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(label(this, AppType::note, QFont::DemiBold, tokens.textSecondary, text));
        column->addWidget(box);
        selectors->addLayout(column, 1);
    }
    layout->addLayout(selectors);
    layout->addSpacing(12);

    // m_messages starts without a parent; setWidget below hands it to the scroll area.
    m_messages = new QWidget;
    m_messages->setObjectName(u"messagesView"_s);
    m_messagesLayout = new QVBoxLayout(m_messages);
    m_messagesLayout->setContentsMargins(0, 0, 0, 0);
    m_messagesLayout->setSpacing(8);
    auto *scroll = new QScrollArea(this);
    // With widgetResizable set, the message column follows the viewport's width, so the boxes wrap
    // to the visible area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_messages);
    layout->addWidget(scroll, 1);
    layout->addSpacing(10);

    layout->addWidget(label(this, AppType::note, QFont::DemiBold, tokens.textSecondary, u"رد الدعم (اختياري)"_s));
    m_reply = new QPlainTextEdit(this);
    m_reply->setObjectName(u"replyField"_s);
    m_reply->setAccessibleName(u"رد الدعم (اختياري)"_s);
    m_reply->setPlaceholderText(u"يظهر الرد داخل حساب المستخدم. ربط الإرسال بالبريد سيُفعّل مع Resend."_s);
    keepHintAtReadingStart(m_reply);
    QTextOption option = m_reply->document()->defaultTextOption();
    option.setAlignment(Qt::AlignRight);
    // The document's default option right-aligns the typed reply.
    m_reply->document()->setDefaultTextOption(option);
    const int line = m_reply->fontMetrics().lineSpacing();
    // The height limits follow the font: two to five lines plus 16 pixels. For example, a 20-pixel
    // line spacing gives a height between 56 and 116.
    m_reply->setMinimumHeight(line * 2 + 16);
    m_reply->setMaximumHeight(line * 5 + 16);
    layout->addWidget(m_reply);
    layout->addSpacing(8);
    m_save = new AppPrimaryButton(u"حفظ التحديث والرد"_s, AppIcon::save, this);
    m_save->setObjectName(u"saveTicketButton"_s);
    // The save runs without blocking the click handler; the dialog's own save method awaits the
    // controller.
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(this, save()); });
    layout->addWidget(m_save);
    layout->addSpacing(8);
    auto *close = new AppSecondaryButton(u"إغلاق"_s, AppIcon::none, this);
    close->setObjectName(u"closeButton"_s);
    // Closing rejects the dialog, which ends the awaited open in the section.
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignLeft);

    resize(760, 620);
    connect(&m_controller, &AdminSupportTicketController::changed, this, &AdminSupportTicketDialog::render);
    // The first render shows a spinner, because the controller starts with its loading flag set
    // before loadMessages runs.
    render();
}

QCoro::Task<> AdminSupportTicketDialog::save()
{
    const FlowGuard guard(this);
    const bool saved = co_await m_controller.save(m_reply->toPlainText());
    // Both checks matter: the dialog may be gone after the await, and a failed or uncertain write
    // returns false, which keeps the text so it can be sent again.
    if (guard.alive() && saved)
        m_reply->clear();
}

void AdminSupportTicketDialog::render()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // Disabling the button stops a second press; the controller's save also returns false at once
    // while a save is running.
    m_save->setEnabled(!m_controller.isSaving());
    m_save->setLoading(m_controller.isSaving());
    // Every render empties the area first, deleting each item and its widget. Stretch items have
    // no widget, so deleting their null widget does nothing.
    while (QLayoutItem *item = m_messagesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_controller.isLoadingMessages()) {
        m_messagesLayout->addWidget(new AppSpinner(36, 3, 2, m_messages), 0, Qt::AlignCenter);
        return;
    }
    // A failed read shows the error and a retry button in place of the conversation, never an
    // empty list.
    if (const std::optional<QString> &failure = m_controller.messagesError()) {
        QLabel *text = label(m_messages, AppType::label, QFont::DemiBold, tokens.danger, *failure);
        text->setObjectName(u"messagesError"_s);
        text->setAlignment(Qt::AlignCenter);
        auto *retry = new AppSecondaryButton(u"إعادة المحاولة"_s, AppIcon::refresh, m_messages);
        retry->setObjectName(u"retryButton"_s);
        // Queued: the read's first change rebuilds this area, the button included.
        connect(
            retry, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.loadMessages()); },
            Qt::QueuedConnection);
        m_messagesLayout->addWidget(text);
        m_messagesLayout->addWidget(retry, 0, Qt::AlignHCenter);
        m_messagesLayout->addStretch(1);
        return;
    }
    for (const AdminSupportMessage &message : m_controller.messages()) {
        auto *box = new AppSurface(AppRadius::control, &AppThemeTokens::surfaceAlt, std::nullopt, 1.0, m_messages);
        box->setObjectName(u"messageBox"_s);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(12, 12, 12, 12);
        boxLayout->setSpacing(4);
        QLabel *author = label(box, AppType::body, QFont::ExtraBold, tokens.textPrimary,
                               AdminSupport::authorLabel(message));
        author->setObjectName(u"messageAuthor"_s);
        QLabel *body = label(box, AppType::body, QFont::Normal, tokens.textPrimary);
        body->setObjectName(u"messageBody"_s);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setReadingText(body, message.body);
        boxLayout->addWidget(author);
        boxLayout->addWidget(body);
        m_messagesLayout->addWidget(box);
    }
    // The trailing stretch keeps the message boxes at the top when they fill less than the scroll
    // area.
    m_messagesLayout->addStretch(1);
}

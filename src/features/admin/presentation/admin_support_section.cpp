/*
 * Runs the support-ticket desk of the admin panel. AdminSupportController fetches the ticket list
 * for a search text and a status filter. AdminSupportTicketController holds one ticket's edited
 * status and priority, its conversation and its save. The dialog and the section listen to their
 * controller's changed() signal and rebuild their views from its state. Tapping a ticket card
 * opens a dialog backed by a fresh ticket controller, and once the dialog closes the list loads
 * again. Failures reach the shared AdminMessages area, and after each await the coroutines touch
 * members only while their FlowGuard is alive.
 */
#include "features/admin/presentation/admin_support_section.h"

#include "features/admin/presentation/admin_config_widgets.h"
#include "features/admin/presentation/admin_messages.h"
#include "features/admin/presentation/admin_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_text_hint.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "theme/app_theme_tokens.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <functional>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;

namespace {

// Reads the exception's what() text as UTF-8 for the warning logs.
QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

AdminSupportController::AdminSupportController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
{
}

QCoro::Task<> AdminSupportController::load(QString search)
{
    // The guard is made before the first await and, unlike save()'s guard, also takes a value from
    // m_loads.next(), drawn for each load.
    const FlowGuard guard(this, m_loads.next());
    // Raising the flag and signalling first lets the section show its spinner and disable refresh
    // while the request runs.
    m_loading = true;
    Q_EMIT changed();
    std::optional<QList<AdminSupportTicket>> tickets;
    try {
        // Surrounding spaces are trimmed off the search before it is sent; an empty filter string
        // is what the section stores for all statuses.
        tickets = co_await m_repository.listTickets(search.trimmed(), m_statusFilter);
    } catch (const std::exception &error) {
        qWarning().noquote() << "support desk: loading the tickets failed:" << errorText(error);
    }
    // Once the guard is no longer alive, the coroutine ends without touching the list or the
    // loading flag.
    if (!guard.alive())
        co_return;
    // A failed load keeps the previous list and adds only the failure message; the flag is cleared
    // on both paths, so the spinner goes away either way.
    if (tickets)
        m_tickets = std::move(*tickets);
    else
        Q_EMIT message(u"تعذر تحميل التذاكر."_s, AdminMessageKind::failure);
    m_loading = false;
    Q_EMIT changed();
}

AdminSupportTicketController::AdminSupportTicketController(AdminSupportRepository repository, AdminSupportTicket ticket,
                                                           QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_ticket(std::move(ticket))
    , m_status(m_ticket.status)
    , m_priority(m_ticket.priority)
{
}

void AdminSupportTicketController::setStatus(QString status)
{
    // An empty value, or the one already set, changes nothing and emits nothing, so choosing the
    // current entry again triggers no render.
    if (status.isEmpty() || status == m_status)
        return;
    m_status = std::move(status);
    Q_EMIT changed();
}

void AdminSupportTicketController::setPriority(QString priority)
{
    // Same rule as setStatus(): empty or unchanged priorities are ignored.
    if (priority.isEmpty() || priority == m_priority)
        return;
    m_priority = std::move(priority);
    Q_EMIT changed();
}

QCoro::Task<> AdminSupportTicketController::loadMessages(bool quiet)
{
    const FlowGuard guard(this, m_messageLoads.next());
    // A quiet load, as after a save, keeps the current messages on screen instead of swapping them
    // for a spinner; a load already showing the spinner does not signal twice.
    if (!quiet && !m_loadingMessages) {
        m_loadingMessages = true;
        Q_EMIT changed();
    }
    std::optional<QList<AdminSupportMessage>> messages;
    try {
        messages = co_await m_repository.listMessages(m_ticket.id);
    } catch (const std::exception &) {
        // an empty conversation area says it
    }
    if (!guard.alive())
        co_return;
    // On failure the messages from the last successful load stay as they are; before any success
    // that list is empty.
    if (messages)
        m_messages = std::move(*messages);
    m_loadingMessages = false;
    Q_EMIT changed();
}

QCoro::Task<bool> AdminSupportTicketController::save(QString reply)
{
    // A second save while one is running returns false at once, without contacting the backend.
    if (m_saving)
        co_return false;
    const FlowGuard guard(this);
    m_saving = true;
    Q_EMIT changed();
    bool saved = false;
    try {
        // The status and priority sent are the controller's edited values, not the ticket's
        // originals; the reply may be empty.
        co_await m_repository.updateTicket(m_ticket.id, m_status, m_priority, reply);
        saved = true;
    } catch (const std::exception &error) {
        qWarning().noquote() << "support desk: updating the ticket failed:" << errorText(error);
    }
    if (!guard.alive())
        co_return saved;
    if (saved) {
        // The quiet reload brings in the reply just sent; m_saving stays true throughout it, so
        // the save button stays disabled until both steps finish.
        co_await loadMessages(true);
        // The reload is another await, so the guard is checked again before emitting.
        if (!guard.alive())
            co_return true;
        Q_EMIT message(u"تم تحديث التذكرة."_s, AdminMessageKind::success);
    } else {
        Q_EMIT message(u"تعذر تحديث التذكرة."_s, AdminMessageKind::failure);
    }
    m_saving = false;
    Q_EMIT changed();
    co_return saved;
}

// ---------------------------------------------------------------------------------------------------------------

namespace {

// Builds a combo box from (value, text) pairs, storing each value as item data and showing its
// text; if current matches no value, findData() returns -1 and nothing is selected.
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
    box->setCurrentIndex(box->findData(current));
    return box;
}

// One ticket of the list; a tap opens it.
class TicketCard : public QWidget
{
public:
    TicketCard(const AdminSupportTicket &ticket, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(u"ticketCard"_s);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        setCursor(Qt::PointingHandCursor);
        // Colours come from the palette once, here; the card keeps this border colour and paints a
        // white background whatever the theme.
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        m_border = tokens.border;
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 12, 14, 12);
        layout->setSpacing(12);
        layout->addWidget(
            new AdminIconTile(AppIcon::supportAgent, 38, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, this),
            0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        QLabel *number = label(this, AppFontSize::bodyLarge, QFont::Black, tokens.textPrimary, ticket.ticketNumber);
        number->setObjectName(u"ticketNumber"_s);
        alignToPageDirection(number);
        texts->addWidget(number);
        // The subtitle has two lines: the subject, then the requester line built from the ticket.
        QLabel *subtitle = label(this, AppFontSize::small, QFont::Normal, tokens.textSecondary,
                                 ticket.subject + u"\n"_s + AdminSupport::cardRequesterLine(ticket));
        subtitle->setObjectName(u"ticketSubtitle"_s);
        alignToPageDirection(subtitle);
        texts->addWidget(subtitle);
        layout->addLayout(texts, 1);
        auto *end = new QVBoxLayout;
        end->setSpacing(2);
        QLabel *status = label(this, AppFontSize::body, QFont::Bold, tokens.textPrimary,
                               AdminSupport::statusLabel(ticket.status));
        status->setObjectName(u"ticketStatus"_s);
        QLabel *priority = label(this, AppFontSize::small, QFont::Normal, tokens.textSecondary,
                                 AdminSupport::priorityLabel(ticket.priority));
        priority->setObjectName(u"ticketPriority"_s);
        end->addWidget(status);
        end->addWidget(priority);
        layout->addLayout(end);
    }

protected:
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
        // A tap counts only when the left button is released inside the card, so pressing and then
        // dragging off it cancels.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    QColor m_border;
};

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
    QLabel *title = label(this, AppFontSize::titleLarge, QFont::Bold, tokens.textPrimary, ticket.ticketNumber);
    title->setObjectName(u"dialogTitle"_s);
    layout->addWidget(title);
    layout->addSpacing(8);
    QLabel *subject = label(this, AppFontSize::bodyLarge, QFont::Black, tokens.textPrimary, ticket.subject);
    subject->setObjectName(u"ticketSubject"_s);
    layout->addWidget(subject);
    layout->addSpacing(4);
    QLabel *requester = label(this, AppFontSize::small, QFont::Normal, tokens.textSecondary,
                              AdminSupport::dialogRequesterLine(ticket));
    requester->setObjectName(u"requesterLine"_s);
    requester->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(requester);
    // The version line appears only when the ticket carries a version; isolateLeftToRight keeps
    // that text in its own direction inside the right-to-left line.
    if (!ticket.appVersion.isEmpty()) {
        layout->addSpacing(4);
        QLabel *version = label(this, AppFontSize::small, QFont::Normal, tokens.textSecondary,
                                u"الإصدار: "_s + isolateLeftToRight(ticket.appVersion));
        version->setObjectName(u"versionLine"_s);
        layout->addWidget(version);
    }
    layout->addSpacing(12);
    m_status = choices(u"statusChoice"_s, u"الحالة"_s, AdminSupport::statuses(), controller.status(), this);
    m_priority = choices(u"priorityChoice"_s, u"الأولوية"_s, AdminSupport::priorities(), controller.priority(), this);
    // activated fires only on a user's choice, not when the index is set in code, so the initial
    // selection never reaches the controller's setters.
    connect(m_status, &QComboBox::activated, this,
            [this](int index) { m_controller.setStatus(m_status->itemData(index).toString()); });
    connect(m_priority, &QComboBox::activated, this,
            [this](int index) { m_controller.setPriority(m_priority->itemData(index).toString()); });
    auto *selectors = new QHBoxLayout;
    selectors->setSpacing(10);
    // Builds two equal-width columns, each a caption above its box.
    for (const auto &[text, box] : {std::pair{u"الحالة"_s, m_status}, std::pair{u"الأولوية"_s, m_priority}}) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(label(this, AppFontSize::small, QFont::DemiBold, tokens.textSecondary, text));
        column->addWidget(box);
        selectors->addLayout(column, 1);
    }
    layout->addLayout(selectors);
    layout->addSpacing(12);

    m_messages = new QWidget;
    m_messages->setObjectName(u"messagesView"_s);
    m_messagesLayout = new QVBoxLayout(m_messages);
    m_messagesLayout->setContentsMargins(0, 0, 0, 0);
    m_messagesLayout->setSpacing(8);
    auto *scroll = new QScrollArea(this);
    // widgetResizable makes the messages widget follow the viewport's size, and stretch 1 below
    // gives the scroll area the dialog's spare height.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_messages);
    layout->addWidget(scroll, 1);
    layout->addSpacing(10);

    layout->addWidget(label(this, AppFontSize::small, QFont::DemiBold, tokens.textSecondary, u"رد الدعم (اختياري)"_s));
    m_reply = new QPlainTextEdit(this);
    m_reply->setObjectName(u"replyField"_s);
    m_reply->setAccessibleName(u"رد الدعم (اختياري)"_s);
    m_reply->setPlaceholderText(u"يظهر الرد داخل حساب المستخدم. ربط الإرسال بالبريد سيُفعّل مع Resend."_s);
    keepHintAtReadingStart(m_reply);
    // The document's default option forces right-to-left direction and right alignment, whatever
    // the typed text starts with.
    QTextOption option = m_reply->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight);
    m_reply->document()->setDefaultTextOption(option);
    const int line = m_reply->fontMetrics().lineSpacing();
    // The height range is two to five lines plus 16 pixels; with a line spacing of 20 that is 56
    // to 116 pixels.
    m_reply->setMinimumHeight(line * 2 + 16);
    m_reply->setMaximumHeight(line * 5 + 16);
    layout->addWidget(m_reply);
    layout->addSpacing(8);
    m_save = new AppPrimaryButton(u"حفظ التحديث والرد"_s, AppIcon::save, this);
    m_save->setObjectName(u"saveTicketButton"_s);
    // detach() runs the save coroutine with the dialog as its owner, so the click handler returns
    // at once.
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(this, save()); });
    layout->addWidget(m_save);
    layout->addSpacing(8);
    auto *close = new AppSecondaryButton(u"إغلاق"_s, AppIcon::none, this);
    close->setObjectName(u"closeButton"_s);
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignLeft);

    resize(760, 620);
    connect(&m_controller, &AdminSupportTicketController::changed, this, &AdminSupportTicketDialog::render);
    // render() runs once directly so the view matches the controller's state before any changed()
    // arrives.
    render();
}

QCoro::Task<> AdminSupportTicketDialog::save()
{
    const FlowGuard guard(this);
    // The reply text is read at the click; the field is cleared only after a successful save and
    // only if the dialog still exists.
    const bool saved = co_await m_controller.save(m_reply->toPlainText());
    if (guard.alive() && saved)
        m_reply->clear();
}

void AdminSupportTicketDialog::render()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // The save button is disabled and shows its loading look for as long as the controller is
    // saving.
    m_save->setEnabled(!m_controller.isSaving());
    m_save->setLoading(m_controller.isSaving());
    // Each render removes every item from the conversation layout, deleting widgets and the
    // trailing stretch alike (a stretch has no widget, and deleting null does nothing), then
    // builds the layout again.
    while (QLayoutItem *item = m_messagesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // While messages load, only the spinner is shown, with no stretch after it.
    if (m_controller.isLoadingMessages()) {
        m_messagesLayout->addWidget(new AppSpinner(36, 3, 2, m_messages), 0, Qt::AlignCenter);
        return;
    }
    for (const AdminSupportMessage &message : m_controller.messages()) {
        // A transparent border makes the tinted box draw its fill with no outline.
        QWidget *box = AdminConfigWidgets::tintedBox(tokens.surfaceAlt, Qt::transparent, AppRadius::control,
                                                     m_messages);
        box->setObjectName(u"messageBox"_s);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(12, 12, 12, 12);
        boxLayout->setSpacing(4);
        QLabel *author = label(box, AppFontSize::body, QFont::ExtraBold, tokens.textPrimary,
                               AdminSupport::authorLabel(message));
        author->setObjectName(u"messageAuthor"_s);
        QLabel *body = label(box, AppFontSize::body, QFont::Normal, tokens.textPrimary, message.body);
        body->setObjectName(u"messageBody"_s);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        boxLayout->addWidget(author);
        boxLayout->addWidget(body);
        m_messagesLayout->addWidget(box);
    }
    // The closing stretch keeps the message boxes packed at the top.
    m_messagesLayout->addStretch(1);
}

// ---------------------------------------------------------------------------------------------------------------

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

    // The notice's fill is the soft primary colour at 35% opacity; since the colour is read once
    // here, followTheme computes it again from the new tokens when the theme changes.
    QColor tint = tokens.primarySoft;
    tint.setAlphaF(0.35);
    QWidget *notice = AdminConfigWidgets::tintedBox(tint, Qt::transparent, AppRadius::tile, this);
    followTheme(notice, [notice](const AppThemeTokens &theme) {
        QColor fill = theme.primarySoft;
        fill.setAlphaF(0.35);
        AdminConfigWidgets::setTintedBoxColors(notice, fill, Qt::transparent);
    });
    notice->setObjectName(u"productNotice"_s);
    auto *noticeLayout = new QVBoxLayout(notice);
    noticeLayout->setContentsMargins(12, 12, 12, 12);
    noticeLayout->addWidget(label(notice, AppFontSize::body, QFont::Normal, tokens.textPrimary,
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
    // Only Return reloads; typing alone sends no search.
    connect(m_search, &QLineEdit::returnPressed, this, &AdminSupportSection::reload);
    m_filter = new QComboBox(toolbar);
    m_filter->setObjectName(u"statusFilter"_s);
    m_filter->setAccessibleName(u"الحالة"_s);
    m_filter->setToolTip(u"الحالة"_s);
    m_filter->setFixedWidth(170);
    m_filter->setMinimumHeight(42);
    m_filter->setFocusPolicy(Qt::StrongFocus);
    // The first entry carries an empty string, which stands for no status filter.
    m_filter->addItem(u"كل الحالات"_s, QString());
    for (const auto &[value, text] : AdminSupport::statuses())
        m_filter->addItem(text, value);
    // The filter is stored on the controller before reloading, so the load reads the new value.
    connect(m_filter, &QComboBox::activated, this, [this](int index) {
        m_controller.setStatusFilter(m_filter->itemData(index).toString());
        reload();
    });
    m_refresh = new QToolButton(toolbar);
    m_refresh->setObjectName(u"refreshButton"_s);
    m_refresh->setToolTip(u"تحديث"_s);
    m_refresh->setAccessibleName(u"تحديث"_s);
    setAdminThemeIcon(m_refresh, AppIcon::refresh);
    m_refresh->setIconSize(QSize(22, 22));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, &AdminSupportSection::reload);
    // The three controls go into a flow layout with 10-pixel spacing; the stretch added after the
    // toolbar marks where render() inserts the body.
    auto *flow = new AppFlowLayout(10, 10, toolbar);
    flow->setItemsFillLineHeight(false);
    flow->addWidget(m_search);
    flow->addWidget(m_filter);
    flow->addWidget(m_refresh);
    m_layout->addWidget(toolbar);
    m_layout->addStretch(1);

    // The signals are connected before the first render and reload, so the loading state that
    // reload raises reaches render().
    connect(&m_controller, &AdminSupportController::changed, this, &AdminSupportSection::render);
    connect(&m_controller, &AdminSupportController::message, &messages, &AdminMessages::show);
    render();
    reload();
}

void AdminSupportSection::reload()
{
    // Each reload starts a new load with the search field's current text, detached with the
    // section as owner.
    detach(this, m_controller.load(m_search->text()));
}

void AdminSupportSection::render()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_refresh->setEnabled(!m_controller.isLoading());
    // The whole body is rebuilt on each render: the old one is deleted (null on the first call,
    // which delete ignores) and a new one is built from the controller's state.
    delete m_body;
    m_body = new QWidget(this);
    m_body->setObjectName(u"supportBody"_s);
    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (m_controller.isLoading()) {
        layout->setContentsMargins(0, 28, 0, 28);
        layout->addWidget(new AppSpinner(40, 4, 2, m_body), 0, Qt::AlignCenter);
    } else if (m_controller.tickets().isEmpty()) {
        layout->setContentsMargins(0, 28, 0, 28);
        QLabel *empty = label(m_body, AppFontSize::body, QFont::Normal, tokens.textSecondary,
                              u"لا توجد تذاكر مطابقة."_s);
        empty->setObjectName(u"emptyText"_s);
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty);
    } else {
        for (const AdminSupportTicket &ticket : m_controller.tickets())
            layout->addWidget(new TicketCard(
                ticket, [this, ticket] { detach(this, openTicket(ticket)); }, m_body));
    }
    // With notice, toolbar and stretch in the layout, count() is 3 and the body goes in at index
    // 2; deleting the old body takes it out of the layout, so the count is 3 again on the next
    // render.
    m_layout->insertWidget(m_layout->count() - 1, m_body); // above the closing stretch
}

QCoro::Task<> AdminSupportSection::openTicket(AdminSupportTicket ticket)
{
    const FlowGuard guard(this);
    // The dialog's state lives as long as the dialog: a save still running when it closes finishes on its own.
    auto *state = new AdminSupportTicketController(m_controller.repository(), std::move(ticket));
    // The QPointer becomes null if the dialog is destroyed while open, and this is checked before
    // deleteLater().
    QPointer<AdminSupportTicketDialog> dialog = new AdminSupportTicketDialog(*state, this);
    // Reparenting hands the ticket controller to the dialog, so it is deleted with the dialog.
    state->setParent(dialog);
    connect(state, &AdminSupportTicketController::message, &m_messages, &AdminMessages::show);
    // The conversation load runs detached with the dialog as owner while the dialog is shown.
    detach(dialog, state->loadMessages());
    co_await m_dialogs.open(dialog);
    if (dialog)
        dialog->deleteLater();
    if (!guard.alive())
        co_return;
    // After the dialog closes, the list loads again with the current search, so changes made in
    // the dialog show on the cards; this load is awaited directly rather than started through
    // reload().
    co_await m_controller.load(m_search->text());
}

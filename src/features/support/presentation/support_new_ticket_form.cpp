/*
 * Builds the new-ticket tab: a form card for category, subject and description, and a card with
 * the support address and the help-centre link, each with a copy button. Submitting validates
 * locally, then awaits SupportController::createTicket. On failure it shows the controller's
 * refusal or a generic message, keeping the form. On success it clears the form, reloads the
 * controller and shows a dialog with the ticket number. render() follows the controller's
 * changed() so the shown address tracks the latest contact settings.
 */
#include "features/support/presentation/support_new_ticket_form.h"

#include "features/support/domain/support_ticket_form.h"
#include "features/support/domain/support_ticket_labels.h"
#include "features/support/presentation/support_controller.h"
#include "features/support/presentation/support_screen_parts.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_form_dialog.h"
#include "shared/presentation/widgets/app_limited_text_edit.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/app_text_hint.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <build_settings.h>

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shown when the controller gives no refusal text of its own.
const QString sendFailure = u"تعذر إرسال طلب الدعم. حاول مرة أخرى."_s;

// Example: countText(12, 180) gives "12 / 180".
QString countText(int length, int maximum)
{
    return QString::number(length) + u" / "_s + QString::number(maximum);
}

// Colour comes from the parent's palette when the label is made.
QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    QLabel *label = createPlainLabel(chromeFont(parent, AppType::body, QFont::Bold), tokens.textPrimary, parent);
    label->setText(text);
    return label;
}

// The confirmation after a ticket was made; its texts are fixed, so a plain label carries them.
QDialog *buildCreatedDialog(const QString &ticketNumber, QWidget *parent)
{
    // Parented to `parent`; the caller opens it and deletes it afterwards.
    auto *dialog = new AppFormDialog(u"تم إنشاء تذكرة الدعم"_s, parent);
    dialog->setObjectName(u"ticketCreatedDialog"_s);
    dialog->setMinimumWidth(420);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(dialog->palette());
    QLabel *message = createPlainLabel(chromeFont(dialog, AppType::body), tokens.textSecondary, dialog);
    message->setObjectName(u"message"_s);
    // With no number the dialog shows a generic received text. Otherwise the number is isolated
    // left to right so its characters keep their order inside the right-to-left text.
    message->setText(ticketNumber.isEmpty() ? u"تم استلام طلبك وسيظهر ضمن طلبات الدعم."_s
                                            : u"رقم التذكرة: "_s + isolateLeftToRight(ticketNumber)
                             + u"\n\nتم تحديد المنتج تلقائيًا: زيلفورا."_s);
    dialog->column()->addWidget(message);
    dialog->actionRow(10);
    AppPrimaryButton *ok = dialog->addConfirmButton(u"حسنًا"_s);
    // Confirming accepts the dialog, which ends the awaited open in submitTicket.
    QObject::connect(ok, &QAbstractButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

AppSecondaryButton *copyButton(const QString &tooltip, const QString &name, QWidget *parent)
{
    auto *button = new AppSecondaryButton(u"نسخ"_s, AppIcon::none, parent);
    button->setObjectName(name);
    // The tooltip gets escaped text, so markup-like characters show as written. The accessible
    // name takes the raw text.
    button->setToolTip(tooltip.toHtmlEscaped());
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The icon, the address (Latin, so laid out left to right and selectable) and its copy button.
QWidget *addressRow(AppIcon icon, QLabel *address, AppSecondaryButton *copy, QWidget *parent)
{
    // The row owns the icon, and takes over `address` and `copy` by reparenting.
    auto *row = new QWidget(parent);
    auto *iconLabel = new QLabel(row);
    // The icon is redrawn in the theme's primary colour each time the theme changes, not just
    // once.
    followTheme(row, [iconLabel, icon](const AppThemeTokens &theme) {
        iconLabel->setPixmap(makeAppIcon(icon, theme.primary).pixmap(22, 22));
    });
    address->setParent(row);
    // Forced left to right so Latin addresses read correctly inside the right-to-left screen.
    address->setLayoutDirection(Qt::LeftToRight);
    address->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    address->setWordWrap(false);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    copy->setParent(row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(iconLabel);
    // Stretch 1 gives the address all spare width, keeping the icon and button at their natural
    // sizes.
    layout->addWidget(address, 1);
    layout->addWidget(copy);
    return row;
}

} // namespace

SupportNewTicketForm::SupportNewTicketForm(SupportController &controller, DialogPresenter &dialogs, QWidget *screen)
    : QWidget(screen)
    , m_controller(controller)
    , m_dialogs(dialogs)
    , m_screen(screen)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *page = new QWidget;
    auto *column = new QWidget(page);
    // Caps the content width. The stretches on either side centre it: 1, 100, 1 below.
    column->setMaximumWidth(900);

    // The ticket form.
    auto *form = new QWidget;
    auto *heading = createPlainLabel(chromeFont(this, AppType::heading, QFont::ExtraBold), tokens.textPrimary, form);
    heading->setText(u"إرسال تذكرة دعم"_s);
    auto *product = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, form);
    product->setText(u"المنتج محدد تلقائيًا: زيلفورا. عند استخدام مركز الدعم من منتج آخر سيُسجّل ذلك المنتج تلقائيًا، "
                     u"حتى لا تختلط طلبات الدعم بين منتجات Korvane."_s);

    m_category = new QComboBox(form);
    m_category->setObjectName(u"categoryField"_s);
    m_category->setMinimumHeight(38);
    // Each item shows the label and carries the key as data; submitTicket sends currentData(), the
    // key, never the label.
    for (const SupportTicketLabels::Category &category : SupportTicketLabels::categories())
        m_category->addItem(category.label, category.key);

    m_subject = new QLineEdit(form);
    m_subject->setObjectName(u"subjectField"_s);
    m_subject->setPlaceholderText(u"مثال: تعذر فتح بنك الأسئلة"_s);
    // Typing stops at the subject maximum, so the subject can never exceed the backend's limit.
    m_subject->setMaxLength(SupportTicketForm::subjectMaxLength);
    m_subject->setLayoutDirection(Qt::RightToLeft);
    m_subject->setMinimumHeight(40);
    m_subjectCount = createPlainLabel(chromeFont(this, AppType::caption), tokens.textMuted, form);
    m_subjectCount->setObjectName(u"subjectCount"_s);
    m_subjectCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // The description widget receives the description maximum and reports its length through
    // lengthChanged, which drives the counter below.
    m_description = new AppLimitedTextEdit(SupportTicketForm::descriptionMaxLength, form);
    m_description->setObjectName(u"descriptionField"_s);
    m_description->setPlaceholderText(u"اشرح ما حدث والخطوات التي سبقت المشكلة والرسالة الظاهرة إن وجدت."_s);
    keepHintAtReadingStart(m_description);
    m_description->setLayoutDirection(Qt::RightToLeft);
    m_description->setLineRange(5, 10);
    m_descriptionCount = createPlainLabel(chromeFont(this, AppType::caption), tokens.textMuted, form);
    m_descriptionCount->setObjectName(u"descriptionCount"_s);
    m_descriptionCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *note = createPlainLabel(chromeFont(this, AppType::caption), tokens.textSecondary, form);
    note->setText(u"لا ترسل كلمة المرور أو رموز التحقق أو أي بيانات دخول حساسة."_s);

    m_submitButton = new AppPrimaryButton(u"إرسال طلب الدعم"_s, AppIcon::supportAgent, form);
    m_submitButton->setObjectName(u"submitButton"_s);

    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(8);
    formLayout->addWidget(heading);
    formLayout->addWidget(product);
    formLayout->addSpacing(6);
    formLayout->addWidget(fieldLabel(u"نوع الطلب"_s, form));
    formLayout->addWidget(m_category);
    formLayout->addSpacing(4);
    formLayout->addWidget(fieldLabel(u"عنوان المشكلة"_s, form));
    formLayout->addWidget(m_subject);
    formLayout->addWidget(m_subjectCount);
    formLayout->addWidget(fieldLabel(u"وصف المشكلة"_s, form));
    formLayout->addWidget(m_description);
    formLayout->addWidget(m_descriptionCount);
    formLayout->addWidget(note);
    formLayout->addSpacing(6);
    // Aligned to the leading edge, which is the right side in a right-to-left layout.
    formLayout->addWidget(m_submitButton, 0, Qt::AlignLeading);

    // The further channels.
    auto *channels = new QWidget;
    auto *channelsHeading = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), tokens.textPrimary,
                                             channels);
    channelsHeading->setText(u"وسائل دعم إضافية"_s);
    auto *channelsText = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, channels);
    channelsText->setText(u"يمكنك أيضًا إرسال بريد مباشر، لكن يُفضّل كتابة اسم المنتج بوضوح في عنوان الرسالة إذا لم "
                          u"ترسل الطلب من داخل البرنامج."_s);
    m_supportEmail = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, channels);
    m_supportEmail->setObjectName(u"supportEmail"_s);
    m_copyEmailButton = copyButton(u"نسخ البريد"_s, u"copyEmailButton"_s, channels);
    m_helpCenter = createPlainLabel(chromeFont(this, AppType::body), tokens.textPrimary, channels);
    m_helpCenter->setObjectName(u"helpCenter"_s);
    // The help-centre link is fixed at build time, so it is set once. The email instead comes from
    // the controller in render(), because a load may change it.
    m_helpCenter->setText(QString::fromUtf8(BuildSettings::helpCenterUrl));
    AppSecondaryButton *copyLink = copyButton(u"نسخ الرابط"_s, u"copyHelpCenterButton"_s, channels);
    auto *channelsLayout = new QVBoxLayout(channels);
    channelsLayout->setContentsMargins(0, 0, 0, 0);
    channelsLayout->setSpacing(10);
    channelsLayout->addWidget(channelsHeading);
    channelsLayout->addWidget(channelsText);
    channelsLayout->addWidget(addressRow(AppIcon::mail, m_supportEmail, m_copyEmailButton, channels));
    channelsLayout->addWidget(addressRow(AppIcon::book, m_helpCenter, copyLink, channels));

    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(16);
    columnLayout->addWidget(new AppSectionCard(form, QMargins(24, 22, 24, 22), std::nullopt, column));
    // The form card comes first and the channels card second. The stretch after them keeps both at
    // the top when the page is taller.
    columnLayout->addWidget(new AppSectionCard(channels, QMargins(24, 20, 24, 20), std::nullopt, column));
    columnLayout->addStretch(1);

    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(20, 18, 20, 18);
    centre->addStretch(1);
    centre->addWidget(column, 100);
    centre->addStretch(1);

    // If the combo ever reports no selection, the first category is picked again, so a submit
    // always has a key to send.
    connect(m_category, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Nothing chosen reads as the first category.
        if (index < 0)
            m_category->setCurrentIndex(0);
    });
    connect(m_subject, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_subjectCount->setText(countText(int(text.size()), SupportTicketForm::subjectMaxLength));
    });
    connect(m_description, &AppLimitedTextEdit::lengthChanged, this, [this](int length) {
        m_descriptionCount->setText(countText(length, SupportTicketForm::descriptionMaxLength));
    });
    // The counters are filled once here because their signals fire only on a change, not for the
    // empty start.
    m_subjectCount->setText(countText(0, SupportTicketForm::subjectMaxLength));
    m_descriptionCount->setText(countText(0, SupportTicketForm::descriptionMaxLength));
    // detach runs the coroutine tied to this widget. A click while a send is under way returns at
    // once through m_submitting.
    connect(m_submitButton, &QAbstractButton::clicked, this, [this] { detach(this, submitTicket()); });
    connect(m_copyEmailButton, &QAbstractButton::clicked, this,
            [this] { copy(m_controller.contactSettings().shownSupportEmail(), u"تم نسخ بريد الدعم الفني."_s); });
    connect(copyLink, &QAbstractButton::clicked, this,
            [this] { copy(QString::fromUtf8(BuildSettings::helpCenterUrl), u"تم نسخ رابط مركز المساعدة."_s); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(supportScrollingColumn(page, u"newTicketTab"_s));

    // Every controller change re-renders; the call after it fills the first state.
    connect(&m_controller, &SupportController::changed, this, &SupportNewTicketForm::render);
    render();
}

void SupportNewTicketForm::render()
{
    m_supportEmail->setText(m_controller.contactSettings().shownSupportEmail());
    // isLoading is true only until the first load ends, so copying is blocked just while the
    // default address may still be replaced.
    m_copyEmailButton->setEnabled(!m_controller.isLoading());
}

void SupportNewTicketForm::copy(const QString &text, const QString &confirmation)
{
    QGuiApplication::clipboard()->setText(text);
    AppMessageBar::of(m_screen)->showSuccess(confirmation);
}

// The flag blocks a second send, and the button's loading look shows that one is under way.
void SupportNewTicketForm::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_submitButton->setLoading(submitting);
}

void SupportNewTicketForm::resetForm()
{
    // Clearing the subject emits textChanged, so its counter returns to zero through the
    // connection above.
    m_subject->clear();
    m_description->clear();
    // Back to the first category, the same state a new form starts in.
    m_category->setCurrentIndex(0);
}

QCoro::Task<> SupportNewTicketForm::submitTicket()
{
    // A send is already awaiting its answer, so this click is dropped.
    if (m_submitting)
        co_return;
    // The trimmed texts are both what the local check sees and what is sent.
    const QString subject = m_subject->text().trimmed();
    const QString description = m_description->toPlainText().trimmed();
    // Too-short input never reaches the backend; the message shows and the form stays as written.
    if (const std::optional<QString> problem = SupportTicketForm::problem(subject, description)) {
        AppMessageBar::of(m_screen)->showError(*problem);
        co_return;
    }
    const QString category = m_category->currentData().toString();
    // The awaits below may outlive this widget; each resume checks the guard before touching
    // members.
    const FlowGuard guard(this);
    setSubmitting(true);

    const std::optional<QString> ticketNumber = co_await m_controller.createTicket(subject, category, description);
    if (!guard.alive())
        co_return;
    if (!ticketNumber) {
        // The form keeps what the user wrote.
        const QString &refusal = m_controller.creationRefusal();
        // An empty refusal falls back to the generic text. A refusal to check, such as a ticket
        // that may have gone, stays until the user closes it; others disappear after the default
        // time.
        AppMessageBar::of(m_screen)->showError(refusal.isEmpty() ? sendFailure : refusal,
                                           m_controller.isCreationRefusalToCheck() ? AppMessageBar::untilClosed
                                                                                   : AppMessageBar::defaultDuration);
        // Re-enabled only on failure; on success the button stays busy until the dialog closes.
        setSubmitting(false);
        co_return;
    }
    // The ticket exists from here on: nothing below may read as a failure that invites sending it again.
    resetForm();
    // Reloaded before the dialog so the list already holds the new ticket when the user returns to
    // it.
    co_await m_controller.load();
    if (!guard.alive())
        co_return;
    // Parented to the screen, not to this form. The QPointer notices if the dialog is deleted
    // while open, so it is not deleted twice.
    const QPointer<QDialog> dialog = buildCreatedDialog(*ticketNumber, m_screen);
    co_await m_dialogs.open(dialog);
    // Deleted later only if it still exists after it closed.
    if (dialog)
        dialog->deleteLater();
    if (!guard.alive())
        co_return;
    // Reached only while the widget lives; m_submitting was held true through the dialog, so
    // nothing could be sent meanwhile.
    setSubmitting(false);
}

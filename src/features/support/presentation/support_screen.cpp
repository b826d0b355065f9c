#include "features/support/presentation/support_screen.h"

#include "features/support/domain/support_ticket_form.h"
#include "features/support/domain/support_ticket_labels.h"
#include "features/support/presentation/support_ticket_dialog.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_form_dialog.h"
#include "shared/presentation/widgets/app_limited_text_edit.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_tappable_card.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/app_text_hint.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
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
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString sendFailure = u"تعذر إرسال طلب الدعم. حاول مرة أخرى."_s;

QString countText(int length, int maximum)
{
    return QString::number(length) + u" / "_s + QString::number(maximum);
}

QScrollArea *scrollingColumn(QWidget *column, const QString &name)
{
    auto *scroll = new AppScrollArea;
    scroll->setObjectName(name);
    scroll->setWidget(column);
    return scroll;
}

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
    auto *dialog = new AppFormDialog(u"تم إنشاء تذكرة الدعم"_s, parent);
    dialog->setObjectName(u"ticketCreatedDialog"_s);
    dialog->setMinimumWidth(420);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(dialog->palette());
    QLabel *message = createPlainLabel(chromeFont(dialog, AppType::body), tokens.textSecondary, dialog);
    message->setObjectName(u"message"_s);
    message->setText(ticketNumber.isEmpty() ? u"تم استلام طلبك وسيظهر ضمن طلبات الدعم."_s
                                            : u"رقم التذكرة: "_s + isolateLeftToRight(ticketNumber)
                             + u"\n\nتم تحديد المنتج تلقائيًا: زيلفورا."_s);
    dialog->column()->addWidget(message);
    dialog->actionRow(10);
    AppPrimaryButton *ok = dialog->addConfirmButton(u"حسنًا"_s);
    QObject::connect(ok, &QAbstractButton::clicked, dialog, &QDialog::accept);
    return dialog;
}

AppSecondaryButton *copyButton(const QString &tooltip, const QString &name, QWidget *parent)
{
    auto *button = new AppSecondaryButton(u"نسخ"_s, AppIcon::none, parent);
    button->setObjectName(name);
    button->setToolTip(tooltip.toHtmlEscaped());
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The tab bar in the kit's look: rounded tabs, the chosen one in the theme's soft tint and colour. Painted from the
// palette at paint time, as the kit's buttons are, so that a theme change (and its transition) reaches it; a style
// sheet would keep the colours it was given.
class SupportTabBar : public QTabBar
{
public:
    explicit SupportTabBar(QWidget *parent)
        : QTabBar(parent)
    {
        setObjectName(u"tabBar"_s);
        setDrawBase(false);
        setExpanding(false);
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        setIconSize(QSize(20, 20));
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        const QFontMetrics metrics(tabFont());
        int width = metrics.horizontalAdvance(tabText(index)) + 2 * paddingX + 2 * marginX + leadOf(index);
        if (!tabIcon(index).isNull())
            width += iconSize().width() + iconGap;
        const int height = qMax(metrics.height(), iconSize().height()) + 2 * paddingY + marginTop + marginBottom;
        return {width, height};
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    void paintEvent(QPaintEvent *) override
    {
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(tabFont());
        const int hovered = underMouse() ? tabAt(mapFromGlobal(QCursor::pos())) : -1;
        for (int i = 0; i < count(); ++i) {
            const bool chosen = i == currentIndex();
            QRectF box =
                QRectF(tabRect(i)).adjusted(marginX + 0.5, marginTop + 0.5, -marginX - 0.5, -marginBottom - 0.5);
            const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
            if (rightToLeft)
                box.setRight(box.right() - leadOf(i));
            else
                box.setLeft(box.left() + leadOf(i));
            painter.setPen(QPen(chosen ? tokens.primary : tokens.border, 1));
            painter.setBrush(chosen ? tokens.primarySubtle : i == hovered ? tokens.surfaceAlt : tokens.surface);
            painter.drawRoundedRect(box, AppRadiusOffScale::inset, AppRadiusOffScale::inset);

            // The icon leads (on the right), the text follows it; both centred in the tab.
            const QIcon icon = tabIcon(i);
            const int textWidth = painter.fontMetrics().horizontalAdvance(tabText(i));
            const int iconWidth = icon.isNull() ? 0 : iconSize().width() + iconGap;
            const qreal start = box.center().x() + (iconWidth + textWidth) / 2.0;
            if (!icon.isNull()) {
                const QRectF iconBox(
                    rightToLeft ? start - iconSize().width() : box.center().x() - (iconWidth + textWidth) / 2.0,
                    box.center().y() - iconSize().height() / 2.0, iconSize().width(), iconSize().height());
                icon.paint(&painter, iconBox.toRect());
            }
            QRectF textBox = box;
            if (rightToLeft)
                textBox.setRight(start - iconWidth);
            else
                textBox.setLeft(box.center().x() - (iconWidth + textWidth) / 2.0 + iconWidth);
            painter.setPen(chosen ? tokens.primary : tokens.textPrimary);
            painter.drawText(textBox,
                             Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute,
                             tabText(i));
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        QTabBar::mouseMoveEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QTabBar::leaveEvent(event);
        update();
    }

private:
    static constexpr int paddingX = 18;
    static constexpr int paddingY = 9;
    static constexpr int marginX = 4;
    static constexpr int marginTop = 6;
    static constexpr int marginBottom = 8;
    static constexpr int iconGap = 8;
    // The first tab stands off the window's edge as far as the title bar's back button does.
    static constexpr int leadingInset = 12;

    static int leadOf(int index) { return index == 0 ? leadingInset : 0; }

    QFont tabFont() const
    {
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        return bold;
    }
};

// QTabWidget takes its own tab bar only from a subclass.
class SupportTabs : public QTabWidget
{
public:
    explicit SupportTabs(QWidget *parent)
        : QTabWidget(parent)
    {
        setTabBar(new SupportTabBar(this));
    }
};

// The icon, the address (Latin, so laid out left to right and selectable) and its copy button.
QWidget *addressRow(AppIcon icon, QLabel *address, AppSecondaryButton *copy, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *iconLabel = new QLabel(row);
    followTheme(row, [iconLabel, icon](const AppThemeTokens &theme) {
        iconLabel->setPixmap(makeAppIcon(icon, theme.primary).pixmap(22, 22));
    });
    address->setParent(row);
    address->setLayoutDirection(Qt::LeftToRight);
    address->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    address->setWordWrap(false);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    copy->setParent(row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(iconLabel);
    layout->addWidget(address, 1);
    layout->addWidget(copy);
    return row;
}

} // namespace

SupportScreen::SupportScreen(SupportPagesServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(services.backend)
{
    setObjectName(u"supportScreen"_s);
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPalette background = palette();
    background.setColor(QPalette::Window, tokens.background);
    setPalette(background);
    setAutoFillBackground(true);

    auto *back = new QToolButton(this);
    back->setObjectName(u"backButton"_s);
    back->setIcon(makeAppIcon(AppIcon::arrowRight, tokens.textPrimary));
    back->setIconSize(QSize(22, 22));
    back->setAutoRaise(true);
    back->setToolTip(u"رجوع"_s);
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            detach(this, navigator->maybePop());
    });
    auto *title = createPlainLabel(chromeFont(this, AppTypeOffScale::pageTitle, QFont::Bold), tokens.textPrimary, this);
    title->setObjectName(u"title"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(false);
    title->setText(u"المساعدة والدعم"_s);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 4);
    bar->addWidget(back);
    bar->addWidget(title, 1);
    bar->addSpacing(back->sizeHint().width());

    m_tabs = new SupportTabs(this);
    m_tabs->setObjectName(u"tabs"_s);
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(buildNewTicketTab(), makeAppIcon(AppIcon::addComment, tokens.primary), u"طلب دعم جديد"_s);
    m_tabs->addTab(buildMyTicketsTab(), makeAppIcon(AppIcon::ticket, tokens.primary), u"طلباتي"_s);
    m_tabs->setCurrentIndex(0);
    followTheme(m_tabs, [tabs = m_tabs](const AppThemeTokens &theme) {
        tabs->setTabIcon(0, makeAppIcon(AppIcon::addComment, theme.primary));
        tabs->setTabIcon(1, makeAppIcon(AppIcon::ticket, theme.primary));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_tabs, 1);

    connect(&m_controller, &SupportController::changed, this, &SupportScreen::render);
    render();
    detach(this, m_controller.load());
}

SupportScreen::~SupportScreen() = default;

QWidget *SupportScreen::buildNewTicketTab()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *page = new QWidget;
    auto *column = new QWidget(page);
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
    for (const SupportTicketLabels::Category &category : SupportTicketLabels::categories())
        m_category->addItem(category.label, category.key);

    m_subject = new QLineEdit(form);
    m_subject->setObjectName(u"subjectField"_s);
    m_subject->setPlaceholderText(u"مثال: تعذر فتح بنك الأسئلة"_s);
    m_subject->setMaxLength(SupportTicketForm::subjectMaxLength);
    m_subject->setLayoutDirection(Qt::RightToLeft);
    m_subject->setMinimumHeight(40);
    m_subjectCount = createPlainLabel(chromeFont(this, AppType::caption), tokens.textMuted, form);
    m_subjectCount->setObjectName(u"subjectCount"_s);
    m_subjectCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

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
    columnLayout->addWidget(new AppSectionCard(channels, QMargins(24, 20, 24, 20), std::nullopt, column));
    columnLayout->addStretch(1);

    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(20, 18, 20, 18);
    centre->addStretch(1);
    centre->addWidget(column, 100);
    centre->addStretch(1);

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
    m_subjectCount->setText(countText(0, SupportTicketForm::subjectMaxLength));
    m_descriptionCount->setText(countText(0, SupportTicketForm::descriptionMaxLength));
    connect(m_submitButton, &QAbstractButton::clicked, this, [this] { detach(this, submitTicket()); });
    connect(m_copyEmailButton, &QAbstractButton::clicked, this,
            [this] { copy(m_controller.contactSettings().shownSupportEmail(), u"تم نسخ بريد الدعم الفني."_s); });
    connect(copyLink, &QAbstractButton::clicked, this,
            [this] { copy(QString::fromUtf8(BuildSettings::helpCenterUrl), u"تم نسخ رابط مركز المساعدة."_s); });

    return scrollingColumn(page, u"newTicketTab"_s);
}

QWidget *SupportScreen::buildMyTicketsTab()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_ticketsPage = new QWidget;
    m_noTickets = createPlainLabel(chromeFont(this, AppType::label), tokens.textSecondary, m_ticketsPage);
    m_noTickets->setObjectName(u"noTickets"_s);
    m_noTickets->setAlignment(Qt::AlignCenter);
    m_noTickets->setText(u"لا توجد لديك تذاكر دعم حتى الآن."_s);

    // A desktop list has no pull-down gesture: the refresh button stands in for it.
    auto *refresh = new AppSecondaryButton(u"تحديث"_s, AppIcon::refresh);
    refresh->setObjectName(u"refreshTicketsButton"_s);
    auto *listHolder = new QWidget;
    m_ticketList = new QWidget(listHolder);
    m_ticketList->setMaximumWidth(900);
    m_ticketListLayout = new QVBoxLayout(m_ticketList);
    m_ticketListLayout->setContentsMargins(0, 8, 0, 18);
    m_ticketListLayout->setSpacing(10);
    auto *centre = new QHBoxLayout(listHolder);
    centre->setContentsMargins(20, 0, 20, 0);
    centre->addStretch(1);
    centre->addWidget(m_ticketList, 100);
    centre->addStretch(1);
    auto *listArea = scrollingColumn(listHolder, u"ticketList"_s);
    auto *listPage = new QWidget(m_ticketsPage);
    listPage->setObjectName(u"ticketListPage"_s);
    m_ticketListPage = listPage;
    auto *refreshRow = new QHBoxLayout;
    refreshRow->setContentsMargins(20, 12, 20, 0);
    refreshRow->addStretch(1);
    refreshRow->addWidget(refresh);
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addLayout(refreshRow);
    listLayout->addWidget(listArea, 1);

    auto *layout = new QVBoxLayout(m_ticketsPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_noTickets);
    layout->addWidget(listPage);

    connect(refresh, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.load()); });

    m_ticketsState = new AppLoadStateStack(m_ticketsPage);
    m_ticketsState->setObjectName(u"ticketsState"_s);
    return m_ticketsState;
}

QWidget *SupportScreen::buildTicketCard(const SupportTicket &ticket)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *body = new QWidget;
    auto *card = new AppTappableCard(body, QMargins(16, 14, 16, 14), std::nullopt, m_ticketList);
    card->setObjectName(u"ticketCard"_s);
    card->setProperty("ticketId", ticket.id);

    auto *icon = new QLabel(body);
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
    statusLine->setText(SupportTicketLabels::categoryLabel(ticket.category) + u" • "_s
                        + SupportTicketLabels::statusLabel(ticket.status) + u" • "_s
                        + SupportTicketLabels::dateText(ticket.lastMessageAt));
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

    connect(card, &AppTappableCard::tapped, this, [this, ticket] { detach(this, openTicket(ticket)); });
    return card;
}

void SupportScreen::render()
{
    m_supportEmail->setText(m_controller.contactSettings().shownSupportEmail());
    m_copyEmailButton->setEnabled(!m_controller.isLoading());
    renderTickets();
}

void SupportScreen::renderTickets()
{
    if (m_controller.isLoading()) {
        m_ticketsState->showLoading();
        return;
    }
    m_ticketsState->showContent();
    while (QLayoutItem *item = m_ticketListLayout->takeAt(0)) {
        if (QWidget *card = item->widget()) {
            card->setObjectName(QString());
            card->hide();
            card->deleteLater();
        }
        delete item;
    }
    const QList<SupportTicket> &tickets = m_controller.tickets();
    m_noTickets->setVisible(tickets.isEmpty());
    m_ticketListPage->setVisible(!tickets.isEmpty());
    for (const SupportTicket &ticket : tickets)
        m_ticketListLayout->addWidget(buildTicketCard(ticket));
    m_ticketListLayout->addStretch(1);
}

void SupportScreen::copy(const QString &text, const QString &confirmation)
{
    QGuiApplication::clipboard()->setText(text);
    AppMessageBar::of(this)->showSuccess(confirmation);
}

void SupportScreen::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_submitButton->setLoading(submitting);
}

void SupportScreen::resetForm()
{
    m_subject->clear();
    m_description->clear();
    m_category->setCurrentIndex(0);
}

QCoro::Task<> SupportScreen::submitTicket()
{
    if (m_submitting)
        co_return;
    const QString subject = m_subject->text().trimmed();
    const QString description = m_description->toPlainText().trimmed();
    if (const std::optional<QString> problem = SupportTicketForm::problem(subject, description)) {
        AppMessageBar::of(this)->showError(*problem);
        co_return;
    }
    const QString category = m_category->currentData().toString();
    const FlowGuard guard(this);
    setSubmitting(true);

    const std::optional<QString> ticketNumber = co_await m_controller.createTicket(subject, category, description);
    if (!guard.alive())
        co_return;
    if (!ticketNumber) {
        // The form keeps what the user wrote.
        const QString &refusal = m_controller.creationRefusal();
        AppMessageBar::of(this)->showError(refusal.isEmpty() ? sendFailure : refusal);
        setSubmitting(false);
        co_return;
    }
    // The ticket exists from here on: nothing below may read as a failure that invites sending it again.
    resetForm();
    co_await m_controller.load();
    if (!guard.alive())
        co_return;
    const QPointer<QDialog> dialog = buildCreatedDialog(*ticketNumber, this);
    co_await m_services.dialogs.open(dialog);
    if (dialog)
        dialog->deleteLater();
    if (!guard.alive())
        co_return;
    setSubmitting(false);
}

QCoro::Task<> SupportScreen::openTicket(SupportTicket ticket)
{
    const FlowGuard guard(this);
    const QPointer<SupportTicketDialog> dialog = new SupportTicketDialog(m_controller.ticketRepository(),
                                                                         std::move(ticket), this);
    co_await m_services.dialogs.open(dialog);
    if (dialog)
        dialog->deleteLater();
    if (!guard.alive())
        co_return;
    co_await m_controller.load();
}

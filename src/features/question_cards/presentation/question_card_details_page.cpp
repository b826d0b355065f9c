/*
 * Shows one question card: a load-state stack switches between a spinner, an error card, an empty
 * card and a scrolled content holding the actions and a preview of the printable card. The page
 * state owns the card and its entries; its changed signal drives render, which also hands the
 * preview its printable data and sets the print button's busy look. Loading starts on the first
 * show and, when the state asks to print on open, printing follows once the loaded card has had a
 * frame. Printing asks how many cards go on a sheet, steps the state through each slice, lets the
 * preview repaint before capturing it, and passes the images to the print service.
 */
#include "features/question_cards/presentation/question_card_details_page.h"

#include "features/question_cards/presentation/printable_card_view.h"
#include "features/question_cards/presentation/question_card_print_layout_dialog.h"
#include "features/question_cards/presentation/question_card_review_page.h"
#include "features/question_cards/presentation/question_cards_error.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/async/resume_later.h"
#include "platform/errors/failure_text.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <coroutine>

using namespace Qt::StringLiterals;

namespace {

// Resumes on the next turn of the event loop, after what is pending on screen has been drawn.
struct NextTurn {
    // Never ready, so each co_await suspends and resumeLater schedules the resumption; the capture
    // loop in print relies on this to let the card take a slice's data before it is captured.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const { resumeLater(waiter); }
    void await_resume() const noexcept {}
};

// A centred icon over a centred text, in a section card.
AppSectionCard *stateCard(QWidget *owner, AppIcon icon, const QColor &color, QLabel **textOut)
{
    // The body has no parent until the AppSectionCard takes it; the text label is handed back
    // through textOut, which is written unconditionally and so must not be null, for the caller to
    // name it and set its text.
    auto *body = new QWidget;
    auto *iconLabel = new QLabel(body);
    iconLabel->setPixmap(makeAppIcon(icon, color).pixmap(40, 40));
    iconLabel->setAlignment(Qt::AlignCenter);
    QLabel *text = createPlainLabel(chromeFont(owner, AppType::label, QFont::DemiBold), color, body);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(iconLabel);
    column->addWidget(text);
    *textOut = text;
    return new AppSectionCard(body, QMargins(24, 32, 24, 32));
}

QWidget *topAligned(QWidget *card)
{
    // The 16 px top margin and the trailing stretch keep a state card at the top of the stack
    // instead of spreading it over its height.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 16, 0, 0);
    column->addWidget(card);
    column->addStretch(1);
    return holder;
}

} // namespace

QuestionCardDetailsPage::QuestionCardDetailsPage(QuestionCard card, QuestionCardsController &controller,
                                                 bool printOnOpen, DialogPresenter &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_state(std::move(card), controller, printOnOpen)
    , m_dialogs(dialogs)
    , m_printService(dialogs)
{
    setObjectName(u"questionCardDetails"_s);
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    // Which of its pages shows is chosen in render, from the state's loading flag, error and
    // whether it has entries.
    m_body = new AppLoadStateStack;
    m_body->setObjectName(u"detailsBody"_s);

    auto *loading = new QWidget;
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *spinner = new AppSpinner(44, 4, 2, loading);
    spinner->setColor(tokens.primary);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->setLoadingPage(loading);

    // Leaving and opening the page again is its retry.
    QLabel *errorText = nullptr;
    // The stack is given the error label so it can put the failure's message into it.
    QWidget *errorPage = topAligned(stateCard(this, AppIcon::error, tokens.danger, &errorText));
    errorText->setObjectName(u"errorText"_s);
    m_body->setFailurePage(errorPage, errorText, nullptr);
    QLabel *emptyText = nullptr;
    m_body->setEmptyPage(topAligned(stateCard(this, AppIcon::inbox, tokens.textSecondary, &emptyText)));
    emptyText->setObjectName(u"emptyText"_s);
    emptyText->setText(u"لا توجد أسئلة مرتبطة بهذه البطاقة."_s);

    // The actions card.
    auto *actions = new QWidget;
    QLabel *heading = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), tokens.textPrimary, actions);
    heading->setText(u"البطاقة الفعلية + المراجعة التفاعلية"_s);
    heading->setWordWrap(true);
    QLabel *explanation = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, actions);
    explanation->setText(u"التصميم أدناه هو شكل البطاقة الفعلي المخصص للعرض والطباعة، وتبقى المراجعة سؤالًا بعد سؤال "
                         u"ميزة إضافية مستقلة."_s);
    explanation->setWordWrap(true);
    m_printButton = new AppPrimaryButton(u"طباعة A4"_s, AppIcon::print, actions);
    m_printButton->setObjectName(u"printButton"_s);
    m_reviewButton = new AppSecondaryButton(u"بدء مراجعة البطاقة"_s, AppIcon::play, actions);
    m_reviewButton->setObjectName(u"reviewButton"_s);
    auto *buttons = new AppFlowLayout(12, 10);
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_reviewButton);
    QLabel *hint = createPlainLabel(chromeFont(this, AppType::note), tokens.textMuted, actions);
    hint->setText(u"عند الطباعة يمكنك اختيار بطاقة واحدة أو بطاقتين أو 4 بطاقات في ورقة A4 الواحدة بحسب الحجم المناسب "
                  u"لك."_s);
    hint->setWordWrap(true);
    auto *actionsColumn = new QVBoxLayout(actions);
    actionsColumn->setContentsMargins(0, 0, 0, 0);
    actionsColumn->setSpacing(12);
    actionsColumn->addWidget(heading);
    actionsColumn->addWidget(explanation);
    actionsColumn->addLayout(buttons);
    actionsColumn->addWidget(hint);

    // The preview card.
    auto *preview = new QWidget;
    QLabel *previewHeading = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), tokens.textPrimary,
                                              preview);
    previewHeading->setText(u"معاينة البطاقة الفعلية"_s);
    // The view caps its own width, so the two side stretches share any width beyond that cap and
    // keep the card centred.
    m_card = new PrintableCardView(preview);
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(m_card, 100);
    centred->addStretch(1);
    auto *previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(16);
    previewColumn->addWidget(previewHeading);
    previewColumn->addLayout(centred);

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 16, 0, 24);
    contentColumn->setSpacing(16);
    contentColumn->addWidget(new AppSectionCard(actions, QMargins(20, 20, 20, 20)));
    contentColumn->addWidget(new AppSectionCard(preview, QMargins(16, 20, 16, 20)));
    contentColumn->addStretch(1);
    m_scroll = new AppScrollArea;
    m_scroll->setObjectName(u"detailsScroll"_s);
    m_scroll->setWidget(content);
    // The content paints no background of its own, so the scroll area's background stays visible
    // behind the cards.
    content->setAutoFillBackground(false);
    m_body->setContent(m_scroll);

    auto *shell = new AppPageShell(u"تفاصيل البطاقة"_s, u"اعرض البطاقة الفعلية أو ابدأ جلسة مراجعة سؤالًا بعد سؤال."_s,
                                   m_body, AppIcon::stackedCards, maxContentWidth, true, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell);

    // Every change of the state redraws the page; the call to render at the constructor's end
    // shows the initial state before any load has begun.
    connect(&m_state, &QuestionCardDetailsPageState::changed, this, &QuestionCardDetailsPage::render);
    connect(&m_state, &QuestionCardDetailsPageState::messageRequested, this,
            [this](const QuestionCardsMessage &message) {
                AppMessageBar::of(this)->showMessage(message.text,
                                                     message.kind == QuestionCardsMessage::Kind::success
                                                         ? AppMessageBar::Kind::success
                                                         : AppMessageBar::Kind::error,
                                                     message.duration);
            });
    // The button and the print-on-open timer both go through printCard, so both start the same
    // print coroutine.
    connect(m_printButton, &QAbstractButton::clicked, this, &QuestionCardDetailsPage::printCard);
    connect(m_reviewButton, &QAbstractButton::clicked, this, [this] { detach(this, openReview()); });
    render();
}

QuestionCardDetailsPage::~QuestionCardDetailsPage() = default;

void QuestionCardDetailsPage::printCard()
{
    detach(this, print());
}

void QuestionCardDetailsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loading runs once: a page shown again, for example after a review page pushed over it is
    // popped, keeps what it loaded.
    if (m_started)
        return;
    m_started = true;
    detach(this, load());
}

void QuestionCardDetailsPage::render()
{
    // The print button looks busy only while the state is printing and in print mode together.
    m_body->follow(m_state.isLoading(), m_state.error(), m_state.entries().isEmpty());
    const bool printing = m_state.isPrinting() && m_state.isPrintMode();
    m_printButton->setText(printing ? u"جاري تجهيز الطباعة..."_s : u"طباعة A4"_s);
    m_printButton->setLoading(printing);
    m_printButton->setEnabled(!printing);
    // setData lays the card out again at once, so a capture taken after a render sees the data the
    // state had at that render.
    m_card->setData(m_state.printableCard());
}

QCoro::Task<> QuestionCardDetailsPage::load()
{
    // The guard tells, after each await, whether the page still exists; everything after an await
    // on a dead page is skipped.
    const FlowGuard guard(this);
    const bool printNow = co_await m_state.load();
    if (!guard.alive() || !printNow)
        co_return;
    // After the first frame of the loaded card.
    QTimer::singleShot(0, this, [this] {
        if (isShown())
            printCard();
    });
}

QCoro::Task<> QuestionCardDetailsPage::openReview()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    // The review page gets the state's card and controller; nothing happens when the page sits
    // under no navigator.
    co_await navigator->push(new QuestionCardReviewPage(m_state.card(), m_state.controller()));
}

bool QuestionCardDetailsPage::isShown() const
{
    // Under a navigator the page counts as shown only while it is the current page; elsewhere
    // widget visibility decides.
    if (const Navigator *navigator = Navigator::of(this))
        return navigator->currentPage() == this;
    return isVisible();
}

QImage QuestionCardDetailsPage::captureShownSlice() const
{
    // The card paints itself from its own layout, so a page opened over this one meanwhile does not matter.
    if (m_body->state() != AppLoadStateStack::State::loaded)
        throw QuestionCardsError(u"تعذر التقاط البطاقة للطباعة"_s);
    // An image that could not be allocated comes back null and becomes an error, which print turns
    // into its failure text.
    QImage image = m_card->capture();
    if (image.isNull())
        throw QuestionCardsError(u"تعذر إنشاء نسخة الطباعة"_s);
    return image;
}

QCoro::Task<> QuestionCardDetailsPage::print()
{
    // When the state refuses to start a print, the coroutine ends without calling endPrint.
    if (!m_state.startPrint())
        co_return;
    const FlowGuard guard(this);
    QString failure;
    bool printed = false;
    try {
        // The QPointer notices if the dialog is deleted while its result is awaited, so
        // deleteLater is called only on a dialog that still exists.
        const QPointer<QuestionCardPrintLayoutDialog> dialog = new QuestionCardPrintLayoutDialog(this);
        const int cardsPerSheet = co_await m_dialogs.open(dialog);
        if (dialog)
            dialog->deleteLater();
        if (!guard.alive())
            co_return;
        // Any other result skips printing: printed stays false and failure empty, so
        // endPrint(false, "") is what the state receives.
        if (cardsPerSheet == 1 || cardsPerSheet == 2 || cardsPerSheet == 4) {
            QList<QImage> images;
            for (int i = 0; i < m_state.sliceCount(); ++i) {
                // Order per slice: the state shows the slice, the card is scrolled into view, one
                // turn of the event loop passes, then the card is captured; with three slices the
                // service gets three images in slice order.
                m_state.showPrintSlice(i);
                m_scroll->ensureWidgetVisible(m_card, 0, 0);
                co_await NextTurn{};
                if (!guard.alive())
                    co_return;
                images.append(captureShownSlice());
            }
            printed = co_await m_printService.printA4Cards(std::move(images), cardsPerSheet, this);
            if (!guard.alive())
                co_return;
        }
    } catch (const std::exception &error) {
        // Failures from the dialog, a capture or the print service all end here and become the
        // failure text; anything not derived from std::exception gets an empty detail.
        failure = failureText(u"تعذر فتح الطباعة"_s, error);
    } catch (...) {
        failure = failureText(u"تعذر فتح الطباعة"_s, QString());
    }
    // endPrint runs only on a living page, whether the run printed, was skipped or failed.
    if (!guard.alive())
        co_return;
    m_state.endPrint(printed, failure);
}

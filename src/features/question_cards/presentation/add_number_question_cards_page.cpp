/*
 * Builds a four-step wizard page from a step indicator, a holder with one section card per step,
 * and a row of two buttons inside a scroll area. Every changed() from the state calls render(),
 * which redraws the whole page from that state: the shown step, the selections, the review texts
 * and the buttons. The buttons move the state forward or back, or start create() on the last step.
 * An event filter switches the button row and the order cards between side by side and stacked as
 * their width changes. The navigator asks mayLeave() before the page goes, and a success message
 * is kept to be shown on the page below once this one is popped.
 */
#include "features/question_cards/presentation/add_number_question_cards_page.h"

#include "features/question_cards/domain/question_card_rules.h"
#include "features/question_cards/presentation/add_number_question_cards_parts.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_column_grid.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_selection_card.h"
#include "shared/presentation/widgets/app_step_indicator.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The primary button also uses this text to size itself, so the busy label is never cut.
const QString savingLabel = QStringLiteral("جاري إنشاء البطاقات...");

// One of the four colours the unit cards cycle through.
const QColor blue(0x3B, 0x82, 0xF6);

} // namespace

AddNumberQuestionCardsPage::AddNumberQuestionCardsPage(QuestionCardsController &controller, DialogPresenter &dialogs,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , m_state(controller.creations())
{
    setObjectName(u"addNumberQuestionCards"_s);
    setLayoutDirection(Qt::RightToLeft);

    m_scroll = new AppScrollArea;
    auto *content = new QWidget;
    auto *shell = new AppPageShell(u"إنشاء بطاقات مرقمة"_s, u"أربع خطوات واضحة لإنشاء البطاقات من أسئلتك الحالية."_s,
                                   m_scroll, AppIcon::stackedCards, 980, true, this);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(shell);

    // The indicator starts at the first step; render() moves it on from then.
    m_indicator = new AppStepIndicator(
        {u"اختيار الوحدات"_s, u"طريقة الترتيب"_s, u"إعداد البطاقات"_s, u"مراجعة وإنشاء"_s}, 0);
    m_indicator->setObjectName(u"stepIndicator"_s);
    auto *indicatorCard = new AppSectionCard(m_indicator, QMargins(16, 14, 16, 14), std::nullopt, content);

    // Only the step shown takes room, as much as it needs: a short step leaves nothing to scroll.
    m_stepHolder = new QWidget(content);
    auto *stepLayout = new QVBoxLayout(m_stepHolder);
    stepLayout->setContentsMargins(0, 0, 0, 0);
    // The order must follow the state's steps, since render() picks the card by the step's integer
    // value.
    m_steps = {buildUnitsStep(), buildOrderStep(), buildSettingsStep(), buildReviewStep()};
    for (QWidget *step : std::as_const(m_steps)) {
        // Each step sits in its own section card, the step's parent, and render() shows and hides
        // that card. All start hidden, so the first render shows only the current one.
        auto *card = new AppSectionCard(step, QMargins(20, 20, 20, 20), std::nullopt, m_stepHolder);
        card->hide();
        stepLayout->addWidget(card);
    }

    m_buttons = new QWidget(content);
    m_buttons->setObjectName(u"wizardButtons"_s);
    m_primaryButton = new AppPrimaryButton(QString(), AppIcon::none, m_buttons);
    m_primaryButton->setObjectName(u"primaryButton"_s);
    m_secondaryButton = new AppSecondaryButton(QString(), AppIcon::none, m_buttons);
    m_secondaryButton->setObjectName(u"secondaryButton"_s);
    m_buttonsLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_buttons);
    m_buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonsLayout->setSpacing(10);
    // The filter watches the buttons' area for resizes, which arrangeButtons() follows.
    m_buttons->installEventFilter(this);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 16, 4, 24);
    column->setSpacing(16);
    column->addWidget(indicatorCard);
    column->addWidget(m_stepHolder);
    column->addWidget(m_buttons);
    column->addStretch(1);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false);

    connect(&m_state, &AddNumberQuestionCardsPageState::changed, this, &AddNumberQuestionCardsPage::render);
    // A success is only kept here, because the page closes on success and create() shows the
    // message on the page below. Errors are shown on this page at once.
    connect(&m_state, &AddNumberQuestionCardsPageState::messageRequested, this,
            [this](const QuestionCardsMessage &message) {
                if (message.kind == QuestionCardsMessage::Kind::success) {
                    m_success = message;
                    return;
                }
                AppMessageBar::of(this)->showError(message.text, message.duration);
            });
    connect(m_primaryButton, &QAbstractButton::clicked, this, &AddNumberQuestionCardsPage::goForward);
    connect(m_secondaryButton, &QAbstractButton::clicked, this, &AddNumberQuestionCardsPage::goBack);

    // The navigator asks this before letting the page go, which lets a leave during saving be
    // confirmed.
    Navigator::setLeaveHandler(this, [this] { return mayLeave(); });

    // Called once before any resize, so the buttons are in their layout from the start.
    arrangeButtons(m_buttons->width());
    render();
}

AddNumberQuestionCardsPage::~AddNumberQuestionCardsPage() = default;

QWidget *AddNumberQuestionCardsPage::buildUnitsStep()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *step = new QWidget;
    step->setObjectName(u"unitsStep"_s);
    auto *heading = stepHeading(AppIcon::book, u"اختر الوحدات"_s,
                                u"اختر وحدة واحدة أو أكثر من الوحدات التي تريد إنشاء البطاقات منها."_s, step);

    // Three columns from 760 wide, two from 500, one below; at 600 wide there are two.
    auto *grid = new AppColumnGrid([](int width) { return width >= 760 ? 3 : width >= 500 ? 2 : 1; }, 10, step);
    const QColor accents[] = {tokens.primary, tokens.success, blue, tokens.warning};
    QList<QWidget *> cards;
    const QStringList &units = QuestionCardRules::offeredUnits();
    for (int i = 0; i < units.size(); ++i) {
        const QString unit = units.at(i);
        auto *card = new AppSelectionCard(u"الوحدة "_s + unit, QString(), AppIcon::book);
        card->setObjectName(u"unit_"_s + unit);
        // The four colours repeat, so the fifth unit takes the first colour again.
        card->setAccentColor(accents[i % 4]);
        // The unit is captured by value, so each card toggles its own unit after the loop has
        // ended.
        connect(card, &QAbstractButton::clicked, this, [this, unit] { m_state.toggleUnit(unit); });
        // Kept in the same order as offeredUnits(), which render() relies on to match cards with
        // units.
        m_unitCards.append(card);
        cards.append(card);
    }
    grid->setWidgets(std::move(cards));

    // The band's text comes from render(), which keeps it in step with the selection.
    m_selectionBand = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.success, nullptr);
    m_selectionBand->setObjectName(u"selectionBand"_s);
    auto *band = tintedBox(m_selectionBand, tokens.success, step);

    auto *layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(grid);
    layout->addWidget(band);
    return step;
}

QWidget *AddNumberQuestionCardsPage::buildOrderStep()
{
    auto *step = new QWidget;
    step->setObjectName(u"orderStep"_s);
    auto *heading = stepHeading(AppIcon::tune, u"طريقة ترتيب الأسئلة"_s,
                                u"اختر كيف يتم ترتيب أسئلتك قبل تقسيمها إلى بطاقات مرقمة."_s, step);
    m_orderOptions = new QWidget(step);
    m_byUnitsCard = new AppSelectionCard(u"مرتبة حسب الوحدات"_s,
                                         u"تبدأ أسئلة الوحدة الأصغر ثم تنتقل للوحدة التالية قبل تقسيمها إلى بطاقات."_s,
                                         AppIcon::list, m_orderOptions);
    m_byUnitsCard->setObjectName(u"orderByUnits"_s);
    m_shuffledCard = new AppSelectionCard(u"مختلطة من جميع الوحدات"_s,
                                          u"يتم خلط الأسئلة من جميع الوحدات المختارة ثم تقسيمها إلى بطاقات."_s,
                                          AppIcon::shuffle, m_orderOptions);
    m_shuffledCard->setObjectName(u"orderShuffled"_s);
    m_shuffledCard->setAccentColor(blue);
    m_orderLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_orderOptions);
    m_orderLayout->setContentsMargins(0, 0, 0, 0);
    m_orderLayout->setSpacing(12);
    m_orderLayout->addWidget(m_byUnitsCard, 1);
    m_orderLayout->addWidget(m_shuffledCard, 1);
    // The filter watches these options' width, so the two cards can stand side by side when there
    // is room.
    m_orderOptions->installEventFilter(this);

    connect(m_byUnitsCard, &QAbstractButton::clicked, this, [this] { m_state.setShuffle(false); });
    connect(m_shuffledCard, &QAbstractButton::clicked, this, [this] { m_state.setShuffle(true); });

    auto *layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(m_orderOptions);
    return step;
}

QWidget *AddNumberQuestionCardsPage::buildSettingsStep()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *step = new QWidget;
    step->setObjectName(u"settingsStep"_s);
    auto *heading = stepHeading(AppIcon::settings, u"إعداد البطاقات"_s,
                                u"يعتمد الإنشاء الحالي على القاعدة المستقرة التي تم اختبارها سابقًا."_s, step);

    auto *ruleBody = new QWidget;
    // The badge and both texts are fixed; this step shows the rule and takes no input.
    auto *badge = createNumberBadge(u"12"_s, ruleBody);
    auto *ruleLine = createPlainLabel(chromeFont(this, AppTypeOffScale::lead, QFont::Bold), tokens.textPrimary,
                                      ruleBody);
    ruleLine->setText(u"12 سؤالًا كحد أقصى لكل بطاقة"_s);
    auto *ruleNote = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, ruleBody);
    ruleNote->setText(u"إذا كان لديك 24 سؤالًا فسيتم إنشاء بطاقتين، وإذا بقي عدد أقل من 12 فتوضع الأسئلة المتبقية في "
                      u"البطاقة الأخيرة."_s);
    auto *ruleTexts = new QVBoxLayout;
    ruleTexts->setSpacing(4);
    ruleTexts->addWidget(ruleLine);
    ruleTexts->addWidget(ruleNote);
    auto *ruleRow = new QHBoxLayout(ruleBody);
    ruleRow->setContentsMargins(0, 0, 0, 0);
    ruleRow->setSpacing(14);
    ruleRow->addWidget(badge, 0, Qt::AlignTop);
    ruleRow->addLayout(ruleTexts, 1);
    auto *rule = tintedBox(ruleBody, tokens.primary, step);

    auto *laterBody = new QWidget;
    auto *laterTitle = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textMuted, laterBody);
    laterTitle->setText(u"الوضع المتقدم: تحديد الأسئلة يدويًا"_s);
    auto *laterNote = createPlainLabel(chromeFont(this, AppType::note), tokens.textMuted, laterBody);
    laterNote->setText(u"سيضاف لاحقًا كما هو مخطط، بعد تثبيت تجربة الإنشاء التلقائي الحالية. لم يتم تفعيل هذه الميزة في "
                       u"هذه الدفعة."_s);
    auto *laterColumn = new QVBoxLayout(laterBody);
    laterColumn->setContentsMargins(0, 0, 0, 0);
    laterColumn->setSpacing(4);
    laterColumn->addWidget(laterTitle);
    laterColumn->addWidget(laterNote);
    auto *later = new AppSectionCard(laterBody, QMargins(16, 14, 16, 14), tokens.surfaceAlt, step);
    // Disabled, so the advanced mode can be seen but not used.
    later->setEnabled(false);

    auto *layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(rule);
    layout->addWidget(later);
    return step;
}

QWidget *AddNumberQuestionCardsPage::buildReviewStep()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *step = new QWidget;
    step->setObjectName(u"reviewStep"_s);
    auto *heading = stepHeading(AppIcon::checklist, u"مراجعة قبل الإنشاء"_s,
                                u"راجع اختياراتك. لن يتم إنشاء أي بطاقة قبل الضغط على زر الإنشاء."_s, step);
    // summaryRow hands back the value label through the pointer, and the label is named at once.
    // render() fills it.
    QWidget *units = summaryRow(AppIcon::book, u"الوحدات المختارة"_s, &m_reviewUnits, nullptr, step);
    m_reviewUnits->setObjectName(u"reviewUnits"_s);
    QWidget *order = summaryRow(AppIcon::list, u"طريقة الترتيب"_s, &m_reviewOrder, &m_reviewOrderIcon, step);
    m_reviewOrder->setObjectName(u"reviewOrder"_s);
    QLabel *perCard = nullptr;
    // This row's value never changes, so its label is kept only here.
    QWidget *size = summaryRow(AppIcon::quiz, u"عدد الأسئلة في البطاقة"_s, &perCard, nullptr, step);
    perCard->setText(u"12 سؤالًا كحد أقصى"_s);

    // No parent is given here; the label is placed in the step through the tinted box below.
    auto *note = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.success, nullptr);
    note->setText(u"سيتم احتساب عدد البطاقات تلقائيًا من الأسئلة المتاحة في الوحدات المختارة عند الإنشاء."_s);

    auto *layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(units);
    layout->addWidget(order);
    layout->addWidget(size);
    layout->addWidget(tintedBox(note, tokens.success, step));
    return step;
}

bool AddNumberQuestionCardsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes are handled, and every event still goes on to the base filter, so nothing is
    // swallowed.
    if (event->type() == QEvent::Resize) {
        if (watched == m_buttons)
            arrangeButtons(m_buttons->width());
        if (watched == m_orderOptions) {
            // The order cards stand side by side from 650 wide and stack below that.
            const auto direction = m_orderOptions->width() >= 650 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
            // The direction is set only when it changes, so a resize of the same kind does not lay
            // the cards out again.
            if (m_orderLayout->direction() != direction)
                m_orderLayout->setDirection(direction);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AddNumberQuestionCardsPage::arrangeButtons(int width)
{
    const bool stacked = width < stackedButtonsBelow;
    const auto direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // An empty layout is always filled; a filled layout in the wanted direction is left alone.
    if (m_buttonsLayout->count() > 0 && m_buttonsLayout->direction() == direction)
        return;
    // Deleting the layout items removes them and the old stretch from the layout; the buttons
    // themselves stay.
    while (m_buttonsLayout->count() > 0)
        delete m_buttonsLayout->takeAt(0);
    m_buttonsLayout->setDirection(direction);
    // LeftToRight follows the page's direction: the primary stands at the start, on the right.
    // 210 wide, or as wide as the busy label needs in the fonts that draw it, which it must show whole.
    const int primaryWidth = std::max(210, m_primaryButton->naturalWidth(savingLabel, true));
    // Stacked buttons have no fixed width; side by side, the primary takes at least 210 and the
    // secondary 150.
    m_primaryButton->setButtonWidth(stacked ? std::nullopt : std::optional<int>(primaryWidth));
    m_secondaryButton->setButtonWidth(stacked ? std::nullopt : std::optional<int>(150));
    m_buttonsLayout->addWidget(m_primaryButton);
    if (!stacked)
        m_buttonsLayout->addStretch(1);
    m_buttonsLayout->addWidget(m_secondaryButton);
}

// Redraws everything from the state on each change, so no widget holds a choice of its own.
void AddNumberQuestionCardsPage::render()
{
    const int step = int(m_state.step());
    const bool saving = m_state.isSaving();
    m_indicator->setCurrentStep(step);
    // The step cards are swapped only when the step changed; the fade runs only when a step was
    // already shown and the page is visible.
    if (step != m_shownStep) {
        if (m_shownStep >= 0 && isVisible())
            fadeOutStepShown();
        if (m_shownStep >= 0)
            m_steps.at(m_shownStep)->parentWidget()->hide();
        m_steps.at(step)->parentWidget()->show();
        m_shownStep = step;
        m_scroll->verticalScrollBar()->setValue(0); // a step is read from its top
    }

    const QStringList &units = QuestionCardRules::offeredUnits();
    // Card i belongs to the unit at i in offeredUnits(), the order in which the cards were built.
    for (int i = 0; i < m_unitCards.size(); ++i) {
        const bool selected = m_state.isSelected(units.at(i));
        m_unitCards.at(i)->setSelected(selected);
        m_unitCards.at(i)->setSubtitle(selected ? u"مضافة إلى الاختيار"_s : u"اضغط للاختيار"_s);
        // The cards, order options and secondary button are disabled while saving, so nothing can
        // change the request.
        m_unitCards.at(i)->setEnabled(!saving);
    }
    m_selectionBand->setText(m_state.selectionText());

    m_byUnitsCard->setSelected(!m_state.shuffle());
    m_shuffledCard->setSelected(m_state.shuffle());
    m_byUnitsCard->setEnabled(!saving);
    m_shuffledCard->setEnabled(!saving);

    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_reviewUnits->setText(m_state.reviewUnitsText());
    m_reviewOrder->setText(m_state.shuffle() ? u"مختلطة من جميع الوحدات"_s : u"مرتبة حسب الوحدات"_s);
    // The review's order icon follows the chosen order, drawn in the theme's primary colour at 22
    // by 22.
    m_reviewOrderIcon->setPixmap(
        makeAppIcon(m_state.shuffle() ? AppIcon::shuffle : AppIcon::list, tokens.primary).pixmap(22, 22));

    const bool review = m_state.step() == AddNumberQuestionCardsPageState::Step::review;
    // On the review step the primary button creates, shows the busy label while saving and takes
    // the warning colour. On other steps it moves to the next step.
    if (review) {
        m_primaryButton->setText(saving ? savingLabel : u"إنشاء البطاقات"_s);
        m_primaryButton->setAppIcon(AppIcon::check);
        m_primaryButton->setColor(tokens.warning);
    } else {
        m_primaryButton->setText(u"التالي"_s);
        m_primaryButton->setAppIcon(AppIcon::arrowLeft);
        m_primaryButton->setColor(std::nullopt);
    }
    m_primaryButton->setLoading(saving);
    // On the first step the secondary button cancels; elsewhere it goes back one step.
    const bool first = m_state.step() == AddNumberQuestionCardsPageState::Step::units;
    m_secondaryButton->setText(first ? u"إلغاء"_s : u"السابق"_s);
    m_secondaryButton->setAppIcon(first ? AppIcon::cancel : AppIcon::arrowRight);
    m_secondaryButton->setEnabled(!saving);
}

void AddNumberQuestionCardsPage::fadeOutStepShown()
{
    // Over the content rather than the step's place, which takes the next step's height.
    QWidget *card = m_steps.at(m_shownStep)->parentWidget();
    // A picture of the old card fades over the content while the new card already stands in its
    // place.
    auto *picture = new FadingPicture(card->grab(), fadeMilliseconds, m_stepHolder->parentWidget());
    // The card's place in the holder is mapped to the content, so the picture covers the spot
    // where the old card was.
    picture->move(m_stepHolder->mapToParent(card->pos()));
}

void AddNumberQuestionCardsPage::goForward()
{
    // On review the press starts the creation without waiting for it; on other steps next() checks
    // the units and moves on.
    if (m_state.step() == AddNumberQuestionCardsPageState::Step::review)
        detach(this, create());
    else
        m_state.next();
}

void AddNumberQuestionCardsPage::goBack()
{
    // previous() is true only on the first step, which means cancel: the page is popped without an
    // answer, and only if it is on top.
    if (!m_state.previous())
        return;
    if (Navigator *navigator = Navigator::of(this); navigator && navigator->currentPage() == this)
        navigator->pop();
}

QCoro::Task<bool> AddNumberQuestionCardsPage::mayLeave()
{
    if (m_askingToLeave)
        co_return false; // a second press while asking: the one question stands
    // When nothing is being made, the page leaves without asking.
    if (!m_state.isSaving())
        co_return true;
    const FlowGuard guard(this);
    m_askingToLeave = true;
    const bool leave = co_await m_dialogs.confirm(
        this, u"مغادرة قبل اكتمال الإنشاء؟"_s,
        u"يجري إنشاء البطاقات الآن. إذا غادرت يستمر الإنشاء، وتظهر رسالة عند انتهائه."_s, u"مغادرة"_s,
        u"البقاء"_s);
    // If the page was destroyed while the dialog was open, no member is touched and leaving is
    // refused.
    if (!guard.alive())
        co_return false;
    m_askingToLeave = false;
    co_return leave;
}

QCoro::Task<> AddNumberQuestionCardsPage::create()
{
    const FlowGuard guard(this);
    // Cleared so that a success kept from an earlier run is never shown for this one.
    m_success.reset();
    // Should the list that opened the wizard be gone as well when the cards land, the outcome is told on the page
    // shown then.
    m_state.setReportWhenNobodyListens(
        [navigator = QPointer<Navigator>(Navigator::of(this))](const QuestionCardsMessage &outcome) {
            QWidget *shown = navigator ? navigator->currentPage() : nullptr;
            if (!shown)
                return;
            if (outcome.kind == QuestionCardsMessage::Kind::success)
                AppMessageBar::of(shown)->showSuccess(outcome.text, outcome.duration);
            else
                AppMessageBar::of(shown)->showError(outcome.text, outcome.duration);
        });
    const bool made = co_await m_state.create();
    // On a failure the page stays open; its message was already shown through messageRequested.
    if (!guard.alive() || !made)
        co_return;
    // Copied before the pop, after which only locals are read.
    const std::optional<QuestionCardsMessage> success = m_success;
    Navigator *navigator = Navigator::of(this);
    if (!navigator || navigator->currentPage() != this) {
        // The teacher went back while it saved: the list below says so and shows the cards.
        if (success)
            m_state.creations().reportCreationAfterLeaving(*success);
        co_return;
    }
    navigator->pop(true); // this page goes; the message belongs to the list below
    if (QWidget *below = navigator->currentPage(); below && success)
        AppMessageBar::of(below)->showSuccess(success->text, success->duration);
}

/*
 * Shows the sequential card game as three cards built once: start, question and result, under a
 * summary bar. The controller owns all state. Every changed() it emits calls refresh(), which
 * rereads the round, fills the pills and makes exactly one card visible. The question's own texts
 * and options are rewritten only when a new question appears, while timer, toggles and judge
 * buttons are updated on every refresh. The navigator's leave handler asks for confirmation while
 * a round is running.
 */
#include "features/games/presentation/cards/card_sequential_game_page.h"

#include "features/games/domain/cards/card_game_layout.h"
#include "features/games/domain/cards/card_game_texts.h"
#include "features/games/presentation/cards/card_game_widgets.h"
#include "features/games/presentation/shared/setup_widgets.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CardSequentialGamePage::CardSequentialGamePage(CardGameSettings settings, QList<Question> questions,
                                               CardGamePlayDependencies dependencies, QWidget *parent)
    : AppPageShell(u"لعبة البطاقات - اللعب المتتابع"_s, {}, nullptr, AppIcon::swapArrows, contentWidth, true, parent)
    , m_dialogs(dependencies.dialogs)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(u"cardSequentialGamePage"_s);
    // The controller must exist before the cards are built, because the build methods connect
    // their buttons to it. Parenting it to the page ties its lifetime, and so its timer, to the
    // page.
    m_controller = new CardSequentialGameController(std::move(settings), std::move(questions), std::move(dependencies),
                                                    this);

    // The pills are listed in the same order as the SummaryPill enum, because refresh() addresses
    // them by those enum values.
    m_summary = new CardGameSummaryBar({{AppIcon::bolt, u"progressPill"_s},
                                        {AppIcon::timer, u"timePill"_s},
                                        {AppIcon::check, u"correctPill"_s},
                                        {AppIcon::cancel, u"wrongPill"_s}},
                                       std::nullopt);
    connect(m_summary, &CardGameSummaryBar::wideLayoutToggled, m_controller,
            &CardSequentialGameController::toggleWideLayout);

    // Each build method also stores the widgets that refresh() later writes into.
    m_startCard = buildStartCard();
    m_questionCard = buildQuestionCard();
    m_resultCard = buildResultCard();

    auto *content = new QWidget;
    content->setLayoutDirection(Qt::RightToLeft);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(16);
    column->addWidget(m_summary);
    // One of the three shows at a time: the start, the running round or its result.
    column->addWidget(m_startCard);
    column->addWidget(m_questionCard);
    column->addWidget(m_resultCard);
    column->addStretch(1);
    // Horizontal scrolling is turned off so that the content follows the width the shell sets,
    // narrow or wide.
    auto *scroll = new AppScrollArea;
    scroll->setObjectName(u"gameScroll"_s);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    setChild(scroll);

    connect(m_controller, &CardSequentialGameController::changed, this, &CardSequentialGamePage::refresh);
    // The handler can return false either while the confirmation is open or when the teacher
    // chooses to stay.
    Navigator::setLeaveHandler(this, [this] { return mayLeave(); });
    // This first refresh runs before any round has started, so it shows the start card with the
    // question count and duration.
    refresh();
}

CardSequentialGamePage::~CardSequentialGamePage() = default;

// Returns true straight away when no round is running, so there is nothing to lose. A finished
// round therefore leaves without a question.
QCoro::Task<bool> CardSequentialGamePage::mayLeave()
{
    if (m_askingToLeave)
        co_return false; // a second press while asking: the one question stands
    if (!m_controller->round().isRunning())
        co_return true;
    // The page may be destroyed while the dialog is open. The guard lets the coroutine tell
    // whether it can still touch members after the await.
    const FlowGuard guard(this);
    m_askingToLeave = true;
    const bool leave = co_await m_dialogs.confirm(
        this, u"مغادرة الجولة؟"_s, u"الجولة لم تنتهِ بعد. إذا غادرت الآن تنتهي الجولة دون احتساب نتيجتها."_s,
        u"مغادرة الجولة"_s, u"متابعة الجولة"_s);
    // When the page is gone, nothing is reset and the answer is false, because members of a
    // destroyed page must not be written.
    if (!guard.alive())
        co_return false;
    // The flag is cleared only after the answer arrives, so a repeated press during the dialog
    // hits the early return above.
    m_askingToLeave = false;
    co_return leave;
}

QWidget *CardSequentialGamePage::buildStartCard()
{
    // The colours are taken from the palette once, when the card is built. refresh() does not
    // recolour these labels.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *icon = new QLabel;
    icon->setPixmap(makeAppIcon(AppIcon::timer, tokens.primary).pixmap(40, 40));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel *title = cardGameLabel(this, u"جاهز للجولة المتتابعة؟"_s, AppType::heading, QFont::Black,
                                  tokens.textPrimary);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    // The text stays empty here. refresh() fills it with the question count and the round time
    // each time the start card shows.
    m_startLine = cardGameLabel(this, {}, AppType::label, QFont::Normal, tokens.textSecondary);
    m_startLine->setObjectName(u"startLine"_s);
    m_startLine->setAlignment(Qt::AlignCenter);
    column->addWidget(m_startLine);
    m_startButton = new AppPrimaryButton(u"ابدأ الجولة"_s, AppIcon::play);
    m_startButton->setObjectName(u"startRound"_s);
    m_startButton->setButtonWidth(220);
    ignoreDoubleClicks(m_startButton); // a double-click on "new round" must not start the round it shows
    // Clicks go straight to the controller. The page learns of the start only through the
    // changed() that follows.
    connect(m_startButton, &QAbstractButton::clicked, m_controller, &CardSequentialGameController::startRound);
    column->addSpacing(6);
    column->addWidget(m_startButton, 0, Qt::AlignHCenter);
    auto *card = new AppSectionCard(content, QMargins(24, 28, 24, 28), tokens.primarySubtle);
    card->setObjectName(u"startCard"_s);
    return card;
}

QWidget *CardSequentialGamePage::buildQuestionCard()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    // Shows the one-based position of the question, written by refresh().
    m_positionBadge = cardGameLabel(this, {}, AppType::title, QFont::Black, tokens.primary);
    m_positionBadge->setObjectName(u"positionBadge"_s);
    m_positionBadge->setAlignment(Qt::AlignCenter);
    m_positionBadge->setWordWrap(false);
    m_positionBadge->setFixedSize(40, 40);
    // The palette's Window role gives the badge its soft background, and that role only paints
    // because auto-fill is on.
    m_positionBadge->setAutoFillBackground(true);
    QPalette badgePalette = m_positionBadge->palette();
    badgePalette.setColor(QPalette::Window, tokens.primarySoft);
    m_positionBadge->setPalette(badgePalette);
    header->addWidget(m_positionBadge);
    QLabel *label = cardGameLabel(this, u"سؤال متتابع"_s, AppType::label, QFont::Bold, tokens.textSecondary);
    label->setWordWrap(false);
    header->addWidget(label);
    header->addStretch(1);
    // The chip's text and colours are set on every refresh, because the seconds change with each
    // tick.
    m_timerChip = createCardChip(AppIcon::timer, {});
    m_timerChip->setObjectName(u"timerChip"_s);
    header->addWidget(m_timerChip);
    column->addLayout(header);

    m_category = cardGameLabel(this, {}, AppType::body, QFont::DemiBold, tokens.textSecondary);
    m_category->setObjectName(u"category"_s);
    column->addWidget(m_category);
    m_questionText = cardGameLabel(this, {}, AppTypeOffScale::cardText, QFont::Black, tokens.textPrimary);
    m_questionText->setObjectName(u"questionText"_s);
    m_questionText->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    column->addWidget(m_questionText);

    m_optionsButton = new AppSecondaryButton({}, AppIcon::eyeOpen);
    m_optionsButton->setObjectName(u"toggleOptions"_s);
    connect(m_optionsButton, &QAbstractButton::clicked, m_controller, &CardSequentialGameController::toggleOptions);
    column->addWidget(m_optionsButton, 0, Qt::AlignLeading);
    // A chosen option goes to selectOption(), which judges the option against the current
    // question.
    m_options = new CardOptionsPanel(CardGameLayout::sequentialOptions);
    m_options->setObjectName(u"options"_s);
    connect(m_options, &CardOptionsPanel::chosen, m_controller, &CardSequentialGameController::selectOption);
    column->addWidget(m_options);

    m_answerButton = new AppSecondaryButton({}, AppIcon::help);
    m_answerButton->setObjectName(u"toggleAnswer"_s);
    connect(m_answerButton, &QAbstractButton::clicked, m_controller, &CardSequentialGameController::toggleAnswer);
    column->addWidget(m_answerButton, 0, Qt::AlignLeading);
    // The note uses the "right" colour, with a lightly tinted white fill and a semi-transparent
    // border.
    m_answerBox = new NoteBox(AppIcon::checkCircle, {}, CardGameColors::right,
                              blendOver(CardGameColors::right, 0.1, Qt::white), withAlpha(CardGameColors::right, 0.35));
    m_answerBox->setObjectName(u"answerBox"_s);
    column->addWidget(m_answerBox);

    m_judge = new CardJudgeButtons;
    m_judge->setObjectName(u"judgeButtons"_s);
    // The buttons pass their outcome straight to judge(). refresh() hides them while the options
    // are shown.
    connect(m_judge, &CardJudgeButtons::judged, m_controller, &CardSequentialGameController::judge);
    column->addWidget(m_judge);

    auto *card = new AppSectionCard(content, QMargins(24, 22, 24, 22));
    card->setObjectName(u"questionCard"_s);
    return card;
}

QWidget *CardSequentialGamePage::buildResultCard()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_resultIcon = new QLabel;
    column->addWidget(m_resultIcon, 0, Qt::AlignHCenter);
    m_resultTitle = cardGameLabel(this, {}, AppType::heading, QFont::Black, tokens.textPrimary);
    m_resultTitle->setObjectName(u"resultTitle"_s);
    m_resultTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(m_resultTitle);
    m_resultLine = cardGameLabel(this, {}, AppType::label, QFont::DemiBold, tokens.textPrimary);
    m_resultLine->setObjectName(u"resultLine"_s);
    m_resultLine->setAlignment(Qt::AlignCenter);
    column->addWidget(m_resultLine);
    // The button calls restart(), which draws a new round and shows the start card again, so the
    // clock starts only after the start button is pressed once more.
    auto *again = new AppPrimaryButton(u"جولة جديدة بترتيب مختلف"_s, AppIcon::shuffle);
    again->setObjectName(u"newRound"_s);
    ignoreDoubleClicks(again);
    connect(again, &QAbstractButton::clicked, m_controller, &CardSequentialGameController::restart);
    column->addSpacing(6);
    column->addWidget(again, 0, Qt::AlignHCenter);
    auto *card = new AppSectionCard(content, QMargins(24, 28, 24, 28),
                                    blendOver(CardGameColors::right, 0.08, Qt::white));
    card->setObjectName(u"resultCard"_s);
    return card;
}

void CardSequentialGamePage::showStage(QWidget *stage)
{
    // Passing a widget that is not one of the three cards would hide all of them.
    for (QWidget *card : {m_startCard, m_questionCard, m_resultCard})
        card->setVisible(card == stage);
}

// Called once from the constructor and again on every changed(). It must cope with any state of
// the round: not started, running or finished.
void CardSequentialGamePage::refresh()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const CardSequentialRound &round = m_controller->round();
    const CardGameSettings &settings = round.settings();

    // The subtitle and all four pills are written before the stage branches, so they stay current
    // on every card.
    setSubtitle(CardGameTexts::sequentialSubtitle(round.isStarted(), round.isFinished()));
    // currentIndex() is zero-based. For example, the first of 10 questions is passed as 1 out of
    // 10.
    m_summary->pill(progressPill)->setText(
        CardGameTexts::sequentialProgressPill(round.isRunning(), round.currentIndex() + 1, round.questionCount()));
    m_summary->pill(timePill)->setText(
        CardGameTexts::sequentialTimePill(round.isStarted(), round.secondsLeft(), settings.sequentialRoundTimeSeconds));
    m_summary->pill(correctPill)->setText(CardGameTexts::correctPill(round.correctCount()));
    m_summary->pill(wrongPill)->setText(CardGameTexts::wrongPill(round.wrongCount()));

    const bool wide = m_controller->isWideLayout();
    m_summary->showWide(wide);
    // The wide view widens the content from 1180 to 1560 and hides the feature rail. The summary
    // bar shows its own wide state as well.
    setMaxContentWidth(wide ? wideContentWidth : contentWidth);
    setShowFeatureRail(!wide);

    // A finished round always shows the result card, whether it ended by time or by judging every
    // question.
    if (round.isFinished()) {
        const bool timedOut = round.isTimedOut();
        m_resultIcon->setPixmap(makeAppIcon(timedOut ? AppIcon::timerOff : AppIcon::sparkles,
                                            timedOut ? CardGameColors::amber : CardGameColors::right)
                                    .pixmap(44, 44));
        m_resultTitle->setText(CardGameTexts::sequentialResultTitle(timedOut));
        m_resultLine->setText(CardGameTexts::sequentialResultLine(round.answeredCount(), round.questionCount(),
                                                                  round.correctCount(), round.wrongCount()));
        showStage(m_resultCard);
        // Clearing this forces the next running question to be redrawn in full, even when its
        // index equals the one shown before.
        m_shownRunning = false;
        return;
    }
    const Question *question = round.currentQuestion();
    // This covers a round that has not started, and a running round with no current question.
    if (!round.isRunning() || !question) {
        m_startLine->setText(
            CardGameTexts::sequentialStartLine(round.questionCount(), settings.sequentialRoundTimeSeconds));
        // With no questions the start button stays disabled, so startRound() cannot be reached
        // from this card.
        m_startButton->setEnabled(round.questionCount() > 0);
        showStage(m_startCard);
        m_shownRunning = false;
        return;
    }

    // The question's own texts and options change only with the question.
    if (!m_shownRunning || m_shownIndex != round.currentIndex()) {
        m_shownRunning = true;
        m_shownIndex = round.currentIndex();
        m_positionBadge->setText(QString::number(round.currentIndex() + 1));
        // The trimmed copy only decides whether the line is shown. The label shows the category as
        // stored, so a blank category hides the line.
        const QString category = question->sourceCategory.trimmed();
        m_category->setText(u"المجال: "_s + question->sourceCategory);
        m_category->setVisible(!category.isEmpty());
        setReadingText(m_questionText, question->text);
        // options() returns an empty list when the question has no options, which keeps the panel
        // hidden further below.
        m_options->setOptions(m_controller->options());
        m_answerBox->label()->setText(u"الإجابة الصحيحة: "_s + isolatedLines(m_controller->correctAnswer()));
    }
    // Rewritten on every tick, with the seconds left followed by a short unit mark.
    m_timerChip->setText(QString::number(round.secondsLeft()) + u" ث"_s);
    m_timerChip->setColors(tokens.primarySubtle, AppTint(), tokens.primary);
    m_optionsButton->setVisible(round.questionHasOptions());
    m_optionsButton->setText(round.showOptions() ? u"إخفاء خيارات الإجابة"_s : u"إظهار خيارات الإجابة"_s);
    m_optionsButton->setAppIcon(round.showOptions() ? AppIcon::eyeOff : AppIcon::eyeOpen);
    // Hidden even while showing is switched on, when the question has no option texts to show.
    m_options->setVisible(round.showOptions() && !m_options->options().isEmpty());
    m_answerButton->setText(round.answerVisible() ? u"إخفاء الإجابة"_s : u"إظهار الإجابة"_s);
    m_answerButton->setAppIcon(round.answerVisible() ? AppIcon::eyeOff : AppIcon::help);
    m_answerBox->setVisible(round.answerVisible());
    // While the options show, the teacher judges by tapping an option, so the judge buttons are
    // hidden.
    m_judge->setVisible(m_controller->judgeButtonsVisible());
    showStage(m_questionCard);
}

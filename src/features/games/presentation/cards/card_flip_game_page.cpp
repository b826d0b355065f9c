/*
 * Builds the flip-grid game page around a CardFlipGameController, which owns the deck and the
 * rules, while the page only shows them. Every changed() from the controller runs refresh(), which
 * rebuilds the tiles only when the batch number moves and otherwise restyles the existing tiles,
 * the summary pills and the batch-complete card. A tile click starts the controller's openCard,
 * which calls back into reveal() to show a CardRevealDialog and wait for its answer. The "more
 * cards" button on the batch-complete card asks the controller for the next batch, and that again
 * reaches the page as changed().
 */
#include "features/games/presentation/cards/card_flip_game_page.h"

#include "features/games/domain/cards/card_game_layout.h"
#include "features/games/domain/cards/card_game_texts.h"
#include "features/games/presentation/cards/card_flip_tile.h"
#include "features/games/presentation/cards/card_game_widgets.h"
#include "features/games/presentation/cards/card_reveal_dialog.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_dialogs.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// m_clock is bound in the initializer list, which runs before the body moves dependencies into the
// controller, so the clock reference is read while the struct is still whole.
CardFlipGamePage::CardFlipGamePage(CardGameSettings settings, QList<Question> questions,
                                   CardGamePlayDependencies dependencies, QWidget *parent)
    : AppPageShell(u"لعبة البطاقات - اللعب الفردي"_s, u"افتح بطاقة؛ يبدأ وقتها تلقائيًا، ثم تُغلق بعلامة صح أو خطأ."_s,
                   nullptr, AppIcon::stackedCards, contentWidth, true, parent)
    , m_clock(dependencies.clock)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(u"cardFlipGamePage"_s);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // The reveal callback captures the page; the controller is the page's child, so Qt deletes it
    // with the page.
    m_controller = new CardFlipGameController(
        std::move(settings), std::move(questions), std::move(dependencies),
        [this](CardRevealRequest request) { return reveal(std::move(request)); }, this);

    m_summary = new CardGameSummaryBar({{AppIcon::list, u"batchPill"_s},
                                        {AppIcon::stackedCards, u"cardsPill"_s},
                                        {AppIcon::timer, u"timePill"_s},
                                        {AppIcon::doubleCheck, u"judgedPill"_s}},
                                       tokens.primarySubtle);
    // The toggle changes only the controller's flag; the page sees it through changed() and
    // refresh(), not here.
    connect(m_summary, &CardGameSummaryBar::wideLayoutToggled, m_controller,
            &CardFlipGameController::toggleWideLayout);

    // The grid.
    m_grid = new QWidget;
    m_grid->setObjectName(u"cardGrid"_s);
    m_grid->setLayoutDirection(Qt::RightToLeft);
    // The column count is asked again at every arrange from the grid's current width, and every
    // row has the fixed card height.
    m_gridLayout = new CardColumnsLayout([](int width) { return CardGameLayout::gridColumns(width); },
                                         CardGameLayout::cardGap, CardGameLayout::cardHeight, m_grid);

    // The batch-complete card.
    auto *batchContent = new QWidget;
    auto *batchRow = new QHBoxLayout(batchContent);
    batchRow->setContentsMargins(0, 0, 0, 0);
    batchRow->setSpacing(14);
    auto *celebration = new QLabel;
    celebration->setPixmap(makeAppIcon(AppIcon::sparkles, CardGameColors::right).pixmap(34, 34));
    batchRow->addWidget(celebration, 0, Qt::AlignTop);
    auto *batchTexts = new QVBoxLayout;
    batchTexts->setSpacing(6);
    m_batchTitle = cardGameLabel(this, {}, AppType::title, QFont::Black, CardGameColors::right);
    m_batchTitle->setObjectName(u"batchTitle"_s);
    m_batchLine = cardGameLabel(this, {}, AppType::body, QFont::Normal, tokens.textPrimary);
    m_batchLine->setObjectName(u"batchLine"_s);
    m_moreButton = new AppPrimaryButton(u"طلب بطاقات إضافية"_s, AppIcon::add);
    m_moreButton->setObjectName(u"moreCards"_s);
    // The second press of a double-click would otherwise be a second click and could deal a batch
    // past the one just requested.
    ignoreDoubleClicks(m_moreButton);
    connect(m_moreButton, &QAbstractButton::clicked, m_controller, &CardFlipGameController::loadNextBatch);
    batchTexts->addWidget(m_batchTitle);
    batchTexts->addWidget(m_batchLine);
    batchTexts->addWidget(m_moreButton, 0, Qt::AlignLeading);
    batchRow->addLayout(batchTexts, 1);
    m_batchCard = new AppSectionCard(batchContent, QMargins(20, 18, 20, 18),
                                     blendOver(CardGameColors::right, 0.08, Qt::white));
    m_batchCard->setObjectName(u"batchCompleteCard"_s);

    auto *content = new QWidget;
    content->setLayoutDirection(Qt::RightToLeft);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(16);
    column->addWidget(m_summary);
    column->addWidget(m_grid);
    column->addWidget(m_batchCard);
    column->addStretch(1);
    auto *scroll = new AppScrollArea;
    scroll->setObjectName(u"gameScroll"_s);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    setChild(scroll);

    // The controller dealt its first batch in its own constructor, before this connection existed,
    // so the first refresh() is called by hand; m_shownBatch starting at -1 makes that call build
    // the tiles.
    connect(m_controller, &CardFlipGameController::changed, this, &CardFlipGamePage::refresh);
    refresh();
}

CardFlipGamePage::~CardFlipGamePage() = default;

CardRevealDialog *CardFlipGamePage::revealDialog() const
{
    return m_dialog.data();
}

int CardFlipGamePage::gridColumns() const
{
    return CardGameLayout::gridColumns(m_grid->width());
}

QCoro::Task<CardRevealAnswer> CardFlipGamePage::reveal(CardRevealRequest request)
{
    const FlowGuard guard(this);
    // A card reopened after closing unjudged carries its remaining seconds; a fresh card has none
    // and falls back to the full answer time, e.g. 30 from the settings, or 12 when it was closed
    // with 12 left.
    const int secondsAtOpen = request.secondsLeft.value_or(request.answerTimeSeconds);
    // The dialog is the page's child: leaving the page closes it, and its wait then ends. The controller opens one
    // card at a time, so m_dialog is this flow's dialog until the flow clears it.
    m_dialog = new CardRevealDialog(std::move(request), m_clock, this);
    m_dialog->followArea(child());
    const int result = co_await showDialog(m_dialog);
    // If the page went away during the wait, or the dialog was destroyed and the QPointer cleared,
    // the answer has no outcome and gives back the time the card opened with, so the card loses no
    // seconds.
    if (!guard.alive() || !m_dialog)
        co_return CardRevealAnswer{std::nullopt, secondsAtOpen};
    // Closed any way but by a judgement (its title bar's ✕ too), the card keeps the time it had left.
    CardRevealAnswer answer{std::nullopt, m_dialog->controller().secondsLeft()};
    // Only an accepted dialog yields an outcome; any other result keeps only the dialog's
    // remaining seconds.
    if (result == QDialog::Accepted)
        answer.outcome = m_dialog->outcome();
    m_dialog->deleteLater();
    // Clearing the pointer makes revealDialog() report no open card from here on.
    m_dialog.clear();
    co_return answer;
}

void CardFlipGamePage::rebuildTiles()
{
    // Every old tile is hidden at once so it leaves the grid immediately, while its deletion waits
    // for the event loop.
    while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
        if (QWidget *tile = item->widget()) {
            tile->hide();
            tile->deleteLater();
        }
        delete item;
    }
    m_tiles.clear();
    const CardFlipDeck &deck = m_controller->deck();
    for (int index = 0; index < deck.batch().size(); ++index) {
        // Tile numbers are one-based while indices are zero-based: index 0 shows "1".
        auto *tile = new CardFlipTile(index + 1, m_grid);
        ignoreDoubleClicks(tile); // the second press of a double-click on "more cards" would open a new card
        // detach runs openCard without waiting for it; the controller itself ignores clicks on
        // judged cards and while another card is open.
        connect(tile, &QAbstractButton::clicked, this, [this, index] { detach(this, m_controller->openCard(index)); });
        m_gridLayout->addWidget(tile);
        m_tiles.append(tile);
    }
    // The grid's height hint depends on the tile count, so the scroll area must learn of the new
    // count.
    m_grid->updateGeometry();
}

void CardFlipGamePage::refresh()
{
    const CardFlipDeck &deck = m_controller->deck();
    if (deck.batchNumber() != m_shownBatch) {
        m_shownBatch = deck.batchNumber();
        rebuildTiles();
    }
    // Each tile takes its card's outcome or none; setOutcome does nothing when the value is
    // unchanged, so a refresh restarts no animation.
    for (int index = 0; index < m_tiles.size(); ++index)
        m_tiles.at(index)->setOutcome(deck.outcome(index));

    m_summary->pill(batchPill)->setText(CardGameTexts::batchPill(deck.batchNumber()));
    m_summary->pill(cardsPill)->setText(CardGameTexts::batchCardsPill(int(deck.batch().size())));
    m_summary->pill(timePill)->setText(CardGameTexts::answerTimePill(m_controller->settings().answerTimeSeconds));
    m_summary->pill(judgedPill)->setText(
        CardGameTexts::judgedPill(deck.judgedInBatch(), deck.correctCount(), deck.wrongCount()));

    const bool wide = m_controller->isWideLayout();
    m_summary->showWide(wide);
    // Wide layout raises the content cap from 1180 to 1560 pixels and hides the feature rail to
    // make room.
    setMaxContentWidth(wide ? wideContentWidth : contentWidth);
    setShowFeatureRail(!wide);

    const bool complete = deck.isBatchComplete();
    m_batchCard->setVisible(complete);
    if (complete) {
        m_batchTitle->setText(CardGameTexts::batchCompleteTitle(deck.batchNumber()));
        m_batchLine->setText(CardGameTexts::batchCompleteLine(deck.remainingQuestions()));
        // When no questions remain, the button is hidden and the card only announces that the
        // batch is done.
        m_moreButton->setVisible(deck.remainingQuestions() > 0);
    }
}

/*
 * Lays out and animates the projector card from each incoming state. setState passes the state to
 * the status bar and board, decides whether the question card should show, lays out again, and
 * then opens, keeps or closes the golden reward overlay. The question fades through an opacity
 * effect that is enabled only during the fade, and the fade's finished handler hides the card and
 * gives its space back once a fade-out ends. resizeEvent derives one scale from the window size,
 * hands it to the bar and the question card, and relayout stacks the bar, the board and the
 * question.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_page.h"

#include "features/games/presentation/honeycomb/board/honeycomb_board_view.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_golden_reward_overlay.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_display.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_question_card.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_state.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_status_bar.h"
#include "shared/presentation/widgets/app_scale.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QStyle>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int sideMargin = 18;
constexpr int topMargin = 14;
constexpr int bottomMargin = 18;
constexpr int boardGap = 10;
constexpr int questionGap = 12;
constexpr int fadeMilliseconds = 220;
constexpr qreal cornerRadius = AppRadius::page;
// The card inside a 1366 × 768 window, less the window's margins.
constexpr qreal referenceWidth = 1366 - 28;
constexpr qreal referenceHeight = 768 - 28;
// Caps the scale. resizeEvent also clamps it below at 1, so a small window never shrinks the
// sizes.
constexpr qreal largestScale = 2.0;

int scaledToPage(int size, qreal scale)
{
    return int(std::lround(size * scale));
}

} // namespace

HoneycombProjectorPage::HoneycombProjectorPage(QWidget *parent)
    : QWidget(parent)
    , m_statusBar(new HoneycombProjectorStatusBar(this))
    , m_board(new HoneycombBoardView(this))
    , m_question(new HoneycombProjectorQuestionCard(this))
    , m_questionOpacity(new QGraphicsOpacityEffect(m_question))
    , m_questionFade(new QVariantAnimation(this))
{
    m_question->setObjectName(u"questionCard"_s);
    m_question->hide();
    // The effect starts disabled at opacity 0, so the first fade-in of the hidden card begins from
    // transparent.
    m_questionOpacity->setOpacity(0);
    m_questionOpacity->setEnabled(false);
    m_question->setGraphicsEffect(m_questionOpacity);

    m_questionFade->setObjectName(u"questionFade"_s);
    m_questionFade->setDuration(fadeMilliseconds);
    m_questionFade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_questionFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_questionOpacity->setOpacity(value.toReal()); });
    connect(m_questionFade, &QVariantAnimation::finished, this, [this] {
        // Drawn through the effect only while it fades: text stays crisp once it stands.
        m_questionOpacity->setEnabled(false);
        // A fade-out hides the card only here, after it has visibly faded. The relayout then
        // returns the space to the board, and a finished fade-in leaves the card shown.
        if (!m_questionWanted) {
            m_question->hide();
            relayout();
        }
    });
}

HoneycombProjectorPage::~HoneycombProjectorPage() = default;

void HoneycombProjectorPage::setState(const HoneycombProjectorState &state)
{
    // The bar and the board take every state. Only the question card and the overlay compare it
    // with what they already show.
    m_statusBar->setState(state);
    m_board->setInputs(HoneycombBoardInputs{
        state.board,
        state.selectedCellIndex,
        state.owners,
        state.highlightedPath,
        state.revealedGoldenCellIndexes,
        state.revealedNumberCellIndexes,
        state.disabledCellIndexes,
        state.shieldedCellIndexes,
        state.goldenTargetCellIndexes,
        state.shieldPulseCellIndex,
        state.shieldBreakCellIndex,
        state.goldenTransitCellIndex,
    });

    const bool questionShown = HoneycombProjectorDisplay::showsQuestion(state);
    // A card on its way out keeps the question it showed.
    if (questionShown)
        m_question->setState(state);
    showQuestion(questionShown);
    // Runs even when the visibility did not change, because a new question can change the card's
    // heightForWidth.
    relayout();

    std::optional<GoldenKey> golden;
    if (HoneycombProjectorDisplay::showsGoldenReward(state)) {
        // The key holds every argument the overlay is built from, so a change in any of them
        // replaces the overlay.
        golden = GoldenKey(*state.activeTeam, state.goldenCanRemoveOpponent, state.goldenCanShieldOwnCell,
                           state.playMode == HoneycombPlayMode::fastest);
    }
    showGoldenReward(golden);
}

void HoneycombProjectorPage::showQuestion(bool shown)
{
    if (shown == m_questionWanted)
        return;
    m_questionWanted = shown;
    // A visible card, which includes one still fading out, resumes from its current opacity, so a
    // half-finished fade reverses without a jump. If it is shown again at 0.3 during a fade-out,
    // it runs from 0.3 to 1 over the full 220 ms. A hidden card starts from 0.
    const qreal from = m_question->isVisibleTo(this) ? m_questionOpacity->opacity() : 0.0;
    m_questionFade->stop();
    m_questionOpacity->setOpacity(from);
    m_questionOpacity->setEnabled(true);
    if (shown)
        m_question->show();
    m_questionFade->setStartValue(from);
    m_questionFade->setEndValue(shown ? 1.0 : 0.0);
    m_questionFade->start();
}

void HoneycombProjectorPage::showGoldenReward(std::optional<GoldenKey> key)
{
    // Every state during the chooser repeats it: only a different chooser starts its turn again.
    if (key == m_goldenKey && bool(m_golden) == key.has_value())
        return;
    if (m_golden)
        m_golden->deleteLater();
    m_golden.clear();
    m_goldenKey = key;
    if (!key)
        return;
    const auto [team, canRemoveOpponent, canShieldOwnCell, fastestMode] = *key;
    // A child of the page, raised above its siblings so it covers the bar, board and question.
    m_golden = new HoneycombGoldenRewardOverlay(team, canRemoveOpponent, canShieldOwnCell, fastestMode, {}, this);
    m_golden->setObjectName(u"goldenReward"_s);
    m_golden->show();
    m_golden->raise();
}

void HoneycombProjectorPage::relayout()
{
    const qreal s = m_scale;
    const QRect inner = rect().adjusted(scaledToPage(sideMargin, s), scaledToPage(topMargin, s), -scaledToPage(sideMargin, s),
                                        -scaledToPage(bottomMargin, s));
    const int statusHeight = m_statusBar->sizeHint().height();
    m_statusBar->setGeometry(inner.x(), inner.y(), inner.width(), statusHeight);

    // The board gets what is left. With a 40-pixel bar and a 200-pixel question: boardBottom is
    // 722 − (12 + 200) = 510, the question sits at y 522, boardTop is 14 + 40 + 10 = 64, and the
    // board is 446 high.
    int boardBottom = inner.bottom() + 1;
    if (m_question->isVisibleTo(this)) {
        const int questionHeight = m_question->heightForWidth(inner.width());
        boardBottom -= scaledToPage(questionGap, s) + questionHeight;
        m_question->setGeometry(inner.x(), boardBottom + scaledToPage(questionGap, s), inner.width(), questionHeight);
    }
    const int boardTop = inner.y() + statusHeight + scaledToPage(boardGap, s);
    // max(0, …) stops the board height going negative when the question takes more than the space
    // below the bar.
    m_board->setGeometry(inner.x(), boardTop, inner.width(), std::max(0, boardBottom - boardTop));
}

void HoneycombProjectorPage::resizeEvent(QResizeEvent *)
{
    // The smaller of the two ratios decides. A 2032 × 1110 page gives min(1.52, 1.5) = 1.5, and a
    // page smaller than the reference stays at 1.
    const qreal scale = std::clamp(std::min(width() / referenceWidth, height() / referenceHeight), 1.0, largestScale);
    if (!qFuzzyCompare(scale, m_scale)) {
        m_scale = scale;
        // Only the bar and the question card receive the scale. The board grows through its larger
        // geometry alone.
        m_statusBar->setScale(scale);
        m_question->setScale(scale);
    }
    relayout();
}

void HoneycombProjectorPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(HoneycombProjectorDisplay::cardBorder, 1.0));
    painter.setBrush(Qt::white);
    // The half-pixel inset keeps the 1-pixel border inside the widget. The corner radius grows
    // with the scale.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius * m_scale,
                            cornerRadius * m_scale);
}

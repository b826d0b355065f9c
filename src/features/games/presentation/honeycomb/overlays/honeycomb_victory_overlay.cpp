/*
 * Builds the card shown when a path is completed and animates the field behind it. The constructor
 * takes all wording from HoneycombVictoryTexts::of, stacks a hexagon mark, three titles, a strip
 * of path marks, a round and score box and the continue button on the card, and prepares an
 * endlessly looping pulse. Each pulse value sets m_pulse, scales the card frame between 0.985 and
 * 1.0 and repaints, so paintBehindCard draws four rings from ringRect at the current pulse. The
 * pulse starts on show and stops on a hide made by the program, and a palette change recolours the
 * theme-bound parts when the single player won.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_victory_overlay.h"

#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/honeycomb_flat_hexagon.h"
#include "features/games/presentation/honeycomb/honeycomb_team_colors.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_card.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_overlay_label.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_surface.h"
#include "theme/app_theme_tokens.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxCardWidth = 650;
const QEasingCurve pulseCurve(QEasingCurve::InOutCubic);

// The colour is taken by value, so the caller's colour keeps its alpha. The clamp keeps any alpha
// in range: 1.3 gives an opaque colour, -0.2 a fully clear one.
QColor faded(QColor color, qreal alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// The single player has no team colour, so it takes the primary token of the given palette; this
// is why changeEvent recolours only for the individual winner.
QColor colorOf(HoneycombCellOwner winner, const QPalette &palette)
{
    return winner == HoneycombCellOwner::individual ? AppThemeTokens::fromPalette(palette).primary
                                                    : HoneycombTeamColors::of(winner);
}

// The flat hexagon in the winner colour with a white route on it.
class VictoryHexMark : public QWidget
{
public:
    VictoryHexMark(HoneycombCellOwner winner, QWidget *parent)
        : QWidget(parent)
        , m_winner(winner)
    {
        // The hexagon is painted 2 px inside this, in a 108 by 68 box, so the route glyph is 68 ×
        // 0.56 = 38.08 px square, centred.
        setFixedSize(112, 72);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.fillPath(honeycombFlatHexagon(box), colorOf(m_winner, palette()));
        const qreal glyph = box.height() * 0.56;
        paintAppIcon(painter, QRectF(box.center().x() - glyph / 2, box.center().y() - glyph / 2, glyph, glyph),
                     AppIcon::route, Qt::white);
    }

private:
    HoneycombCellOwner m_winner;
};

// One small hexagon per path cell, up to nine, overlapping slightly, fading in from the first to the last.
class WinningPathStrip : public QWidget
{
public:
    static constexpr int markWidth = 34;
    static constexpr int markHeight = 24;
    static constexpr int overlap = 5;

    WinningPathStrip(HoneycombCellOwner winner, int shown, QWidget *parent)
        : QWidget(parent)
        , m_winner(winner)
        , m_shown(shown)
    {
        // Each mark after the first adds markWidth - overlap = 29 px, so 9 marks take 9 × 29 + 5 =
        // 266 px. With no marks the strip still reserves 34 px, and the loop in paintEvent paints
        // nothing.
        setFixedSize(std::max(shown, 1) * (markWidth - overlap) + overlap, markHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = colorOf(m_winner, palette());
        for (int i = 0; i < m_shown; ++i) {
            // Opacity rises evenly from 0.5 to 1.0: with 5 marks it is 0.5, 0.625, 0.75, 0.875,
            // 1.0. The max keeps the divisor at 1 for a single mark, which is painted at 0.5.
            const qreal opacity = 0.5 + 0.5 * i / std::max(1, m_shown - 1);
            // The first mark stands at the leading edge.
            const int slot = layoutDirection() == Qt::RightToLeft ? m_shown - 1 - i : i;
            // Marks step by 29 px, so each overlaps the next by 5 px; the 1 px inset keeps
            // antialiased edges inside the mark's rectangle.
            const QRectF mark(slot * (markWidth - overlap), 0, markWidth, markHeight);
            painter.fillPath(honeycombFlatHexagon(mark.adjusted(1, 1, -1, -1)), faded(color, opacity));
        }
    }

private:
    HoneycombCellOwner m_winner;
    int m_shown;
};

} // namespace

// m_texts is declared before m_button, so it is already filled when the initialiser builds the
// button with continueLabel.
HoneycombVictoryOverlay::HoneycombVictoryOverlay(HoneycombCellOwner winner, HoneycombWinningPath winningPath,
                                                 int roundNumber, int rounds, int teamOneRoundWins,
                                                 int teamTwoRoundWins, std::function<void()> onContinue,
                                                 QWidget *parent)
    : HoneycombModalOverlay(maxCardWidth, parent)
    , m_winner(winner)
    , m_texts(HoneycombVictoryTexts::of(winner, winningPath, roundNumber, rounds, teamOneRoundWins, teamTwoRoundWins))
    , m_onContinue(std::move(onContinue))
    , m_animation(new QVariantAnimation(this))
    // Onward points left on a right-to-left screen.
    , m_button(new HoneycombFilledButton(m_texts.continueLabel, AppIcon::arrowLeftShort, card()))
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QColor color = winnerColor();
    card()->setFrameScale(0.985);                       // the pulse at rest
    card()->setBorder(faded(color, 0.55), 2.0);
    card()->setGlow(color);

    auto *headline = makeOverlayLabel(m_texts.headline, AppType::display, QFont::Black, card());
    m_winnerTitle = makeOverlayLabel(m_texts.winnerTitle, AppType::heading, QFont::Black, card());
    QLabel *winnerTitle = m_winnerTitle;
    auto *axisTitle = makeOverlayLabel(m_texts.axisTitle, AppType::label, QFont::Normal, card());
    headline->setObjectName(u"headline"_s);
    winnerTitle->setObjectName(u"winnerTitle"_s);
    axisTitle->setObjectName(u"axisTitle"_s);
    setOverlayLabelColor(headline, tokens.textPrimary);
    setOverlayLabelColor(winnerTitle, color);
    setOverlayLabelColor(axisTitle, tokens.textSecondary);

    // At most maxPathMarks marks are drawn: a 12-cell path shows 9, while the accessible name from
    // pathLabel still counts all 12 cells.
    auto *strip = new WinningPathStrip(winner, std::min<int>(winningPath.cellIndexes.size(), maxPathMarks), card());
    strip->setObjectName(u"winningPathStrip"_s);
    strip->setAccessibleName(m_texts.pathLabel);

    auto *progressBox = new AppSurface(AppRadius::card, &AppThemeTokens::surfaceAlt, card());
    auto *progressRow = new QHBoxLayout(progressBox);
    progressRow->setContentsMargins(18, 12, 18, 12);
    progressRow->setSpacing(14);
    auto *progress = makeOverlayLabel(m_texts.roundProgress, AppType::label, QFont::DemiBold, progressBox);
    progress->setObjectName(u"roundProgress"_s);
    setOverlayLabelColor(progress, tokens.textPrimary);
    progressRow->addStretch(1);
    progressRow->addWidget(progress, 0, Qt::AlignVCenter);
    // The score is empty only for the single player, whose progress line then stands alone,
    // centred between the two stretches.
    if (!m_texts.score.isEmpty()) {
        auto *divider = new QWidget(progressBox);
        divider->setFixedSize(1, 20);
        divider->setAutoFillBackground(true);
        QPalette dividerPalette = divider->palette();
        dividerPalette.setColor(QPalette::Window, tokens.border);
        divider->setPalette(dividerPalette);
        auto *score = makeOverlayLabel(m_texts.score, AppType::label, QFont::Black, progressBox);
        score->setObjectName(u"score"_s);
        score->setWordWrap(false);
        setOverlayLabelColor(score, tokens.textPrimary);
        progressRow->addWidget(divider, 0, Qt::AlignVCenter);
        progressRow->addWidget(score, 0, Qt::AlignVCenter);
    }
    progressRow->addStretch(1);

    m_button->setFillColor(color);

    auto *layout = new QVBoxLayout(card());
    layout->setSpacing(10);
    layout->addWidget(new VictoryHexMark(winner, card()), 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(headline);
    layout->addWidget(winnerTitle);
    layout->addWidget(axisTitle);
    layout->addSpacing(4);
    layout->addWidget(strip, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(progressBox);
    layout->addSpacing(8);
    layout->addWidget(m_button);

    m_animation->setObjectName(u"pulse"_s);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // One loop lasts 2 × 1250 = 2500 ms, forward and back, and a loop count of -1 repeats it until
    // stop is called.
    m_animation->setDuration(2 * pulseMilliseconds);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // One loop runs forward then back, each way on the curve.
        const qreal phase = value.toReal();
        // The phase is folded into a triangle: 0 gives 0, 0.25 and 0.75 give 0.5, 0.5 gives 1, so
        // the frame scale goes 0.985, 0.9925, 1.0 and back. update() repaints the overlay so the
        // rings behind the card follow.
        m_pulse = pulseCurve.valueForProgress(phase < 0.5 ? 2 * phase : 2 - 2 * phase);
        card()->setFrameScale(0.985 + 0.015 * m_pulse);
        update();
    });
    connect(m_button, &QPushButton::clicked, this, [this] {
        // An empty handler makes the button do nothing.
        if (m_onContinue)
            m_onContinue();
    });
}

HoneycombVictoryOverlay::~HoneycombVictoryOverlay() = default;

QColor HoneycombVictoryOverlay::winnerColor() const
{
    return colorOf(m_winner, palette());
}

QRectF HoneycombVictoryOverlay::ringRect(int ring, qreal pulse, QPointF center)
{
    // s is half the ring's width and the height is 1.08 s: ring 0 at pulse 0 is 184 by 99.36 px,
    // ring 3 at pulse 1 has s = 92 + 204 + 14 = 310, so 620 by 334.8 px.
    const qreal s = 92 + 68 * ring + 14 * pulse;
    return QRectF(center.x() - s, center.y() - 0.54 * s, 2 * s, 1.08 * s);
}

void HoneycombVictoryOverlay::showEvent(QShowEvent *event)
{
    HoneycombModalOverlay::showEvent(event);
    // The check keeps a pulse that is still running from jumping back to its start, as after a
    // spontaneous hide that left it going.
    if (m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
}

void HoneycombVictoryOverlay::hideEvent(QHideEvent *event)
{
    // Spontaneous hides come from the window system, such as minimising; the pulse keeps running
    // then, and only hides made by the program stop it.
    if (!event->spontaneous())
        m_animation->stop();
    HoneycombModalOverlay::hideEvent(event);
}

void HoneycombVictoryOverlay::changeEvent(QEvent *event)
{
    // The single player's colour is the theme's.
    if (event->type() == QEvent::PaletteChange && m_winner == HoneycombCellOwner::individual) {
        setOverlayLabelColor(m_winnerTitle, winnerColor());
        m_button->setFillColor(winnerColor());
        card()->setGlow(winnerColor());
        card()->setBorder(faded(winnerColor(), 0.55), 2.0);
    }
    HoneycombModalOverlay::changeEvent(event);
}

void HoneycombVictoryOverlay::paintBehindCard(QPainter &painter)
{
    // The centre is mapped from the card into the overlay's coordinates, so the rings stay centred
    // on the card wherever it is placed.
    const QPointF center = card()->mapTo(this, card()->frameRect().center());
    const QColor color = winnerColor();
    for (int ring = 0; ring < 4; ++ring) {
        // Alphas are 0.15, 0.125, 0.1 and 0.075 for rings 0 to 3, so the outer rings are fainter.
        painter.strokePath(honeycombFlatHexagon(ringRect(ring, m_pulse, center)),
                           QPen(faded(color, 0.15 - 0.025 * ring), 2.0));
    }
}

#include "moc_honeycomb_victory_overlay.cpp"

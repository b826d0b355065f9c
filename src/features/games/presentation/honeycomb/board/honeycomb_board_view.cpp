/*
 * Hosts the board in a widget: it holds the inputs, the animation values, the theme colours and
 * one paint cache shared by every frame, and builds a new painter from them after each change,
 * repainting only when that painter differs from the last. Three animations run from 0 to 1 and
 * reach the painter through their easing curves; setInputs drops indexes that are off the board
 * and then starts or stops the animations to match. A left press and a release close to it form a
 * tap, which is mapped through the board's fit to a cell and handed to the tap handler.
 */
#include "features/games/presentation/honeycomb/board/honeycomb_board_view.h"

#include "features/games/presentation/honeycomb/board/honeycomb_board_paint_cache.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The pulse animation runs twice this long: once up, once down.
constexpr int pulseMilliseconds = 620;
constexpr int goldenTransitMilliseconds = 850;
constexpr int shieldBreakMilliseconds = 1600;

// The curves the board names, as Qt offers them: ease-in-out (quadratic), ease-in-out cubic, ease-out cubic.
const QEasingCurve pulseCurve(QEasingCurve::InOutQuad);
const QEasingCurve goldenTransitCurve(QEasingCurve::InOutCubic);
const QEasingCurve shieldBreakCurve(QEasingCurve::OutCubic);

// Parented to the widget, so the animation is deleted with it; it runs linearly, and the curves
// are applied in the handlers.
QVariantAnimation *makeAnimation(QObject *parent, const QString &name, int milliseconds)
{
    auto *animation = new QVariantAnimation(parent);
    animation->setObjectName(name);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(milliseconds);
    return animation;
}

} // namespace

// m_painter is built from the members before it, so they must be initialised first.
HoneycombBoardView::HoneycombBoardView(QWidget *parent)
    : QWidget(parent)
    , m_tokens(AppThemeTokens::fromPalette(palette()))
    , m_cache(std::make_shared<HoneycombBoardPaintCache>())
    , m_painter(m_inputs, m_progress, m_tokens, font(), m_cache)
    , m_selectionPulse(makeAnimation(this, u"selectionPulse"_s, 2 * pulseMilliseconds))
    , m_goldenTransit(makeAnimation(this, u"goldenTransit"_s, goldenTransitMilliseconds))
    , m_shieldBreak(makeAnimation(this, u"shieldBreak"_s, shieldBreakMilliseconds))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // One loop of the pulse runs 0 → 1 → 0, each way on its own curve.
    m_selectionPulse->setLoopCount(-1);

    connect(m_selectionPulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal phase = value.toReal();
        // Phase 0.1 folds to 0.2 and InOutQuad gives 0.08; phases 0.25 and 0.75 both fold to 0.5.
        m_progress.selectionPulse = pulseCurve.valueForProgress(phase < 0.5 ? 2 * phase : 2 - 2 * phase);
        refreshPainter();
    });
    connect(m_goldenTransit, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress.goldenTransit = goldenTransitCurve.valueForProgress(value.toReal());
        refreshPainter();
    });
    connect(m_shieldBreak, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress.shieldBreak = shieldBreakCurve.valueForProgress(value.toReal());
        refreshPainter();
    });
    // The name includes the board size and is rebuilt in setInputs whenever the size changes.
    setAccessibleName(u"لوحة خلية التحدي 0 في 0"_s);
}

HoneycombBoardView::~HoneycombBoardView() = default;

void HoneycombBoardView::setInputs(HoneycombBoardInputs inputs)
{
    // Indexes off the board become empty, so neither the painter nor the animations ever see them.
    inputs.selectedCellIndex = inputs.onBoard(inputs.selectedCellIndex);
    inputs.shieldPulseCellIndex = inputs.onBoard(inputs.shieldPulseCellIndex);
    inputs.shieldBreakCellIndex = inputs.onBoard(inputs.shieldBreakCellIndex);
    inputs.goldenTransitCellIndex = inputs.onBoard(inputs.goldenTransitCellIndex);

    const HoneycombBoardInputs previous = std::exchange(m_inputs, std::move(inputs));
    if (previous.board.size != m_inputs.board.size) {
        const QString size = QString::number(m_inputs.board.size);
        setAccessibleName(u"لوحة خلية التحدي "_s + size + u" في "_s + size);
        // sizeHint depends on the board size, so the layout must ask again.
        updateGeometry();
    }
    refreshAnimations(previous);
    refreshPainter();
}

void HoneycombBoardView::setOnCellTap(CellTapHandler onCellTap)
{
    m_onCellTap = std::move(onCellTap);
    m_pressPosition.reset();
    if (m_onCellTap)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void HoneycombBoardView::refreshAnimations(const HoneycombBoardInputs &previous)
{
    // Either a selected cell or a shield pulse keeps the pulse running.
    const bool wantsPulse = m_inputs.selectedCellIndex || m_inputs.shieldPulseCellIndex;
    if (!wantsPulse) {
        m_selectionPulse->stop();
        m_progress.selectionPulse = 0;
    } else if (m_selectionPulse->state() != QAbstractAnimation::Running) {
        // A change of the selected cell keeps a running pulse going rather than restarting it.
        m_selectionPulse->start();
    }

    // Transit and break restart only when their cell changes; the same index again keeps their
    // progress.
    if (previous.goldenTransitCellIndex != m_inputs.goldenTransitCellIndex)
        restartOrStop(m_goldenTransit, m_progress.goldenTransit, m_inputs.goldenTransitCellIndex);
    if (previous.shieldBreakCellIndex != m_inputs.shieldBreakCellIndex)
        restartOrStop(m_shieldBreak, m_progress.shieldBreak, m_inputs.shieldBreakCellIndex);
}

// Progress is zeroed even before a restart, so the first new frame starts from 0, not from the
// last value.
void HoneycombBoardView::restartOrStop(QVariantAnimation *animation, qreal &progress, std::optional<int> index)
{
    animation->stop();
    progress = 0;
    if (index)
        animation->start();
}

void HoneycombBoardView::refreshPainter()
{
    HoneycombBoardPainter next(m_inputs, m_progress, m_tokens, font(), m_cache);
    // Inputs, progress and tokens unchanged: the old painter stays and no repaint is queued. The
    // font is not compared; changeEvent handles it.
    if (!next.shouldRepaint(m_painter))
        return;
    m_painter = std::move(next);
    update();
}

HoneycombBoardFit HoneycombBoardView::boardFit() const
{
    const HoneycombGeometry geometry(m_inputs.board.size);
    return HoneycombBoardFit::fit(width(), height(), QSizeF(geometry.logicalWidth(), geometry.logicalHeight()));
}

QSize HoneycombBoardView::sizeHint() const
{
    // Left to itself the board takes its logical size.
    const HoneycombGeometry geometry(m_inputs.board.size);
    // Rounded up so the whole board fits at scale 1.
    return QSize(int(std::ceil(geometry.logicalWidth())), int(std::ceil(geometry.logicalHeight())));
}

QSize HoneycombBoardView::minimumSizeHint() const
{
    return QSize(120, 70);
}

void HoneycombBoardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_painter.paint(painter, size());
}

void HoneycombBoardView::mousePressEvent(QMouseEvent *event)
{
    if (!m_onCellTap || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only recorded when a handler is set and the left button is pressed; the release decides
    // whether it was a tap.
    m_pressPosition = event->position().toPoint();
    event->accept();
}

void HoneycombBoardView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no recorded press goes to the base class.
    if (!m_onCellTap || event->button() != Qt::LeftButton || !m_pressPosition) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Clears the press, so one press leads to at most one tap.
    const QPoint pressed = *std::exchange(m_pressPosition, std::nullopt);
    // A drag is not a tap.
    if ((event->position().toPoint() - pressed).manhattanLength() > QApplication::startDragDistance())
        return;

    const HoneycombGeometry geometry(m_inputs.board.size);
    const std::optional<QPointF> logical = boardFit().toLogical(event->position());
    // Points that cannot be mapped, or that fall outside the board's logical rectangle, are
    // dropped before hit testing.
    if (!logical || !QRectF(0, 0, geometry.logicalWidth(), geometry.logicalHeight()).contains(*logical))
        return;
    const std::optional<int> index = geometry.hitTest(*logical);
    // A hit index beyond the board's cells is ignored.
    if (!index || *index >= m_inputs.cellCount())
        return;
    // A copy: the handler may well replace the board it came from.
    const HoneycombBoardCell cell = m_inputs.board.cells.at(*index);
    m_onCellTap(cell);
}

void HoneycombBoardView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        m_tokens = AppThemeTokens::fromPalette(palette());
        refreshPainter();
    } else if (event->type() == QEvent::FontChange) {
        // Bypasses shouldRepaint, which ignores the font, so the new font always reaches the
        // painter.
        m_painter = HoneycombBoardPainter(m_inputs, m_progress, m_tokens, font(), m_cache);
        update();
    }
    QWidget::changeEvent(event);
}

/*
 * Exercises HoneycombBoardView, the widget that draws a square honeycomb board and turns a mouse
 * release into a cell tap. Before every test, init() builds a fresh host window that holds the
 * view in a right-to-left horizontal layout, gives it a synthetic 5×5 board, and installs a
 * handler that appends each tapped index to m_taps. The tests place clicks by mapping a logical
 * cell centre from HoneycombGeometry through boardFit().toBox(). They drive the view's named
 * QVariantAnimation children through setInputs() and set animation times by hand, so no check
 * waits on real time. PaintCounter watches paint events to show when the view repaints and which
 * widgets repaint.
 */
#include "features/games/presentation/honeycomb/board/honeycomb_board_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

// Builds a size×size board in row-major order: index i sits at row i / size and column i % size
// and is labelled i + 1. For size 5, index 12 is row 2, column 2 with label "13". Every cell is a
// number cell and none is golden.
HoneycombBoardDefinition boardOf(int size)
{
    HoneycombBoardDefinition board;
    board.size = size;
    for (int index = 0; index < size * size; ++index) {
        HoneycombBoardCell cell;
        cell.index = index;
        cell.row = index / size;
        cell.column = index % size;
        cell.label = QString::number(index + 1);
        cell.isNumberCell = true;
        board.cells.append(cell);
    }
    return board;
}

// Returns inputs with only the board set, so no cell starts selected, owned, disabled or animated.
HoneycombBoardInputs inputsOf(int size)
{
    HoneycombBoardInputs inputs;
    inputs.board = boardOf(size);
    return inputs;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Installs itself as an event filter on the widget without taking a parent, so the stack
    // object in each test owns it.
    explicit PaintCounter(QWidget *widget)
    {
        widget->installEventFilter(this);
    }

    int count = 0;

protected:
    // Returns false so the paint still reaches the widget; the filter only counts and never
    // swallows an event.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

// Each test slot runs between init() and cleanup(), so every test starts from a newly shown host
// and an empty tap list.
class HoneycombBoardViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tapsTheCellUnderTheRelease_data();
    void tapsTheCellUnderTheRelease();
    void ignoresTapsBesideTheBoard_data();
    void ignoresTapsBesideTheBoard();
    void aDragIsNotATap();
    void withoutAHandlerTheBoardIsReadOnly();
    void namesItsSizeForAssistiveTechnology();
    void takesItsLogicalSizeWhenLeftToItself();
    void pulsesWhileACellIsSelectedOrAShieldPulses();
    void aNewSelectedCellKeepsThePulseGoing();
    void runsTheGoldenFlightAndTheShieldBreakOnANewIndex();
    void ignoresIndexesOffTheBoard();
    void repaintsOnlyForARealChange();
    void onlyTheBoardRepaintsDuringAnimations();

private:
    // Owns the view through its layout, so deleting the host in cleanup() also deletes m_view.
    QWidget *m_host = nullptr;
    HoneycombBoardView *m_view = nullptr;
    // Cell indexes in the order the tap handler received them, compared whole so that an extra or
    // missing tap fails.
    QList<int> m_taps;
};

void HoneycombBoardViewTest::init()
{
    m_host = new QWidget;
    // Right-to-left is the default here, so every test that does not override it runs under a
    // mirrored layout.
    m_host->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QHBoxLayout(m_host);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new HoneycombBoardView(m_host);
    layout->addWidget(m_view);
    m_host->resize(1366, 768);
    m_taps.clear();
    // The inputs and the handler are set before show(), so the first paint and the first
    // boardFit() already use the 5×5 board.
    m_view->setInputs(inputsOf(5));
    m_view->setOnCellTap([this](const HoneycombBoardCell &cell) { m_taps.append(cell.index); });
    m_host->show();
    // Waits until the window is exposed so that the view has its final geometry before any click
    // position is derived from boardFit().
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void HoneycombBoardViewTest::cleanup()
{
    // m_view is left dangling here, but the next init() reassigns it before any use.
    delete m_host;
    m_host = nullptr;
}

void HoneycombBoardViewTest::tapsTheCellUnderTheRelease_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("cell");

    // Each case runs in both layout directions. "last of 7" is index 48 = row 6, column 6 on a 7×7
    // board, and "odd column of 6" is index 33 = row 5, column 3.
    for (const auto &[name, direction] : {std::pair{"rtl", Qt::RightToLeft}, std::pair{"ltr", Qt::LeftToRight}}) {
        QTest::addRow("%s/first cell", name) << 5 << direction << 0;
        QTest::addRow("%s/odd column", name) << 5 << direction << 1;
        QTest::addRow("%s/middle", name) << 5 << direction << 12;
        QTest::addRow("%s/last of 7", name) << 7 << direction << 48;
        QTest::addRow("%s/odd column of 6", name) << 6 << direction << 33;
    }
}

void HoneycombBoardViewTest::tapsTheCellUnderTheRelease()
{
    QFETCH(int, size);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, cell);

    m_host->setLayoutDirection(direction);
    // The inputs are changed after the direction so that the fit is computed for the board under
    // test.
    m_view->setInputs(inputsOf(size));
    const HoneycombGeometry geometry(size);
    // Row and column come from the index as boardOf lays them out, and toBox() turns the logical
    // centre into widget pixels.
    const QPointF centre = m_view->boardFit().toBox(geometry.cellCenter(cell / size, cell % size));
    // toPoint() rounds to whole pixels, so the hit test has to tolerate a sub-pixel shift from the
    // exact centre.
    QTest::mouseClick(m_view, Qt::LeftButton, {}, centre.toPoint());
    // Exactly one tap, with the expected index, is recorded for one click.
    QCOMPARE(m_taps, QList<int>{cell});
    // Column 0 stays at the left in both directions.
    if (cell % size == 0)
        QVERIFY(centre.x() < m_view->width() / 2);
}

// Points are in board logical coordinates and lie off every cell: a corner, a spot near the top
// edge of the second column, a point to the left of the board, and one just half a unit left of
// the first cell's middle.
void HoneycombBoardViewTest::ignoresTapsBesideTheBoard_data()
{
    QTest::addColumn<QPointF>("logical");

    QTest::newRow("top-left corner of the board") << QPointF(2, 2);
    QTest::newRow("above an odd column") << QPointF(HoneycombGeometry::columnStep + 75, 8);
    QTest::newRow("between the board and the box") << QPointF(-30, 150);
    QTest::newRow("within 0.9 of the first cell, outside the board") << QPointF(-0.5, HoneycombGeometry::cellHeight / 2);
}

void HoneycombBoardViewTest::ignoresTapsBesideTheBoard()
{
    QFETCH(QPointF, logical);

    // A wide, low box: the board is scaled to its height and leaves room at both sides.
    m_host->resize(1366, 500);
    // The layout applies the resize asynchronously, so QTRY waits for the view to reach the new
    // height before the fit is read.
    QTRY_COMPARE(m_view->height(), 500);
    // The check that the horizontal offset exceeds 100 ensures that negative logical x values
    // still land inside the widget rather than off it.
    QVERIFY(m_view->boardFit().offset.x() > 100);

    const QPointF point = m_view->boardFit().toBox(logical);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, point.toPoint());
    QCOMPARE(m_taps, QList<int>());
}

void HoneycombBoardViewTest::aDragIsNotATap()
{
    const HoneycombBoardFit fit = m_view->boardFit();
    // The press lands on cell (0,0) and the release on cell (2,0). The release is over a real
    // cell, so only the drag itself can be what blocks the tap.
    const QPoint from = fit.toBox(HoneycombGeometry(5).cellCenter(0, 0)).toPoint();
    const QPoint to = fit.toBox(HoneycombGeometry(5).cellCenter(2, 0)).toPoint();
    QTest::mousePress(m_view, Qt::LeftButton, {}, from);
    QTest::mouseMove(m_view, to);
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, to);
    QCOMPARE(m_taps, QList<int>());
}

void HoneycombBoardViewTest::withoutAHandlerTheBoardIsReadOnly()
{
    // With a handler installed, the view shows a pointing hand. Clearing the handler must turn it
    // back to an arrow and make clicks inert.
    QCOMPARE(m_view->cursor().shape(), Qt::PointingHandCursor);
    m_view->setOnCellTap({});
    QVERIFY(!m_view->hasCellTapHandler());
    QCOMPARE(m_view->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, m_view->rect().center());
    QCOMPARE(m_taps, QList<int>());
}

void HoneycombBoardViewTest::namesItsSizeForAssistiveTechnology()
{
    // The accessible name carries the board size twice and must follow a later setInputs().
    QCOMPARE(m_view->accessibleName(), u"لوحة خلية التحدي 5 في 5"_s);
    m_view->setInputs(inputsOf(7));
    QCOMPARE(m_view->accessibleName(), u"لوحة خلية التحدي 7 في 7"_s);
}

void HoneycombBoardViewTest::takesItsLogicalSizeWhenLeftToItself()
{
    // The view has no parent or layout here, so sizeHint() alone decides its size. The hint is
    // expected to grow with the board, from 638×356 at size 5 to 882×485 at size 7.
    HoneycombBoardView view;
    view.setInputs(inputsOf(5));
    QCOMPARE(view.sizeHint(), QSize(638, 356));
    view.setInputs(inputsOf(7));
    QCOMPARE(view.sizeHint(), QSize(882, 485));
}

void HoneycombBoardViewTest::pulsesWhileACellIsSelectedOrAShieldPulses()
{
    auto *pulse = m_view->findChild<QVariantAnimation *>(u"selectionPulse"_s);
    // With nothing selected and no shield pulsing, the pulse must be idle.
    QCOMPARE(pulse->state(), QAbstractAnimation::Stopped);

    HoneycombBoardInputs inputs = m_view->inputs();
    // Only the shield index is set, which is enough to start the pulse on its own.
    inputs.shieldPulseCellIndex = 3;                   // no cell selected: the shield alone starts it
    m_view->setInputs(inputs);
    QCOMPARE(pulse->state(), QAbstractAnimation::Running);
    // The test reads 620 ms as the peak value 1.0 and 1550 ms, a quarter past a 1240 ms swing, as
    // a middle value.
    pulse->setCurrentTime(620);                        // the top of the swing
    QCOMPARE(m_view->progress().selectionPulse, 1.0);
    pulse->setCurrentTime(1240 + 310);                 // on the way up again
    QVERIFY(m_view->progress().selectionPulse > 0.3 && m_view->progress().selectionPulse < 0.7);

    inputs.shieldPulseCellIndex.reset();
    // Removing the last reason to pulse stops the animation and also resets its progress to 0, so
    // no half-lit frame stays on screen.
    m_view->setInputs(inputs);
    QCOMPARE(pulse->state(), QAbstractAnimation::Stopped);
    QCOMPARE(m_view->progress().selectionPulse, 0.0);
}

void HoneycombBoardViewTest::aNewSelectedCellKeepsThePulseGoing()
{
    auto *pulse = m_view->findChild<QVariantAnimation *>(u"selectionPulse"_s);
    HoneycombBoardInputs inputs = m_view->inputs();
    inputs.selectedCellIndex = 4;
    m_view->setInputs(inputs);
    // The time is set first so that a restart would show as currentTime going back from 400.
    pulse->setCurrentTime(400);

    inputs.selectedCellIndex = 9;
    m_view->setInputs(inputs);
    QCOMPARE(pulse->state(), QAbstractAnimation::Running);
    QCOMPARE(pulse->currentTime(), 400);
}

void HoneycombBoardViewTest::runsTheGoldenFlightAndTheShieldBreakOnANewIndex()
{
    // The same checks run for both one-shot animations, each with its own duration: 850 ms for the
    // golden flight and 1600 ms for the shield break.
    for (const std::pair<QString, int> &run : {std::pair{u"goldenTransit"_s, 850}, std::pair{u"shieldBreak"_s, 1600}}) {
        const QString name = run.first;
        const int duration = run.second;
        auto *animation = m_view->findChild<QVariantAnimation *>(name);
        const auto progress = [&] {
            return name == u"goldenTransit" ? m_view->progress().goldenTransit : m_view->progress().shieldBreak;
        };
        // The conditional picks which optional field to write, so one lambda drives either
        // animation through setInputs().
        const auto setIndex = [&](std::optional<int> index) {
            HoneycombBoardInputs inputs = m_view->inputs();
            (name == u"goldenTransit" ? inputs.goldenTransitCellIndex : inputs.shieldBreakCellIndex) = index;
            m_view->setInputs(inputs);
        };

        setIndex(6);
        QCOMPARE(animation->state(), QAbstractAnimation::Running);
        // Jumping to the full duration finishes a one-shot animation: progress holds at 1.0 and
        // the state becomes Stopped.
        animation->setCurrentTime(duration);
        QCOMPARE(progress(), 1.0);
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        setIndex(6);                                   // unchanged: it stays at its end
        QCOMPARE(progress(), 1.0);

        setIndex(7);                                   // a new index starts again from 0
        QCOMPARE(animation->state(), QAbstractAnimation::Running);
        QCOMPARE(progress(), 0.0);
        animation->setCurrentTime(duration / 2);
        QVERIFY(progress() > 0 && progress() < 1);

        // Clearing the index both stops the animation and returns its progress to 0.
        setIndex(std::nullopt);
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        QCOMPARE(progress(), 0.0);
    }
}

void HoneycombBoardViewTest::ignoresIndexesOffTheBoard()
{
    HoneycombBoardInputs inputs = m_view->inputs();
    // On a 5×5 board valid indexes are 0 to 24, so 25, -1, 99, 1000 and the owner key 77 all fall
    // outside.
    inputs.selectedCellIndex = 25;
    inputs.shieldPulseCellIndex = -1;
    inputs.goldenTransitCellIndex = 99;
    inputs.shieldBreakCellIndex = 1000;
    inputs.owners = {{77, HoneycombCellOwner::teamOne}};
    m_view->setInputs(inputs);

    // The view drops out-of-range optional indexes from the inputs it reports, so none of them can
    // start an animation.
    QCOMPARE(m_view->inputs().selectedCellIndex, std::optional<int>());
    QCOMPARE(m_view->inputs().goldenTransitCellIndex, std::optional<int>());
    for (const QString &name : {u"selectionPulse"_s, u"goldenTransit"_s, u"shieldBreak"_s})
        QCOMPARE(m_view->findChild<QVariantAnimation *>(name)->state(), QAbstractAnimation::Stopped);
    // grab() forces a synchronous paint that still includes the out-of-range owner entry.
    m_view->grab();                                    // paints without trouble

    // A board whose cell list falls short of its size taps only the cells it has.
    HoneycombBoardInputs short_ = inputsOf(5);
    // Only indexes 0 to 9 keep a cell, while the geometry still spans 5×5.
    short_.board.cells.resize(10);
    m_view->setInputs(short_);
    const HoneycombBoardFit fit = m_view->boardFit();
    // Cell (4,4) would be index 24, which has no entry, so this click is dropped. Cell (1,2) is
    // index 7 and is recorded.
    QTest::mouseClick(m_view, Qt::LeftButton, {}, fit.toBox(HoneycombGeometry(5).cellCenter(4, 4)).toPoint());
    QTest::mouseClick(m_view, Qt::LeftButton, {}, fit.toBox(HoneycombGeometry(5).cellCenter(1, 2)).toPoint());
    QCOMPARE(m_taps, QList<int>{7});
}

void HoneycombBoardViewTest::repaintsOnlyForARealChange()
{
    PaintCounter paints(m_view);
    // Pending paints from show() are flushed before counting starts, so only paints caused by the
    // test are counted.
    QCoreApplication::processEvents();
    paints.count = 0;

    m_view->setInputs(m_view->inputs());               // the same collections
    HoneycombBoardInputs copy = m_view->inputs();
    // A new but equal set must count as no change, so the view has to compare the inputs by value.
    copy.disabledCellIndexes = QSet<int>();            // a new but equal (empty) set
    m_view->setInputs(copy);
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);

    copy.disabledCellIndexes = {3};
    m_view->setInputs(copy);
    // A paint is queued, not immediate, so QTRY waits for it. The painter is then checked to have
    // received the new set.
    QTRY_VERIFY(paints.count > 0);
    QCOMPARE(m_view->currentPainter().inputs().disabledCellIndexes, QSet<int>{3});
}

void HoneycombBoardViewTest::onlyTheBoardRepaintsDuringAnimations()
{
    // The label sits in the same layout beside the view, so a repaint of the whole host would
    // reach it too.
    auto *label = new QLabel(u"الجولة 1"_s, m_host);
    m_host->layout()->addWidget(label);
    PaintCounter boardPaints(m_view);
    PaintCounter labelPaints(label);
    // The label's own first paint is awaited and then discarded so that it cannot be mistaken for
    // one caused by the animation.
    QTRY_VERIFY(labelPaints.count > 0);                // its own first paint
    QCoreApplication::processEvents();
    boardPaints.count = 0;
    labelPaints.count = 0;

    HoneycombBoardInputs inputs = m_view->inputs();
    inputs.selectedCellIndex = 2;
    m_view->setInputs(inputs);
    auto *pulse = m_view->findChild<QVariantAnimation *>(u"selectionPulse"_s);
    // Ten steps from 40 ms to 400 ms. At least five board paints are required, which leaves room
    // for Qt to merge updates, while the label must get none.
    for (int time = 40; time <= 400; time += 40) {
        pulse->setCurrentTime(time);
        QCoreApplication::processEvents();
    }
    QVERIFY(boardPaints.count >= 5);
    QCOMPARE(labelPaints.count, 0);
}

// QTEST_MAIN builds the application object that widget tests need.
QTEST_MAIN(HoneycombBoardViewTest)
#include "honeycomb_board_view_test.moc"

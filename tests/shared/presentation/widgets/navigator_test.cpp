/*
 * Exercises Navigator, a page stack over a QStackedWidget. Each push returns a task that completes
 * with the value the page is popped with, or with an invalid QVariant when the page leaves without
 * one. init builds a fresh stack with a root page before each test, and cleanup deletes it, which
 * completes any push still pending. The tests cover leave handlers that refuse or answer late,
 * replacing and clearing the stack, deleted pages, finding the navigator from nested widgets, and
 * cross-fades driven by a ManualTimerClock instead of real time.
 */
#include "platform/async/manual_timer_clock.h"
#include "platform/async/pending_result.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/test_await.h"

#include <QCoroTask>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A leave handler that answers only when the test says so.
QCoro::Task<bool> answerLater(PendingResult<bool> answer)
{
    // The coroutine stays suspended here until the test completes the shared result, so the
    // navigator sees a leave answer that is still pending.
    const bool mayLeave = co_await answer;
    co_return mayLeave;
}

QWidget *namedPage(const QString &name)
{
    auto *page = new QWidget;
    // The object name lets checks identify the shown page by currentWidget()->objectName() without
    // keeping the page pointer.
    page->setObjectName(name);
    return page;
}

void fill(QWidget *page, const QColor &colour)
{
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, colour);
    page->setPalette(palette);
    // Without auto-fill the Window colour is never painted, and the sampled pixel would not show
    // the page's colour.
    page->setAutoFillBackground(true);
}

// The middle of the stack as the window would show it.
QColor shownColour(QStackedWidget *stack)
{
    return stack->grab().toImage().pixelColor(stack->width() / 2, stack->height() / 2);
}

} // namespace

class NavigatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_stack = new QStackedWidget;
        m_navigator = new Navigator(m_stack);
        // The root push is kept so tests can await it or check that it is still pending; the root
        // gives every test a depth of 1 to start from.
        m_rootTask.emplace(m_navigator->push(namedPage(u"root"_s)));
    }

    void cleanup()
    {
        // Deleting the stack takes the navigator with it, which completes the root's push, so the
        // task is reset only afterwards.
        delete m_stack;
        m_rootTask.reset();
        QCoreApplication::processEvents(); // let the flows that were still waiting run to their end
    }

    void pushYieldsTheResultThePageIsPoppedWith()
    {
        QWidget *page = namedPage(u"editor"_s);
        QCoro::Task<QVariant> closed = m_navigator->push(page);
        // A depth of 2 counts the root plus the editor.
        QCOMPARE(m_navigator->depth(), 2);
        QCOMPARE(m_stack->currentWidget(), page);

        m_navigator->pop(u"saved"_s);

        QCOMPARE(awaitTask(std::move(closed)).toString(), u"saved"_s);
        QCOMPARE(m_navigator->depth(), 1);
        QCOMPARE(m_stack->currentWidget()->objectName(), u"root"_s);
    }

    void theFirstPageNeverLeaves()
    {
        // The only page cannot be left: maybePop yields false, pop does nothing, and the root's
        // push stays pending.
        QVERIFY(!awaitTask(m_navigator->maybePop()));
        m_navigator->pop();
        QCOMPARE(m_navigator->depth(), 1);
        QVERIFY(!m_rootTask->isReady());
    }

    void aRefusingPageStaysAndLeavesOnceItAgrees()
    {
        QWidget *page = namedPage(u"game"_s);
        QCoro::Task<QVariant> closed = m_navigator->push(page);

        // This handler refuses at once, so maybePop yields false and the page stays on top.
        Navigator::setLeaveHandler(page, []() -> QCoro::Task<bool> { co_return false; });
        QVERIFY(!awaitTask(m_navigator->maybePop(u"ignored"_s)));
        QCOMPARE(m_navigator->currentPage(), page);
        // Turning the event loop shows that no deferred pop completes the push later.
        QCoreApplication::processEvents();
        QVERIFY(!closed.isReady());

        // An answer that takes a while (a confirmation dialog, say).
        const PendingResult<bool> answer;
        // The lambda's copy must answer together with the test's answer, since completing the
        // test's one is what releases the handler.
        Navigator::setLeaveHandler(page, [answer] { return answerLater(answer); });
        QCoro::Task<bool> leaving = m_navigator->maybePop(u"left"_s);
        // While the answer is pending, the page stays on top.
        QCoreApplication::processEvents();
        QCOMPARE(m_navigator->currentPage(), page);
        answer.complete(true);

        // The yes answer pops the page with the value given to maybePop, "left", not the value of
        // the refused call.
        QVERIFY(awaitTask(std::move(leaving)));
        QCOMPARE(awaitTask(std::move(closed)).toString(), u"left"_s);
        QCOMPARE(m_navigator->depth(), 1);
    }

    void anAnswerForAPageNoLongerOnTopPopsNothing()
    {
        QWidget *page = namedPage(u"settings"_s);
        QCoro::Task<QVariant> closed = m_navigator->push(page);
        const PendingResult<bool> answer;
        Navigator::setLeaveHandler(page, [answer] { return answerLater(answer); });
        // The leave request is made while settings is on top, but its answer arrives only after
        // next has been pushed.
        QCoro::Task<bool> leaving = m_navigator->maybePop();

        QWidget *next = namedPage(u"next"_s);
        QCoro::Task<QVariant> nextClosed = m_navigator->push(next);
        answer.complete(true);

        // The answer was for a page that is no longer on top: the new top must not be popped.
        QVERIFY(!awaitTask(std::move(leaving)));
        QCOMPARE(m_navigator->currentPage(), next);
        // Nothing was popped: root, settings and next are all still stacked.
        QCOMPARE(m_navigator->depth(), 3);
    }

    void anAnswerThatComesAfterTheNavigatorHasGonePopsNothing()
    {
        QWidget *page = namedPage(u"settings"_s);
        QCoro::Task<QVariant> closed = m_navigator->push(page);
        const PendingResult<bool> answer;
        Navigator::setLeaveHandler(page, [answer] { return answerLater(answer); });
        QCoro::Task<bool> leaving = m_navigator->maybePop();

        // The stack owns the navigator, so this destroys both; the null pointer makes cleanup's
        // delete a no-op.
        delete m_stack;
        m_stack = nullptr;
        answer.complete(true);

        QVERIFY(!awaitTask(std::move(leaving)));
        // With the navigator gone, the late yes answer yields false and the push completes with no
        // result.
        QVERIFY(!awaitTask(std::move(closed)).isValid());
    }

    void aDestroyedPageCompletesItsPushWithNothing()
    {
        QWidget *page = namedPage(u"notifications"_s);
        QCoro::Task<QVariant> closed = m_navigator->push(page);

        // The page is deleted from outside the navigator rather than popped.
        delete page;

        QVERIFY(!awaitTask(std::move(closed)).isValid());
        QCOMPARE(m_navigator->depth(), 1);
        // QTRY because the root may become current only on a later turn of the event loop.
        QTRY_COMPARE(m_stack->currentWidget()->objectName(), u"root"_s);
    }

    void pushReplacementHandsTheReplacedPageItsResult()
    {
        QCoro::Task<QVariant> portal = m_navigator->push(namedPage(u"portal"_s));
        QWidget *game = namedPage(u"game"_s);
        // The portal is replaced, not stacked on: its push completes with "replaced", and the
        // depth stays 2 (root and game).
        QCoro::Task<QVariant> gameClosed = m_navigator->pushReplacement(game, u"replaced"_s);

        QCOMPARE(awaitTask(std::move(portal)).toString(), u"replaced"_s);
        QCOMPARE(m_navigator->depth(), 2);
        QCOMPARE(m_stack->currentWidget(), game);
        QVERIFY(!gameClosed.isReady());
    }

    void popToFirstClosesEveryPageAboveTheFirst()
    {
        QCoro::Task<QVariant> first = m_navigator->push(namedPage(u"a"_s));
        QCoro::Task<QVariant> second = m_navigator->push(namedPage(u"b"_s));

        // Both pages above the root close with no result, while the root's push stays pending.
        m_navigator->popToFirst();

        QVERIFY(!awaitTask(std::move(first)).isValid());
        QVERIFY(!awaitTask(std::move(second)).isValid());
        QCOMPARE(m_navigator->depth(), 1);
        QCOMPARE(m_stack->currentWidget()->objectName(), u"root"_s);
    }

    void replaceAllLeavesOnlyTheNewPage()
    {
        QCoro::Task<QVariant> home = m_navigator->push(namedPage(u"home"_s));
        QWidget *login = namedPage(u"login"_s);
        QCoro::Task<QVariant> loginClosed = m_navigator->replaceAll(login);

        // replaceAll completes even the root's push, and afterwards login is the only page, so
        // maybePop refuses to leave it.
        QVERIFY(!awaitTask(std::move(*m_rootTask)).isValid());
        QVERIFY(!awaitTask(std::move(home)).isValid());
        QCOMPARE(m_navigator->depth(), 1);
        QCOMPARE(m_stack->currentWidget(), login);
        QVERIFY(!awaitTask(m_navigator->maybePop()));
    }

    void poppedPagesAreDeleted()
    {
        // The QPointer becomes null once the widget is deleted; QTRY allows for a deletion that
        // happens on a later event loop turn.
        const QPointer<QWidget> page = namedPage(u"card"_s);
        QCoro::Task<QVariant> closed = m_navigator->push(page);
        m_navigator->pop();
        QTRY_VERIFY(page.isNull());
    }

    void theNavigatorGoingAwayCompletesEveryPush()
    {
        QCoro::Task<QVariant> page = m_navigator->push(namedPage(u"page"_s));

        delete m_stack;
        m_stack = nullptr;

        // Every push still open, including the root's, completes with no result when the navigator
        // is destroyed.
        QVERIFY(!awaitTask(std::move(page)).isValid());
        QVERIFY(!awaitTask(std::move(*m_rootTask)).isValid());
    }

    void ofFindsTheNavigatorAboveANestedWidget()
    {
        QWidget *page = namedPage(u"page"_s);
        auto *inner = new QStackedWidget(page); // a page's own stack has no navigator
        auto *deep = new QWidget(inner);
        inner->addWidget(deep);
        QCoro::Task<QVariant> closed = m_navigator->push(page);

        QCOMPARE(Navigator::of(deep), m_navigator);
        QCOMPARE(Navigator::of(new QWidget(page)), m_navigator);
        QWidget outside;
        // A widget outside any navigator's stack finds none.
        QCOMPARE(Navigator::of(&outside), nullptr);
    }

    // Each change fades the page that was shown out over the new one, which is current at once: the standard
    // transition, or a page's own (the game screen's 420 ms in, 300 ms out), by the navigator's clock.
    void changesOfPageFadeByTheClock_data()
    {
        QTest::addColumn<bool>("ownTransition");
        QTest::addColumn<int>("enterMs");
        QTest::addColumn<int>("leaveMs");

        // The standard transition takes 200 ms in both directions.
        QTest::newRow("standard") << false << 200 << 200;
        QTest::newRow("the page's own") << true << 420 << 300;
    }

    void changesOfPageFadeByTheClock()
    {
        QFETCH(bool, ownTransition);
        QFETCH(int, enterMs);
        QFETCH(int, leaveMs);
        ManualTimerClock clock;
        m_navigator->setClock(&clock);
        // The guard is declared after the clock, so it runs first and detaches the navigator
        // before the local clock is destroyed.
        const auto noClock = qScopeGuard([this] { m_navigator->setClock(nullptr); });
        m_stack->resize(400, 300);
        m_stack->show();
        const auto opacity = [this] {
            QLabel *picture = m_navigator->fadingPicture();
            // The helper yields -1 when no fading picture exists, so a check on a gone picture
            // cannot pass by accident.
            return picture ? static_cast<QGraphicsOpacityEffect *>(picture->graphicsEffect())->opacity() : -1.0;
        };

        QWidget *page = namedPage(u"game"_s);
        if (ownTransition)
            Navigator::setTransition(page, {std::chrono::milliseconds(420), std::chrono::milliseconds(300)});
        QCoro::Task<QVariant> closed = m_navigator->push(page);
        QCOMPARE(m_stack->currentWidget(), page); // current at once; only the picture fades
        QCOMPARE(opacity(), 1.0);
        QVERIFY(m_navigator->fadingPicture()->isVisible());
        // Half of the enter time, for example 210 of 420 ms, should leave the opacity near 0.5.
        clock.advance(std::chrono::milliseconds(enterMs / 2));
        QVERIFY(opacity() > 0.4 && opacity() < 0.6);
        // This goes 16 ms past the end, for example 210 + 226 = 436 ms against 420 ms, by which
        // time the picture must be gone.
        clock.advance(std::chrono::milliseconds(enterMs / 2 + 16));
        QVERIFY(!m_navigator->fadingPicture());

        m_navigator->pop();
        QCOMPARE(m_stack->currentWidget()->objectName(), u"root"_s);
        QCOMPARE(opacity(), 1.0);
        // For example, 260 of 300 ms leaves the picture still fading, and the next 56 ms go past
        // the end to 316 ms.
        clock.advance(std::chrono::milliseconds(leaveMs - 40));
        QVERIFY(m_navigator->fadingPicture());
        clock.advance(std::chrono::milliseconds(56));
        QVERIFY(!m_navigator->fadingPicture());
        awaitTask(std::move(closed));

        // Without a clock, pages change at once.
        m_navigator->setClock(nullptr);
        QCoro::Task<QVariant> again = m_navigator->push(namedPage(u"again"_s));
        QVERIFY(!m_navigator->fadingPicture());
        m_navigator->pop();
        awaitTask(std::move(again));
    }

    // What the window shows while a page comes and goes: the picture of the page that was shown lies over the new
    // page, so halfway through the two are blended; a picture under the new page would show a cut.
    void halfwayThroughAChangeBothPagesShow()
    {
        ManualTimerClock clock;
        m_navigator->setClock(&clock);
        const auto noClock = qScopeGuard([this] { m_navigator->setClock(nullptr); });
        m_stack->resize(200, 120);
        m_stack->show();
        fill(m_navigator->currentPage(), Qt::red);
        // The root starts painted red.
        QCOMPARE(shownColour(m_stack), QColor(Qt::red));

        QWidget *page = namedPage(u"game"_s);
        fill(page, Qt::blue);
        Navigator::setTransition(page, {std::chrono::milliseconds(420), std::chrono::milliseconds(300)});
        QCoro::Task<QVariant> closed = m_navigator->push(page);
        // Right after the push, the opaque picture of the red root still covers the blue page.
        QCOMPARE(shownColour(m_stack), QColor(Qt::red));
        // 208 of 420 ms gives an opacity near one half, so the red and blue channels should each
        // land near the middle of their range.
        clock.advance(std::chrono::milliseconds(208));
        QColor halfway = shownColour(m_stack);
        QVERIFY2(halfway.red() > 90 && halfway.red() < 165 && halfway.blue() > 90 && halfway.blue() < 165,
                 qPrintable(halfway.name()));
        // That makes 628 ms in all, well past 420, so only the blue page shows.
        clock.advance(std::chrono::milliseconds(420));
        QCOMPARE(shownColour(m_stack), QColor(Qt::blue));

        m_navigator->pop();
        // Leaving uses the page's 300 ms: 144 ms is about halfway, with the blue picture now over
        // the red root.
        clock.advance(std::chrono::milliseconds(144));
        halfway = shownColour(m_stack);
        QVERIFY2(halfway.red() > 90 && halfway.red() < 165 && halfway.blue() > 90 && halfway.blue() < 165,
                 qPrintable(halfway.name()));
        // That makes 444 ms in all, past 300, so the root shows alone.
        clock.advance(std::chrono::milliseconds(300));
        QCOMPARE(shownColour(m_stack), QColor(Qt::red));
        awaitTask(std::move(closed));
    }

private:
    QStackedWidget *m_stack = nullptr;
    Navigator *m_navigator = nullptr;
    // The root's push task is held here because it completes only when the root leaves, through
    // replaceAll or the stack's deletion.
    std::optional<QCoro::Task<QVariant>> m_rootTask;
};

QTEST_MAIN(NavigatorTest)
#include "navigator_test.moc"

/*
 * Tests MultiWindowHost. The host creates extra top-level windows from a launch argument, lists
 * them, shows and hides them, and routes method calls to one handler registered per window. Each
 * test gets a fresh host from init, and cleanup destroys it, so windows, handlers and role
 * decisions never carry over between tests. Calls are tasks awaited with awaitTask. Handlers
 * either answer at once or return their own coroutine, and the helper coroutines log what they
 * were asked, so tests can tell whether a handler was entered and whether it finished.
 */
#include "platform/windows/multi_window_error.h"
#include "platform/windows/multi_window_host.h"
#include "support/test_await.h"

#include <QApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QCoroTask>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Holds a handler until the test lets it answer.
class Release : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    // Emitted by a test to resume every handler waiting on this object in answerAfterRelease.
    void given();
};

namespace {

// The launch argument each created window gets unless a test passes another. Tests compare it back
// verbatim.
const QString projectorArgument = uR"({"window_type":"honeycomb_projector","state":{}})"_s;
const QString stateMethod = u"honeycomb_projector_state"_s;

// The value nothing stands for a handler that gives no answer, which reaches the caller as an
// empty optional.
enum class Answer { yes, no, nothing };
enum class HandlerKind { immediate, task };

std::optional<bool> replyFor(Answer answer)
{
    switch (answer) {
    case Answer::yes:
        return true;
    case Answer::no:
        return false;
    case Answer::nothing:
        break;
    }
    return std::nullopt;
}

// What a handler was asked, and whether its own coroutine has run to its end.
struct HandlerLog {
    // Counted so tests can check that a handler ran zero times or exactly once.
    int calls = 0;
    // Set only after the handler's wait ends, which tells a handler that was entered apart from
    // one that completed.
    bool finished = false;
    QString method;
    QVariantMap argument;
};

// Records the call before its first suspension, so calls rises as soon as the host enters the
// handler. It then waits for the Release signal, or for a 1 ms sleep when there is no Release, so
// the answer always comes from a later turn of the event loop.
QCoro::Task<std::optional<bool>> answerAfterRelease(std::shared_ptr<HandlerLog> log, Release *release,
                                                    std::optional<bool> answer, QString method, QVariantMap argument)
{
    ++log->calls;
    log->method = method;
    log->argument = argument;
    if (release)
        co_await qCoro(release, &Release::given);
    else
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    log->finished = true;
    co_return answer;
}

QCoro::Task<std::optional<bool>> failAfterAPause(QString method, QVariantMap)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // Throws only after a suspension, so the error leaves the handler's own task rather than the
    // code that started it.
    throw AppError(u"Unsupported projector method: "_s + method);
}

// Swallows any failure and then sets resumed, so a test can see the coroutine reach its end even
// when nobody holds its task.
QCoro::Task<> invokeAndNote(MultiWindowHost &host, WindowId window, std::shared_ptr<bool> resumed)
{
    try {
        co_await host.invoke(window, stateMethod, {});
    } catch (const std::exception &) {
    }
    *resumed = true;
}

// A root as a projector view would be: it answers calls to its own window from the moment it exists.
class AnsweringRoot : public QWidget
{
public:
    // Registers the handler with the widget itself as owner, so destroying the root takes the
    // handler with it. The reply is the argument's accept value as a bool, false when that value
    // is absent.
    AnsweringRoot(MultiWindowHost &host, const WindowDefinition &window)
        : definition(window)
    {
        setObjectName(u"answering root"_s);
        host.setMethodHandler(window.id, this,
                              [](const QString &, const QVariantMap &argument) -> std::optional<bool> {
                                  return argument.value(u"accept"_s).toBool();
                              });
    }

    // Copied at construction, so a test can check which window this root was built for.
    const WindowDefinition definition;
};

} // namespace

class MultiWindowHostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void repliesReachTheCallerFromTheEventLoop_data();
    void repliesReachTheCallerFromTheEventLoop();
    void aHandlersFailureReachesTheCallerUnchanged_data();
    void aHandlersFailureReachesTheCallerUnchanged();
    void callsThatCannotReachAHandlerFail_data();
    void callsThatCannotReachAHandlerFail();
    void aCallWaitingWhenTheHostGoesFails();
    void aCallerThatStopsWaitingStillEnds();

    void theRoleDecisionBuildsEachCreatedWindow_data();
    void theRoleDecisionBuildsEachCreatedWindow();
    void aRootAnswersCallsToItsOwnWindow();
    void aFailingRoleDecisionLeavesNoWindow();
    void listsOpenWindowsWithTheirLaunchArguments();
    void createdWindowsStartHiddenAndACloseOnlyHidesThem_data();
    void createdWindowsStartHiddenAndACloseOnlyHidesThem();
    void showingOrHidingAGoneWindowFails();
    void closingTheMainWindowEndsTheProgram();

private:
    WindowId createWindow(const QString &argument = projectorArgument);

    // Held here so a test can destroy the host in the middle of a call. Resetting an already empty
    // pointer in cleanup does nothing.
    std::unique_ptr<MultiWindowHost> m_host;
};

void MultiWindowHostTest::init()
{
    m_host = std::make_unique<MultiWindowHost>();
}

void MultiWindowHostTest::cleanup()
{
    m_host.reset();
}

WindowId MultiWindowHostTest::createWindow(const QString &argument)
{
    // Waits for the creation to finish and keeps only the new id.
    return awaitTask(m_host->createWindow(argument)).id;
}

void MultiWindowHostTest::repliesReachTheCallerFromTheEventLoop_data()
{
    QTest::addColumn<HandlerKind>("kind");
    QTest::addColumn<Answer>("answer");

    QTest::newRow("immediate/yes") << HandlerKind::immediate << Answer::yes;
    QTest::newRow("immediate/no") << HandlerKind::immediate << Answer::no;
    QTest::newRow("immediate/nothing") << HandlerKind::immediate << Answer::nothing;
    QTest::newRow("task/yes") << HandlerKind::task << Answer::yes;
    QTest::newRow("task/no") << HandlerKind::task << Answer::no;
    QTest::newRow("task/nothing") << HandlerKind::task << Answer::nothing;
}

void MultiWindowHostTest::repliesReachTheCallerFromTheEventLoop()
{
    QFETCH(HandlerKind, kind);
    QFETCH(Answer, answer);
    const WindowId window = createWindow();
    const auto log = std::make_shared<HandlerLog>();
    const std::optional<bool> reply = replyFor(answer);
    if (kind == HandlerKind::immediate) {
        m_host->setMethodHandler(window, nullptr, [log, reply](const QString &method, const QVariantMap &argument) {
            ++log->calls;
            log->method = method;
            log->argument = argument;
            return reply;
        });
    } else {
        m_host->setMethodHandler(window, nullptr, [log, reply](QString method, QVariantMap argument) {
            return answerAfterRelease(log, nullptr, reply, std::move(method), std::move(argument));
        });
    }
    const QVariantMap argument{{u"round_label"_s, u"الجولة 1"_s}, {u"remaining_seconds"_s, 60}};

    // invoke must not run the handler synchronously. Right after it returns, the handler has not
    // been entered, for either kind of handler.
    QCoro::Task<std::optional<bool>> call = m_host->invoke(window, stateMethod, argument);
    QCOMPARE(log->calls, 0);                    // never inside the caller's stack

    // The reply, including an empty one, reaches the caller unchanged, and the handler saw the
    // exact method name and argument map.
    QCOMPARE(awaitTask(std::move(call)), reply);
    QCOMPARE(log->calls, 1);
    QCOMPARE(log->method, stateMethod);
    QCOMPARE(log->argument, argument);
}

void MultiWindowHostTest::aHandlersFailureReachesTheCallerUnchanged_data()
{
    QTest::addColumn<HandlerKind>("kind");

    QTest::newRow("immediate") << HandlerKind::immediate;
    QTest::newRow("task") << HandlerKind::task;
}

void MultiWindowHostTest::aHandlersFailureReachesTheCallerUnchanged()
{
    QFETCH(HandlerKind, kind);
    const WindowId window = createWindow();
    if (kind == HandlerKind::immediate) {
        m_host->setMethodHandler(window, nullptr, [](const QString &method, const QVariantMap &) -> std::optional<bool> {
            throw AppError(u"Unsupported projector method: "_s + method);
        });
    } else {
        m_host->setMethodHandler(window, nullptr, [](QString method, QVariantMap argument) {
            return failAfterAPause(std::move(method), std::move(argument));
        });
    }

    // MultiWindowError is caught before AppError, so a host error can never pass as the handler's.
    // The message must be the handler's own text, ending with the method name.
    try {
        awaitTask(m_host->invoke(window, u"reset"_s, {}));
        QFAIL("the call should fail as its handler did");
    } catch (const MultiWindowError &) {
        QFAIL("the handler's own error should arrive, not a host error");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), u"Unsupported projector method: reset"_s);
    }
}

namespace {

enum class Unreachable {
    neverCreated,
    destroyedBeforeTheCall,
    destroyedWhileTheCallIsQueued,
    destroyedWhileItsHandlerRuns,
    noHandler,
    handlerRemoved,
    handlerOwnerDestroyed,
};

} // namespace

void MultiWindowHostTest::callsThatCannotReachAHandlerFail_data()
{
    QTest::addColumn<Unreachable>("scenario");
    QTest::addColumn<MultiWindowError::Reason>("reason");

    using Reason = MultiWindowError::Reason;
    QTest::newRow("window/never created") << Unreachable::neverCreated << Reason::windowGone;
    QTest::newRow("window/destroyed before the call") << Unreachable::destroyedBeforeTheCall << Reason::windowGone;
    QTest::newRow("window/destroyed while the call is queued")
        << Unreachable::destroyedWhileTheCallIsQueued << Reason::windowGone;
    QTest::newRow("window/destroyed while its handler runs")
        << Unreachable::destroyedWhileItsHandlerRuns << Reason::windowGone;
    QTest::newRow("handler/none registered") << Unreachable::noHandler << Reason::noHandler;
    QTest::newRow("handler/removed") << Unreachable::handlerRemoved << Reason::noHandler;
    QTest::newRow("handler/its owner destroyed") << Unreachable::handlerOwnerDestroyed << Reason::noHandler;
}

void MultiWindowHostTest::callsThatCannotReachAHandlerFail()
{
    QFETCH(Unreachable, scenario);
    QFETCH(MultiWindowError::Reason, reason);
    // In the never-created case the call goes to an id this fresh host has not created. The table
    // expects windowGone for it.
    const WindowId window = scenario == Unreachable::neverCreated ? 41 : createWindow();
    const auto log = std::make_shared<HandlerLog>();
    Release release;
    // Registration is skipped where no window exists or no handler is wanted, since registering on
    // a missing window throws.
    if (scenario != Unreachable::neverCreated && scenario != Unreachable::noHandler) {
        // The handler holds until release fires, which gives the destroyed-while-running case time
        // to delete the window mid-call.
        m_host->setMethodHandler(window, nullptr, [log, release = &release](QString method, QVariantMap argument) {
            return answerAfterRelease(log, release, true, std::move(method), std::move(argument));
        });
    }
    auto owner = std::make_unique<QObject>();
    // This second registration replaces the logging handler. Destroying its owner before the call
    // must then leave the window with no handler at all.
    if (scenario == Unreachable::handlerOwnerDestroyed)
        m_host->setMethodHandler(window, owner.get(), [](const QString &, const QVariantMap &) { return true; });

    if (scenario == Unreachable::destroyedBeforeTheCall)
        delete m_host->widget(window);
    if (scenario == Unreachable::handlerRemoved)
        m_host->removeMethodHandler(window);
    if (scenario == Unreachable::handlerOwnerDestroyed)
        owner.reset();
    // The deletions after invoke strike while the call is queued or while its handler waits, so
    // the host must check the window again at each of those stages.
    QCoro::Task<std::optional<bool>> call = m_host->invoke(window, stateMethod, {});
    if (scenario == Unreachable::destroyedWhileTheCallIsQueued)
        delete m_host->widget(window);
    if (scenario == Unreachable::destroyedWhileItsHandlerRuns) {
        // Waits until the handler has been entered before deleting the window.
        QTRY_COMPARE(log->calls, 1);
        delete m_host->widget(window);
    }

    try {
        awaitTask(std::move(call), std::chrono::seconds(5));
        QFAIL("the call should fail");
    } catch (const MultiWindowError &error) {
        // Each case fails with the reason from the table and names the window that was asked for.
        QCOMPARE(error.reason(), reason);
        QCOMPARE(error.window(), window);
    }
    // The window is already gone. Releasing the handler lets it finish, and its answer must be
    // discarded without reaching anyone.
    if (scenario == Unreachable::destroyedWhileItsHandlerRuns) {
        Q_EMIT release.given();
        QTRY_VERIFY(log->finished);             // its late answer is dropped without harm
    } else {
        // In every other case the handler must never have been entered.
        QCOMPARE(log->calls, 0);
    }
}

void MultiWindowHostTest::aCallWaitingWhenTheHostGoesFails()
{
    const WindowId window = createWindow();
    m_host->setMethodHandler(window, nullptr, [](const QString &, const QVariantMap &) { return true; });

    // The host is destroyed while the call waits to run, so the call must fail with hostGone
    // rather than reach the handler.
    QCoro::Task<std::optional<bool>> call = m_host->invoke(window, stateMethod, {});
    m_host.reset();

    try {
        awaitTask(std::move(call), std::chrono::seconds(5));
        QFAIL("the call should fail");
    } catch (const MultiWindowError &error) {
        QCOMPARE(error.reason(), MultiWindowError::Reason::hostGone);
    }
}

void MultiWindowHostTest::aCallerThatStopsWaitingStillEnds()
{
    const WindowId window = createWindow();
    const auto log = std::make_shared<HandlerLog>();
    m_host->setMethodHandler(window, nullptr, [log](QString method, QVariantMap argument) {
        return answerAfterRelease(log, nullptr, true, std::move(method), std::move(argument));
    });
    const auto resumed = std::make_shared<bool>(false);

    // The coroutine's task is discarded at once. The handler must still run once, and the
    // coroutine must still reach its end.
    invokeAndNote(*m_host, window, resumed);    // the task is dropped at once, as a closed screen's would be

    QTRY_VERIFY(*resumed);
    QCOMPARE(log->calls, 1);
}

namespace {

enum class Decision { none, givesNothing, buildsARoot };

} // namespace

void MultiWindowHostTest::theRoleDecisionBuildsEachCreatedWindow_data()
{
    QTest::addColumn<Decision>("decision");
    QTest::addColumn<QString>("rootName");

    QTest::newRow("no decision yet: plain root") << Decision::none << QString();
    QTest::newRow("decision gives nothing: plain root") << Decision::givesNothing << QString();
    QTest::newRow("decision builds the root") << Decision::buildsARoot << u"answering root"_s;
}

void MultiWindowHostTest::theRoleDecisionBuildsEachCreatedWindow()
{
    QFETCH(Decision, decision);
    QFETCH(QString, rootName);
    QList<WindowDefinition> decided;
    // With no role decision, or one that returns nullptr, the host builds a plain root with no
    // object name and right-to-left layout. A widget the decision returns becomes the root as it
    // is.
    if (decision != Decision::none) {
        // Records each definition it is given, so the test can check it was asked exactly once,
        // with the created window's definition.
        m_host->setRoleDecision([&](const WindowDefinition &window) -> QWidget * {
            decided.append(window);
            if (decision == Decision::givesNothing)
                return nullptr;
            return new AnsweringRoot(*m_host, window);
        });
    }

    const WindowDefinition created = awaitTask(m_host->createWindow(projectorArgument));

    QWidget *const root = m_host->widget(created.id);
    QVERIFY(root);
    // Whichever way the root was built, it is a top-level window that starts hidden, and the
    // created id is never the main window's.
    QVERIFY(root->isWindow());
    QVERIFY(!root->isVisible());
    QCOMPARE(root->objectName(), rootName);
    if (rootName.isEmpty())
        QCOMPARE(root->layoutDirection(), Qt::RightToLeft);
    QVERIFY(created.id != MultiWindowHost::mainWindowId);
    QCOMPARE(created.launchArgument, projectorArgument);
    if (decision != Decision::none)
        QCOMPARE(decided, QList<WindowDefinition>{created});
}

void MultiWindowHostTest::aRootAnswersCallsToItsOwnWindow()
{
    // Each window gets its own AnsweringRoot, whose handler answers only calls to that window.
    m_host->setRoleDecision([this](const WindowDefinition &window) { return new AnsweringRoot(*m_host, window); });
    const WindowId first = createWindow();
    const WindowId second = createWindow();

    QCOMPARE(awaitTask(m_host->invoke(first, stateMethod, {{u"accept"_s, true}})), std::optional<bool>(true));
    QCOMPARE(awaitTask(m_host->invoke(second, stateMethod, {{u"accept"_s, false}})), std::optional<bool>(false));
    QCOMPARE(static_cast<AnsweringRoot *>(m_host->widget(second))->definition.id, second);

    delete m_host->widget(first);               // its handler goes with it; the other window still answers
    // The deleted window's calls now fail with MultiWindowError, while the second window keeps
    // answering.
    QVERIFY_THROWS_EXCEPTION(MultiWindowError, awaitTask(m_host->invoke(first, stateMethod, {})));
    QCOMPARE(awaitTask(m_host->invoke(second, stateMethod, {{u"accept"_s, true}})), std::optional<bool>(true));
}

void MultiWindowHostTest::aFailingRoleDecisionLeavesNoWindow()
{
    // The decision registers a handler and then throws, so the test can check that a failed
    // creation keeps nothing made for the window.
    m_host->setRoleDecision([this](const WindowDefinition &window) -> QWidget * {
        m_host->setMethodHandler(window.id, nullptr, [](const QString &, const QVariantMap &) { return true; });
        throw std::runtime_error("the root could not be built");
    });

    // The decision's own exception type reaches the caller, not a host error.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(m_host->createWindow(projectorArgument)));

    const QList<WindowDefinition> open = awaitTask(m_host->windows());
    // Only the current window is listed afterwards, so no half-built window remains.
    QCOMPARE(open, QList<WindowDefinition>{m_host->currentWindow()});
}

void MultiWindowHostTest::listsOpenWindowsWithTheirLaunchArguments()
{
    const QString otherArgument = u"{\"window_type\":\"other\"}"_s;
    const WindowId projector = createWindow(projectorArgument);
    const WindowId other = createWindow(otherArgument);
    const WindowId doomed = createWindow(projectorArgument);
    // A window whose widget is deleted drops out of the list.
    delete m_host->widget(doomed);
    awaitTask(m_host->hide(projector));         // hidden windows are still open

    const QList<WindowDefinition> open = awaitTask(m_host->windows());

    // The main window comes first with an empty launch argument, then the open windows in creation
    // order. The deleted window is absent, and the hidden one is present.
    const QList<WindowDefinition> expected{{MultiWindowHost::mainWindowId, QString()},
                                           {projector, projectorArgument},
                                           {other, otherArgument}};
    QCOMPARE(open, expected);
    QCOMPARE(m_host->currentWindow(), (WindowDefinition{MultiWindowHost::mainWindowId, QString()}));
    // The deleted window had the same argument, so finding the projector here confirms that the
    // deleted one is no longer listed.
    const auto found = std::find_if(open.cbegin(), open.cend(), [](const WindowDefinition &window) {
        return window.launchArgument == projectorArgument;
    });
    QCOMPARE(found->id, projector);
}

void MultiWindowHostTest::createdWindowsStartHiddenAndACloseOnlyHidesThem_data()
{
    QTest::addColumn<bool>("throughTheWindowSystem");

    QTest::newRow("widget close") << false;
    QTest::newRow("window-system close") << true;
}

void MultiWindowHostTest::createdWindowsStartHiddenAndACloseOnlyHidesThem()
{
    QFETCH(bool, throughTheWindowSystem);
    const WindowId window = createWindow();
    m_host->setMethodHandler(window, nullptr, [](const QString &, const QVariantMap &) { return true; });
    // A QPointer becomes null if the widget is destroyed, which the check after closing relies on.
    const QPointer<QWidget> root = m_host->widget(window);
    QVERIFY(!root->isVisible());

    awaitTask(m_host->show(window));
    QVERIFY(root->isVisible());
    // The window is closed only after it is exposed, so both the widget close and the
    // window-system close act on a mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(root));
    if (throughTheWindowSystem)
        root->windowHandle()->close();
    else
        root->close();

    // Either close only hides the window. The widget survives, the list still holds the main
    // window plus this one, its handler still answers, and it can be shown again.
    QTRY_VERIFY(!root->isVisible());
    QVERIFY(root);
    QCOMPARE(awaitTask(m_host->windows()).size(), 2);
    QCOMPARE(awaitTask(m_host->invoke(window, stateMethod, {})), std::optional<bool>(true));
    awaitTask(m_host->show(window));            // and it can be shown again
    QVERIFY(root->isVisible());
}

void MultiWindowHostTest::showingOrHidingAGoneWindowFails()
{
    const WindowId window = createWindow();
    delete m_host->widget(window);

    QVERIFY_THROWS_EXCEPTION(MultiWindowError, awaitTask(m_host->show(window)));
    QVERIFY_THROWS_EXCEPTION(MultiWindowError, awaitTask(m_host->hide(window)));
    // The main window id fails too, because this host was never given a main window.
    QVERIFY_THROWS_EXCEPTION(MultiWindowError, awaitTask(m_host->show(MultiWindowHost::mainWindowId)));
    // Registering a handler on a gone window throws at once, not through a task.
    QVERIFY_THROWS_EXCEPTION(MultiWindowError,
                             m_host->setMethodHandler(window, nullptr, [](const QString &, const QVariantMap &) {
                                 return true;
                             }));
}

// Last: it runs the application's own event loop to its end, as the program's main does.
void MultiWindowHostTest::closingTheMainWindowEndsTheProgram()
{
    QWidget mainWindow;
    // The host is told which widget is the main window. The projector window is then created and
    // shown beside it.
    m_host->setMainWindow(&mainWindow);
    mainWindow.show();
    const WindowId projector = createWindow();
    awaitTask(m_host->show(projector));
    const QPointer<QWidget> projectorRoot = m_host->widget(projector);
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QVERIFY(QTest::qWaitForWindowExposed(projectorRoot));

    // The close is queued, so it runs only once exec has started the loop.
    QTimer::singleShot(0, &mainWindow, &QWidget::close);
    QTimer stuck;
    stuck.setSingleShot(true);
    // If closing the main window does not end the loop within 10 seconds, exec returns 7 and the
    // comparison fails instead of the test hanging.
    connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
    stuck.start(std::chrono::seconds(10));

    QCOMPARE(QCoreApplication::exec(), 0);      // a shown second window does not keep the program alive
    stuck.stop();
    QVERIFY(projectorRoot);                     // the host, not the close, ends created windows
}

QTEST_MAIN(MultiWindowHostTest)
#include "multi_window_host_test.moc"

#include "platform/async/detach.h"
#include "shared/presentation/widgets/navigator.h"

#include <QApplication>
#include <QCoroTask>
#include <QStackedWidget>
#include <QTest>

#include <cstdio>
#include <memory>

// The last window closing with a page still open: no turn of the event loop comes after it. The flow that awaited the
// page must still end (and free what it holds) once the application goes. This file has its own main, so that it can
// look after the application object is gone.

namespace {

struct Outcome {
    std::weak_ptr<int> heldByFlow;
    bool flowResumed = false;
    bool continued = false;
};

QCoro::Task<> awaitPage(Navigator *navigator, QWidget *page, std::shared_ptr<int> held, Outcome *outcome)
{
    const QVariant result = co_await navigator->push(page);
    outcome->flowResumed = !result.isValid();
    held.reset();
}

} // namespace

class NavigatorShutdownTest : public QObject
{
    Q_OBJECT

public:
    explicit NavigatorShutdownTest(Outcome *outcome)
        : m_outcome(outcome)
    {
    }

private Q_SLOTS:
    void theWindowGoesWithAPageWhoseResultADetachedFlowAwaits()
    {
        auto held = std::make_shared<int>(0);
        m_outcome->heldByFlow = held;
        auto *window = new QStackedWidget;
        auto *navigator = new Navigator(window);
        Outcome *outcome = m_outcome;
        detach(navigator, awaitPage(navigator, new QWidget, std::move(held), outcome),
               [outcome] { outcome->continued = true; });

        delete window;

        // Never resumed inside the navigator's destructor.
        QVERIFY(!m_outcome->heldByFlow.expired());
        QVERIFY(!m_outcome->flowResumed);
    }

private:
    Outcome *m_outcome;
};

int runNavigatorShutdownTest(int argc, char *argv[])
{
    Outcome outcome;
    int failures = 0;
    {
        QApplication application(argc, argv);
        NavigatorShutdownTest test(&outcome);
        failures = QTest::qExec(&test, argc, argv);
    }
    if (!outcome.flowResumed || !outcome.heldByFlow.expired()) {
        std::fprintf(stderr, "FAIL!  : the flow awaiting the page was still suspended after the application went\n");
        ++failures;
    }
    if (outcome.continued) {
        std::fprintf(stderr, "FAIL!  : the continuation ran although its navigator was gone\n");
        ++failures;
    }
    return failures;
}

static const TestRegistration navigatorShutdownTestRegistration(__FILE__, runNavigatorShutdownTest);

#include "navigator_shutdown_test.moc"

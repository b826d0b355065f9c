// The overview offscreen: the identity card, and the counters' grid at its breakpoints.
#include "features/admin/shared/admin_people_fixture.h"
#include "core/admin/admin_access_repository.h"
#include "features/admin/presentation/overview/admin_metric_grid.h"
#include "features/admin/presentation/overview/admin_overview_controller.h"
#include "features/admin/presentation/overview/admin_overview_section.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "shared/presentation/widgets/app_badge.h"
#include "support/route_refusing_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Each case builds its own widgets; only the backend is shared, and it is needed only by the last
// two cases.
class AdminOverviewSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void theGridHasThreeTwoOrOneColumnsFromTheReadingStart_data();
    void theGridHasThreeTwoOrOneColumnsFromTheReadingStart();
    void showsWhoIsSignedInAndTheLoadedCounters();
    void aRetryKeepsItsFailureCardWhileItRuns();

private:
    std::unique_ptr<TestBackend> m_backend;
};

void AdminOverviewSectionTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void AdminOverviewSectionTest::theGridHasThreeTwoOrOneColumnsFromTheReadingStart_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("cardsPerLine");

    // 980 and 979 straddle the three-column breakpoint, and 640 and 639 the two-column one. The
    // eight cards fill lines of 3, 3 and 2 at three columns, four lines of 2 at two columns, and
    // eight lines of 1 at one.
    QTest::newRow("980/three") << 980 << 3 << QList<int>{3, 3, 2};
    QTest::newRow("979/two") << 979 << 2 << QList<int>{2, 2, 2, 2};
    QTest::newRow("640/two") << 640 << 2 << QList<int>{2, 2, 2, 2};
    QTest::newRow("639/one") << 639 << 1 << QList<int>{1, 1, 1, 1, 1, 1, 1, 1};
}

void AdminOverviewSectionTest::theGridHasThreeTwoOrOneColumnsFromTheReadingStart()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(QList<int>, cardsPerLine);

    QWidget window;
    // Right-to-left layout, so the reading start is the right-hand edge.
    window.setLayoutDirection(Qt::RightToLeft);
    auto *grid = new AdminMetricGrid(&window);
    // Values are given by position, and only the first three are checked: 12 as the first card's
    // value, and 10 and 2 in its subtitle.
    grid->setMetrics(AdminDashboardMetrics{12, 10, 2, 3, 4, 3, 20, 150, 5});
    window.resize(width, 1200);
    // The grid gets the height it asks for at this width, or 900 when it reports none.
    grid->setGeometry(0, 0, width, grid->heightForWidth(width) > 0 ? grid->heightForWidth(width) : 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(grid->columns(), columns);

    const QList<QWidget *> cards = grid->cards();
    QCOMPARE(cards.size(), 8);
    QList<int> lines;
    // Cards are grouped into lines by their top edge, opening a new line each time y changes, so
    // this relies on cards() listing them in reading order.
    int lastTop = -1;
    for (QWidget *card : cards) {
        if (card->y() != lastTop) {
            lines.append(0);
            lastTop = card->y();
        }
        ++lines.last();
    }
    QCOMPARE(lines, cardsPerLine);
    // The first card opens the first line at the right-hand edge; a card is its share of the width.
    QCOMPARE(cards.first()->geometry().right(), width - 1);
    const double expected = AdminDashboard::cardWidth(width, columns);
    // A tolerance of one pixel allows for rounding when the width is shared between the columns.
    QVERIFY2(qAbs(cards.first()->width() - expected) <= 1.0, qPrintable(QString::number(cards.first()->width())));
    QCOMPARE(cards.first()->findChild<QLabel *>(u"metricValue"_s)->text(), u"12"_s);
    QCOMPARE(cards.first()->findChild<QLabel *>(u"metricSubtitle"_s)->text(), u"10 نشط • 2 موقوف"_s);
}

void AdminOverviewSectionTest::showsWhoIsSignedInAndTheLoadedCounters()
{
    // No name: the card calls the account by its rank's default.
    const TestUser admin = awaitTask(m_backend->createUser());
    AdminPeopleFixture::addAdminRow(*m_backend, admin.id, u"admin"_s);
    const auto session = AdminPeopleFixture::openAs(*m_backend, admin);
    AdminAccessRepository rights(session->client());
    AdminOverviewController dashboard(session->client());
    AdminOverviewSection overview(awaitTask(rights.getCurrentAccess()), dashboard);
    overview.resize(1000, 900);
    // What the section showed while the first load ran, seen after the section rendered it.
    bool sawLoading = false;
    // Connected before the first load, so that the section's state can be seen during a changed
    // emitted while loading with no metrics yet.
    QObject::connect(&dashboard, &AdminOverviewController::changed, &overview, [&] {
        if (!dashboard.isLoading() || dashboard.metrics())
            return;
        sawLoading = !overview.refreshButton()->isEnabled()
            && !overview.findChild<QWidget *>(u"adminProgressCard"_s)->isHidden() && overview.grid()->isHidden();
    });
    awaitTask(dashboard.load());
    QVERIFY(sawLoading);

    QCOMPARE(overview.findChild<QLabel *>(u"identityName"_s)->text(), u"حساب المدير"_s);
    QCOMPARE(overview.findChild<QLabel *>(u"identityEmail"_s)->text(), admin.email);
    QCOMPARE(overview.findChild<AppBadge *>(u"rankBadge"_s)->text(), u"صلاحية مدير"_s);
    QVERIFY(overview.refreshButton()->isEnabled());
    QVERIFY(overview.findChild<QWidget *>(u"adminProgressCard"_s)->isHidden());
    QVERIFY(!overview.grid()->isHidden());
    QCOMPARE(overview.grid()->cards().size(), 8);

    // A refresh keeps the counters on screen under a thin bar.
    overview.refreshButton()->click();
    QVERIFY(dashboard.isLoading());
    QVERIFY(!overview.grid()->isHidden());
    // During a refresh the grid stays visible, with a thin progress bar above it instead of the
    // loading card.
    QVERIFY(!overview.findChild<QProgressBar *>(u"refreshBar"_s)->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!dashboard.isLoading(), 15000);
    QVERIFY(overview.findChild<QProgressBar *>(u"refreshBar"_s)->isHidden());
}

// The retry's click is still being delivered to its card when the load it starts shows its progress: the card stays,
// hidden, and shows again for the same failure.
void AdminOverviewSectionTest::aRetryKeepsItsFailureCardWhileItRuns()
{
    // The proxy refuses the metrics call from the start, so the first load and every retry fail
    // the same way.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/rpc/admin_get_dashboard_metrics"_s});
    const TestUser admin = awaitTask(m_backend->createUser());
    AdminPeopleFixture::addAdminRow(*m_backend, admin.id, u"admin"_s);
    const auto session = AdminPeopleFixture::openAs(*m_backend, admin, proxy.url());
    AdminAccessRepository rights(session->client());
    AdminOverviewController dashboard(session->client());
    AdminOverviewSection overview(awaitTask(rights.getCurrentAccess()), dashboard);
    overview.resize(1000, 900);
    awaitTask(dashboard.load());
    QVERIFY(dashboard.errorText());
    const auto *card = overview.findChild<QWidget *>(u"adminErrorCard"_s);
    QVERIFY(card && card->isVisibleTo(&overview));

    // A guarded pointer, so that the check right after the click can tell whether the button was
    // deleted.
    const QPointer<QAbstractButton> retry = card->findChild<QAbstractButton *>(u"retryButton"_s);
    QVERIFY(retry);
    retry->click();
    QVERIFY2(retry, "the retry button was deleted by its own click");
    QVERIFY(dashboard.isLoading());
    // While the retry runs, its card is hidden but not destroyed.
    QVERIFY(!retry->isVisibleTo(&overview));
    QTRY_VERIFY_WITH_TIMEOUT(!dashboard.isLoading(), 15000);
    QVERIFY(retry && retry->isVisibleTo(&overview));
    // At least two refusals: the first load and the retry both reached the proxy.
    QVERIFY(proxy.refusedCount() >= 2);
}

QTEST_MAIN(AdminOverviewSectionTest)
#include "admin_overview_section_test.moc"

// The counts beside the administrators' lists offscreen against the real backend: a count stands only beside a list
// that was read, never as a number made up for a read that failed, nor as the number of a read before it.
#include "app/page_wiring.h"
#include "features/admin/presentation/audit_log/admin_audit_log_section.h"
#include "features/admin/presentation/question_sources/admin_question_sources_section.h"
#include "features/admin/presentation/review_queue/admin_review_queue_view.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/subject_catalog/admin_subject_catalog_section.h"
#include "features/admin/presentation/users/admin_users_section.h"
#include "features/admin/shared/admin_people_fixture.h"
#include "features/moderation/presentation/question_review_panel.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QLabel>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// The five sections whose counts are checked; each data row names one, and the switch in the test
// builds the matching widget and controller for it.
enum class Section { questionSources, subjectCatalog, users, auditLog, reviewQueue };

// One section in its window, reached through the controller that reads its list.
struct OpenedSection {
    // Polled after construction until it turns false, because the section starts its first read by
    // itself; the test never calls reload for that first read.
    std::function<bool()> isLoading;
    // Runs the section's read once more through its controller; the test awaits the returned task,
    // so the counts can be checked as soon as it finishes.
    std::function<QCoro::Task<>()> reload;
};

} // namespace

class AdminSectionCountsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void aCountStandsOnlyBesideAListThatWasRead_data();
    void aCountStandsOnlyBesideAListThatWasRead();

private:
    // Created once for the run and shared by every data row.
    std::unique_ptr<TestBackend> m_backend;
    // One administrator caller made in initTestCase and signed in again for each row, so the rows
    // share an account but not a session.
    std::optional<TestUser> m_admin;
};

void AdminSectionCountsTest::initTestCase()
{
    // An empty pointer fails the whole run here at once, rather than failing each row on a null
    // backend.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
}

void AdminSectionCountsTest::aCountStandsOnlyBesideAListThatWasRead_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("read"); // the route of the list's read
    QTest::addColumn<QStringList>("counts"); // the object names of what counts it

    // Each row pairs the exact route the proxy refuses with the object names of every widget that
    // shows that list's count; users and the review queue each name two widgets, and all of them
    // must hide and show together.
    QTest::newRow("question sources") << Section::questionSources << u"GET /rest/v1/question_sources"_s
                                      << QStringList{u"sourcesCount"_s};
    QTest::newRow("subject catalog") << Section::subjectCatalog << u"POST /rest/v1/rpc/admin_list_subject_catalog"_s
                                     << QStringList{u"countLabel"_s};
    QTest::newRow("users") << Section::users << u"POST /rest/v1/rpc/admin_list_users"_s
                           << QStringList{u"countLabel"_s, u"pageLabel"_s};
    QTest::newRow("audit log") << Section::auditLog << u"POST /rest/v1/rpc/admin_list_audit_log_v2"_s
                               << QStringList{u"countLabel"_s};
    QTest::newRow("review queue") << Section::reviewQueue << u"POST /rest/v1/rpc/get_question_review_queue_page"_s
                                  << QStringList{u"counters"_s, u"countText"_s};
}

// The first read fails (no "0" beside it), the next one brings the list and its count, and a read that fails after it
// takes the count away again rather than leave the earlier one standing beside a failure.
void AdminSectionCountsTest::aCountStandsOnlyBesideAListThatWasRead()
{
    QFETCH(Section, section);
    QFETCH(QString, read);
    QFETCH(QStringList, counts);

    // The proxy refuses only the row's read from the start, so the section's first read fails;
    // every other route passes through to the real backend.
    RouteRefusingProxy proxy(m_backend->url(), {read});
    ScreenTestFixture app;
    // Signing in through the proxy URL routes every later call of the section through the refusal.
    awaitTask(app.signIn(proxy.url(), m_backend->anonKey(), *m_admin));
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(1100, 900);
    // Parented to the window, so it is deleted with the window when the row ends.
    auto *messages = new AdminMessages(&window);
    const AdminPagesServices services = adminPagesServices(app.services());
    OpenedSection opened;
    QWidget *shown = nullptr;
    switch (section) {
    case Section::questionSources: {
        auto *sources = new AdminQuestionSourcesSection(services, *messages, &window);
        // Each case wraps its own controller's loading flag and read, so the checks below run the
        // same way for every section.
        opened = {[sources] { return sources->controller().isLoading(); },
                  [sources] { return sources->controller().loadSources(); }};
        shown = sources;
        break;
    }
    case Section::subjectCatalog: {
        auto *catalog = new AdminSubjectCatalogSection(services, *messages, &window);
        opened = {[catalog] { return catalog->controller().isLoading(); },
                  [catalog] { return catalog->controller().load(false); }};
        shown = catalog;
        break;
    }
    case Section::users: {
        auto *users = new AdminUsersSection(services, m_admin->id, *messages, &window);
        opened = {[users] { return users->controller().isLoading(); },
                  [users] { return users->controller().loadUsers(); }};
        shown = users;
        break;
    }
    case Section::auditLog: {
        auto *log = new AdminAuditLogSection(services, &window);
        opened = {[log] { return log->controller().isLoading(); }, [log] { return log->controller().load(); }};
        shown = log;
        break;
    }
    case Section::reviewQueue: {
        // The review queue comes from a factory, and its list belongs to a QuestionReviewPanel
        // inside the view, so the controller is reached by searching the view's children.
        shown = createAdminReviewQueueView(services, {true, false, false, m_admin->id}, *messages);
        shown->setParent(&window);
        auto *panel = shown->findChild<QuestionReviewPanel *>();
        // QVERIFY returns from the row on failure, before the empty opened would be called.
        QVERIFY(panel);
        opened = {[panel] { return panel->controller().isLoading(); }, [panel] { return panel->controller().load(); }};
        break;
    }
    }
    shown->resize(1000, 800);
    window.show();
    // Returns the names from counts whose widgets are visible, in the order of counts. A name with
    // no widget yields a one-item list naming it, so the comparison fails with that name rather
    // than on a null pointer. For users with only countLabel showing, the result is {countLabel},
    // which fails against {countLabel, pageLabel}.
    const auto countsShown = [&] {
        QStringList visible;
        for (const QString &name : counts) {
            const QWidget *count = shown->findChild<QWidget *>(name);
            if (!count)
                return QStringList{name + u" is missing"_s};
            if (count->isVisible())
                visible.append(name);
        }
        return visible;
    };

    // Waits up to 15 seconds for the refused first read to end; after it no count may be visible,
    // not even one reading zero.
    QTRY_VERIFY_WITH_TIMEOUT(!opened.isLoading(), 15000);
    QCOMPARE(countsShown(), QStringList());

    // The route is let through again, so the next read brings the list.
    proxy.heal();
    awaitTask(opened.reload());
    QCOMPARE(countsShown(), counts);
    for (const QString &name : counts) {
        // Only widgets that are QLabels have their text checked; for any other widget qobject_cast
        // yields null and only its visibility counts.
        if (const auto *label = qobject_cast<const QLabel *>(shown->findChild<QWidget *>(name)))
            QVERIFY2(!label->text().isEmpty(), qPrintable(name));
    }

    // The route is refused again after a successful read, so the count from that read must be
    // hidden rather than left standing.
    proxy.refuse(read);
    awaitTask(opened.reload());
    QCOMPARE(countsShown(), QStringList());
}

QTEST_MAIN(AdminSectionCountsTest)
#include "admin_section_counts_test.moc"

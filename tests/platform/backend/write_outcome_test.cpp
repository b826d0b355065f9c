#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/rest_query.h"
#include "platform/backend/write_outcome.h"

#include "support/route_refusing_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString createTicket = u"POST /rest/v1/rpc/create_my_support_ticket"_s;
const QString findTicket = u"POST /rest/v1/rpc/find_my_support_ticket_by_request"_s;

enum class Fault { none, answerLostOnce, everyAnswerLost, everyAnswerLostAndNoReadBack, neverArrives, refused };

// What the user typed, the request id that follows it, and what the dialog made itself on opening (a stamp of the
// moment, as a code from the clock is): the last is no part of the request.
struct TicketForm {
    QString subject = u"لا تظهر الأسئلة"_s;
    QString category = u"technical"_s;
    QString description = u"لا تظهر أسئلة الوحدة الثانية."_s;
    QString openedAt;

    QString content() const { return subject + u'\n' + category + u'\n' + description; }
};

QCoro::Task<bool> ticketFound(BackendClient &backend, QString requestId)
{
    const QJsonValue number = co_await backend.rpc(u"find_my_support_ticket_by_request"_s,
                                                   QJsonObject{{u"p_request_id"_s, requestId}});
    co_return number.isString() && !number.toString().isEmpty();
}

CheckedWrite ticketWrite(BackendClient &backend, const TicketForm &form, const QString &requestId, int &readBacks)
{
    const QJsonObject parameters{
        {u"p_product_key"_s, u"zelvora"_s}, {u"p_subject"_s, form.subject},        {u"p_category"_s, form.category},
        {u"p_message"_s, form.description}, {u"p_platform_info"_s, form.openedAt}, {u"p_request_id"_s, requestId},
    };
    CheckedWrite steps(backend);
    steps.write = [&backend, parameters] {
        return answerUnused(backend.rpc(u"create_my_support_ticket"_s, parameters));
    };
    steps.readBack = [&backend, requestId, &readBacks] {
        ++readBacks;
        return ticketFound(backend, requestId);
    };
    steps.failureText = [](const std::exception &error) { return QString::fromUtf8(error.what()); };
    return steps;
}

// How a scripted delete fails (none: it goes), and what its read-back finds.
enum class DeleteFault { none, reachedNoRow, notFound, rightsRefused, answerLost, connectionRefused };
enum class RowFound { gone, there, unreadable, outOfSight };

QCoro::Task<> deleting(DeleteFault fault)
{
    switch (fault) {
    case DeleteFault::none:
        break;
    case DeleteFault::reachedNoRow:
        throw NoRowReached(u"لم يُحذف شيء"_s);
    case DeleteFault::notFound:
        throw BackendError(404, u"PT404"_s, u"not found"_s);
    case DeleteFault::rightsRefused:
        throw BackendError(403, u"42501"_s, u"Administrator rights required"_s);
    case DeleteFault::answerLost:
        throw NetworkError(NetworkError::Kind::connectionLost, u"Remote host closed"_s);
    case DeleteFault::connectionRefused:
        throw NetworkError(NetworkError::Kind::connectionRefused, u"Connection refused"_s);
    }
    co_return;
}

QCoro::Task<bool> readingWhetherGone(RowFound found)
{
    if (found == RowFound::unreadable)
        throw BackendError(503, QString(), u"unavailable"_s);
    if (found == RowFound::outOfSight)
        throw RowOutOfSight();
    co_return found == RowFound::gone;
}

// What a delete threw, by kind: "" (nothing), "unknown", "refused", "no row", "lost" or "never sent".
QString thrownBy(QCoro::Task<> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const RepeatableWrite::OutcomeUnknown &) {
        return u"unknown"_s;
    } catch (const NoRowReached &) {
        return u"no row"_s;
    } catch (const BackendError &) {
        return u"refused"_s;
    } catch (const NetworkError &error) {
        return error.kind() == NetworkError::Kind::connectionRefused ? u"never sent"_s : u"lost"_s;
    }
    return QString();
}

// A user of their own, signed in through a link that can break.
struct LinkedUser {
    explicit LinkedUser(TestBackend &backend)
        : proxy(std::make_unique<RouteRefusingProxy>(backend.url(), QStringList()))
        , user(awaitTask(backend.createUser()))
        , session(awaitTask(backend.signIn(user, proxy->url())))
    {
    }
    std::unique_ptr<RouteRefusingProxy> proxy;
    TestUser user;
    std::unique_ptr<TestClient> session;
};

} // namespace

// The one helper for a write whose answer may be lost, against the real backend behind a link that breaks: what it
// says is what the backend holds, and the request id that follows the user's content keeps a repeat from storing
// twice.
class WriteOutcomeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tellsWhatTheBackendHolds_data();
    void tellsWhatTheBackendHolds();
    void theRequestIdOutlivesTheDialogThatMadeIt_data();
    void theRequestIdOutlivesTheDialogThatMadeIt();
    void aCreationsRequestIdLastsUntilItsOutcomeIsKnown();
    void aListThatShowsACreationEndsItsRequest();
    void aRequestIdIsKeptNoLongerThanTheBackendKeepsItsRecord();
    void namesTheThingThatMayHaveBeenSaved_data();
    void namesTheThingThatMayHaveBeenSaved();
    void aDeleteIsDoneOnceItsRowIsGone_data();
    void aDeleteIsDoneOnceItsRowIsGone();
    void aReadBackTellsOnlyOfRowsTheCallerWouldSee_data();
    void aReadBackTellsOnlyOfRowsTheCallerWouldSee();

private:
    int ticketsOf(const QString &userId);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
};

void WriteOutcomeTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

int WriteOutcomeTest::ticketsOf(const QString &userId)
{
    return m_database->query(u"SELECT count(*) FROM public.support_tickets WHERE requester_id = $1::uuid"_s, {userId})
        .first()
        .first()
        .value_or(QString())
        .toInt();
}

void WriteOutcomeTest::tellsWhatTheBackendHolds_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<WriteOutcome>("outcome");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<int>("tickets");

    QTest::newRow("healthy link") << Fault::none << WriteOutcome::written << false << 1;
    QTest::newRow("answer lost once") << Fault::answerLostOnce << WriteOutcome::written << false << 1;
    QTest::newRow("every answer lost/read back") << Fault::everyAnswerLost << WriteOutcome::written << true << 1;
    QTest::newRow("every answer lost/read-back fails too")
        << Fault::everyAnswerLostAndNoReadBack << WriteOutcome::unknown << true << 1;
    QTest::newRow("never arrived/read back") << Fault::neverArrives << WriteOutcome::failed << true << 0;
    QTest::newRow("refused/not read back") << Fault::refused << WriteOutcome::failed << false << 0;
}

void WriteOutcomeTest::tellsWhatTheBackendHolds()
{
    QFETCH(Fault, fault);
    QFETCH(WriteOutcome, outcome);
    QFETCH(bool, readBack);
    QFETCH(int, tickets);

    const LinkedUser linked(*m_backend);
    RouteRefusingProxy &proxy = *linked.proxy;
    const TestUser &user = linked.user;
    const std::unique_ptr<TestClient> &session = linked.session;
    TicketForm form;
    switch (fault) {
    case Fault::none:
        break;
    case Fault::answerLostOnce:
        proxy.loseAnswers(createTicket, 1);
        break;
    case Fault::everyAnswerLost:
        proxy.loseAnswers(createTicket, RouteRefusingProxy::everyRequest);
        break;
    case Fault::everyAnswerLostAndNoReadBack:
        proxy.loseAnswers(createTicket, RouteRefusingProxy::everyRequest);
        proxy.refuse(findTicket);
        break;
    case Fault::neverArrives:
        proxy.resetMidBody(createTicket, RouteRefusingProxy::everyRequest);
        break;
    case Fault::refused:
        form.category = u"no such kind"_s;
        break;
    }

    int readBacks = 0;
    const CheckedWriteResult result = awaitTask(
        writeCheckingOutcome(ticketWrite(session->client(), form, RepeatableWrite::newRequestId(), readBacks)));

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(readBacks > 0, readBack);
    QCOMPARE(ticketsOf(user.id), tickets);
    QCOMPARE(result.failure != nullptr, outcome != WriteOutcome::written);
    QCOMPARE(result.answerLost, fault != Fault::refused && outcome != WriteOutcome::written);
    if (fault == Fault::refused)
        QVERIFY2(result.failureText.startsWith(u"نوع الطلب غير معروف"_s), qPrintable(result.failureText));
}

void WriteOutcomeTest::theRequestIdOutlivesTheDialogThatMadeIt_data()
{
    QTest::addColumn<QString>("descriptionOnReopen");
    QTest::addColumn<int>("tickets");

    // Reopened, the dialog stamps itself anew; what the user typed is the same request, found and not made twice.
    QTest::newRow("same content, new dialog") << u"لا تظهر أسئلة الوحدة الثانية."_s << 1;
    // Typed otherwise, it is another request.
    QTest::newRow("edited content") << u"لا تظهر أسئلة الوحدتين الثانية والثالثة."_s << 2;
}

void WriteOutcomeTest::theRequestIdOutlivesTheDialogThatMadeIt()
{
    QFETCH(QString, descriptionOnReopen);
    QFETCH(int, tickets);

    const LinkedUser linked(*m_backend);
    RouteRefusingProxy &proxy = *linked.proxy;
    const TestUser &user = linked.user;
    const std::unique_ptr<TestClient> &session = linked.session;
    CreationRequests &requests = session->client().creationRequests();
    const auto requestId = [&requests](const TicketForm &form) {
        return requests.requestFor(u"supportTicket"_s, form.content()).id();
    };
    int readBacks = 0;

    TicketForm first;
    first.openedAt = u"opened 10:00:01.125"_s;
    proxy.loseAnswers(createTicket, RouteRefusingProxy::everyRequest);
    proxy.refuse(findTicket);
    const CheckedWriteResult lost = awaitTask(
        writeCheckingOutcome(ticketWrite(session->client(), first, requestId(first), readBacks)));
    QCOMPARE(lost.outcome, WriteOutcome::unknown);
    QCOMPARE(ticketsOf(user.id), 1);

    proxy.heal();
    TicketForm reopened;
    reopened.openedAt = u"opened 10:00:07.500"_s;
    reopened.description = descriptionOnReopen;
    const CheckedWriteResult sent = awaitTask(
        writeCheckingOutcome(ticketWrite(session->client(), reopened, requestId(reopened), readBacks)));
    QCOMPARE(sent.outcome, WriteOutcome::written);
    QCOMPARE(ticketsOf(user.id), tickets);
}

// The user's record of creations whose outcome is unknown: one id per kind and content, kept while other contents are
// asked for and across a sign-out, kept apart per user, and ended by any known outcome: the answer, a list that shows
// what it made, or a renewal when what it made no longer stands.
void WriteOutcomeTest::aCreationsRequestIdLastsUntilItsOutcomeIsKnown()
{
    const LinkedUser linked(*m_backend);
    BackendClient &client = linked.session->client();
    CreationRequests &requests = client.creationRequests();
    const QString content = u"لا تظهر الأسئلة"_s;

    const CreationRequest first = requests.requestFor(u"supportTicket"_s, content);
    QVERIFY(!first.id().isEmpty());
    QVERIFY(!first.isRepeat());
    QVERIFY(requests.requestFor(u"supportReply"_s, content).id() != first.id());
    const CreationRequest other = requests.requestFor(u"supportTicket"_s, u"نص آخر"_s);
    QVERIFY(other.id() != first.id());
    const CreationRequest again = requests.requestFor(u"supportTicket"_s, content);
    QCOMPARE(again.id(), first.id());
    QVERIFY(again.isRepeat());
    QCOMPARE(requests.requestFor(u"question"_s, u"q"_s, [] { return u"q_1"_s; }).id(), u"q_1"_s);

    first.end();
    const CreationRequest afterEnd = requests.requestFor(u"supportTicket"_s, content);
    QVERIFY(afterEnd.id() != first.id());
    QVERIFY(!afterEnd.isRepeat());
    QCOMPARE(requests.requestFor(u"supportTicket"_s, u"نص آخر"_s).id(), other.id());
    // An old request ended late leaves the newer one of the same content alone.
    first.end();
    QCOMPARE(requests.requestFor(u"supportTicket"_s, content).id(), afterEnd.id());

    // A token refresh, and a sign-out with the same user signing in again, keep the user's requests.
    awaitTask(client.refreshSession());
    QCOMPARE(requests.requestFor(u"supportTicket"_s, content).id(), afterEnd.id());
    awaitTask(client.signOut());
    const QString signedOut = requests.requestFor(u"supportTicket"_s, content).id();
    QVERIFY(signedOut != afterEnd.id());
    awaitTask(client.signInWithPassword(linked.user.email, linked.user.password));
    QCOMPARE(requests.requestFor(u"supportTicket"_s, content).id(), afterEnd.id());

    // Another user's asks are theirs.
    const TestUser someoneElse = awaitTask(m_backend->createUser());
    awaitTask(client.signInWithPassword(someoneElse.email, someoneElse.password));
    QVERIFY(requests.requestFor(u"supportTicket"_s, content).id() != afterEnd.id());
    awaitTask(client.signInWithPassword(linked.user.email, linked.user.password));
    QCOMPARE(requests.requestFor(u"supportTicket"_s, content).id(), afterEnd.id());
}

void WriteOutcomeTest::aListThatShowsACreationEndsItsRequest()
{
    CreationRequests requests;
    const CreationRequest byId = requests.requestFor(u"supportReply"_s, u"شكرًا"_s);
    const CreationRequest byRow = requests.requestFor(u"numberCards"_s, u"الوحدة 1"_s);
    byRow.expectRows({u"card-1"_s, u"card-2"_s});
    const CreationRequest unseen = requests.requestFor(u"letterCard"_s, u"ع"_s);

    requests.endShown({byId.id(), u"card-2"_s, u"another-row"_s});

    QVERIFY(requests.requestFor(u"supportReply"_s, u"شكرًا"_s).id() != byId.id());
    QVERIFY(requests.requestFor(u"numberCards"_s, u"الوحدة 1"_s).id() != byRow.id());
    const CreationRequest stillUnknown = requests.requestFor(u"letterCard"_s, u"ع"_s);
    QCOMPARE(stillUnknown.id(), unseen.id());
    QVERIFY(stillUnknown.isRepeat());

    // What the first send made is gone: the same ask goes out as a new creation, and stays the new one.
    const CreationRequest renewed = stillUnknown.renewed();
    QVERIFY(renewed.id() != unseen.id());
    QVERIFY(!renewed.isRepeat());
    QCOMPARE(requests.requestFor(u"letterCard"_s, u"ع"_s).id(), renewed.id());
}

// The backend keeps its record of a request id for a week: a kept id never outlives it, so a repeat always meets the
// record of its first send.
void WriteOutcomeTest::aRequestIdIsKeptNoLongerThanTheBackendKeepsItsRecord()
{
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(8, 0), Qt::UTC);
    CreationRequests requests([&now] { return now; });
    const QString kept = requests.requestFor(u"theme"_s, u"أزرق"_s).id();
    now = now.addSecs(23 * 3600);
    QCOMPARE(requests.requestFor(u"theme"_s, u"أزرق"_s).id(), kept);
    now = now.addSecs(2 * 3600);
    const CreationRequest afterADay = requests.requestFor(u"theme"_s, u"أزرق"_s);
    QVERIFY(afterADay.id() != kept);
    QVERIFY(!afterADay.isRepeat());
    QVERIFY(CreationRequests::lifetime < std::chrono::hours(7 * 24));
}

void WriteOutcomeTest::namesTheThingThatMayHaveBeenSaved_data()
{
    QTest::addColumn<SavedThing>("thing");
    QTest::addColumn<QString>("howToMakeSure");
    QTest::addColumn<QString>("expected");

    QTest::newRow("masculine") << SavedThing{.name = u"السؤال"_s} << u"أعد الحفظ للتحقق: لن يُحفظ السؤال مرتين."_s
                               << u"ربما حُفظ السؤال: لم يصل رد الخادم وتعذر التحقق من الحفظ. أعد الحفظ للتحقق: لن "
                                  u"يُحفظ السؤال مرتين."_s;
    QTest::newRow("feminine") << SavedThing{.name = u"المادة"_s, .feminine = true}
                              << u"أعد الحفظ للتحقق: لن تُضاف المادة مرتين."_s
                              << u"ربما حُفظت المادة: لم يصل رد الخادم وتعذر التحقق من الحفظ. أعد الحفظ للتحقق: لن "
                                 u"تُضاف المادة مرتين."_s;
    QTest::newRow("checked by its sending")
        << SavedThing{.name = u"البلاغ"_s, .checkedBySending = true} << u"أعد الإبلاغ للتحقق: لن يُرسل البلاغ مرتين."_s
        << u"ربما حُفظ البلاغ: لم يصل رد الخادم وتعذر التحقق من الإرسال. أعد الإبلاغ للتحقق: لن يُرسل البلاغ مرتين."_s;
    QTest::newRow("sent on") << SavedThing{.name = u"الرسالة"_s, .feminine = true, .sentOn = true}
                             << u"أعد الإرسال للتحقق: لن تُرسل الرسالة مرتين."_s
                             << u"ربما حُفظت الرسالة وأُرسلت: لم يصل رد الخادم وتعذر التحقق من الإرسال. أعد الإرسال "
                                u"للتحقق: لن تُرسل الرسالة مرتين."_s;
}

void WriteOutcomeTest::namesTheThingThatMayHaveBeenSaved()
{
    QFETCH(SavedThing, thing);
    QFETCH(QString, howToMakeSure);
    QFETCH(QString, expected);

    QCOMPARE(mayHaveBeenSavedText(thing, howToMakeSure), expected);
}

void WriteOutcomeTest::aDeleteIsDoneOnceItsRowIsGone_data()
{
    QTest::addColumn<DeleteFault>("fault");
    QTest::addColumn<RowFound>("found");
    QTest::addColumn<bool>("notFoundReachesNoRow"); // the caller counts a 404 among its answers of no row
    QTest::addColumn<QString>("thrown");
    QTest::addColumn<int>("reads");

    QTest::newRow("deleted") << DeleteFault::none << RowFound::there << false << QString() << 0;
    // No row reached: someone (or the delete's own first send) deleted it, or row rules keep it from the caller.
    QTest::newRow("no row reached, row gone") << DeleteFault::reachedNoRow << RowFound::gone << false << QString() << 1;
    QTest::newRow("no row reached, row there")
        << DeleteFault::reachedNoRow << RowFound::there << false << u"no row"_s << 1;
    // The answer stands though the row could not be read, or can no longer be seen.
    QTest::newRow("no row reached, row unreadable")
        << DeleteFault::reachedNoRow << RowFound::unreadable << false << u"no row"_s << 1;
    QTest::newRow("no row reached, row out of sight")
        << DeleteFault::reachedNoRow << RowFound::outOfSight << false << u"no row"_s << 1;
    // A "not found" is such an answer where the caller says so, and a refusal otherwise.
    QTest::newRow("not found, counted, row gone") << DeleteFault::notFound << RowFound::gone << true << QString() << 1;
    QTest::newRow("not found, not counted") << DeleteFault::notFound << RowFound::gone << false << u"refused"_s << 0;
    // A refusal for want of rights is told as it came: the row that the caller no longer sees is not taken as gone.
    QTest::newRow("rights refused, row out of sight read as gone")
        << DeleteFault::rightsRefused << RowFound::gone << true << u"refused"_s << 0;
    QTest::newRow("answer lost, row gone") << DeleteFault::answerLost << RowFound::gone << false << QString() << 1;
    QTest::newRow("answer lost, row there") << DeleteFault::answerLost << RowFound::there << false << u"lost"_s << 1;
    QTest::newRow("answer lost, row unreadable")
        << DeleteFault::answerLost << RowFound::unreadable << false << u"unknown"_s << 1;
    // A row out of sight is neither gone nor there.
    QTest::newRow("answer lost, row out of sight")
        << DeleteFault::answerLost << RowFound::outOfSight << false << u"unknown"_s << 1;
    // A connection never made carried no delete: it is no unknown outcome.
    QTest::newRow("connection refused, row unreadable")
        << DeleteFault::connectionRefused << RowFound::unreadable << false << u"never sent"_s << 1;
}

void WriteOutcomeTest::aDeleteIsDoneOnceItsRowIsGone()
{
    QFETCH(DeleteFault, fault);
    QFETCH(RowFound, found);
    QFETCH(bool, notFoundReachesNoRow);
    QFETCH(QString, thrown);
    QFETCH(int, reads);

    int readsMade = 0;
    QObject owner;
    CheckedDelete steps;
    steps.remove = [fault] { return deleting(fault); };
    steps.isGone = [found, &readsMade] {
        ++readsMade;
        return readingWhetherGone(found);
    };
    if (notFoundReachesNoRow) {
        steps.reachedNoRow = [](const std::exception &error) {
            const auto *refusal = dynamic_cast<const BackendError *>(&error);
            return refusal && refusal->status() == 404;
        };
    }
    QCOMPARE(thrownBy(deleteCheckingOutcome(owner, std::move(steps))), thrown);
    QCOMPARE(readsMade, reads);
}

void WriteOutcomeTest::aReadBackTellsOnlyOfRowsTheCallerWouldSee_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("demoted"); // the administrator lost the role after signing in
    QTest::addColumn<QString>("found"); // "gone", "there" or "out of sight"

    QTest::newRow("administrator/row stored") << true << false << u"there"_s;
    QTest::newRow("administrator/row deleted") << false << false << u"gone"_s;
    // Row rules show a disabled source to administrators alone: once the role went, the row is out of sight, whether
    // it is stored or not.
    QTest::newRow("demoted/row stored") << true << true << u"out of sight"_s;
    QTest::newRow("demoted/row deleted") << false << true << u"out of sight"_s;
}

// The read-backs of a delete and of a change, as an administrator reads rows that row rules show administrators alone.
void WriteOutcomeTest::aReadBackTellsOnlyOfRowsTheCallerWouldSee()
{
    QFETCH(bool, stored);
    QFETCH(bool, demoted);
    QFETCH(QString, found);

    const QString code = TestDatabase::uniqueName(u"sight"_s);
    m_database->query(u"INSERT INTO public.question_sources (code, name_ar, source_type, enabled) "
                      u"VALUES ($1, $2, 'custom', false)"_s,
                      {code, u"مصدر موقوف"_s});
    const TestUser admin = awaitTask(m_backend->createUser());
    m_database->query(u"INSERT INTO public.app_admins (user_id, admin_role) VALUES ($1::uuid, 'admin')"_s, {admin.id});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(admin));
    if (!stored)
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    if (demoted)
        m_database->query(u"DELETE FROM public.app_admins WHERE user_id = $1::uuid"_s, {admin.id});

    QString gone;
    try {
        gone = awaitTask(rowIsGone(session->client(), u"question_sources"_s, u"code"_s, code, RowSight::administrator))
            ? u"gone"_s
            : u"there"_s;
    } catch (const RowOutOfSight &) {
        gone = u"out of sight"_s;
    }
    QCOMPARE(gone, found);
    // A change read back (the source switched off) tells the same.
    RestQuery switchedOff(u"question_sources"_s);
    switchedOff.select(u"code"_s).eq(u"code"_s, code).eq(u"enabled"_s, false);
    QString there;
    try {
        there = awaitTask(rowIsThere(session->client(), std::move(switchedOff), RowSight::administrator)) ? u"there"_s
                                                                                                          : u"gone"_s;
    } catch (const RowOutOfSight &) {
        there = u"out of sight"_s;
    }
    QCOMPARE(there, found);
    m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
}

QTEST_GUILESS_MAIN(WriteOutcomeTest)
#include "write_outcome_test.moc"

// The user's side of support tickets against the real backend: the procedures check the caller in SQL, so every
// right is proved with two teachers and an administrator.

#include "features/notifications/data/admin_notifications_repository.h"
#include "features/support/data/support_ticket_repository.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

class SupportTicketRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void createsATicketFromTrimmedTextsAndTellsTheStaff();
    void nobodyReadsOrAnswersAnotherUsersTicket();
    void aReplyMovesTheConversationAndAClosedTicketRefusesReplies();
    void refusesBadTicketsWithNothingWritten_data();
    void refusesBadTicketsWithNothingWritten();
    void refusesCallersWithoutAnActiveAccount();
    void aFailingStaffCallStillYieldsTheTicketNumber();

private:
    int ticketsOf(const QString &userId);
    QJsonObject ticketRow(const QString &ticketNumber);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
};

void SupportTicketRepositoryTest::initTestCase()
{
    // fromEnvironment returns null when no backend is running, and the whole suite then fails
    // here.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

int SupportTicketRepositoryTest::ticketsOf(const QString &userId)
{
    // count(*) always yields exactly one row, so taking the first cell of the first row is always
    // valid.
    const auto rows = m_database->query(u"select count(*) from public.support_tickets where requester_id = $1"_s,
                                        {userId});
    return rows.first().first()->toInt();
}

QJsonObject SupportTicketRepositoryTest::ticketRow(const QString &ticketNumber)
{
    const auto rows = m_database->query(
        u"select to_jsonb(t) from public.support_tickets t where ticket_number = $1"_s, {ticketNumber});
    // An unknown ticket number gives an empty object. Callers that read fields from it then see
    // null values and fail their comparisons.
    if (rows.isEmpty())
        return {};
    return QJsonDocument::fromJson(rows.first().first()->toUtf8()).object();
}

void SupportTicketRepositoryTest::createsATicketFromTrimmedTextsAndTellsTheStaff()
{
    // The full_name given at creation is what requester_name is later compared against.
    const TestUser teacher = awaitTask(m_backend->createUser({}, QJsonObject{{u"full_name"_s, u"معلمة العلوم"_s}}));
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    SupportTicketRepository repository(session->client());

    // Subject, category and message all carry leading or trailing blanks, tabs or a newline. The
    // checks below expect each to be stored trimmed.
    const QString number = awaitTask(repository.createZelvoraTicket(u"  تعذر فتح بنك الأسئلة \n"_s, u" content "_s,
                                                                    u"\t تظهر رسالة خطأ.  "_s));
    QVERIFY(number.startsWith(u"ZLV-"_s));

    const QList<SupportTicket> tickets = awaitTask(repository.listMyTickets());
    QCOMPARE(tickets.size(), 1);
    const SupportTicket ticket = tickets.first();
    QCOMPARE(ticket.ticketNumber, number);
    QCOMPARE(ticket.subject, u"تعذر فتح بنك الأسئلة"_s);
    QCOMPARE(ticket.category, u"content"_s);
    QCOMPARE(ticket.status, u"open"_s);
    QCOMPARE(ticket.productNameAr, u"زيلفورا"_s);
    QVERIFY(ticket.lastMessageAt);

    const QList<SupportTicketMessage> messages = awaitTask(repository.listMessages(ticket.id));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().body, u"تظهر رسالة خطأ."_s);
    QVERIFY(!messages.first().isFromSupport());

    // What the support desk reads about the requester and the build.
    const QJsonObject row = ticketRow(number);
    QCOMPARE(row.value(u"product_key"_s).toString(), u"zelvora"_s);
    QCOMPARE(row.value(u"requester_email"_s).toString(), teacher.email);
    QCOMPARE(row.value(u"requester_name"_s).toString(), u"معلمة العلوم"_s);
    // The stored build and platform texts are compared exactly, so any change to the strings the
    // ticket is created with must be mirrored here.
    QCOMPARE(row.value(u"app_version"_s).toString(), u"1.0.0+61 • Batch 61 • Release Candidate"_s);
    QCOMPARE(row.value(u"platform_info"_s).toString(), u"Windows Desktop"_s);
    QCOMPARE(row.value(u"priority"_s).toString(), u"normal"_s);

    // The staff were told: one mail, and a notification that opens the desk.
    QVERIFY(!row.value(u"staff_notified_at"_s).isNull());
    // The mail is found by the ticket number appearing in its body. Exactly one is expected, so a
    // second send for the same ticket would fail the test.
    const auto mails = m_database->query(u"select count(*) from zelvora_local.mail_outbox "
                                         "where kind = 'support_ticket_created' and position($1 in body) > 0"_s,
                                         {number});
    QCOMPARE(mails.first().first()->toInt(), 1);
    // An administrator is created only now, and the notification is found among all of theirs by
    // the ticket's id rather than by position.
    const TestUser admin = awaitTask(m_backend->createAdmin());
    const std::unique_ptr<TestClient> adminSession = awaitTask(m_backend->signIn(admin));
    AdminNotificationsRepository notifications(adminSession->client());
    const QList<AdminNotificationItem> items = awaitTask(notifications.getNotifications());
    const auto found = std::find_if(items.cbegin(), items.cend(), [&](const AdminNotificationItem &item) {
        return item.relatedEntityId == ticket.id;
    });
    QVERIFY(found != items.cend());
    QCOMPARE(found->relatedEntityType, u"support_ticket"_s);
    QCOMPARE(found->targetAdminSectionKey(), u"support"_s);
    QVERIFY(found->message.contains(number));
}

void SupportTicketRepositoryTest::nobodyReadsOrAnswersAnotherUsersTicket()
{
    const TestUser owner = awaitTask(m_backend->createUser());
    const TestUser other = awaitTask(m_backend->createUser());
    const TestUser admin = awaitTask(m_backend->createAdmin());
    const std::unique_ptr<TestClient> ownerSession = awaitTask(m_backend->signIn(owner));
    SupportTicketRepository ownerTickets(ownerSession->client());
    awaitTask(ownerTickets.createZelvoraTicket(u"عنوان المالك"_s, u"technical"_s, u"رسالة المالك"_s));
    // The ticket id is read back through the owner's own listing, because createZelvoraTicket
    // yields only the ticket number.
    const QString ticketId = awaitTask(ownerTickets.listMyTickets()).first().id;

    // The administrator is treated as an intruder too: through this user-side repository, an admin
    // sees no other user's tickets and cannot answer them.
    for (const TestUser &intruder : {other, admin}) {
        const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(intruder));
        SupportTicketRepository repository(session->client());
        // Listing does not throw for an outsider. It returns an empty list, while reading or
        // adding messages by id throws.
        QVERIFY(awaitTask(repository.listMyTickets()).isEmpty());
        QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.listMessages(ticketId)));
        QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.addMessage(ticketId, u"تدخل"_s)));
        // Nor through the tables themselves.
        RestQuery tickets(u"support_tickets"_s);
        QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(session->client().select(std::move(tickets))));
        RestQuery messages(u"support_ticket_messages"_s);
        QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(session->client().select(std::move(messages))));
    }
    // After every refused attempt the owner still has just the first message, so none of the
    // refused writes left a row.
    QCOMPARE(awaitTask(ownerTickets.listMessages(ticketId)).size(), 1);
}

void SupportTicketRepositoryTest::aReplyMovesTheConversationAndAClosedTicketRefusesReplies()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    SupportTicketRepository repository(session->client());
    awaitTask(repository.createZelvoraTicket(u"عنوان"_s, u"account"_s, u"لا أستطيع الدخول"_s));
    const SupportTicket created = awaitTask(repository.listMyTickets()).first();

    // The staff answer as the support desk does, and wait for the user.
    QJsonObject staffReply{{u"ticket_id"_s, created.id}, {u"direction"_s, u"outbound"_s},
                           {u"sender_type"_s, u"admin"_s}, {u"sender_email"_s, u"desk@zelvora.test"_s},
                           {u"body"_s, u"هل جربت إعادة تعيين كلمة المرور؟"_s}};
    // The service client writes straight to the table, as the desk would, so the staff reply comes
    // from neither the repository nor the user.
    awaitTask(m_backend->service().insert(RestQuery(u"support_ticket_messages"_s), staffReply));
    RestQuery waiting(u"support_tickets"_s);
    waiting.eq(u"id"_s, created.id);
    awaitTask(m_backend->service().update(std::move(waiting), QJsonObject{{u"status"_s, u"waiting_user"_s}}));

    awaitTask(repository.addMessage(created.id, u"  نعم، دون فائدة  "_s));
    const QList<SupportTicketMessage> messages = awaitTask(repository.listMessages(created.id));
    // Three messages in order: the user's first message, the staff reply, then the trimmed user
    // reply.
    QCOMPARE(messages.size(), 3);
    QVERIFY(messages.at(1).isFromSupport());
    QCOMPARE(messages.at(2).body, u"نعم، دون فائدة"_s);
    QVERIFY(!messages.at(2).isFromSupport());
    const SupportTicket replied = awaitTask(repository.listMyTickets()).first();
    QVERIFY(*replied.lastMessageAt > *created.lastMessageAt);
    // Replying turns a ticket that was waiting_user back to open.
    QCOMPARE(replied.status, u"open"_s);

    // A reply made only of blanks is refused, because it is empty once trimmed.
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.addMessage(created.id, u"   "_s)));

    RestQuery closing(u"support_tickets"_s);
    closing.eq(u"id"_s, created.id);
    awaitTask(m_backend->service().update(std::move(closing), QJsonObject{{u"status"_s, u"closed"_s}}));
    try {
        awaitTask(repository.addMessage(created.id, u"رد بعد الإغلاق"_s));
        QFAIL("a reply to a closed ticket was accepted");
    } catch (const BackendError &error) {
        // The check runs on the error text the backend returns, so changing that message in SQL
        // breaks this assertion.
        QVERIFY2(error.text().contains(u"مغلقة"_s), qPrintable(error.text()));
    }
    // Still three, so the refused reply after closing wrote no message.
    QCOMPARE(awaitTask(repository.listMessages(created.id)).size(), 3);
}

void SupportTicketRepositoryTest::refusesBadTicketsWithNothingWritten_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("accepted");

    const QString subject = u"عنوان واضح"_s;
    const QString message = u"وصف المشكلة كاملًا"_s;
    // Subjects are bounded to 3–180 characters after trimming. The second row is two letters
    // padded with blanks and a newline, and it is still refused.
    QTest::newRow("subject/2 characters") << u"zelvora"_s << u"technical"_s << u"ab"_s << message << false;
    QTest::newRow("subject/2 characters between blanks") << u"zelvora"_s << u"technical"_s << u"  ab \n"_s
                                                         << message << false;
    QTest::newRow("subject/3 characters") << u"zelvora"_s << u"technical"_s << u"abc"_s << message << true;
    QTest::newRow("subject/180 characters") << u"zelvora"_s << u"technical"_s << QString(180, u'ع') << message
                                            << true;
    QTest::newRow("subject/181 characters") << u"zelvora"_s << u"technical"_s << QString(181, u'ع') << message
                                            << false;
    // As a QString the two emoji are four UTF-16 units, which the row name counts as four
    // characters, over the three-character minimum.
    QTest::newRow("subject/two emoji count four") << u"zelvora"_s << u"technical"_s << u"😀😀"_s << message
                                                  << true;
    // Messages are bounded to 5–12000 characters; each limit is tested one below and one above.
    QTest::newRow("message/4 characters") << u"zelvora"_s << u"technical"_s << subject << u"abcd"_s << false;
    QTest::newRow("message/5 characters") << u"zelvora"_s << u"technical"_s << subject << u"abcde"_s << true;
    QTest::newRow("message/12000 characters") << u"zelvora"_s << u"other"_s << subject << QString(12000, u'م')
                                              << true;
    QTest::newRow("message/12001 characters") << u"zelvora"_s << u"other"_s << subject << QString(12001, u'م')
                                              << false;
    // Category and product must come from a known set, and an empty value is refused like an
    // unknown one.
    QTest::newRow("category/unknown") << u"zelvora"_s << u"billing"_s << subject << message << false;
    QTest::newRow("category/empty") << u"zelvora"_s << QString() << subject << message << false;
    QTest::newRow("product/unknown") << u"other-product"_s << u"technical"_s << subject << message << false;
    QTest::newRow("product/empty") << QString() << u"technical"_s << subject << message << false;
}

void SupportTicketRepositoryTest::refusesBadTicketsWithNothingWritten()
{
    QFETCH(QString, product);
    QFETCH(QString, category);
    QFETCH(QString, subject);
    QFETCH(QString, message);
    QFETCH(bool, accepted);

    const TestUser teacher = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    QJsonObject parameters{{u"p_product_key"_s, product}, {u"p_subject"_s, subject}, {u"p_category"_s, category},
                           {u"p_message"_s, message}};
    if (accepted) {
        // The procedure is called directly, not through the repository, so the product key and
        // category can be set to values the repository would not send.
        const QJsonValue result = awaitTask(session->client().rpc(u"create_my_support_ticket"_s, parameters));
        // A successful call returns an array with one element, and exactly one ticket then exists
        // for this requester.
        QCOMPARE(result.toArray().size(), 1);
        QCOMPARE(ticketsOf(teacher.id), 1);
        return;
    }
    // For refused input nothing may be written: no ticket, no message from this user, and no admin
    // notification tied to this user's tickets.
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(session->client().rpc(u"create_my_support_ticket"_s, parameters)));
    QCOMPARE(ticketsOf(teacher.id), 0);
    const auto orphans = m_database->query(
        u"select count(*) from public.support_ticket_messages where sender_id = $1"_s, {teacher.id});
    QCOMPARE(orphans.first().first()->toInt(), 0);
    const auto notes = m_database->query(
        u"select count(*) from public.admin_notifications n join public.support_tickets t "
        "on t.id::text = n.related_entity_id where t.requester_id = $1"_s,
        {teacher.id});
    QCOMPARE(notes.first().first()->toInt(), 0);
}

void SupportTicketRepositoryTest::refusesCallersWithoutAnActiveAccount()
{
    // A client that never signed in is refused both for listing and for creating.
    const std::unique_ptr<TestClient> nobody = awaitTask(m_backend->openClient());
    SupportTicketRepository signedOut(nobody->client());
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(signedOut.listMyTickets()));
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(signedOut.createZelvoraTicket(u"عنوان"_s, u"technical"_s, u"رسالة طويلة"_s)));

    const TestUser suspended = awaitTask(m_backend->createUser());
    // The profile is suspended directly in the database before signing in, so the session is valid
    // while the account is not active.
    m_database->query(u"update public.profiles set status = 'suspended' where id = $1"_s, {suspended.id});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(suspended));
    SupportTicketRepository repository(session->client());
    QVERIFY_THROWS_EXCEPTION(BackendError,
                             awaitTask(repository.createZelvoraTicket(u"عنوان"_s, u"technical"_s, u"رسالة طويلة"_s)));
    QCOMPARE(ticketsOf(suspended.id), 0);
}

void SupportTicketRepositoryTest::aFailingStaffCallStillYieldsTheTicketNumber()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    // The function fails for this user's tickets alone, so tests running beside this one are not touched.
    const QString trigger = TestDatabase::uniqueName(u"refuse_staff_mail"_s);
    // The trigger fires only when staff_notified_at is updated on this teacher's rows, so stamping
    // the ticket as notified raises an error for this user alone.
    m_database->execute(uR"(
        create function public.%1() returns trigger language plpgsql as $$
        begin
            raise exception 'mail server down';
        end
        $$;
        create trigger %1 before update of staff_notified_at on public.support_tickets
            for each row when (old.requester_id = '%2') execute function public.%1();
    )"_s.arg(trigger, teacher.id));

    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    SupportTicketRepository repository(session->client());
    QString number;
    // Any exception is swallowed so the trigger is always dropped below. If creation did throw,
    // number stays empty and the startsWith check fails.
    try {
        number = awaitTask(repository.createZelvoraTicket(u"عنوان"_s, u"technical"_s, u"رسالة طويلة"_s));
    } catch (...) {
    }
    m_database->execute(u"drop trigger %1 on public.support_tickets; drop function public.%1();"_s.arg(trigger));

    // The ticket is still created and numbered even though stamping the staff notice failed.
    QVERIFY(number.startsWith(u"ZLV-"_s));
    // The stamp stayed null because the trigger refused that update.
    QVERIFY(ticketRow(number).value(u"staff_notified_at"_s).isNull());
    const auto calls = m_database->query(u"select count(*) from zelvora_local.function_calls "
                                         "where name = 'support-ticket-created' and body ->> 'ticket_number' = $1"_s,
                                         {number});
    // One call to the support-ticket-created function is still recorded for this ticket, so the
    // outside call was made before the stamp failed.
    QCOMPARE(calls.first().first()->toInt(), 1);
}

QTEST_GUILESS_MAIN(SupportTicketRepositoryTest)
#include "support_ticket_repository_test.moc"

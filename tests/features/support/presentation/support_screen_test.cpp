// The support screen and a ticket's conversation against the real backend, with the dialogs answered by the fake.

#include "app/page_wiring.h"
#include "core/commerce/app_contact_settings.h"
#include "features/support/data/support_ticket_repository.h"
#include "features/support/presentation/support_screen.h"
#include "features/support/presentation/support_ticket_dialog.h"
#include "platform/backend/backend_client.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_limited_text_edit.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_tappable_card.h"
#include "support/holding_proxy.h"
#include "support/requests_in_flight.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"
#include "support/theme_pixels.h"
#include "support/visual_lines.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

// Runs the support screen and the ticket conversation dialog against a live backend named by the
// environment, going through proxies where a test needs failures or delays. Each test creates its
// own user, so ticket counts per requester start at zero whatever the other tests did. m_backend
// and m_database are set once in initTestCase and shared by all tests.
class SupportScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void refusesATooShortSubjectOrDescriptionWithNothingSent_data();
    void refusesATooShortSubjectOrDescriptionWithNothingSent();
    void theFieldsTakeNoCharacterPastTheirLimitTypedOrPasted();
    void aCreatedTicketClearsTheFormAndIsListedWhateverFollows_data();
    void aCreatedTicketClearsTheFormAndIsListedWhateverFollows();
    void aFailedCreationKeepsTheFormAndSaysSo();
    void aLostAnswerMakesOneTicketAndShowsIt_data();
    void aLostAnswerMakesOneTicketAndShowsIt();
    void aTicketWhoseAnswersWereAllLostIsFoundByItsRequestId();
    void sendingAgainAfterLostAnswersFindsTheTicketAlreadyMade();
    void tooManyNewTicketsAreRefusedInTheBackendsWords();
    void closingTheScreenWhileSendingIsHarmless();
    void theEmailCopyWaitsForTheFirstLoadAndCopiesTheDefaultForAnEmptyAddress();
    void aTicketOpensItsConversationAndTheListReloadsAfter();
    void anOlderRefreshAnsweredLastChangesNothing();
    void aConversationShowsBothSidesAndTakesAReply_data();
    void aConversationShowsBothSidesAndTakesAReply();
    void theScreenTakesAThemeChangedWhileItIsOpen();
    void aPathInAMessageReadsWholeInItsOrder();

private:
    // Counts the user's tickets straight from the database, apart from what the app shows.
    // count(*) returns exactly one row, so first().first() is present.
    int ticketsOf(const QString &userId);
    // A ticket of the user's, with a reply of the staff's.
    SupportTicket seedTicket(const TestUser &user, const QString &subject);

    // Set once in initTestCase. m_database talks to the backend's database directly, both to seed
    // data and to check results.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
};

namespace {

// Fills the form through the widgets' object names, without key events. The screen's own
// validation still runs when submit is clicked.
void setForm(SupportScreen &screen, const QString &subject, const QString &description)
{
    screen.findChild<QLineEdit *>(u"subjectField"_s)->setText(subject);
    screen.findChild<AppLimitedTextEdit *>(u"descriptionField"_s)->setPlainText(description);
}

// Finds a listed ticket by its exact subject text, whether or not its tab is showing. nullptr
// means the ticket is not listed, which several tests compare with an expected bool.
AppTappableCard *ticketCard(QWidget *screen, const QString &subject)
{
    for (AppTappableCard *card : screen->findChildren<AppTappableCard *>(u"ticketCard"_s)) {
        if (card->findChild<QLabel *>(u"subject"_s)->text() == subject)
            return card;
    }
    return nullptr;
}

// Saves a PNG of the widget only when an environment variable names a folder; otherwise it does
// nothing. Screenshots therefore never affect an outcome.
void grabIfAsked(QWidget &widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (!folder.isEmpty())
        widget.grab().save(folder + u'/' + name + u".png"_s);
}

} // namespace

// No test can run without a started backend, so QFAIL stops here. The database helper connects
// with the backend's database URL.
void SupportScreenTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

int SupportScreenTest::ticketsOf(const QString &userId)
{
    const auto rows = m_database->query(u"select count(*) from public.support_tickets where requester_id = $1"_s,
                                        {userId});
    return rows.first().first()->toInt();
}

// Signs in a separate client session and creates the ticket through the same repository the app
// uses. It then inserts an outbound admin reply by SQL; the reply holds <b> markup so the
// conversation test can check that markup shows as plain text. The ticket is read back through
// listMyTickets so its fields are what the app reads. An empty ticket is returned if the number is
// not found.
SupportTicket SupportScreenTest::seedTicket(const TestUser &user, const QString &subject)
{
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(user));
    SupportTicketRepository repository(session->client());
    const QString number = awaitTask(repository.createZelvoraTicket(subject, u"account"_s, u"وصف المشكلة بالتفصيل"_s));
    m_database->query(
        u"insert into public.support_ticket_messages (ticket_id, direction, sender_type, body, created_at) "
        "select id, 'outbound', 'admin', $2, clock_timestamp() from public.support_tickets "
        "where ticket_number = $1"_s,
        {number, u"مرحبًا، نعمل على حل المشكلة <b>الآن</b>."_s});
    const QList<SupportTicket> tickets = awaitTask(repository.listMyTickets());
    for (const SupportTicket &ticket : tickets) {
        if (ticket.ticketNumber == number)
            return ticket;
    }
    return {};
}

// A subject needs at least three characters and a description at least five, counted after
// surrounding blanks are removed. The two-letter subject is refused even with blanks and a newline
// around it, while three letters pass. A four-letter word plus one letter (five) passes as a
// description, and a four-character description is refused with or without spaces.
void SupportScreenTest::refusesATooShortSubjectOrDescriptionWithNothingSent_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");

    const QString subjectMessage = u"اكتب عنوانًا واضحًا للمشكلة."_s;
    const QString descriptionMessage = u"اكتب وصفًا أوضح للمشكلة قبل الإرسال."_s;
    QTest::newRow("subject/two characters") << u"أب"_s << u"خمسة"_s + u"ح"_s << subjectMessage;
    QTest::newRow("subject/two between blanks") << u"  أب \n"_s << u"وصف كافٍ"_s << subjectMessage;
    QTest::newRow("description/four characters") << u"أبت"_s << u"وصفٌ"_s << descriptionMessage;
    QTest::newRow("description/four between blanks") << u"أبت"_s << u"  وصفٌ  "_s << descriptionMessage;
}

void SupportScreenTest::refusesATooShortSubjectOrDescriptionWithNothingSent()
{
    QFETCH(QString, subject);
    QFETCH(QString, description);
    QFETCH(QString, message);

    const TestUser teacher = awaitTask(m_backend->createUser());
    ScreenTestFixture app;
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    QTRY_VERIFY(!screen.controller().isLoading());

    setForm(screen, subject, description);
    QTest::mouseClick(screen.findChild<AppPrimaryButton *>(u"submitButton"_s), Qt::LeftButton);

    // The refusal happens before any request: the form is kept, no dialog opens and the database
    // holds no ticket for this user.
    QCOMPARE(AppMessageBar::of(&screen)->text(), message);
    QVERIFY(!screen.isSubmitting());
    QCOMPARE(screen.findChild<QLineEdit *>(u"subjectField"_s)->text(), subject);
    QCOMPARE(app.dialogs().openedDialogs(), 0);
    QCOMPARE(ticketsOf(teacher.id), 0);
}

void SupportScreenTest::theFieldsTakeNoCharacterPastTheirLimitTypedOrPasted()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    ScreenTestFixture app;
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    auto *subject = screen.findChild<QLineEdit *>(u"subjectField"_s);
    auto *description = screen.findChild<AppLimitedTextEdit *>(u"descriptionField"_s);

    grabIfAsked(screen, u"support-new-ticket-1366"_s);
    // QTRY_COMPARE waits until the new width has taken effect, so the grab that follows shows the
    // narrow layout.
    screen.resize(800, 700);
    QTRY_COMPARE(screen.width(), 800);
    grabIfAsked(screen, u"support-new-ticket-800"_s);
    // 179 characters plus two key presses: the first press reaches the limit of 180 and the second
    // is dropped.
    subject->setText(QString(179, u'س'));
    QTest::keyClick(subject, Qt::Key_A);
    QTest::keyClick(subject, Qt::Key_B);
    QCOMPARE(subject->text().size(), 180);
    subject->clear();
    // A paste of 181 characters is cut to 180 rather than refused, and the counter label then
    // shows the limit reached.
    QGuiApplication::clipboard()->setText(QString(181, u'ص'));
    subject->paste();
    QCOMPARE(subject->text().size(), 180);
    QCOMPARE(screen.findChild<QLabel *>(u"subjectCount"_s)->text(), u"180 / 180"_s);

    description->setFocus();
    // The description limit is 12000. A paste of 12001 characters is cut to 12000, and a further
    // key press adds nothing.
    QGuiApplication::clipboard()->setText(QString(12001, u'ع'));
    description->paste();
    QCOMPARE(description->toPlainText().size(), 12000);
    QTest::keyClick(description, Qt::Key_A);
    QCOMPARE(description->toPlainText().size(), 12000);
    QCOMPARE(screen.findChild<QLabel *>(u"descriptionCount"_s)->text(), u"12000 / 12000"_s);
}

void SupportScreenTest::aCreatedTicketClearsTheFormAndIsListedWhateverFollows_data()
{
    // What fails after the ticket was made must not read as a failure that invites sending it again.
    QTest::addColumn<QString>("failingPath");
    QTest::addColumn<bool>("listed");

    // An empty path means the proxy refuses nothing. When only the staff-mail function is refused,
    // the ticket is still listed. When the list reload is refused, the ticket is not listed, yet
    // the screen must still confirm success and clear the form.
    QTest::newRow("nothing fails") << QString() << true;
    QTest::newRow("the staff mail fails") << u"/functions/v1/support-ticket-created"_s << true;
    QTest::newRow("the reload fails") << u"/rest/v1/rpc/list_my_support_tickets"_s << false;
}

void SupportScreenTest::aCreatedTicketClearsTheFormAndIsListedWhateverFollows()
{
    QFETCH(QString, failingPath);
    QFETCH(bool, listed);

    const TestUser teacher = awaitTask(m_backend->createUser());
    // All of the app's traffic goes through the proxy, which refuses only the listed paths.
    RouteRefusingProxy proxy(m_backend->url(), failingPath.isEmpty() ? QStringList() : QStringList{failingPath});
    ScreenTestFixture app;
    awaitTask(app.signIn(proxy.url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    QTRY_VERIFY(!screen.controller().isLoading());

    auto *category = screen.findChild<QComboBox *>(u"categoryField"_s);
    // Index 2 is the category stored as content, checked in the database below. After success the
    // field returns to its first entry, the technical-problem label.
    category->setCurrentIndex(2);
    const QString subject = u"تعذر فتح بنك الأسئلة"_s;
    // The blanks around the subject are trimmed before sending, so the stored subject equals the
    // bare text.
    setForm(screen, u"  "_s + subject + u" "_s, u"تظهر رسالة خطأ عند الفتح."_s);
    QTest::mouseClick(screen.findChild<AppPrimaryButton *>(u"submitButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!screen.isSubmitting());

    // Exactly one dialog, the creation confirmation, opens even when a later step failed.
    QCOMPARE(app.dialogs().opened().size(), 1);
    const FakeDialogPresenter::OpenedDialog confirmation = app.dialogs().opened().first();
    QCOMPARE(confirmation.title, u"تم إنشاء تذكرة الدعم"_s);
    const auto rows = m_database->query(
        u"select ticket_number, category, subject from public.support_tickets where requester_id = $1"_s, {teacher.id});
    QCOMPARE(rows.size(), 1);
    const QString number = rows.first().at(0).value_or(QString());
    QCOMPARE(rows.first().at(1).value_or(QString()), u"content"_s);
    QCOMPARE(rows.first().at(2).value_or(QString()), subject);
    // The number sits between U+2066 and U+2069 so it keeps left-to-right order inside the
    // right-to-left text. On failure, the message lists all the dialog texts.
    QVERIFY2(confirmation.texts.contains(u"رقم التذكرة: \u2066"_s + number
                                         + u"\u2069\n\nتم تحديد المنتج تلقائيًا: زيلفورا."_s),
             qPrintable(confirmation.texts.join(u'|')));

    // No error is showing: the bar may be either empty or hidden.
    QVERIFY(AppMessageBar::of(&screen)->text().isEmpty() || AppMessageBar::of(&screen)->isHidden());
    QVERIFY(screen.findChild<QLineEdit *>(u"subjectField"_s)->text().isEmpty());
    QVERIFY(screen.findChild<AppLimitedTextEdit *>(u"descriptionField"_s)->toPlainText().isEmpty());
    QCOMPARE(category->currentText(), u"مشكلة تقنية"_s);
    QCOMPARE(ticketCard(&screen, subject) != nullptr, listed);
}

void SupportScreenTest::aFailedCreationKeepsTheFormAndSaysSo()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    // Only the creation call is refused. Sign-in and the first load succeed, so the failure comes
    // from the submit itself.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/rpc/create_my_support_ticket"_s});
    ScreenTestFixture app;
    awaitTask(app.signIn(proxy.url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    QTRY_VERIFY(!screen.controller().isLoading());

    setForm(screen, u"عنوان"_s, u"وصف المشكلة"_s);
    QTest::mouseClick(screen.findChild<AppPrimaryButton *>(u"submitButton"_s), Qt::LeftButton);
    // The error appears, the inputs are kept for another try, and no confirmation opens.
    QTRY_COMPARE(AppMessageBar::of(&screen)->text(), u"تعذر إرسال طلب الدعم. حاول مرة أخرى."_s);
    QVERIFY(!screen.isSubmitting());
    QCOMPARE(screen.findChild<QLineEdit *>(u"subjectField"_s)->text(), u"عنوان"_s);
    QCOMPARE(screen.findChild<AppLimitedTextEdit *>(u"descriptionField"_s)->toPlainText(), u"وصف المشكلة"_s);
    QCOMPARE(app.dialogs().openedDialogs(), 0);
}

void SupportScreenTest::aLostAnswerMakesOneTicketAndShowsIt_data()
{
    QTest::addColumn<int>("lostAnswers");

    QTest::newRow("answer lost once") << 1;
    QTest::newRow("answer lost twice") << 2;
}

void SupportScreenTest::aLostAnswerMakesOneTicketAndShowsIt()
{
    QFETCH(int, lostAnswers);

    const TestUser teacher = awaitTask(m_backend->createUser());
    // The proxy forwards requests to the backend and, on chosen paths, can drop answers or hold
    // requests.
    HoldingProxy proxy(m_backend->url());
    ScreenTestFixture app;
    awaitTask(app.signIn(proxy.url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    QTRY_VERIFY(!screen.controller().isLoading());

    // The server makes the ticket each time; only its answer is lost on the way back.
    proxy.loseAnswersTo("/rest/v1/rpc/create_my_support_ticket", lostAnswers);
    setForm(screen, u"تعذر فتح بنك الأسئلة"_s, u"تظهر رسالة خطأ عند الفتح."_s);
    QTest::mouseClick(screen.findChild<AppPrimaryButton *>(u"submitButton"_s), Qt::LeftButton);
    // The longer timeout leaves room for the screen's further requests after each lost answer.
    QTRY_VERIFY_WITH_TIMEOUT(!screen.isSubmitting(), 20000);

    // Every planned loss happened, yet the database holds one ticket: the repeated attempts made
    // no duplicate. The dialog shows the number that was stored.
    QCOMPARE(proxy.lostAnswers(), lostAnswers);
    QCOMPARE(ticketsOf(teacher.id), 1);
    QCOMPARE(app.dialogs().opened().size(), 1);
    QCOMPARE(app.dialogs().opened().first().title, u"تم إنشاء تذكرة الدعم"_s);
    const auto number = m_database->query(u"select ticket_number from public.support_tickets where requester_id = $1"_s,
                                          {teacher.id});
    QVERIFY(app.dialogs().opened().first().texts.join(u'|').contains(number.first().first().value_or(QString())));
    // The list reload after creation shows that single ticket.
    QCOMPARE(screen.findChildren<AppTappableCard *>(u"ticketCard"_s).size(), 1);
    // One ticket, so one notice to the administrators.
    const auto notices = m_database->query(u"select count(*) from public.admin_notifications n join "
                                           u"public.support_tickets t on n.related_entity_id = t.id::text "
                                           "where t.requester_id = $1"_s,
                                           {teacher.id});
    QCOMPARE(notices.first().first()->toInt(), 1);
}

void SupportScreenTest::anOlderRefreshAnsweredLastChangesNothing()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    HoldingProxy proxy(m_backend->url());
    ScreenTestFixture app;
    awaitTask(app.signIn(proxy.url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    QTRY_VERIFY(!screen.controller().isLoading());
    QVERIFY(screen.controller().tickets().isEmpty());

    // The first "تحديث" is answered late, after a ticket was made and a second press listed it.
    auto *refresh = screen.findChild<QAbstractButton *>(u"refreshTicketsButton"_s);
    // Requests to the list function are held at the proxy, so the first refresh gets no answer
    // yet.
    proxy.holdRequestsTo("/rest/v1/rpc/list_my_support_tickets");
    refresh->click();
    // Held bytes prove that the first refresh's request has reached the proxy before the next
    // steps.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.heldBytes() > 0, 15000);
    // This stops holding new requests only; the request already held waits for release().
    proxy.holdRequestsTo({});
    // The ticket is created through a separate session, so the second refresh has something new to
    // list.
    seedTicket(teacher, u"التذكرة الأحدث"_s);
    refresh->click();
    QTRY_COMPARE_WITH_TIMEOUT(screen.controller().tickets().size(), 1, 15000);
    // The first refresh's reply now completes after the newer one. The list must stay at one
    // ticket and one card.
    proxy.release();
    // The older answer has been read once its reply has finished: the flow awaiting it resumes as it finishes.
    QTRY_COMPARE_WITH_TIMEOUT(requestsRunning(app.services().backend()), 0, 15000);
    QCOMPARE(screen.controller().tickets().size(), 1);
    QCOMPARE(screen.findChildren<AppTappableCard *>(u"ticketCard"_s).size(), 1);
}

void SupportScreenTest::aTicketWhoseAnswersWereAllLostIsFoundByItsRequestId()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    HoldingProxy proxy(m_backend->url());
    ScreenTestFixture app;
    awaitTask(app.signIn(proxy.url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    QTRY_VERIFY(!screen.controller().isLoading());

    // Every answer from the creation function is lost, but other paths still answer. The screen
    // can therefore look the ticket up by its request id and still confirm it.
    proxy.loseAnswersTo("/rest/v1/rpc/create_my_support_ticket", 100);
    setForm(screen, u"عنوان"_s, u"وصف المشكلة"_s);
    QTest::mouseClick(screen.findChild<AppPrimaryButton *>(u"submitButton"_s), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!screen.isSubmitting(), 20000);
    QCOMPARE(app.dialogs().opened().size(), 1);
    QCOMPARE(app.dialogs().opened().first().title, u"تم إنشاء تذكرة الدعم"_s);
    QCOMPARE(ticketsOf(teacher.id), 1);
}

void SupportScreenTest::sendingAgainAfterLostAnswersFindsTheTicketAlreadyMade()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    HoldingProxy proxy(m_backend->url());
    ScreenTestFixture app;
    awaitTask(app.signIn(proxy.url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    QTRY_VERIFY(!screen.controller().isLoading());

    // Every answer is lost, that of the look-up by request id as well: the ticket may exist, and the screen says so.
    proxy.loseAnswersTo("/rest/v1/rpc/", 100);
    setForm(screen, u"عنوان"_s, u"وصف المشكلة"_s);
    QTest::mouseClick(screen.findChild<AppPrimaryButton *>(u"submitButton"_s), Qt::LeftButton);
    // The screen cannot tell whether the ticket exists, so it says the request may have gone
    // through and invites a resend. The database shows that the ticket was made.
    QTRY_COMPARE_WITH_TIMEOUT(AppMessageBar::of(&screen)->text(),
                              u"لم يصل رد الخادم، وربما أُرسل طلب الدعم. أعد الإرسال للتحقق: لن يُنشأ طلب مكرر."_s,
                              20000);
    QVERIFY(!screen.isSubmitting());
    QCOMPARE(ticketsOf(teacher.id), 1);

    // The link is back; the teacher sends the same form again.
    proxy.loseAnswersTo({}, 0);
    // The form was kept after the uncertain outcome, so this click resends the same report. The
    // screen confirms the existing ticket, and the count stays at one.
    QTest::mouseClick(screen.findChild<AppPrimaryButton *>(u"submitButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!screen.isSubmitting());
    QCOMPARE(app.dialogs().opened().size(), 1);
    QCOMPARE(app.dialogs().opened().first().title, u"تم إنشاء تذكرة الدعم"_s);
    QCOMPARE(ticketsOf(teacher.id), 1);

    // A new report after that one is a new ticket, even with the same words.
    setForm(screen, u"عنوان"_s, u"وصف المشكلة"_s);
    QTest::mouseClick(screen.findChild<AppPrimaryButton *>(u"submitButton"_s), Qt::LeftButton);
    QTRY_COMPARE(app.dialogs().opened().size(), 2);
    QCOMPARE(ticketsOf(teacher.id), 2);
}

void SupportScreenTest::tooManyNewTicketsAreRefusedInTheBackendsWords()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    // Five tickets in the last ten minutes: the most the backend takes.
    m_database->query(u"insert into public.support_tickets "
                      "(ticket_number, product_key, product_name_ar, requester_id, subject, category) "
                      "select 'TEST-' || gen_random_uuid(), 'zelvora', 'زيلفورا', $1, 'عنوان سابق', 'technical' "
                      "from generate_series(1, 5)"_s,
                      {teacher.id});
    ScreenTestFixture app;
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    QTRY_VERIFY(!screen.controller().isLoading());

    setForm(screen, u"عنوان سادس"_s, u"وصف المشكلة"_s);
    QTest::mouseClick(screen.findChild<AppPrimaryButton *>(u"submitButton"_s), Qt::LeftButton);
    // The sixth ticket is refused with the backend's limit message. The form is kept and the count
    // stays at the five seeded.
    QTRY_COMPARE(AppMessageBar::of(&screen)->text(),
                 u"وصلت إلى الحد المسموح: 5 طلبات دعم كل 10 دقائق. انتظر قليلًا ثم حاول مرة أخرى."_s);
    grabIfAsked(screen, u"support-ticket-limit-1366"_s);
    screen.resize(800, 700);
    QTRY_COMPARE(screen.width(), 800);
    grabIfAsked(screen, u"support-ticket-limit-800"_s);
    QVERIFY(!screen.isSubmitting());
    QCOMPARE(screen.findChild<QLineEdit *>(u"subjectField"_s)->text(), u"عنوان سادس"_s);
    QCOMPARE(ticketsOf(teacher.id), 5);
    QCOMPARE(app.dialogs().openedDialogs(), 0);
}

void SupportScreenTest::closingTheScreenWhileSendingIsHarmless()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    ScreenTestFixture app;
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
    // The screen is created on the heap so it can be deleted while its send is still running.
    auto *screen = new SupportScreen(supportPagesServices(app.services()));
    screen->show();
    QTRY_VERIFY(!screen->controller().isLoading());
    setForm(*screen, u"عنوان واضح"_s, u"وصف المشكلة"_s);

    // submitTicket is called directly so the test can hold its task. The send has already begun,
    // so isSubmitting is true at once.
    QCoro::Task<> sending = screen->submitTicket();
    QVERIFY(screen->isSubmitting());
    // Deleting the screen mid-send and then awaiting the task checks that the coroutine finishes
    // without the screen.
    delete screen;
    awaitTask(std::move(sending));

    // The ticket was made all the same; nothing was shown for it.
    QCOMPARE(ticketsOf(teacher.id), 1);
    QCOMPARE(app.dialogs().openedDialogs(), 0);
}

void SupportScreenTest::theEmailCopyWaitsForTheFirstLoadAndCopiesTheDefaultForAnEmptyAddress()
{
    // The global settings row is given an empty support address, whether the row is inserted or
    // overwritten.
    m_database->execute(u"insert into public.app_program_settings (id, support_email) values ('global', '') "
                        "on conflict (id) do update set support_email = excluded.support_email"_s);
    const TestUser teacher = awaitTask(m_backend->createUser());
    ScreenTestFixture app;
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();

    auto *copyEmail = screen.findChild<QAbstractButton *>(u"copyEmailButton"_s);
    auto *copyLink = screen.findChild<QAbstractButton *>(u"copyHelpCenterButton"_s);
    // The email copy button stays off until the first load brings in the address. The help-center
    // link needs no load and is on at once.
    QVERIFY(!copyEmail->isEnabled());
    QVERIFY(copyLink->isEnabled());
    QTRY_VERIFY(copyEmail->isEnabled());
    // The row is deleted after the screen has loaded it. What the screen shows was read before the
    // delete.
    m_database->execute(u"delete from public.app_program_settings where id = 'global'"_s);

    const QString fallback = AppContactSettings::defaultSupportEmail();
    // The empty address is replaced by the default, both in the label and in what is copied, and
    // the message bar confirms the copy.
    QCOMPARE(screen.findChild<QLabel *>(u"supportEmail"_s)->text(), fallback);
    QTest::mouseClick(copyEmail, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), fallback);
    QCOMPARE(AppMessageBar::of(&screen)->text(), u"تم نسخ بريد الدعم الفني."_s);

    QTest::mouseClick(copyLink, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), screen.findChild<QLabel *>(u"helpCenter"_s)->text());
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(u"https://"_s));
    QCOMPARE(AppMessageBar::of(&screen)->text(), u"تم نسخ رابط مركز المساعدة."_s);
}

void SupportScreenTest::aTicketOpensItsConversationAndTheListReloadsAfter()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const SupportTicket ticket = seedTicket(teacher, u"لا يظهر الصف"_s);
    ScreenTestFixture app;
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    QTRY_VERIFY(!screen.controller().isLoading());
    // Index 1 is the tickets tab.
    screen.findChild<QTabWidget *>(u"tabs"_s)->setCurrentIndex(1);
    AppTappableCard *card = ticketCard(&screen, ticket.subject);
    QVERIFY(card);
    // The number line ends with the ticket number and the product name. The status line starts
    // with the account category label and the open status label.
    QVERIFY(card->findChild<QLabel *>(u"numberLine"_s)->text().endsWith(ticket.ticketNumber + u" • زيلفورا"_s));
    QVERIFY(card->findChild<QLabel *>(u"statusLine"_s)->text().startsWith(u"الحساب • مفتوحة • "_s));
    grabIfAsked(screen, u"support-tickets-1366"_s);

    // The staff close it meanwhile: the reload after the conversation shows that.
    m_database->query(u"update public.support_tickets set status = 'closed' where id = $1"_s, {ticket.id});
    QTest::mouseClick(card, Qt::LeftButton);
    // The conversation opens through the fake dialog presenter, titled with the ticket number. The
    // list reloads after it.
    QTRY_COMPARE(app.dialogs().openedDialogs(), 1);
    QCOMPARE(app.dialogs().opened().first().title, ticket.ticketNumber);
    // The card is looked up again on each try because the reload may rebuild the cards. The check
    // passes once the status line carries the closed label.
    QTRY_VERIFY(
        ticketCard(&screen, ticket.subject)
        && ticketCard(&screen, ticket.subject)->findChild<QLabel *>(u"statusLine"_s)->text().contains(u"مغلقة"_s));
}

void SupportScreenTest::aConversationShowsBothSidesAndTakesAReply_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("statusLabel");
    QTest::addColumn<bool>("answerable");

    // An unknown status shows the open label and still takes replies; only closed removes the
    // reply field.
    QTest::newRow("open") << u"open"_s << u"مفتوحة"_s << true;
    QTest::newRow("unknown status reads open") << u"escalated"_s << u"مفتوحة"_s << true;
    QTest::newRow("closed") << u"closed"_s << u"مغلقة"_s << false;
}

void SupportScreenTest::aConversationShowsBothSidesAndTakesAReply()
{
    QFETCH(QString, status);
    QFETCH(QString, statusLabel);
    QFETCH(bool, answerable);

    const TestUser teacher = awaitTask(m_backend->createUser());
    SupportTicket ticket = seedTicket(teacher, u"الطباعة لا تعمل"_s);
    // Only the local copy's status changes, not the database row. The dialog's header and reply
    // field follow the ticket it is given.
    ticket.status = status;
    // A reply with an English line and a line that begins with a sign.
    m_database->query(
        u"insert into public.support_ticket_messages (ticket_id, direction, sender_type, body, created_at) "
        "select id, 'outbound', 'admin', $2, clock_timestamp() from public.support_tickets "
        "where ticket_number = $1"_s,
        {ticket.ticketNumber, u"Please restart the program.\n+2 نقطة لكل إجابة صحيحة"_s});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    SupportTicketRepository repository(session->client());

    SupportTicketDialog dialog(repository, ticket);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), ticket.ticketNumber);
    QCOMPARE(dialog.findChild<QLabel *>(u"ticketHeader"_s)->text(), ticket.subject + u" • "_s + statusLabel);
    QTRY_VERIFY(!dialog.isLoading());
    // There are three messages: the user's own from creation, the seeded staff reply and the one
    // inserted here.
    QCOMPARE(dialog.messages().size(), 3);
    auto *own = dialog.findChild<QWidget *>(u"ownMessage"_s);
    auto *staff = dialog.findChild<QWidget *>(u"supportMessage"_s);
    QVERIFY(own && staff);
    QCOMPARE(own->findChild<QLabel *>(u"heading"_s)->text(), u"أنت"_s);
    QCOMPARE(staff->findChild<QLabel *>(u"heading"_s)->text(), u"الدعم الفني"_s);
    // The plain text format keeps the seeded <b> markup literal instead of rendering it.
    QCOMPARE(staff->findChild<QLabel *>(u"body"_s)->textFormat(), Qt::PlainText);
    // Each line at the right, in its own order: a selectable label is drawn by QLabel, so it is given the isolates.
    const QList<QLabel *> bodies = dialog.findChildren<QLabel *>(u"body"_s);
    QCOMPARE(bodies.size(), 3);
    for (int i = 0; i < bodies.size(); ++i) {
        // Each body label holds the body with isolates added by isolatedLines. AlignAbsolute keeps
        // it at the right edge whatever the layout direction.
        QCOMPARE(bodies.at(i)->text(), isolatedLines(dialog.messages().at(i).body));
        QCOMPARE(bodies.at(i)->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute),
                 Qt::AlignRight | Qt::AlignAbsolute);
    }
    // Right to left: the user's own at the right edge, the staff's at the left.
    QVERIFY(own->mapTo(&dialog, QPoint(own->width(), 0)).x() > staff->mapTo(&dialog, QPoint(staff->width(), 0)).x());
    grabIfAsked(dialog, u"support-conversation-"_s + status);
    // A copied reply is the text as written: the isolates that order it on screen stay behind.
    QLabel *staffReply = bodies.last();
    // On screen, the reply with the English line and the line starting with + holds at least one
    // of U+2066 to U+2068. Copying all of its text gives back the body without them.
    QVERIFY(std::any_of(staffReply->text().cbegin(), staffReply->text().cend(),
                        [](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2068; }));
    staffReply->setSelection(0, int(staffReply->text().size()));
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(staffReply, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"Please restart the program.\n+2 نقطة لكل إجابة صحيحة"_s);

    auto *reply = dialog.findChild<AppLimitedTextEdit *>(u"replyField"_s);
    // The reply field exists only for answerable tickets, so a closed ticket ends the test here.
    QCOMPARE(reply != nullptr, answerable);
    if (!answerable)
        return;
    // The padded reply is stored trimmed and appended as the fourth message, and the field is
    // cleared.
    reply->setPlainText(u"  شكرًا، ما زالت المشكلة قائمة.  "_s);
    QTest::mouseClick(dialog.findChild<AppPrimaryButton *>(u"sendReplyButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isSending() && dialog.messages().size() == 4);
    QCOMPARE(dialog.messages().last().body, u"شكرًا، ما زالت المشكلة قائمة."_s);
    QVERIFY(reply->toPlainText().isEmpty());

    // A blank reply sends nothing.
    reply->setPlainText(u"   "_s);
    QTest::mouseClick(dialog.findChild<AppPrimaryButton *>(u"sendReplyButton"_s), Qt::LeftButton);
    // This is checked at once because a blank reply never starts a send.
    QVERIFY(!dialog.isSending());
}

void SupportScreenTest::theScreenTakesAThemeChangedWhileItIsOpen()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const SupportTicket ticket = seedTicket(teacher, u"الألوان لا تتغير"_s);
    ScreenTestFixture app;
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
    SupportScreen screen(supportPagesServices(app.services()));
    screen.resize(1366, 768);
    screen.show();
    // Colours are counted only after the window is exposed and the list has loaded with the seeded
    // card.
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTRY_VERIFY(!screen.controller().isLoading());
    QVERIFY(ticketCard(&screen, ticket.subject));
    const AppThemeTokens before = AppThemeTokens::fromPalette(screen.palette());
    QVERIFY(ThemePixels::countIn(screen, before) > 0);
    // The tab bar is the kit's: the chosen tab in the theme's tint and colour.
    auto *tabBar = screen.findChild<QTabWidget *>(u"tabs"_s)->tabBar();
    QVERIFY(ThemePixels::countIn(*tabBar, before) > 0);

    // After the change, the tab bar holds no pixel of the old theme's colours and some of the new
    // theme's.
    const AppThemeTokens next = ThemePixels::otherTheme();
    ThemePixels::changeTheme(screen, next);
    QCOMPARE(ThemePixels::countIn(*tabBar, before), 0);
    QVERIFY(ThemePixels::countIn(*tabBar, next) > 0);

    // Both tabs, the list of tickets made before the change among them.
    QCOMPARE(ThemePixels::countIn(screen, before), 0);
    QVERIFY(ThemePixels::countIn(screen, next) > 0);
    // Showing the tickets tab checks that cards built before the change took the new theme too.
    screen.findChild<QTabWidget *>(u"tabs"_s)->setCurrentIndex(1);
    QVERIFY(ticketCard(&screen, ticket.subject)->isVisible());
    QCOMPARE(ThemePixels::countIn(screen, before), 0);
    // The grabs at three sizes are only for inspection; nothing is asserted about them beyond the
    // size.
    for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)}) {
        screen.resize(size);
        QTRY_COMPARE(screen.size(), size);
        grabIfAsked(screen, u"support-tabs-other-theme-%1x%2"_s.arg(size.width()).arg(size.height()));
    }
}

// A path through Arabic folders read "xlsx.نسخة/المستندات/رنا/home/", and a Windows path broke after its drive.
void SupportScreenTest::aPathInAMessageReadsWholeInItsOrder()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const SupportTicket ticket = seedTicket(teacher, u"ملف لا يفتح"_s);
    // There are three paths: a Unix path with Arabic folders, a Windows path with a drive and
    // Arabic folders, and a Windows path whose file name has two Arabic words.
    const QString unixPath = u"/home/رنا/المستندات/نسخة.xlsx"_s;
    const QString windowsPath = u"C:\\Users\\رنا\\المستندات\\تقرير.docx"_s;
    // A file's name with a space: its second word read at the far end of the path, away from the first.
    const QString spacedPath = u"C:\\Users\\معلم\\المستندات\\ملف الأسئلة.xlsx"_s;
    // The body has three lines, each with a path in the middle of an Arabic sentence.
    const QString body = u"لا يفتح الملف "_s + unixPath + u" على جهازي\nوفي ويندوز حفظته في "_s + windowsPath
        + u" أمس\nوالملف "_s + spacedPath + u" لا يفتح"_s;
    m_database->query(
        u"insert into public.support_ticket_messages (ticket_id, direction, sender_type, body, created_at) "
        "select id, 'inbound', 'user', $2, clock_timestamp() from public.support_tickets "
        "where ticket_number = $1"_s,
        {ticket.ticketNumber, body});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    SupportTicketRepository repository(session->client());
    SupportTicketDialog dialog(repository, ticket);
    dialog.resize(520, 640);
    dialog.show();
    QTRY_VERIFY(!dialog.isLoading());
    QLabel *shown = nullptr;
    // The label's text carries inserted direction marks, so it is matched to the body with those
    // marks removed.
    for (QLabel *label : dialog.findChildren<QLabel *>(u"body"_s)) {
        if (withoutDirectionMarks(label->text()) == body)
            shown = label;
    }
    QVERIFY(shown);
    // A positive width means the label has been laid out, so contentsRect gives a real width
    // below.
    QTRY_VERIFY(shown->width() > 0);
    grabIfAsked(dialog, u"support-conversation-paths"_s);

    // Each path one left-to-right run, its Arabic folders each in an isolate of their own.
    const QString text = shown->text();
    // Each path opens with U+2066 and has U+2060 word joiners beside its separators so no line
    // breaks there. Each Arabic folder gets its own U+2066 to U+2069 pair.
    QVERIFY2(text.contains(u"\u2066/\u2060home/\u2060\u2066رنا\u2069/"_s), qPrintable(text));
    QVERIFY2(text.contains(u"\u2066C:\u2060\\\u2060Users\\\u2060\u2066رنا\u2069\\"_s), qPrintable(text));
    // Laid out as the label lays it out, at its width and narrower: no line holds a part of a path without the rest.
    int mostLines = 0;
    // The text is laid out again in a QTextDocument with the label's font, right to left and
    // word-wrapped. This happens at three narrow widths and at the label's own width.
    for (const int width : {240, 300, 360, shown->contentsRect().width()}) {
        QTextDocument document;
        document.setDefaultFont(shown->font());
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WordWrap);
        document.setDefaultTextOption(option);
        document.setPlainText(text);
        document.setTextWidth(width);
        // Calling size() makes the document lay itself out, so each block's layout has its lines.
        document.size();
        int lines = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                // Direction marks are removed so the line can be compared with the plain paths.
                const QString part = withoutDirectionMarks(block.text().mid(line.textStart(), line.textLength()));
                ++lines;
                for (const QString &path : {unixPath, windowsPath, spacedPath}) {
                    const bool starts = part.contains(path.left(11));
                    const bool ends = part.contains(path.right(9));
                    QVERIFY2(starts == ends, qPrintable(u"%1 px: %2"_s.arg(width).arg(part)));
                }
            }
        }
        // mostLines keeps the largest line count over all the widths and is checked after the
        // loop.
        mostLines = std::max(mostLines, lines);
        // Drawn whole and in its order: its folders left to right, the file's two Arabic words side by side.
        const QStringList drawn = visualLines(text, shown->font(), width);
        const auto reversed = [](QString word) {
            std::reverse(word.begin(), word.end());
            return word;
        };
        // In visual order, each Arabic run appears with its characters reversed while the Latin
        // parts stay as written. The file name's two words are reversed as one run, which puts
        // them side by side.
        const QString spacedDrawn = u"C:\\Users\\"_s + reversed(u"معلم"_s) + u'\\' + reversed(u"المستندات"_s) + u'\\'
            + reversed(u"ملف الأسئلة"_s) + u".xlsx"_s;
        QVERIFY2(std::any_of(drawn.cbegin(), drawn.cend(),
                             [&spacedDrawn](const QString &line) { return line.contains(spacedDrawn); }),
                 qPrintable(u"%1 px: %2"_s.arg(width).arg(drawn.join(u" | "_s))));
    }
    // The three blocks give at least three lines, so more than three proves that some width
    // wrapped the text. Without that wrap, the split check above would prove nothing.
    QVERIFY2(mostLines > 3, "the narrower lines could not hold the words and a path together");
}

// QTEST_MAIN builds a full application, which the widgets and the clipboard need.
QTEST_MAIN(SupportScreenTest)
#include "support_screen_test.moc"

/*
 * Drives NotificationsPage end to end. Each test signs a user into a ScreenTestFixture against the
 * live test backend, sometimes through a RouteRefusingProxy that refuses chosen REST procedure
 * paths, then shows the page and waits for its controller to finish loading before finding widgets
 * by object name. The seeding helpers write personal and admin rows straight through the backend
 * service. The tests then click cards and buttons and check both the widgets and the stored rows.
 * Navigation cases push the page onto a Navigator over a QStackedWidget and replace the admin
 * panel factory so they can record which section key is opened.
 */
#include "app/page_wiring.h"
#include "features/notifications/presentation/notifications_page.h"
#include "platform/async/detach.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/rest_query.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_tappable_card.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

class NotificationsPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void aTeacherSeesOnlyPersonalNotificationsAndNoAdminProcedureIsCalled();
    void anAdministratorWhoseAdminListFailsSeesTheErrorCard();
    void theEmptyStateTakesTheColumnsWidth_data();
    void theEmptyStateTakesTheColumnsWidth();
    void markingOneNotificationUpdatesItWithoutAReload();
    void aChangeToOneNotificationKeepsTheOtherCardsAndTheScrollPlace();
    void markAllMarksOnlyTheSelectedSection();
    void anAdminNotificationOpensThePanelAtItsSectionAndReloadsAfter();
    void anAdminNotificationThatCannotBeMarkedOpensNothing();

private:
    // Ids of the rows written, in order; notification i is i minutes old.
    QStringList addPersonal(const QString &userId, const QList<bool> &readStates);
    // Writes one admin notification with the given type and entity type and returns its id.
    QString addAdminNotification(const QString &type, const QString &entityType,
                                 const QString &message = QStringLiteral("وصلت تذكرة جديدة"));
    // Reads is_read of one personal row through the service; it takes the first row of the reply,
    // so the id must exist.
    bool isPersonalReadOnTheBackend(const QString &id);

    std::unique_ptr<TestBackend> m_backend;
};

namespace {

// The admin procedures a teacher's screen must never call.
const QStringList adminProcedures = {
    u"/rest/v1/rpc/list_my_admin_notifications"_s,
    u"/rest/v1/rpc/get_my_admin_notification_unread_count"_s,
    u"/rest/v1/rpc/mark_admin_notification_read"_s,
    u"/rest/v1/rpc/mark_all_admin_notifications_read"_s,
};

// Searches the cards named notificationCard for the one whose notificationId property equals the
// id; it returns null when there is none, and callers use that to show a card is absent.
AppTappableCard *cardOf(QWidget *page, const QString &id)
{
    for (AppTappableCard *card : page->findChildren<AppTappableCard *>(u"notificationCard"_s)) {
        if (card->property("notificationId").toString() == id)
            return card;
    }
    return nullptr;
}

bool showsUnreadDot(QWidget *page, const QString &id)
{
    AppTappableCard *card = cardOf(page, id);
    // The dot is a child widget that exists only while the item is unread; a missing card also
    // counts as having no dot.
    return card && card->findChild<QWidget *>(u"unreadDot"_s) != nullptr;
}

QString labelText(QWidget *page, const QString &name)
{
    auto *label = page->findChild<QLabel *>(name);
    // Returns empty text when no label has that name.
    return label ? label->text() : QString();
}

void grabIfAsked(QWidget &widget, const QString &name)
{
    // Screenshots are saved only when the environment variable names a folder; otherwise grabbing
    // is skipped.
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (!folder.isEmpty())
        widget.grab().save(folder + u'/' + name + u".png"_s);
}

void showAt(QWidget &page, int width, int height)
{
    page.resize(width, height);
    // The page is resized before show so its first layout already uses the test size.
    page.show();
}

} // namespace

void NotificationsPageTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

QStringList NotificationsPageTest::addPersonal(const QString &userId, const QList<bool> &readStates)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray rows;
    for (int i = 0; i < readStates.size(); ++i) {
        rows.append(QJsonObject{
            {u"user_id"_s, userId},
            {u"notification_type"_s, u"report_reviewed"_s},
            {u"title"_s, u"إشعار %1"_s.arg(i)},
            {u"message"_s, u"تمت مراجعة البلاغ <b>%1</b>"_s.arg(i)},
            {u"is_read"_s, readStates.at(i)},
            {u"created_at"_s, now.addSecs(-60 * i).toString(Qt::ISODateWithMs)},
        });
    }
    RestQuery target(u"user_notifications"_s);
    target.select(u"id"_s);
    const QJsonArray written = awaitTask(m_backend->service().insert(std::move(target), rows));
    QStringList ids;
    for (const QJsonValue &row : written)
        ids.append(row.toObject().value(u"id"_s).toString());
    return ids;
}

QString NotificationsPageTest::addAdminNotification(const QString &type, const QString &entityType,
                                                   const QString &message)
{
    RestQuery target(u"admin_notifications"_s);
    target.select(u"id"_s);
    const QJsonArray written = awaitTask(
        m_backend->service().insert(std::move(target),
                                    QJsonArray{QJsonObject{{u"notification_type"_s, type},
                                                           {u"title"_s, u"تذكرة دعم جديدة"_s},
                                                           {u"message"_s, message},
                                                           {u"related_entity_type"_s, entityType}}}));
    return written.first().toObject().value(u"id"_s).toString();
}

bool NotificationsPageTest::isPersonalReadOnTheBackend(const QString &id)
{
    RestQuery query(u"user_notifications"_s);
    query.select(u"is_read"_s).eq(u"id"_s, id);
    const QJsonArray rows = awaitTask(m_backend->service().select(std::move(query)));
    return rows.first().toObject().value(u"is_read"_s).toBool();
}

void NotificationsPageTest::aTeacherSeesOnlyPersonalNotificationsAndNoAdminProcedureIsCalled()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const QStringList ids = addPersonal(teacher.id, {false, true});
    // The proxy refuses every admin procedure, so a refusedCount of 0 afterwards proves that a
    // teacher's page never asked for any of them.
    RouteRefusingProxy proxy(m_backend->url(), adminProcedures);
    ScreenTestFixture app;
    awaitTask(app.signIn(proxy.url(), m_backend->anonKey(), teacher));

    NotificationsPage page(notificationPagesServices(app.services()));
    showAt(page, 1366, 768);
    QTRY_VERIFY(!page.controller().isLoading());

    QCOMPARE(proxy.refusedCount(), 0);
    // Without admin access the section selector stays hidden.
    QVERIFY(page.findChild<QWidget *>(u"sectionSelector"_s)->isHidden());
    QCOMPARE(page.findChild<AppPageShell *>()->subtitle(),
             u"تجمع هذه الصفحة تنبيهات البلاغات ومراجعتها والرسائل المتعلقة بحسابك."_s);
    auto *markAll = page.findChild<AppPrimaryButton *>(u"markAllButton"_s);
    QCOMPARE(markAll->text(), u"تحديد الكل كمقروء"_s);
    QVERIFY(markAll->isEnabled());
    // One of the two seeded rows is unread, and the label reports exactly that.
    QCOMPARE(labelText(&page, u"unreadLabel"_s), u"1 غير مقروء"_s);

    // Newest first; the message stays plain text.
    AppTappableCard *first = cardOf(&page, ids.at(0));
    QVERIFY(first);
    QCOMPARE(first->findChild<QLabel *>(u"message"_s)->text(), u"تمت مراجعة البلاغ <b>0</b>"_s);
    QCOMPARE(first->findChild<QLabel *>(u"message"_s)->textFormat(), Qt::PlainText);
    QVERIFY(showsUnreadDot(&page, ids.at(0)));
    QVERIFY(!showsUnreadDot(&page, ids.at(1)));
    // Personal cards carry no admin link.
    QVERIFY(!first->findChild<QLabel *>(u"adminLink"_s));
    grabIfAsked(page, u"notifications-teacher-1366"_s);
}

void NotificationsPageTest::anAdministratorWhoseAdminListFailsSeesTheErrorCard()
{
    const TestUser admin = awaitTask(m_backend->createAdmin());
    addPersonal(admin.id, {false});
    // Only the admin list is refused, so the personal list loads but the page as a whole shows the
    // failure.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/rpc/list_my_admin_notifications"_s});
    ScreenTestFixture app;
    awaitTask(app.signIn(proxy.url(), m_backend->anonKey(), admin));

    NotificationsPage page(notificationPagesServices(app.services()));
    showAt(page, 1366, 768);
    QTRY_VERIFY(!page.controller().isLoading());

    // One refused request shows that the admin list was attempted exactly once.
    QCOMPARE(proxy.refusedCount(), 1);
    auto *state = page.findChild<AppLoadStateStack *>();
    QCOMPARE(state->state(), AppLoadStateStack::State::failed);
    QCOMPARE(state->failureMessage(), u"تعذر تحميل الإشعارات. أعد المحاولة بعد التأكد من الاتصال."_s);
    // The personal list was read, yet nothing of the failed load is kept.
    QVERIFY(page.controller().personalItems().isEmpty());
}

void NotificationsPageTest::theEmptyStateTakesTheColumnsWidth_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1100x700") << QSize(1100, 700);
    QTest::newRow("900x700") << QSize(900, 700);
}

void NotificationsPageTest::theEmptyStateTakesTheColumnsWidth()
{
    QFETCH(QSize, size);
    const TestUser teacher = awaitTask(m_backend->createUser());
    ScreenTestFixture app;
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
    NotificationsPage page(notificationPagesServices(app.services()));
    showAt(page, size.width(), size.height());
    QTRY_VERIFY(!page.controller().isLoading());

    QCOMPARE(labelText(&page, u"emptyText"_s), u"لا توجد إشعارات شخصية حتى الآن"_s);
    auto *card = page.findChild<QWidget *>(u"emptyCard"_s);
    QTRY_VERIFY(card->isVisible() && card->width() > 0);
    // As wide as the row of buttons above it, not a narrow box in the middle.
    const auto *markAll = page.findChild<AppPrimaryButton *>(u"markAllButton"_s);
    const auto *unread = page.findChild<QLabel *>(u"unreadLabel"_s);
    // The row's extent is taken in page coordinates across both the button and the label,
    // whichever side each one sits on, since the layout may run right to left.
    const int rowLeft = qMin(markAll->mapTo(&page, QPoint()).x(), unread->mapTo(&page, QPoint()).x());
    const int rowRight = qMax(markAll->mapTo(&page, QPoint(markAll->width(), 0)).x(),
                              unread->mapTo(&page, QPoint(unread->width(), 0)).x());
    // 16 pixels of slack allow for margins; for example, a 600-pixel row needs a card at least 584
    // pixels wide.
    QVERIFY2(card->width() >= rowRight - rowLeft - 16,
             qPrintable(u"card %1, row %2"_s.arg(card->width()).arg(rowRight - rowLeft)));
    grabIfAsked(page, u"notifications-empty-%1x%2"_s.arg(size.width()).arg(size.height()));
}

void NotificationsPageTest::markingOneNotificationUpdatesItWithoutAReload()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const QStringList ids = addPersonal(teacher.id, {false, true});
    ScreenTestFixture app;
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
    NotificationsPage page(notificationPagesServices(app.services()));
    showAt(page, 1366, 768);
    QTRY_VERIFY(!page.controller().isLoading());
    // Written after the load: a reload would show it.
    const QString later = addPersonal(teacher.id, {false}).first();

    // A read card does nothing.
    QTest::mouseClick(cardOf(&page, ids.at(1)), Qt::LeftButton);
    // isBusy is still false right after the click, so no mark request was started.
    QVERIFY(!page.controller().isBusy());

    QTest::mouseClick(cardOf(&page, ids.at(0)), Qt::LeftButton);
    // Waits until the mark has finished and the dot is gone.
    QTRY_VERIFY(!page.controller().isBusy() && !showsUnreadDot(&page, ids.at(0)));
    QVERIFY(isPersonalReadOnTheBackend(ids.at(0)));
    // The unread label shows none and mark all is disabled, because the only unread row is now
    // read.
    QCOMPARE(labelText(&page, u"unreadLabel"_s), u"لا توجد إشعارات جديدة"_s);
    QVERIFY(!page.findChild<AppPrimaryButton *>(u"markAllButton"_s)->isEnabled());
    // The row added after loading is absent, so the page updated in place rather than reloading.
    QVERIFY(!cardOf(&page, later));
}

void NotificationsPageTest::aChangeToOneNotificationKeepsTheOtherCardsAndTheScrollPlace()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    // Twelve unread rows, enough to make the list scroll.
    const QStringList ids = addPersonal(teacher.id, QList<bool>(12, false));
    ScreenTestFixture app;
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), teacher));
    NotificationsPage page(notificationPagesServices(app.services()));
    showAt(page, 1366, 768);
    QTRY_VERIFY(!page.controller().isLoading());
    QScrollBar *bar = page.findChild<QScrollArea *>(u"notificationsList"_s)->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // At the bottom, where a list that lost a card's height for a moment would pull the place back.
    const int end = bar->maximum();
    bar->setValue(end);
    // A QPointer turns null if its card is deleted, so the later check can tell a kept card from a
    // rebuilt one.
    QList<QPointer<AppTappableCard>> others;
    // Every card except the last, which is the one clicked.
    for (const QString &id : ids.first(ids.size() - 1))
        others.append(cardOf(&page, id));

    QTest::mouseClick(cardOf(&page, ids.last()), Qt::LeftButton);
    QTRY_VERIFY(!page.controller().isBusy() && !showsUnreadDot(&page, ids.last()));
    // The clicked card is still present and shown after the change.
    QTRY_VERIFY(cardOf(&page, ids.last())->isVisible());
    // Waits for the scroll maximum to settle back to its old value.
    QTRY_COMPARE(bar->maximum(), end);

    for (qsizetype i = 0; i < others.size(); ++i)
        QVERIFY2(others.at(i) && others.at(i) == cardOf(&page, ids.at(i)), qPrintable(ids.at(i)));
    // The scroll position is unchanged.
    QCOMPARE(bar->value(), end);
}

void NotificationsPageTest::markAllMarksOnlyTheSelectedSection()
{
    const TestUser admin = awaitTask(m_backend->createAdmin());
    // An administrator with one unread row in each section.
    const QString personal = addPersonal(admin.id, {false}).first();
    const QString adminItem = addAdminNotification(u"new_question_report"_s, u"question_report"_s);
    ScreenTestFixture app;
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), admin));
    NotificationsPage page(notificationPagesServices(app.services()));
    showAt(page, 1366, 768);
    QTRY_VERIFY(!page.controller().isLoading());

    QVERIFY(page.findChild<QWidget *>(u"sectionSelector"_s)->isVisible());
    grabIfAsked(page, u"notifications-admin-1366"_s);
    // The same page is narrowed to 900 wide, and its width is confirmed before the second grab.
    page.resize(900, 700);
    QTRY_COMPARE(page.width(), 900);
    grabIfAsked(page, u"notifications-admin-900"_s);
    QCOMPARE(page.findChild<AppPageShell *>()->subtitle(),
             u"إشعارات الحساب الشخصية والتنبيهات الإدارية مفصولة لتسهيل المتابعة."_s);
    // The selected personal tab's label includes its unread count, here 1.
    QCOMPARE(page.findChild<QAbstractButton *>(u"personalSectionSelected"_s)->text(), u"إشعاراتي (1)"_s);
    // Clicking the admin tab switches the controller's section and changes the mark-all text.
    QTest::mouseClick(page.findChild<QAbstractButton *>(u"adminSection"_s), Qt::LeftButton);
    QCOMPARE(page.controller().section(), NotificationsController::Section::admin);
    auto *markAll = page.findChild<AppPrimaryButton *>(u"markAllButton"_s);
    QCOMPARE(markAll->text(), u"تحديد هذا القسم كمقروء"_s);
    QVERIFY(showsUnreadDot(&page, adminItem));

    QTest::mouseClick(markAll, Qt::LeftButton);
    // Waits until the controller is neither busy nor loading.
    QTRY_VERIFY(!page.controller().isBusy() && !page.controller().isLoading());
    QVERIFY(!showsUnreadDot(&page, adminItem));
    // The personal row stays unread both on the backend and in the controller's count, so only the
    // admin section was marked.
    QVERIFY(!isPersonalReadOnTheBackend(personal));
    QCOMPARE(page.controller().personalUnread(), 1);
}

void NotificationsPageTest::anAdminNotificationOpensThePanelAtItsSectionAndReloadsAfter()
{
    const TestUser admin = awaitTask(m_backend->createAdmin());
    // As the backend words a new ticket: its number and its subject, here both in Latin letters.
    const QString ticketNotice = addAdminNotification(u"new_support_ticket"_s, u"support_ticket"_s,
                                                      u"ZT-000123 • The game window stays black"_s);
    ScreenTestFixture app;
    QStringList openedKeys;
    // Replaces the admin panel factory so that it records each requested section key and hands
    // back an empty widget.
    app.services().featureScreens().adminPanel = [&openedKeys](QString key) {
        openedKeys.append(key);
        return new QWidget;
    };
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), admin));

    QStackedWidget stack;
    Navigator navigator(&stack);
    auto *page = new NotificationsPage(notificationPagesServices(app.services()));
    detach(&navigator, navigator.push(page));
    showAt(stack, 1366, 768);
    QTRY_VERIFY(!page->controller().isLoading());
    // Switches to the admin section through the controller rather than through the tab.
    page->controller().selectSection(NotificationsController::Section::admin);

    // A long list is laid out after the switch: a click before that lands on a card of no height.
    QTRY_VERIFY(cardOf(page, ticketNotice)->height() > 0);
    // Right to left all the same: the number at the right, each part in its own order.
    QCOMPARE(cardOf(page, ticketNotice)->findChild<QLabel *>(u"message"_s)->text(),
             u"\u200F\u2066ZT-000123\u2069 • \u2066The game window stays black\u2069"_s);
    grabIfAsked(stack, u"notifications-admin-ticket-1366"_s);
    QTest::mouseClick(cardOf(page, ticketNotice), Qt::LeftButton);
    // A depth of 2 means the admin panel was pushed over the page.
    QTRY_COMPARE(navigator.depth(), 2);
    // The support_ticket entity led to the support key, and it was requested only once.
    QCOMPARE(openedKeys, QStringList{u"support"_s});
    const auto marked = std::find_if(page->controller().adminItems().cbegin(), page->controller().adminItems().cend(),
                                     [&](const AdminNotificationItem &item) { return item.id == ticketNotice; });
    // The clicked item is read in the controller's admin list.
    QVERIFY(marked != page->controller().adminItems().cend() && marked->isRead);

    // This row is added while the panel is open, so seeing it after the pop shows that the page
    // reloads on return.
    const QString arrivedMeanwhile = addPersonal(admin.id, {false}).first();
    navigator.pop();
    QTRY_VERIFY(std::any_of(page->controller().personalItems().cbegin(), page->controller().personalItems().cend(),
                            [&](const UserNotificationItem &item) { return item.id == arrivedMeanwhile; }));
    // Coming back does not open the panel again.
    QCOMPARE(openedKeys.size(), 1);
}

void NotificationsPageTest::anAdminNotificationThatCannotBeMarkedOpensNothing()
{
    const TestUser admin = awaitTask(m_backend->createAdmin());
    const QString notice = addAdminNotification(u"new_support_ticket"_s, u"support_ticket"_s);
    // Only the mark request is refused.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/rpc/mark_admin_notification_read"_s});
    ScreenTestFixture app;
    int opened = 0;
    app.services().featureScreens().adminPanel = [&opened](QString) {
        ++opened;
        return new QWidget;
    };
    awaitTask(app.signIn(proxy.url(), m_backend->anonKey(), admin));

    QStackedWidget stack;
    Navigator navigator(&stack);
    auto *page = new NotificationsPage(notificationPagesServices(app.services()));
    detach(&navigator, navigator.push(page));
    showAt(stack, 1366, 768);
    QTRY_VERIFY(!page->controller().isLoading());
    page->controller().selectSection(NotificationsController::Section::admin);

    QTRY_VERIFY(cardOf(page, notice)->height() > 0);
    QTest::mouseClick(cardOf(page, notice), Qt::LeftButton);
    // The click did attempt the mark, exactly once.
    QTRY_COMPARE(proxy.refusedCount(), 1);
    QTRY_VERIFY(!page->controller().isBusy());
    // A failed mark opens no panel, leaves the navigator at the page alone and keeps the unread
    // dot.
    QCOMPARE(opened, 0);
    QCOMPARE(navigator.depth(), 1);
    QVERIFY(showsUnreadDot(page, notice));
}

// QTEST_MAIN is used rather than the GUI-less main because this test shows widgets.
QTEST_MAIN(NotificationsPageTest)
#include "notifications_page_test.moc"

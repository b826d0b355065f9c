// The administrators section offscreen against the real backend: the cards as a super administrator sees them, the
// role dialog for granting and changing rights, revoking, and the refusal a plain administrator meets.
#include "app/page_wiring.h"
#include "features/admin/presentation/administrators/admin_administrators_section.h"
#include "features/admin/presentation/administrators/admin_role_dialog.h"
#include "features/admin/presentation/moderators/moderator_editor_dialog.h"
#include "features/admin/presentation/shared/admin_account_picker.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/shared/admin_section_fixture.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// Finds the card whose name label reads the given text, or nullptr when none does; every card is
// expected to hold a label named administratorName.
QWidget *cardOf(AdminAdministratorsSection &section, const QString &shownName)
{
    for (QWidget *card : section.findChildren<QWidget *>(u"administratorCard"_s)) {
        if (card->findChild<QLabel *>(u"administratorName"_s)->text() == shownName)
            return card;
    }
    return nullptr;
}

// Texts of every badge in the card, used to spot the own-account badge.
QStringList badgesOf(const QWidget *card)
{
    QStringList labels;
    for (const AppBadge *badge : card->findChildren<AppBadge *>())
        labels.append(badge->text());
    return labels;
}

} // namespace

class AdminAdministratorsSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void theOwnCardIsMarkedAndOffersNoChange();
    void anOwnerIsShownAsAdministratorAndEditedAsOne();
    void grantingGoesThroughTheDialogAndClosingItChangesNothing();
    void revokingIsConfirmedFirst();
    void aPlainAdministratorMeetsTheSectionsRefusal();
    void aFailedLoadNamesItsCause_data();
    void aFailedLoadNamesItsCause();
    void bothAccountDialogsOpenWithNobodyChosenSearchableInOneOrder();

private:
    using Opened = OpenedAdminSection<AdminAdministratorsSection>;
    // Signs the user in directly against the backend, places the section at 1000 by 900 with the
    // user's id as the own id, and waits up to 15 seconds for the first load. A failed check here
    // returns only from open, so callers test QTest::currentTestFailed themselves.
    void open(Opened &opened, const TestUser &user);

    // Shared by every test; each test makes its own accounts on it.
    std::unique_ptr<TestBackend> m_backend;
    // Reads and inserts rows directly, for setup and for checking what a write stored.
    std::unique_ptr<TestDatabase> m_database;
};

void AdminAdministratorsSectionTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

void AdminAdministratorsSectionTest::open(Opened &opened, const TestUser &user)
{
    opened.app = std::make_unique<ScreenTestFixture>();
    awaitTask(opened.app->signIn(m_backend->url(), m_backend->anonKey(), user));
    placeAdminSection(opened, {{1000, 900}}, user.id);
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isLoading(), 15000);
}

void AdminAdministratorsSectionTest::theOwnCardIsMarkedAndOffersNoChange()
{
    // Each test makes its own super administrator, so no test relies on accounts made by another.
    const TestUser superAdmin = *AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow); // another card, which may be changed
    // An account to grant rights to, whichever tests ran before this one.
    AdminPeopleFixture::insertAccounts(*m_database, TestDatabase::uniqueName(u"own"_s), 1, u"مرشح"_s);
    Opened opened;
    open(opened, superAdmin);
    // Stops here when open failed, because its failed check did not end this test.
    if (QTest::currentTestFailed())
        return;
    AdminAdministratorsSection &section = *opened.section;

    // The count label must read the phrase arabicCount builds from the number of loaded
    // administrators, and there must be one card per administrator.
    const int count = int(section.controller().administrators().size());
    QCOMPARE(section.findChild<QLabel *>(u"administratorsCount"_s)->text(),
             arabicCount(count, ArabicNouns::administrator()));
    QCOMPARE(section.findChildren<QWidget *>(u"administratorCard"_s).size(), count);

    const QList<QWidget *> named = section.findChildren<QWidget *>(u"administratorCard"_s);
    // On every card, the change and remove buttons share one enabled state, and it is off exactly
    // when the card carries the own-account badge.
    for (QWidget *card : named) {
        const bool isOwn = badgesOf(card).contains(u"الحساب الحالي"_s);
        const bool enabled = card->findChild<QToolButton *>(u"changeRole"_s)->isEnabled();
        QCOMPARE(card->findChild<QToolButton *>(u"removeAdministrator"_s)->isEnabled(), enabled);
        QCOMPARE(enabled, !isOwn);
    }
    // Exactly one card carries the own-account badge.
    int ownCards = 0;
    for (QWidget *card : named)
        ownCards += badgesOf(card).contains(u"الحساب الحالي"_s) ? 1 : 0;
    QCOMPARE(ownCards, 1);
    // The add button is on, because the inserted account is available as a candidate.
    QVERIFY(section.findChild<AppPrimaryButton *>(u"addAdministrator"_s)->isEnabled());
}

void AdminAdministratorsSectionTest::anOwnerIsShownAsAdministratorAndEditedAsOne()
{
    const TestUser superAdmin = *AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const QString token = TestDatabase::uniqueName(u"owner"_s);
    const QString ownerId = AdminPeopleFixture::insertAccounts(*m_database, token, 1, u"مالك الاختبار"_s).first();
    // The inserted account gets a stored admin row with role owner.
    AdminPeopleFixture::addAdminRow(*m_backend, ownerId, u"owner"_s);
    Opened opened;
    open(opened, superAdmin);
    if (QTest::currentTestFailed())
        return;
    QWidget *card = cardOf(*opened.section, u"مالك الاختبار 1"_s);
    QVERIFY(card);
    // The role badge shows an owner the same way as a plain administrator.
    QCOMPARE(card->findChild<AppBadge *>(u"roleBadge"_s)->text(), u"مدير"_s);

    QString openedWith;
    // The handler stands in for the person using the dialog: it records the role and title the
    // dialog opened with, types a note padded with spaces, and accepts.
    opened.app->dialogs().setDialogHandler([&openedWith](QDialog *dialog) {
        auto *roleDialog = qobject_cast<AdminRoleDialog *>(dialog);
        openedWith = roleDialog->roleChoice()->currentText() + u'|' + roleDialog->windowTitle();
        roleDialog->noteField()->setPlainText(u"  مسؤول الفصل الأول  "_s);
        return int(QDialog::Accepted);
    });
    card->findChild<QToolButton *>(u"changeRole"_s)->click();
    // Waits for the success message and then for the write and its reload to finish, before the
    // database is read.
    QTRY_COMPARE(opened.messages->current(), u"تم حفظ الصلاحية الإدارية."_s);
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isBusy(), 15000);

    // The dialog opened on the plain administrator role with the account's name in its title, so
    // accepting it unchanged stores admin in place of owner.
    QCOMPARE(openedWith, u"مدير|تعديل صلاحية مالك الاختبار 1"_s);
    QCOMPARE(AdminPeopleFixture::adminRowOf(*m_database, ownerId).value_or(QString()), u"admin"_s);
    // The note is stored trimmed.
    QCOMPARE(AdminPeopleFixture::noteOf(*m_database, ownerId), u"مسؤول الفصل الأول"_s);
    // Looked up again after the reload, and the card shows the trimmed note.
    card = cardOf(*opened.section, u"مالك الاختبار 1"_s);
    QCOMPARE(card->findChild<QLabel *>(u"administratorNote"_s)->text(), u"مسؤول الفصل الأول"_s);
}

void AdminAdministratorsSectionTest::grantingGoesThroughTheDialogAndClosingItChangesNothing()
{
    const TestUser superAdmin = *AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const QString token = TestDatabase::uniqueName(u"grant"_s);
    const QString id = AdminPeopleFixture::insertAccounts(*m_database, token, 1, u"مرشح"_s).first();
    Opened opened;
    open(opened, superAdmin);
    if (QTest::currentTestFailed())
        return;
    auto *add = opened.section->findChild<AppPrimaryButton *>(u"addAdministrator"_s);

    // Closed without choosing.
    add->click();
    // No handler is set yet, so the dialog closes without an account being chosen; one dialog was
    // opened, under the grant title, and no row was written.
    QTRY_COMPARE(opened.app->dialogs().openedDialogs(), 1);
    QCOMPARE(opened.app->dialogs().opened().first().title, u"إضافة مدير"_s);
    QVERIFY(!AdminPeopleFixture::adminRowOf(*m_database, id));

    // Picks the inserted account by its id in the item data and the super_admin role by its data,
    // then accepts.
    opened.app->dialogs().setDialogHandler([&id](QDialog *dialog) {
        auto *roleDialog = qobject_cast<AdminRoleDialog *>(dialog);
        QComboBox *account = roleDialog->accountChoice();
        account->setCurrentIndex(account->findData(id));
        roleDialog->roleChoice()->setCurrentIndex(roleDialog->roleChoice()->findData(u"super_admin"_s));
        return int(QDialog::Accepted);
    });
    opened.section->findChild<AppPrimaryButton *>(u"addAdministrator"_s)->click();
    QTRY_COMPARE(opened.messages->current(), u"تم حفظ الصلاحية الإدارية."_s);
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isBusy(), 15000);
    QCOMPARE(AdminPeopleFixture::adminRowOf(*m_database, id).value_or(QString()), u"super_admin"_s);
    // No note was typed, so the stored note is empty.
    QCOMPARE(AdminPeopleFixture::noteOf(*m_database, id), QString());
    QWidget *card = cardOf(*opened.section, u"مرشح 1"_s);
    QVERIFY(card);
    QCOMPARE(card->findChild<AppBadge *>(u"roleBadge"_s)->text(), u"مدير أعلى"_s);
}

void AdminAdministratorsSectionTest::revokingIsConfirmedFirst()
{
    const TestUser superAdmin = *AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    const QString token = TestDatabase::uniqueName(u"revoke"_s);
    const QString id = AdminPeopleFixture::insertAccounts(*m_database, token, 1, u"مدير مؤقت"_s).first();
    AdminPeopleFixture::addAdminRow(*m_backend, id, u"admin"_s);
    Opened opened;
    open(opened, superAdmin);
    if (QTest::currentTestFailed())
        return;

    // The first click has no answer queued; the confirmation's title, message and button texts are
    // checked, and the row is still there afterwards.
    cardOf(*opened.section, u"مدير مؤقت 1"_s)->findChild<QToolButton *>(u"removeAdministrator"_s)->click();
    QTRY_COMPARE(opened.app->dialogs().questions().size(), 1);
    const FakeDialogPresenter::Question question = opened.app->dialogs().questions().first();
    QCOMPARE(question.title, u"سحب صلاحية المدير"_s);
    QCOMPARE(question.message, u"هل تريد سحب الصلاحية الإدارية من «مدير مؤقت 1»؟ سيبقى حساب المستخدم نفسه دون حذف."_s);
    QCOMPARE(question.yesText, u"سحب الصلاحية"_s);
    QCOMPARE(question.noText, u"تراجع"_s);
    QVERIFY(AdminPeopleFixture::adminRowOf(*m_database, id));

    // A yes is queued for the next confirmation, so the second click goes through with the revoke.
    opened.app->dialogs().queueConfirmAnswer(true);
    cardOf(*opened.section, u"مدير مؤقت 1"_s)->findChild<QToolButton *>(u"removeAdministrator"_s)->click();
    QTRY_COMPARE(opened.messages->current(), u"تم سحب الصلاحية الإدارية."_s);
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isBusy(), 15000);
    QVERIFY(!AdminPeopleFixture::adminRowOf(*m_database, id));
    // The card is gone after the reload.
    QVERIFY(!cardOf(*opened.section, u"مدير مؤقت 1"_s));
}

void AdminAdministratorsSectionTest::aPlainAdministratorMeetsTheSectionsRefusal()
{
    const TestUser admin = *AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
    Opened opened;
    open(opened, admin);
    if (QTest::currentTestFailed())
        return;

    // The body shows the error card with the section's refusal in place of any cards.
    QCOMPARE(opened.section->bodyView()->objectName(), u"adminErrorCard"_s);
    QCOMPARE(opened.section->bodyView()->findChild<QLabel *>(u"errorText"_s)->text(),
             u"تعذر تحميل إدارة المديرين. هذا القسم متاح للمدير الأعلى فقط."_s);
}

void AdminAdministratorsSectionTest::aFailedLoadNamesItsCause_data()
{
    QTest::addColumn<bool>("superAdmin");
    QTest::addColumn<QString>("fault"); // "" (none), "failing" (answered 503) or "cut" (every answer lost)
    QTest::addColumn<QString>("said"); // the start of the card's text

    // The section's own sentence is for the one cause it names; a super administrator is never told it.
    QTest::newRow("plain administrator") << false << QString()
                                         << u"تعذر تحميل إدارة المديرين. هذا القسم متاح للمدير الأعلى فقط."_s;
    // A super administrator's failures name their cause: a server error for a 503, a connection
    // failure when answers are lost.
    QTest::newRow("super administrator/server failing")
        << true << u"failing"_s << u"تعذر تحميل إدارة المديرين: حدث خطأ في الخادم. أعد المحاولة بعد قليل"_s;
    QTest::newRow("super administrator/link cut")
        << true << u"cut"_s << u"تعذر تحميل إدارة المديرين: تعذر الاتصال بالخادم"_s;
}

void AdminAdministratorsSectionTest::aFailedLoadNamesItsCause()
{
    QFETCH(bool, superAdmin);
    QFETCH(QString, fault);
    QFETCH(QString, said);
    const TestUser user = *AdminPeopleFixture::createCaller(*m_backend,
                                                            superAdmin ? Caller::superAdmin : Caller::adminByRow);
    // The proxy starts with no route refused; each row decides how the list call fails.
    RouteRefusingProxy proxy(m_backend->url(), {});
    const QString list = u"POST /rest/v1/rpc/super_admin_list_admins"_s;
    if (fault == u"failing"_s)
        proxy.refuse(list);
    else if (fault == u"cut"_s)
        proxy.loseAnswers(list, RouteRefusingProxy::everyRequest);
    Opened opened;
    opened.app = std::make_unique<ScreenTestFixture>();
    // Signing in through the proxy routes the list call through the fault.
    awaitTask(opened.app->signIn(proxy.url(), m_backend->anonKey(), user));
    placeAdminSection(opened, {{1000, 900}}, user.id);
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isLoading(), 15000);

    QCOMPARE(opened.section->bodyView()->objectName(), u"adminErrorCard"_s);
    const QString text = opened.section->bodyView()->findChild<QLabel *>(u"errorText"_s)->text();
    // The row gives only the start of the text, so only that much is compared.
    QVERIFY2(text.startsWith(said), qPrintable(text));
    // The refusal meant for plain administrators must never reach a super administrator, whatever
    // the cause.
    if (superAdmin)
        QVERIFY2(!text.contains(u"للمدير الأعلى فقط"_s), qPrintable(text));
}

// The grant of administrator rights and the appointment of a moderator choose an account the same way: nobody is
// chosen until the administrator picks one (the grant stays off), a search narrows the list, and both list in one order.
void AdminAdministratorsSectionTest::bothAccountDialogsOpenWithNobodyChosenSearchableInOneOrder()
{
    // Five people given out of id order, one with no name and two sharing a name, so that both the
    // ordering and the search can be checked.
    struct Person {
        QString id, name, email;
    };
    const QList<Person> people{{u"id-4"_s, u"يوسف"_s, u"yusuf@school.test"_s},
                               {u"id-1"_s, u"أحمد"_s, u"ahmad@school.test"_s},
                               {u"id-3"_s, QString(), u"basma@school.test"_s},
                               {u"id-2"_s, u"Zaid"_s, u"zaid@school.test"_s},
                               {u"id-5"_s, u"أحمد"_s, u"a.second@school.test"_s}};
    QList<AdminAdministratorCandidate> candidates;
    QList<AdminUserSummary> users;
    for (const Person &person : people) {
        candidates.append({person.id, person.email, person.name});
        users.append({person.id, person.email, person.name});
    }
    // Reversing one input means that a shared order in both dialogs comes from their own sorting,
    // not from the input order.
    std::reverse(users.begin(), users.end()); // the two lists come from the backend in different orders

    AdminRoleDialog grant(candidates);
    ModeratorEditorDialog appoint(users, {}, std::nullopt);
    // Reads the item data of each entry in turn, which gives the account ids in listed order.
    const auto idsOf = [](const QComboBox *box) {
        QStringList ids;
        for (int i = 0; i < box->count(); ++i)
            ids.append(box->itemData(i).toString());
        return ids;
    };
    // Both dialogs in one table: the picker, the button that confirms, and how to read the chosen
    // id, so the same checks run on each.
    const struct {
        const char *name;
        AdminAccountPicker *picker;
        QAbstractButton *confirm;
        std::function<QString()> chosen;
    } dialogs[] = {
        {"grant", grant.accountPicker(), grant.confirmButton(), [&grant] { return grant.chosenUserId(); }},
        {"appoint", appoint.accountPicker(), appoint.saveButton(),
         [&appoint] { return appoint.accountPicker()->chosenId(); }},
    };
    // For a person to look at, when ZELVORA_SCREEN_GRABS names a folder: both dialogs as they open.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        // Each dialog is shown right to left, its pending layout is flushed so the grab has its
        // final size, it is saved under its object name, and it is hidden again.
        for (QDialog *dialog : {static_cast<QDialog *>(&grant), static_cast<QDialog *>(&appoint)}) {
            dialog->setLayoutDirection(Qt::RightToLeft);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            dialog->grab().save(folder + u"/admin-account-dialog-"_s + dialog->objectName() + u".png"_s);
            dialog->hide();
        }
    }
    // The first dialog's order becomes the reference that the second must match.
    QStringList firstOrder;
    for (const auto &dialog : dialogs) {
        QVERIFY2(dialog.picker, dialog.name);
        QComboBox *choice = dialog.picker->choice();
        // Opens with no current item and no text, so nobody is chosen.
        QCOMPARE(choice->currentIndex(), -1);
        QCOMPARE(choice->currentText(), QString());
        QVERIFY2(!dialog.confirm->isEnabled(), dialog.name);
        QCOMPARE(dialog.chosen(), QString());
        if (firstOrder.isEmpty())
            firstOrder = idsOf(choice);
        QCOMPARE(idsOf(choice), firstOrder);

        // A search matching every e-mail keeps all five entries and still chooses none.
        dialog.picker->searchField()->setText(u"school.test"_s);
        QCOMPARE(choice->count(), 5);
        QCOMPARE(choice->currentIndex(), -1);
        // Matching ignores case: the upper-case search still finds the lower-case e-mail.
        dialog.picker->searchField()->setText(u"BASMA"_s);
        QCOMPARE(idsOf(choice), QStringList{u"id-3"_s});
        QCOMPARE(choice->currentIndex(), -1);
        QVERIFY2(!dialog.confirm->isEnabled(), dialog.name);
        // Choosing the one remaining entry sets the chosen id and turns the confirm button on.
        choice->setCurrentIndex(0);
        QCOMPARE(dialog.chosen(), u"id-3"_s);
        QVERIFY2(dialog.confirm->isEnabled(), dialog.name);
        // A search that hides the chosen account drops the choice rather than keep one the administrator cannot see.
        dialog.picker->searchField()->setText(u"أحمد"_s);
        // Two entries share the searched name, and the hidden choice is dropped.
        QCOMPARE(choice->count(), 2);
        QCOMPARE(dialog.chosen(), QString());
        QVERIFY2(!dialog.confirm->isEnabled(), dialog.name);
    }
    // By name (the e-mail where there is none), then e-mail: the two of one name stand together, by e-mail.
    const qsizetype second = firstOrder.indexOf(u"id-5"_s);
    QCOMPARE(firstOrder.value(second + 1), u"id-1"_s);
    QVERIFY(firstOrder.indexOf(u"id-3"_s) < firstOrder.indexOf(u"id-2"_s)); // "basma@…" before "Zaid"
}

// A full application main, since the dialogs and sections are widgets.
QTEST_MAIN(AdminAdministratorsSectionTest)
#include "admin_administrators_section_test.moc"

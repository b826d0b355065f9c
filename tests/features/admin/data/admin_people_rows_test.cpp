/*
 * Tests the helpers that turn procedure answers into account, administrator and candidate values,
 * and the rules the people sections apply to them. None of it reaches a backend.
 * AdminUserAccountRow reads one account or a page of them. AdminUsers supplies page arithmetic,
 * status and role labels, date text, the protection rule and the texts shown before a status
 * change. AdminAdministratorRows and AdminAdministrators read administrators and candidates and
 * choose their shown name and role. Each data-driven slot pairs a `_data` table with a body that
 * fetches one row and compares.
 */
#include "features/admin/data/admin_administrators_repository.h"
#include "features/admin/data/admin_users_repository.h"
#include "features/admin/domain/admin_administrator_account.h"
#include "features/admin/domain/admin_user_account.h"
#include "platform/json/row_format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Parses the text and returns its top-level array. QJsonDocument::array() gives an empty array
// when the parsed text is not an array.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).array();
}

// Keeps page order, so a comparison checks both which rows survived and the order they came in.
QStringList idsOf(const AdminUserPageResult &page)
{
    QStringList ids;
    for (const AdminUserAccount &account : page.users)
        ids.append(account.id);
    return ids;
}

// Only id and admin role are set and every other field keeps its default, so protection cases
// depend on these two alone.
AdminUserAccount account(QString id, QString role = {})
{
    AdminUserAccount account;
    account.id = std::move(id);
    account.adminRole = std::move(role);
    return account;
}

} // namespace

// How the account list, the administrators and their candidates are read from the procedures' answers, and the
// labels and rules the people sections show them with.
class AdminPeopleRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAPageOfAccounts_data();
    void readsAPageOfAccounts();
    void aFirstElementThatIsNoRecordFailsThePage();
    void readsOneAccountLeniently();
    void pagesOfTwentyFive_data();
    void pagesOfTwentyFive();
    void labelsOfStatusesAndRoles_data();
    void labelsOfStatusesAndRoles();
    void showsDatesAsDayMonthYear();
    void protectsAdministratorsAndTheOwnAccount_data();
    void protectsAdministratorsAndTheOwnAccount();
    void asksBeforeAStatusChange();

    void readsAdministratorsAndCandidatesTolerantly();
    void anyRoleButSuperAdminIsShownAndEditedAsAdmin_data();
    void anyRoleButSuperAdminIsShownAndEditedAsAdmin();
};

// Answers that are not a list, such as null or a lone object, give an empty page with total 0. In
// the dropped-row case the first row has an empty id and is left out, yet the page total is still
// 30. The row "c", which has no total_count, is still listed.
void AdminPeopleRowsTest::readsAPageOfAccounts_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<qint64>("total");

    QTest::newRow("null") << QByteArray("null") << QStringList() << qint64(0);
    QTest::newRow("one record, not in a list")
        << QByteArray(R"({"id": "a", "total_count": 5})") << QStringList() << qint64(0);
    QTest::newRow("empty list") << QByteArray("[]") << QStringList() << qint64(0);
    QTest::newRow("total from a dropped first row")
        << QByteArray(R"([{"id": "", "total_count": 30}, {"id": "b", "total_count": 30}, {"id": "c"}])")
        << QStringList{u"b"_s, u"c"_s} << qint64(30);
    // A total counts only as a whole number or its digits as text. For example, 42 and "42" both
    // give 42, while 42.5, 12.0, "many" or a missing field give 0.
    QTest::newRow("total/number") << QByteArray(R"([{"id": "a", "total_count": 42}])") << QStringList{u"a"_s}
                                  << qint64(42);
    QTest::newRow("total/text") << QByteArray(R"([{"id": "a", "total_count": "42"}])") << QStringList{u"a"_s}
                                << qint64(42);
    QTest::newRow("total/missing") << QByteArray(R"([{"id": "a"}])") << QStringList{u"a"_s} << qint64(0);
    QTest::newRow("total/fraction") << QByteArray(R"([{"id": "a", "total_count": 42.5}])") << QStringList{u"a"_s}
                                    << qint64(0);
    QTest::newRow("total/12.0 is not whole as written")
        << QByteArray(R"([{"id": "a", "total_count": 12.0}])") << QStringList{u"a"_s} << qint64(0);
    QTest::newRow("total/word") << QByteArray(R"([{"id": "a", "total_count": "many"}])") << QStringList{u"a"_s}
                                << qint64(0);
    // Entries after the first that are not objects (7, null, "b") are skipped, and the total of 3
    // comes from the first record.
    QTest::newRow("entries that are no records skipped")
        << QByteArray(R"([{"id": "a", "total_count": 3}, 7, null, "b", {"id": "c"}])") << QStringList{u"a"_s, u"c"_s}
        << qint64(3);
    // A numeric id is read as its decimal digits: 17 becomes "17".
    QTest::newRow("numeric id as its digits")
        << QByteArray(R"([{"id": 17, "total_count": 1}])") << QStringList{u"17"_s} << qint64(1);
}

void AdminPeopleRowsTest::readsAPageOfAccounts()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, ids);
    QFETCH(qint64, total);

    const AdminUserPageResult page = AdminUserAccountRow::pageFromResult(answer);
    QCOMPARE(idsOf(page), ids);
    QCOMPARE(page.totalCount, total);
}

// Skipping non-records applies only after the first element. When the first element is not a
// record, the whole page is refused with RowFormatError.
void AdminPeopleRowsTest::aFirstElementThatIsNoRecordFailsThePage()
{
    QVERIFY_THROWS_EXCEPTION(RowFormatError,
                             AdminUserAccountRow::pageFromResult(R"([7, {"id": "a", "total_count": 1}])"));
}

// The id is kept exactly as sent, spaces included. Email, name, status and role are trimmed, and
// status and role are lower-cased (" Owner" becomes "owner"). The +03:00 time 10:15 is read as
// 07:15 UTC.
void AdminPeopleRowsTest::readsOneAccountLeniently()
{
    const QJsonObject row{
        {u"id"_s, u" a1 "_s},
        {u"email"_s, u"  sara@example.com "_s},
        {u"full_name"_s, u"  سارة  "_s},
        {u"status"_s, u" Suspended "_s},
        {u"created_at"_s, u"2025-03-03T10:15:00+03:00"_s},
        {u"admin_role"_s, u" Owner"_s},
    };
    const AdminUserAccount read = AdminUserAccountRow::fromMap(row);
    QCOMPARE(read.id, u" a1 "_s);
    QCOMPARE(read.email, u"sara@example.com"_s);
    QCOMPARE(read.fullName, u"سارة"_s);
    QVERIFY(read.isSuspended());
    QVERIFY(!read.isActive());
    QCOMPARE(read.adminRole, u"owner"_s);
    // Any non-empty role makes the account an administrator, "owner" included.
    QVERIFY(read.isAdmin());
    QCOMPARE(read.createdAt.value_or(QDateTime()), QDateTime(QDate(2025, 3, 3), QTime(7, 15), QTimeZone::utc()));

    // A null value, unparseable text and a number all leave createdAt empty instead of failing the
    // row.
    for (const QJsonValue &unreadable : {QJsonValue(), QJsonValue(u"yesterday"_s), QJsonValue(12)}) {
        QJsonObject other = row;
        other.insert(u"created_at"_s, unreadable);
        QVERIFY(!AdminUserAccountRow::fromMap(other).createdAt);
    }
    // A row with only an id gives an empty status and no admin role.
    const AdminUserAccount sparse = AdminUserAccountRow::fromMap(QJsonObject{{u"id"_s, u"b"_s}});
    QCOMPARE(sparse.status, QString());
    QVERIFY(!sparse.isAdmin());
}

// Pages hold 25 accounts. The page count is total/25 rounded up but at least 1, and the last page
// is zero-based, one below the count. For example, 26 gives 2 pages, last index 1, and 0 gives 1
// page, index 0.
void AdminPeopleRowsTest::pagesOfTwentyFive_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("pageCount");
    QTest::addColumn<qint64>("lastPage");

    QTest::newRow("none") << qint64(0) << qint64(1) << qint64(0);
    QTest::newRow("one") << qint64(1) << qint64(1) << qint64(0);
    QTest::newRow("25") << qint64(25) << qint64(1) << qint64(0);
    QTest::newRow("26") << qint64(26) << qint64(2) << qint64(1);
    QTest::newRow("40") << qint64(40) << qint64(2) << qint64(1);
    QTest::newRow("51") << qint64(51) << qint64(3) << qint64(2);
}

void AdminPeopleRowsTest::pagesOfTwentyFive()
{
    QFETCH(qint64, total);
    QFETCH(qint64, pageCount);
    QFETCH(qint64, lastPage);
    QCOMPARE(AdminUsers::pageCount(total), pageCount);
    QCOMPARE(AdminUsers::lastPage(total), lastPage);
}

// Each value goes through both label functions. Each one translates only its own known words and
// returns any other word unchanged. An empty status gets a label, but an empty role stays empty.
void AdminPeopleRowsTest::labelsOfStatusesAndRoles_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("statusLabel");
    QTest::addColumn<QString>("roleLabel");

    QTest::newRow("active") << u"active"_s << u"فعال"_s << u"active"_s;
    QTest::newRow("suspended") << u"suspended"_s << u"موقوف"_s << u"suspended"_s;
    QTest::newRow("empty") << QString() << u"غير محدد"_s << QString();
    QTest::newRow("admin") << u"admin"_s << u"admin"_s << u"مدير"_s;
    QTest::newRow("super_admin") << u"super_admin"_s << u"super_admin"_s << u"مدير أعلى"_s;
    QTest::newRow("owner") << u"owner"_s << u"owner"_s << u"مالك"_s;
    QTest::newRow("another word") << u"pending"_s << u"pending"_s << u"pending"_s;
}

void AdminPeopleRowsTest::labelsOfStatusesAndRoles()
{
    QFETCH(QString, value);
    QFETCH(QString, statusLabel);
    QFETCH(QString, roleLabel);
    QCOMPARE(AdminUsers::statusLabel(value), statusLabel);
    QCOMPARE(AdminUsers::roleLabel(value), roleLabel);
}

// Day and month are padded to two digits, while year 999 is printed as is. A missing date gets the
// same label as an empty status.
void AdminPeopleRowsTest::showsDatesAsDayMonthYear()
{
    QCOMPARE(AdminUsers::formatDate(QDateTime(QDate(2025, 3, 3), QTime(12, 0))), u"03-03-2025"_s);
    QCOMPARE(AdminUsers::formatDate(QDateTime(QDate(999, 12, 31), QTime(12, 0))), u"31-12-999"_s);
    QCOMPARE(AdminUsers::formatDate(std::nullopt), u"غير محدد"_s);
}

// An account is protected when it has any admin role or when its id equals the current user's id.
// With no current id known, only the role decides.
void AdminPeopleRowsTest::protectsAdministratorsAndTheOwnAccount_data()
{
    QTest::addColumn<AdminUserAccount>("account");
    QTest::addColumn<QString>("currentUserId");
    QTest::addColumn<bool>("isProtected");

    QTest::newRow("teacher") << account(u"t"_s) << u"me"_s << false;
    QTest::newRow("own account") << account(u"me"_s) << u"me"_s << true;
    QTest::newRow("admin") << account(u"a"_s, u"admin"_s) << u"me"_s << true;
    QTest::newRow("any role name") << account(u"r"_s, u"editor"_s) << u"me"_s << true;
    QTest::newRow("no id known/teacher") << account(u"t"_s) << QString() << false;
    QTest::newRow("no id known/admin") << account(u"a"_s, u"owner"_s) << QString() << true;
}

void AdminPeopleRowsTest::protectsAdministratorsAndTheOwnAccount()
{
    QFETCH(AdminUserAccount, account);
    QFETCH(QString, currentUserId);
    QFETCH(bool, isProtected);
    QCOMPARE(AdminUsers::isProtected(account, currentUserId), isProtected);
}

// The target status picks the texts. "suspended" gets a title, a message with a warning sentence
// and confirm and cancel texts, and "active" gets reactivation texts with a shorter message. The
// second argument is placed inside guillemets exactly as given, whether it is a name or an email.
void AdminPeopleRowsTest::asksBeforeAStatusChange()
{
    const AdminUsers::StatusConfirmation suspend = AdminUsers::statusConfirmation(u"suspended"_s, u"سارة"_s);
    QCOMPARE(suspend.title, u"إيقاف الحساب"_s);
    QCOMPARE(suspend.message,
             u"هل تريد إيقاف حساب «سارة»؟ لن يتمكن المستخدم من متابعة استخدام الأقسام المحمية حتى إعادة التفعيل."_s);
    QCOMPARE(suspend.confirmText, u"إيقاف"_s);
    QCOMPARE(suspend.cancelText, u"إلغاء"_s);

    const AdminUsers::StatusConfirmation activate = AdminUsers::statusConfirmation(u"active"_s, u"sara@example.com"_s);
    QCOMPARE(activate.title, u"إعادة تفعيل الحساب"_s);
    QCOMPARE(activate.message, u"هل تريد إعادة تفعيل حساب «sara@example.com»؟"_s);
    QCOMPARE(activate.confirmText, u"تفعيل"_s);
}

// Rows with an empty user_id and entries that are not objects are dropped, and the order of the
// rest is kept. Texts are trimmed and the role is lower-cased, so " Super_Admin " becomes
// "super_admin".
void AdminPeopleRowsTest::readsAdministratorsAndCandidatesTolerantly()
{
    const QList<AdminAdministratorAccount> administrators = AdminAdministratorRows::administrators(json(R"([
        {"user_id": "u2", "email": " b@example.com ", "full_name": " باسم ", "admin_role": " Super_Admin ",
         "note": "  مسؤول المحتوى "},
        {"user_id": "", "email": "dropped@example.com"},
        "not a record",
        {"user_id": "u1", "email": "a@example.com"}
    ])"));
    QCOMPARE(administrators.size(), 2);
    QCOMPARE(administrators.at(0),
             (AdminAdministratorAccount{u"u2"_s, u"b@example.com"_s, u"باسم"_s, u"super_admin"_s, u"مسؤول المحتوى"_s}));
    QCOMPARE(administrators.at(1).userId, u"u1"_s);
    // Without a full name, the email is shown instead.
    QCOMPARE(AdminAdministrators::shownName(administrators.at(1)), u"a@example.com"_s);
    // A lone object rather than an array gives no administrators.
    QVERIFY(AdminAdministratorRows::administrators(QJsonObject{{u"user_id"_s, u"u"_s}}).isEmpty());

    // A candidate without an id is dropped. The label starts with a right-to-left mark, isolates
    // the name and the email separately and joins them with a bullet. With no name, only the
    // isolated email remains.
    const QList<AdminAdministratorCandidate> candidates = AdminAdministratorRows::candidates(json(R"([
        {"id": "c1", "email": "c1@example.com", "full_name": " منى "},
        {"id": "c2", "email": " c2@example.com "},
        {"email": "no-id@example.com"}
    ])"));
    QCOMPARE(candidates.size(), 2);
    QCOMPARE(candidates.at(0).label(), u"\u200F\u2068منى\u2069 • \u2066c1@example.com\u2069"_s);
    QCOMPARE(candidates.at(1).label(), u"\u200F\u2066c2@example.com\u2069"_s);
    // This value is the JSON string "[]", not an array, so no candidates are read.
    QVERIFY(AdminAdministratorRows::candidates(QJsonValue(u"[]"_s)).isEmpty());
}

// Only super_admin keeps its own label and initial role. Owner, admin and an empty role are all
// labelled and preselected as admin, and the role choice label of that initial role matches the
// account label.
void AdminPeopleRowsTest::anyRoleButSuperAdminIsShownAndEditedAsAdmin_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("initialRole");

    QTest::newRow("super_admin") << u"super_admin"_s << u"مدير أعلى"_s << u"super_admin"_s;
    QTest::newRow("admin") << u"admin"_s << u"مدير"_s << u"admin"_s;
    QTest::newRow("owner") << u"owner"_s << u"مدير"_s << u"admin"_s;
    QTest::newRow("empty") << QString() << u"مدير"_s << u"admin"_s;
}

void AdminPeopleRowsTest::anyRoleButSuperAdminIsShownAndEditedAsAdmin()
{
    QFETCH(QString, role);
    QFETCH(QString, label);
    QFETCH(QString, initialRole);

    AdminAdministratorAccount administrator;
    administrator.adminRole = role;
    QCOMPARE(administrator.roleLabel(), label);
    QCOMPARE(AdminAdministrators::initialRole(administrator), initialRole);
    QCOMPARE(AdminAdministrators::roleChoiceLabel(initialRole), label);
}

QTEST_GUILESS_MAIN(AdminPeopleRowsTest)
#include "admin_people_rows_test.moc"

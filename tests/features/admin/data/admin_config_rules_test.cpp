// The pure rules of the calendar, program settings, audit log and support desk sections, and their row readers.
#include "features/admin/data/admin_audit_log_repository.h"
#include "features/admin/data/admin_config_rows.h"
#include "platform/json/row_format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

using ThemeNames = QHash<QString, QString>;

// Builds the audit details object from two sides and leaves a side out when it is empty, so a case
// can model a record that only appears or only disappears. For example, an empty before with a
// non-empty after gives an object holding "after" alone.
QJsonObject details(const QJsonObject &before, const QJsonObject &after)
{
    QJsonObject result;
    if (!before.isEmpty())
        result.insert(u"before"_s, before);
    if (!after.isEmpty())
        result.insert(u"after"_s, after);
    return result;
}

// Collects the labels in their order, so a whole expected list is compared at once and a wrong
// order or an extra entry both fail.
QStringList labelsOf(const QList<AdminAuditChange> &changes)
{
    QStringList labels;
    for (const AdminAuditChange &change : changes)
        labels.append(change.label);
    return labels;
}

} // namespace

// Data-driven QtTest cases for the pure audit, calendar, settings and support rules and for the
// row readers. Each `_data` slot fills a table, and its matching slot runs once per row.
class AdminConfigRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changedFieldsListsWhatDiffers_data();
    void changedFieldsListsWhatDiffers();
    void valueLabelShowsEachKindOfValue_data();
    void valueLabelShowsEachKindOfValue();
    void theSupportAddressRule_data();
    void theSupportAddressRule();
    void saveFailuresMapToTheirMessages_data();
    void saveFailuresMapToTheirMessages();
    void termInputAndDates();
    void aSaveThatEmptiesTeachersSubjectsIsKnown_data();
    void aSaveThatEmptiesTeachersSubjectsIsKnown();
    void aOneDayRangeSendsLocalBoundsInUtc();
    void pagesAndLabels();
    void termRowsFailOnAMissingDateAndDropEmptyIds();
    void settingsRowsKeepAnEmptyStoredAddress();
    void auditPagesTakeTheTotalFromTheFirstRow();
    void ticketListsRefuseElementsThatAreNotRecords();
    void supportLines();
};

// Each row gives the details, the expected labels and values, the record's kind and a
// theme-key-to-name map. Values are checked only up to the size of the values list, so an empty
// list checks the labels alone.
void AdminConfigRulesTest::changedFieldsListsWhatDiffers_data()
{
    QTest::addColumn<QJsonObject>("details");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("entity"); // the record's kind, none where it changes nothing
    QTest::addColumn<ThemeNames>("themeNames"); // theme key to name

    QJsonObject before12;
    QJsonObject after12;
    QStringList first10;
    // Twelve columns differ, named c01 to c12 with a zero pad: i = 3 gives "c03". The pad makes
    // the keys sort in numeric order, so the first ten expected labels are c01 through c10 and the
    // cap is tested against a known order.
    for (int i = 1; i <= 12; ++i) {
        const QString column = u"c%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        before12.insert(column, i);
        after12.insert(column, i + 100);
        if (i <= 10)
            first10.append(column);
    }
    // `updated_at` differs on both sides too, yet the expected labels leave it out.
    before12.insert(u"updated_at"_s, u"2026-01-01"_s);
    after12.insert(u"updated_at"_s, u"2026-02-02"_s);
    QTest::newRow("twelve differ: the first ten in column order, bookkeeping never")
        << details(before12, after12) << first10 << QStringList() << QString() << ThemeNames();

    // A field with no before side shows an em dash on the "from" side.
    QTest::newRow("only after: from none") << details({}, QJsonObject{{u"term_name"_s, u"الأول"_s}})
                                           << QStringList{u"اسم الفصل"_s} << QStringList{u"من: \u2068—\u2069   |   إلى: \u2068الأول\u2069"_s} << QString() << ThemeNames();
    // An unchanged column drops out. With no entity given, the "active" and "suspended" codes stay
    // as stored.
    QTest::newRow("equal columns are not listed")
        << details(QJsonObject{{u"status"_s, u"active"_s}, {u"name_ar"_s, u"أ"_s}},
                   QJsonObject{{u"status"_s, u"suspended"_s}, {u"name_ar"_s, u"أ"_s}})
        << QStringList{u"حالة الحساب"_s} << QStringList{u"من: \u2068active\u2069   |   إلى: \u2068suspended\u2069"_s} << QString() << ThemeNames();
    QTest::newRow("flags read yes and no")
        << details(QJsonObject{{u"is_enabled"_s, true}}, QJsonObject{{u"is_enabled"_s, false}})
        << QStringList{u"التفعيل"_s} << QStringList{u"من: \u2068نعم\u2069   |   إلى: \u2068لا\u2069"_s} << QString() << ThemeNames();
    // Every one of these bookkeeping columns differs, and no label at all is expected.
    QTest::newRow("the six never-listed columns") << details(QJsonObject{{u"id"_s, 1},
                                                                         {u"created_at"_s, 1},
                                                                         {u"created_by"_s, 1},
                                                                         {u"updated_by"_s, 1},
                                                                         {u"deleted_by"_s, 1}},
                                                             QJsonObject{{u"id"_s, 2},
                                                                         {u"created_at"_s, 2},
                                                                         {u"created_by"_s, 2},
                                                                         {u"updated_by"_s, 2},
                                                                         {u"deleted_by"_s, 2}})
                                                  << QStringList() << QStringList() << QString() << ThemeNames();
    // A non-object "before" is read as empty. An unknown column keeps its raw name as its label.
    QTest::newRow("before that is not a record counts as empty")
        << QJsonObject{{u"before"_s, u"x"_s}, {u"after"_s, QJsonObject{{u"odd_column"_s, 1}}}}
        << QStringList{u"odd_column"_s} << QStringList{u"من: \u2068—\u2069   |   إلى: \u20681\u2069"_s} << QString() << ThemeNames();
    QTest::newRow("no details") << QJsonObject() << QStringList() << QStringList() << QString() << ThemeNames();

    // The value text pattern is "from: X   |   to: Y", with each side wrapped in Unicode
    // first-strong isolate marks (U+2068 to U+2069). The wrapping keeps each value in its own
    // direction inside the right-to-left line.
    const QString open = u"من: "_s;
    const QString to = u"   |   إلى: "_s;
    const auto isolated = [](const QString &text) { return u"\u2068"_s + text + u"\u2069"_s; };
    // The entity chooses the vocabulary. The same "status" key reads as a ticket state under
    // support_tickets and as an account state under profiles.
    QTest::newRow("a ticket's status is the ticket's, in words")
        << details(QJsonObject{{u"status"_s, u"open"_s}}, QJsonObject{{u"status"_s, u"waiting_user"_s}})
        << QStringList{u"حالة التذكرة"_s}
        << QStringList{open + isolated(u"مفتوحة"_s) + to + isolated(u"بانتظار المستخدم"_s)} << u"support_tickets"_s << ThemeNames();
    QTest::newRow("an account's status in words")
        << details(QJsonObject{{u"status"_s, u"active"_s}}, QJsonObject{{u"status"_s, u"suspended"_s}})
        << QStringList{u"حالة الحساب"_s} << QStringList{open + isolated(u"فعال"_s) + to + isolated(u"موقوف"_s)}
        << u"profiles"_s << ThemeNames();
    QTest::newRow("an administrator's role in words")
        << details({}, QJsonObject{{u"admin_role"_s, u"admin"_s}}) << QStringList{u"الدور الإداري"_s}
        << QStringList{open + isolated(u"—"_s) + to + isolated(u"مدير"_s)} << u"app_admins"_s << ThemeNames();
    QTest::newRow("a moderator's role in words")
        << details(QJsonObject{{u"role"_s, u"general"_s}}, QJsonObject{{u"role"_s, u"subject"_s}})
        << QStringList{u"نوع الإشراف"_s} << QStringList{open + isolated(u"مشرف عام"_s) + to + isolated(u"مشرف مادة"_s)}
        << u"question_moderators"_s << ThemeNames();
    // A code the vocabulary lacks, here "archived", is shown as stored while its neighbour is
    // translated.
    QTest::newRow("an unknown code stays as stored")
        << details(QJsonObject{{u"status"_s, u"archived"_s}}, QJsonObject{{u"status"_s, u"open"_s}})
        << QStringList{u"حالة التذكرة"_s} << QStringList{open + isolated(u"archived"_s) + to + isolated(u"مفتوحة"_s)}
        << u"support_tickets"_s << ThemeNames();
    // A name with Latin letters keeps its place before the e-mail: "مدير مساعد ws" at the right, the e-mail at the left.
    const QString id = u"5b0c1a52-8f5e-4d3a-9a7c-2f1e0d9c8b7a"_s;
    // The "names" map inside the details turns a user id into its display text. The expected value
    // puts a right-to-left mark first, wraps the name in a first-strong isolate and the e-mail in
    // a left-to-right isolate (U+2066), so the Latin end of the name stays beside the name.
    QJsonObject named = details({}, QJsonObject{{u"user_id"_s, id}});
    named.insert(u"names"_s, QJsonObject{{id, u"مدير مساعد ws • ws.helper@school.example"_s}});
    QTest::newRow("a named account: name and e-mail each in its own order")
        << named << QStringList{u"الحساب"_s}
        << QStringList{open + isolated(u"—"_s) + to
                       + isolated(u"\u200F\u2068مدير مساعد ws\u2069 • \u2066ws.helper@school.example\u2069"_s)}
        << u"app_admins"_s << ThemeNames();
    // Theme columns show the catalog name for a key found in this map.
    const ThemeNames themes{{u"purple"_s, u"بنفسجي"_s}, {u"theme_dde5ba2bab88"_s, u"ثيم اليوم الوطني"_s}};
    QTest::newRow("a chosen theme by its name")
        << details(QJsonObject{{u"default_theme_id"_s, u"theme_dde5ba2bab88"_s}},
                   QJsonObject{{u"default_theme_id"_s, u"purple"_s}})
        << QStringList{u"الثيم الافتراضي"_s}
        << QStringList{open + isolated(u"ثيم اليوم الوطني"_s) + to + isolated(u"بنفسجي"_s)} << u"admin_visual_settings"_s
        << themes;
    // A key missing from the map is shown as the key itself, not as an empty string.
    QTest::newRow("a theme the catalog no longer holds, by its key")
        << details(QJsonObject{{u"occasion_theme_id"_s, u"theme_0a1b2c3d4e5f"_s}},
                   QJsonObject{{u"occasion_theme_id"_s, u"purple"_s}})
        << QStringList{u"ثيم المناسبة"_s}
        << QStringList{open + isolated(u"theme_0a1b2c3d4e5f"_s) + to + isolated(u"بنفسجي"_s)}
        << u"admin_visual_settings"_s << themes;
}

// Labels are compared as a whole list. Values are compared pairwise by index, so a row with fewer
// expected values checks only those.
void AdminConfigRulesTest::changedFieldsListsWhatDiffers()
{
    QFETCH(QJsonObject, details);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);
    QFETCH(QString, entity);
    QFETCH(ThemeNames, themeNames);
    const QList<AdminAuditChange> changes = AdminAuditLog::changedFields(details, entity, themeNames);
    QCOMPARE(labelsOf(changes), labels);
    for (qsizetype i = 0; i < values.size(); ++i)
        QCOMPARE(changes.at(i).value, values.at(i));
}

// An 80-character text is kept whole. An 81-character text becomes 77 characters plus an ellipsis.
// Texts with a "T" are read as date-times only when they parse, so "Term" passes through. Null and
// empty text both show an em dash.
void AdminConfigRulesTest::valueLabelShowsEachKindOfValue_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");

    const QString eighty(80, u'س');
    const QString eightyOne(81, u'س');
    // The moment is built in UTC and the expected text goes through toLocalTime, so the zoned case
    // passes in whatever zone the test runs. The zoneless string is taken as local and shown with
    // its own clock time.
    const QDateTime moment(QDate(2026, 3, 5), QTime(14, 7), Qt::UTC);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << u"—"_s;
    QTest::newRow("true") << QJsonValue(true) << u"نعم"_s;
    QTest::newRow("false") << QJsonValue(false) << u"لا"_s;
    QTest::newRow("empty text") << QJsonValue(u""_s) << u"—"_s;
    QTest::newRow("80 characters whole") << QJsonValue(eighty) << eighty;
    QTest::newRow("81 characters cut") << QJsonValue(eightyOne) << QString(77, u'س') + u"…"_s;
    QTest::newRow("a date alone as written") << QJsonValue(u"2026-03-05"_s) << u"2026-03-05"_s;
    QTest::newRow("a T date-time in local time")
        << QJsonValue(u"2026-03-05T14:07:00+00:00"_s) << moment.toLocalTime().toString(u"dd-MM-yyyy HH:mm"_s);
    QTest::newRow("a T date-time without a zone is local")
        << QJsonValue(u"2026-03-05T14:07:00"_s) << u"05-03-2026 14:07"_s;
    QTest::newRow("a number") << QJsonValue(42) << u"42"_s;
    QTest::newRow("a word with a T that is no date") << QJsonValue(u"Term"_s) << u"Term"_s;
}

void AdminConfigRulesTest::valueLabelShowsEachKindOfValue()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QCOMPARE(AdminAuditLog::valueLabel(value), expected);
}

// Cases for the support address rule. A valid address has exactly one at sign, text before it, a
// full stop after it with text after the last stop, and no spaces; empty is invalid.
void AdminConfigRulesTest::theSupportAddressRule_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << u"help@school.example"_s << true;
    QTest::newRow("dots inside the parts") << u"a.b@c.d.e"_s << true;
    QTest::newRow("no full stop after the at sign") << u"help@school"_s << false;
    QTest::newRow("two at signs") << u"a@b@c.d"_s << false;
    QTest::newRow("a space inside") << u"he lp@school.example"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("nothing before the at sign") << u"@school.example"_s << false;
    QTest::newRow("nothing after the full stop") << u"help@school."_s << false;
}

void AdminConfigRulesTest::theSupportAddressRule()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(AdminProgramSettingsRules::isValidSupportEmail(address), valid);
}

// The backend's English messages are matched with case mattering, and the overlap phrase is
// checked before the invalid-dates phrase, so a message holding both gets the overlap text. Any
// other text, including a lower-case overlap message, gets the generic save failure.
void AdminConfigRulesTest::saveFailuresMapToTheirMessages_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("overlap") << u"Academic terms cannot overlap while both are enabled"_s
                             << u"لا يمكن أن تتداخل تواريخ فصلين دراسيين مفعّلين."_s;
    QTest::newRow("overlap wins over invalid dates") << u"Invalid academic term dates; Academic terms cannot overlap"_s
                                                     << u"لا يمكن أن تتداخل تواريخ فصلين دراسيين مفعّلين."_s;
    QTest::newRow("same name") << u"Academic term already exists in this academic year"_s
                               << u"يوجد فصل بنفس الاسم داخل هذا العام الدراسي."_s;
    QTest::newRow("dates") << u"Invalid academic term dates: the last day may not precede the first"_s
                           << u"تحقق من تاريخي بداية الفصل ونهايته."_s;
    QTest::newRow("case matters") << u"academic terms cannot overlap"_s << u"تعذر حفظ الفصل الدراسي."_s;
    QTest::newRow("anything else") << u"network down"_s << u"تعذر حفظ الفصل الدراسي."_s;
}

void AdminConfigRulesTest::saveFailuresMapToTheirMessages()
{
    QFETCH(QString, error);
    QFETCH(QString, message);
    QCOMPARE(AdminAcademicCalendar::friendlySaveError(error), message);
}

// The input checks run in a fixed order: year and term name first, then both dates, then end not
// before start. A fresh input has null dates and is enabled, so it fails on the names. A name of
// only spaces counts as missing. A term whose start equals its end passes.
void AdminConfigRulesTest::termInputAndDates()
{
    const QDate day(2026, 3, 5);
    QCOMPARE(AdminAcademicCalendar::dateOnly(day), u"2026-03-05"_s);
    QCOMPARE(AdminAcademicCalendar::formatDate(day), u"05/03/2026"_s);
    const AdminAcademicTermInput fresh = AdminAcademicCalendar::newTermInput();
    QCOMPARE(fresh.startsOn, QDate());
    QCOMPARE(fresh.endsOn, QDate());
    QVERIFY(fresh.isEnabled);
    QCOMPARE(AdminAcademicCalendar::inputProblem(fresh), std::optional<QString>(u"أدخل العام الدراسي واسم الفصل."_s));
    const AdminAcademicTermInput undated{u"2026"_s, u"الأول"_s, day, QDate(), true};
    QCOMPARE(AdminAcademicCalendar::inputProblem(undated),
             std::optional<QString>(u"اختر تاريخي بداية الفصل ونهايته."_s));
    AdminAcademicTermInput named{u"2026"_s, u"  "_s, day, day, true};
    QCOMPARE(AdminAcademicCalendar::inputProblem(named), std::optional<QString>(u"أدخل العام الدراسي واسم الفصل."_s));
    named.termName = u"الأول"_s;
    QCOMPARE(AdminAcademicCalendar::inputProblem(named), std::nullopt); // one day is a term
    named.endsOn = day.addDays(-1);
    QCOMPARE(AdminAcademicCalendar::inputProblem(named),
             std::optional<QString>(u"يجب ألا تكون نهاية الفصل قبل بدايته."_s));
}

// Each row edits one term, or adds a new one when the id is empty, against the three terms of the
// test slot. Only the running term "first", enabled and with its end moved before today, expects
// true. For example, an end of 2031-03-09 is one day before 2031-03-10, while an end equal to
// today is still ahead.
void AdminConfigRulesTest::aSaveThatEmptiesTeachersSubjectsIsKnown_data()
{
    QTest::addColumn<QString>("editedId");
    QTest::addColumn<QDate>("startsOn");
    QTest::addColumn<QDate>("endsOn");
    QTest::addColumn<bool>("isEnabled");
    QTest::addColumn<bool>("empties");
    // Today is 2031-03-10; "first" (enabled, 2031-01-01 to 2031-04-30) runs today, "later" begins in the autumn,
    // "old" (switched off) ended in March. Only the end of the running term moved before today empties subjects: the
    // backend records every other end already past as carried out, and a current term that merely changes empties
    // nothing.
    const QDate today(2031, 3, 10);
    QTest::newRow("new/the first current term") << QString() << today << today.addDays(120) << true << false;
    QTest::newRow("new/switched off") << QString() << today << today.addDays(120) << false << false;
    QTest::newRow("new/in the future") << QString() << QDate(2032, 1, 1) << QDate(2032, 4, 1) << true << false;
    QTest::newRow("new/ended already") << QString() << QDate(2030, 1, 1) << QDate(2030, 4, 1) << true << false;
    QTest::newRow("running/renamed") << u"first"_s << QDate(2031, 1, 1) << QDate(2031, 4, 30) << true << false;
    QTest::newRow("running/end brought forward, still ahead") << u"first"_s << QDate(2031, 1, 1) << today << true
                                                             << false;
    QTest::newRow("running/ended yesterday") << u"first"_s << QDate(2031, 1, 1) << today.addDays(-1) << true << true;
    QTest::newRow("running/ended long ago") << u"first"_s << QDate(2031, 1, 1) << QDate(2031, 1, 20) << true << true;
    QTest::newRow("running/ended and switched off") << u"first"_s << QDate(2031, 1, 1) << today.addDays(-1) << false
                                                   << false;
    QTest::newRow("running/switched off") << u"first"_s << QDate(2031, 1, 1) << QDate(2031, 4, 30) << false << false;
    QTest::newRow("running/starts later") << u"first"_s << QDate(2031, 3, 20) << QDate(2031, 4, 30) << true << false;
    QTest::newRow("later/brought forward") << u"later"_s << QDate(2031, 3, 1) << QDate(2031, 6, 30) << true << false;
    QTest::newRow("later/moved into the past") << u"later"_s << QDate(2031, 2, 1) << QDate(2031, 2, 20) << true
                                               << false;
    QTest::newRow("old/switched on") << u"old"_s << QDate(2030, 9, 1) << QDate(2031, 3, 9) << true << false;
}

void AdminConfigRulesTest::aSaveThatEmptiesTeachersSubjectsIsKnown()
{
    QFETCH(QString, editedId);
    QFETCH(QDate, startsOn);
    QFETCH(QDate, endsOn);
    QFETCH(bool, isEnabled);
    QFETCH(bool, empties);
    // Three existing terms: "later" in the autumn, "first" as the running term, and "old" switched
    // off with its end already past.
    const QList<AdminAcademicTerm> terms{
        {u"later"_s, u"2031"_s, u"الثاني"_s, QDate(2031, 9, 1), QDate(2031, 12, 31), true, false},
        {u"first"_s, u"2031"_s, u"الأول"_s, QDate(2031, 1, 1), QDate(2031, 4, 30), true, true},
        {u"old"_s, u"2030"_s, u"قديم"_s, QDate(2030, 9, 1), QDate(2031, 3, 9), false, false},
    };
    // An empty id stands for a new term and is passed as no id.
    const std::optional<QString> edited = editedId.isEmpty() ? std::nullopt : std::optional<QString>(editedId);
    const AdminAcademicTermInput input{u"2031"_s, u"الفصل"_s, startsOn, endsOn, isEnabled};
    // Today is passed in explicitly, so the result does not depend on the clock the test runs
    // under.
    QCOMPARE(AdminAcademicCalendar::savingEndsRunningTerm(terms, edited, input, QDate(2031, 3, 10)), empties);
}

void AdminConfigRulesTest::aOneDayRangeSendsLocalBoundsInUtc()
{
    // Three hours ahead of UTC, with no daylight saving: the example of a local day in UTC.
    const QByteArray previous = qgetenv("TZ");
    // In a POSIX TZ string the offset is west-positive, so "-3" is three hours ahead of UTC. tzset
    // makes the C library reread TZ.
    qputenv("TZ", "AST-3");
    tzset();
    const QDate day(2026, 3, 5);
    const QJsonObject parameters = AdminAuditLogRepository::parameters(
        AdminAuditLogFilters{{}, {}, {}, {}, std::pair{day, day}}, 50);
    // The previous TZ is put back before any comparison, because a failing QCOMPARE returns from
    // the slot and would leave the zone changed for later tests.
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
    // Local midnight on 2026-03-05 at UTC+3 is 2026-03-04T21:00Z. The day's last millisecond,
    // 23:59:59.999 local, is 20:59:59.999Z.
    QCOMPARE(parameters.value(u"p_from").toString(), u"2026-03-04T21:00:00.000Z"_s);
    QCOMPARE(parameters.value(u"p_to").toString(), u"2026-03-05T20:59:59.999Z"_s);
    // The page size is fixed at 25. The offset passed in, 50, is sent unchanged.
    QCOMPARE(parameters.value(u"p_limit").toInt(), 25);
    QCOMPARE(parameters.value(u"p_offset").toInteger(), qint64(50));
    // Text filters are trimmed before they are sent, and no date range gives null bounds.
    const QJsonObject open = AdminAuditLogRepository::parameters(
        AdminAuditLogFilters{u" x "_s, u" system "_s, u""_s, u" a "_s, std::nullopt}, 0);
    QVERIFY(open.value(u"p_from").isNull() && open.value(u"p_to").isNull());
    QCOMPARE(open.value(u"p_search").toString(), u"x"_s);
    QCOMPARE(open.value(u"p_category").toString(), u"system"_s);
    QCOMPARE(open.value(u"p_actor").toString(), u"a"_s);
}

void AdminConfigRulesTest::pagesAndLabels()
{
    // Pages hold 25 entries and there is always at least one. For example, 1337 entries divided by
    // 25 is 53.48, which rounds up to 54; 0 entries gives 1.
    QCOMPARE(AdminAuditLog::pageCount(0), qint64(1));
    QCOMPARE(AdminAuditLog::pageCount(25), qint64(1));
    QCOMPARE(AdminAuditLog::pageCount(26), qint64(2));
    QCOMPARE(AdminAuditLog::pageCount(1337), qint64(54));
    QCOMPARE(AdminAuditLog::actionLabel(u"rename"_s), u"تعديل"_s);
    QCOMPARE(AdminAuditLog::actionLabel(u"suspend_account"_s), u"إيقاف حساب"_s);
    // Unknown categories fall back to the system label, while unknown entities keep their raw
    // name.
    QCOMPARE(AdminAuditLog::categoryLabel(u"elsewhere"_s), u"النظام"_s);
    QCOMPARE(AdminAuditLog::categoryLabel(u"appearance"_s), u"الثيمات"_s);
    QCOMPARE(AdminAuditLog::entityLabel(u"subjects_catalog"_s), u"subjects_catalog"_s);
    QCOMPARE(AdminAuditLog::entityLabel(u"app_program_settings"_s), u"إعدادات البرنامج"_s);
    // An entry with neither a name nor an e-mail shows a default administrator label. An e-mail
    // alone is a right-to-left mark and a left-to-right isolate.
    QCOMPARE(AdminAuditLogEntry().actorLabel(), u"مدير"_s);
    AdminAuditLogEntry entry;
    entry.actorEmail = u"a@b.c"_s;
    QCOMPARE(entry.actorLabel(), u"\u200F\u2066a@b.c\u2069"_s);
    entry.actorName = u"منى"_s;
    // One order for every name: the name at the right, the e-mail at the left, whatever script the name is in.
    QCOMPARE(entry.actorLabel(), u"\u200F\u2068منى\u2069 • \u2066a@b.c\u2069"_s);
    entry.actorName = u"Mona Ali"_s;
    QCOMPARE(entry.actorLabel(), u"\u200F\u2068Mona Ali\u2069 • \u2066a@b.c\u2069"_s);
    QCOMPARE(AdminAuditLog::formatShortDate(QDate(2026, 3, 5)), u"05-03-2026"_s);
    QCOMPARE(AdminAuditLog::formatDateTime(std::nullopt), u"—"_s);
    // A year with Latin letters keeps the dash between it and the term's name, the year at the right.
    QCOMPARE(AdminAuditLog::shownSummary(u"تعديل فصل دراسي: AY 2043-2044 — الأول"_s),
             u"تعديل فصل دراسي: \u200F\u2068AY 2043-2044\u2069 — \u2068الأول\u2069"_s);
    QCOMPARE(AdminAuditLog::shownSummary(u"إضافة مصدر أسئلة: بنك الرياضيات"_s),
             u"إضافة مصدر أسئلة: \u2068بنك الرياضيات\u2069"_s);

    AdminProgramSettings settings;
    settings.updatedBy = u"id-1"_s;
    // Without a name, the label falls back to the stored id. A name, once set, replaces the id.
    QCOMPARE(settings.updatedByLabel(), u"id-1"_s);
    settings.updatedByName = u"منى"_s;
    QCOMPARE(settings.updatedByLabel(), u"\u200F\u2068منى\u2069"_s);
    QCOMPARE(AdminProgramSettingsRules::dateText(std::nullopt), u"لم تُعدّل بعد"_s);
    // No date gives a not-yet-edited placeholder. A date-time is shown as day-month-year, then two
    // spaces, then the clock time.
    QCOMPARE(AdminProgramSettingsRules::dateText(QDateTime(QDate(2026, 3, 5), QTime(14, 7))), u"05-03-2026  14:07"_s);
}

// Inside the array, non-object elements and rows with an empty id are skipped without an error.
// The year label is kept untrimmed. is_current counts only as a JSON true, so the string "true"
// reads false. A non-array result gives no terms.
void AdminConfigRulesTest::termRowsFailOnAMissingDateAndDropEmptyIds()
{
    const QJsonObject good{{u"id"_s, u"t1"_s},
                           {u"academic_year_label"_s, u" 2026 "_s},
                           {u"term_name"_s, u"الأول"_s},
                           {u"starts_on"_s, u"2026-03-05"_s},
                           {u"ends_on"_s, u"2026-06-30"_s},
                           {u"is_enabled"_s, true},
                           {u"is_current"_s, u"true"_s}};
    QJsonObject noId = good;
    noId.insert(u"id"_s, u""_s);
    const QList<AdminAcademicTerm> terms = AdminConfigRows::termsFromResult(QJsonArray{good, noId, u"not a record"_s});
    QCOMPARE(terms.size(), 1);
    QCOMPARE(terms.first().academicYearLabel, u" 2026 "_s);
    QCOMPARE(terms.first().startsOn, QDate(2026, 3, 5));
    QVERIFY(terms.first().isEnabled);
    QVERIFY(!terms.first().isCurrent); // only JSON true
    QVERIFY(AdminConfigRows::termsFromResult(QJsonObject{}).isEmpty());

    QJsonObject missingStart = good;
    missingStart.remove(u"starts_on"_s);
    // One good row does not save the read: a missing starts_on anywhere makes the whole list throw
    // RowFormatError naming that field.
    try {
        AdminConfigRows::termsFromResult(QJsonArray{good, missingStart});
        QFAIL("a row without a start was read");
    } catch (const RowFormatError &error) {
        QVERIFY(error.text().contains(u"Invalid academic term date: starts_on"));
    }
    QJsonObject badEnd = good;
    badEnd.insert(u"ends_on"_s, u"soon"_s);
    // A single row with an unparseable ends_on throws as well.
    QVERIFY_THROWS_EXCEPTION(RowFormatError, AdminConfigRows::termFromMap(badEnd));
}

void AdminConfigRulesTest::settingsRowsKeepAnEmptyStoredAddress()
{
    // No row gives the built-in defaults: a non-empty support address and no update time. A null
    // stored address also falls back to that default.
    const AdminProgramSettings none = AdminConfigRows::settingsFromResult(QJsonArray{});
    QVERIFY(!none.supportEmail.isEmpty());
    QVERIFY(!none.updatedAt);
    QCOMPARE(
        AdminConfigRows::settingsFromResult(QJsonArray{QJsonObject{{u"support_email"_s, QJsonValue()}}}).supportEmail,
        none.supportEmail);
    // A stored address of only spaces is kept as an empty address rather than replaced by the
    // default, and an unparseable updated_at reads as none.
    const AdminProgramSettings empty = AdminConfigRows::settingsFromResult(
        QJsonArray{QJsonObject{{u"support_email"_s, u" "_s}, {u"updated_at"_s, u"later"_s}}});
    QCOMPARE(empty.supportEmail, QString());
    QVERIFY(!empty.updatedAt);
    const AdminProgramSettings saved = AdminConfigRows::settingsFromResult(
        QJsonArray{QJsonObject{{u"support_email"_s, u" desk@school.example "_s},
                               {u"updated_at"_s, u"2026-03-05T11:07:00+00:00"_s},
                               {u"updated_by"_s, u"u1"_s},
                               {u"updated_by_email"_s, u" a@b.c "_s}}});
    // Stored text is trimmed on read.
    QCOMPARE(saved.supportEmail, u"desk@school.example"_s);
    QCOMPARE(saved.updatedByEmail, u"a@b.c"_s);
    QVERIFY(saved.updatedAt);
}

void AdminConfigRulesTest::auditPagesTakeTheTotalFromTheFirstRow()
{
    // The total comes from total_count. Rows with an empty id and non-object elements after the
    // first row are skipped. Details that are not an object become empty. Category is trimmed and
    // lower-cased, and action is lower-cased.
    const QByteArray rows = R"([{"id":"7","category":" System ","action":"UPDATE","total_count":26,
        "details":{"before":{"a":1}},"created_at":"2026-03-05T10:00:00Z"},
        {"id":"","total_count":26}, 5, {"id":"6","details":"odd","total_count":26}])";
    const AdminAuditLogPageResult page = AdminConfigRows::auditPageFromResult(rows);
    QCOMPARE(page.totalCount, qint64(26));
    QCOMPARE(page.entries.size(), 2);
    QCOMPARE(page.entries.first().category, u"system"_s);
    QCOMPARE(page.entries.first().action, u"update"_s);
    QVERIFY(page.entries.last().details.isEmpty());
    // A total written as 26.0 reads as 0, so only an integer-written count is taken.
    QCOMPARE(AdminConfigRows::auditPageFromResult(R"([{"id":"1","total_count":26.0}])").totalCount, qint64(0));
    QCOMPARE(AdminConfigRows::auditPageFromResult("{}").entries.size(), 0);
    // Unlike the 5 skipped in the middle of the first list, a list beginning with a non-record is
    // refused as a whole.
    QVERIFY_THROWS_EXCEPTION(RowFormatError, AdminConfigRows::auditPageFromResult(R"([5, {"id":"1"}])"));
}

void AdminConfigRulesTest::ticketListsRefuseElementsThatAreNotRecords()
{
    // A null status reads as empty text. A non-array result gives no tickets, but a non-object
    // element inside the array throws.
    const QList<AdminSupportTicket> tickets = AdminConfigRows::ticketsFromResult(
        QJsonArray{QJsonObject{{u"id"_s, u"t"_s}, {u"ticket_number"_s, u"ZLV-1"_s}, {u"status"_s, QJsonValue()}}});
    QCOMPARE(tickets.size(), 1);
    QCOMPARE(tickets.first().status, QString());
    QVERIFY(AdminConfigRows::ticketsFromResult(QJsonObject{}).isEmpty());
    QVERIFY_THROWS_EXCEPTION(RowFormatError, AdminConfigRows::ticketsFromResult(QJsonArray{QJsonObject{}, 5}));
}

// With no name, the card line shows only the isolated e-mail, while the dialog line puts a generic
// user label before it. A name without an e-mail keeps the bullet and trailing space. Unknown
// status and priority codes fall back to their defaults.
void AdminConfigRulesTest::supportLines()
{
    AdminSupportTicket ticket;
    ticket.requesterEmail = u"t@school.example"_s;
    QCOMPARE(AdminSupport::cardRequesterLine(ticket), u"\u200F\u2066t@school.example\u2069"_s);
    QCOMPARE(AdminSupport::dialogRequesterLine(ticket), u"\u200F\u2068مستخدم\u2069 • \u2066t@school.example\u2069"_s);
    ticket.requesterName = u"منى"_s;
    ticket.requesterEmail.clear();
    QCOMPARE(AdminSupport::cardRequesterLine(ticket), u"\u200F\u2068منى\u2069 • "_s);
    QCOMPARE(AdminSupport::statusLabel(u"lost"_s), u"مفتوحة"_s);
    QCOMPARE(AdminSupport::priorityLabel(u"lost"_s), u"عادية"_s);
    // An author whose second value is "admin" shows the support label even when it has an e-mail.
    // A "user" author shows its e-mail when one is given, and a generic label otherwise.
    QCOMPARE(AdminSupport::authorLabel({u"inbound"_s, u"admin"_s, u"x@y.z"_s, {}}), u"الدعم الفني"_s);
    QCOMPARE(AdminSupport::authorLabel({u"inbound"_s, u"user"_s, {}, {}}), u"المستخدم"_s);
    QCOMPARE(AdminSupport::authorLabel({u"inbound"_s, u"user"_s, u"x@y.z"_s, {}}), u"x@y.z"_s);
}

// Runs the cases under a core application without a GUI.
QTEST_GUILESS_MAIN(AdminConfigRulesTest)
#include "admin_config_rules_test.moc"

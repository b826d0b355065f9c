/*
 * Checks the admin panel's pure rules without widgets or a backend. Each data-driven slot pairs a
 * _data table with a slot that makes one comparison per row; QTest runs the rows one at a time
 * through QFETCH. The rules covered are how an opening key picks a section, which sections each
 * kind of administrator sees, where the layout turns wide, how counters are read from the
 * procedure's raw bytes, and how grid widths and card texts are derived. No state is shared
 * between slots.
 */
#include "features/admin/data/admin_dashboard_repository.h"
#include "features/admin/domain/admin_dashboard_metrics.h"
#include "features/admin/domain/admin_section.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The admin panel's pure rules: which section opens first, which sections a user sees, the layout breakpoint, and
// the dashboard's counters, read from the procedure's raw answer, and grid.
class AdminPanelRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aKeyOpensItsSectionFirst_data();
    void aKeyOpensItsSectionFirst();
    void onlyASuperAdministratorSeesTheAdministratorsSection();
    void theBodyIsWideFrom900Pixels_data();
    void theBodyIsWideFrom900Pixels();

    void countersAreWholeDecimalsAsWritten_data();
    void countersAreWholeDecimalsAsWritten();
    void anAnswerOfAnotherShapeIsAllZeros_data();
    void anAnswerOfAnotherShapeIsAllZeros();
    void theGridHasThreeTwoOrOneColumns_data();
    void theGridHasThreeTwoOrOneColumns();
    void cardsSayWhatTheCountersCount();
};

void AdminPanelRulesTest::aKeyOpensItsSectionFirst_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<AdminSection>("section");

    // A null key opens the overview. Other keys are trimmed but matched case for case, as the
    // capital and lower-case rows show.
    QTest::newRow("empty") << QString() << AdminSection::overview;
    QTest::newRow("support") << u"support"_s << AdminSection::support;
    QTest::newRow("support/spaces around") << u"  support\t"_s << AdminSection::support;
    QTest::newRow("support/capital first letter") << u"Support"_s << AdminSection::overview;
    QTest::newRow("reviewQueue") << u"reviewQueue"_s << AdminSection::reviewQueue;
    QTest::newRow("reviewQueue/lower case") << u"reviewqueue"_s << AdminSection::overview;
    QTest::newRow("overview") << u"overview"_s << AdminSection::overview;
    // users names a real section, but it is not an opening key here, so it falls back like any
    // unknown text.
    QTest::newRow("another section's name") << u"users"_s << AdminSection::overview;
}

void AdminPanelRulesTest::aKeyOpensItsSectionFirst()
{
    QFETCH(QString, key);
    QFETCH(AdminSection, section);
    QCOMPARE(AdminSections::initialSection(key), section);
}

void AdminPanelRulesTest::onlyASuperAdministratorSeesTheAdministratorsSection()
{
    const QList<AdminSection> forSuperAdmin = AdminSections::visibleFor(true);
    // The super administrator's list equals the full list exactly: twelve sections, with
    // administrators at index 4.
    QCOMPARE(forSuperAdmin, AdminSections::all());
    QCOMPARE(forSuperAdmin.size(), 12);
    QCOMPARE(forSuperAdmin.at(4), AdminSection::administrators);

    const QList<AdminSection> forAdmin = AdminSections::visibleFor(false);
    QCOMPARE(forAdmin.size(), 11);
    QVERIFY(!forAdmin.contains(AdminSection::administrators));
    // Index 4 is compared in both lists, so the expected order places reviewQueue immediately
    // after the removed administrators entry; its title is checked as well.
    QCOMPARE(forAdmin.at(4), AdminSection::reviewQueue);
    QCOMPARE(AdminSections::text(forAdmin.at(4)).title, u"مراجعة البلاغات"_s);
}

void AdminPanelRulesTest::theBodyIsWideFrom900Pixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");

    // 899 and 900 bracket the breakpoint: the wide layout starts at exactly 900 pixels, inclusive.
    QTest::newRow("899") << 899 << false;
    QTest::newRow("900") << 900 << true;
    QTest::newRow("1280") << 1280 << true;
}

void AdminPanelRulesTest::theBodyIsWideFrom900Pixels()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    QCOMPARE(AdminSections::isWideLayout(width), wide);
}

void AdminPanelRulesTest::countersAreWholeDecimalsAsWritten_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("usersTotal");
    QTest::addColumn<qint64>("openReports");

    // A field that cannot be read as a whole decimal reads as zero, without affecting the other
    // counter in the same row.
    QTest::newRow("numbers") << QByteArray(R"([{"users_total": 12, "open_reports": 3}])") << qint64(12) << qint64(3);
    QTest::newRow("digits in text") << QByteArray(R"([{"users_total": "12", "open_reports": 3}])") << qint64(12)
                                    << qint64(3);
    // Text counters are trimmed before parsing, so " 12 " still gives 12.
    QTest::newRow("text with blanks around") << QByteArray(R"([{"users_total": " 12 "}])") << qint64(12) << qint64(0);
    QTest::newRow("fraction/12.5") << QByteArray(R"([{"users_total": 12.5}])") << qint64(0) << qint64(0);
    // A fraction is refused even when its fractional part is zero, whether it is a JSON number or
    // text.
    QTest::newRow("fraction/12.0") << QByteArray(R"([{"users_total": 12.0}])") << qint64(0) << qint64(0);
    QTest::newRow("fraction/in text") << QByteArray(R"([{"users_total": "12.0"}])") << qint64(0) << qint64(0);
    QTest::newRow("exponent") << QByteArray(R"([{"users_total": 1e3}])") << qint64(0) << qint64(0);
    QTest::newRow("null") << QByteArray(R"([{"users_total": null}])") << qint64(0) << qint64(0);
    QTest::newRow("missing") << QByteArray(R"([{"open_reports": 3}])") << qint64(0) << qint64(3);
    QTest::newRow("letters") << QByteArray(R"([{"users_total": "twelve"}])") << qint64(0) << qint64(0);
    QTest::newRow("flag") << QByteArray(R"([{"users_total": true}])") << qint64(0) << qint64(0);
    // The largest qint64 is accepted as written.
    QTest::newRow("largest 64-bit") << QByteArray(R"([{"users_total": 9223372036854775807}])")
                                    << qint64(9223372036854775807LL) << qint64(0);
    // One past the qint64 maximum reads as zero rather than wrapping or saturating.
    QTest::newRow("past 64 bits") << QByteArray(R"([{"users_total": 9223372036854775808}])") << qint64(0) << qint64(0);
    // Only the first element of the array is read; later rows are ignored.
    QTest::newRow("second row ignored") << QByteArray(R"([{"users_total": 1}, {"users_total": 2}])") << qint64(1)
                                        << qint64(0);
}

void AdminPanelRulesTest::countersAreWholeDecimalsAsWritten()
{
    QFETCH(QByteArray, answer);
    QFETCH(qint64, usersTotal);
    QFETCH(qint64, openReports);

    // fromResult parses the raw bytes itself, so these rows exercise JSON parsing and field
    // reading together.
    const AdminDashboardMetrics metrics = AdminDashboardMetricsRow::fromResult(answer);
    QCOMPARE(metrics.usersTotal, usersTotal);
    QCOMPARE(metrics.openReports, openReports);
}

void AdminPanelRulesTest::anAnswerOfAnotherShapeIsAllZeros_data()
{
    QTest::addColumn<QByteArray>("answer");

    // Any answer that is not an array whose first element is an object yields default-constructed
    // metrics, compared whole through operator==.
    QTest::newRow("one record, not in a list") << QByteArray(R"({"users_total": 12})");
    QTest::newRow("empty list") << QByteArray("[]");
    QTest::newRow("first element not a record") << QByteArray(R"([7, {"users_total": 12}])");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("a number") << QByteArray("12");
}

void AdminPanelRulesTest::anAnswerOfAnotherShapeIsAllZeros()
{
    QFETCH(QByteArray, answer);
    QCOMPARE(AdminDashboardMetricsRow::fromResult(answer), AdminDashboardMetrics());
}

void AdminPanelRulesTest::theGridHasThreeTwoOrOneColumns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("cardWidth");

    // Worked widths, with a 12-pixel gap between columns. At 980, three cards share 980 − 2×12 =
    // 956, about 318.67 each. At 979, two cards get (979 − 12)/2 = 483.5. At 640, (640 − 12)/2 =
    // 314. Below 640, one card takes the full width.
    QTest::newRow("980 px") << 980 << 3 << (980.0 - 24) / 3;
    QTest::newRow("979 px") << 979 << 2 << (979.0 - 12) / 2;
    QTest::newRow("640 px") << 640 << 2 << 314.0;
    QTest::newRow("639 px") << 639 << 1 << 639.0;
    QTest::newRow("narrow") << 200 << 1 << 200.0;
}

void AdminPanelRulesTest::theGridHasThreeTwoOrOneColumns()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(double, cardWidth);

    // cardWidth is given the column count that gridColumns chose, so the two rules are checked as
    // the grid uses them together.
    QCOMPARE(AdminDashboard::gridColumns(width), columns);
    QCOMPARE(AdminDashboard::cardWidth(width, columns), cardWidth);
}

void AdminPanelRulesTest::cardsSayWhatTheCountersCount()
{
    // Counters left unset stay at zero; only those shown on the checked cards are set.
    AdminDashboardMetrics metrics;
    metrics.usersTotal = 1250;
    metrics.usersActive = 1200;
    metrics.usersSuspended = 50;
    metrics.questionSourcesTotal = 9;
    metrics.questionSourcesEnabled = 7;
    metrics.activeModerators = 4;

    const QList<AdminMetricCardText> cards = AdminDashboard::cards(metrics);
    // The cards come in a fixed order of eight: index 0 holds users, index 4 question sources and
    // index 7 active moderators.
    QCOMPARE(cards.size(), 8);
    // Plain digits, no grouping.
    QCOMPARE(cards.at(0),
             (AdminMetricCardText{AdminMetricKind::usersTotal, u"إجمالي المستخدمين"_s, u"1250"_s,
                                  u"1200 نشط • 50 موقوف"_s}));
    // The sources card's subtitle carries the enabled count, 7, not the total of 9.
    QCOMPARE(cards.at(4).subtitle, u"7 مصادر مفعّلة"_s);
    QCOMPARE(cards.at(7),
             (AdminMetricCardText{AdminMetricKind::activeModerators, u"المشرفون النشطون"_s, u"4"_s,
                                  u"مشرفون بصلاحية فعالة"_s}));
}

// Runs with a QCoreApplication only, since nothing here builds widgets.
QTEST_GUILESS_MAIN(AdminPanelRulesTest)
#include "admin_panel_rules_test.moc"

/*
 * Specifies the occasion schedule, a value built from an enabled flag and optional start and end
 * times. isActiveAt treats the window as half-open, with the start included and the end excluded;
 * a missing end means open-ended and a missing start means never. nextBoundaryAfter gives the
 * earliest start or end strictly after a given moment. marker renders the start as UTC text with
 * milliseconds. A disabled schedule is never active and has no boundary or marker.
 */
#include "theme/occasion_schedule.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

using OptionalTime = std::optional<QDateTime>;

// Parses ISO text with optional milliseconds and converts it to UTC, so every test time is a UTC
// value.
QDateTime utc(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

} // namespace

class OccasionScheduleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isActiveFromItsStartUntilItsEnd_data();
    void isActiveFromItsStartUntilItsEnd();
    void nextBoundaryIsTheEarliestStillAhead_data();
    void nextBoundaryIsTheEarliestStillAhead();
    void markerIsTheStartInUtcWithMilliseconds();
};

void OccasionScheduleTest::isActiveFromItsStartUntilItsEnd_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<OptionalTime>("startsAt");
    QTest::addColumn<OptionalTime>("endsAt");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<bool>("active");

    const QDateTime start = utc(u"2025-03-30T00:00:00Z"_s);
    const QDateTime end = utc(u"2025-04-02T00:00:00Z"_s);
    QTest::newRow("within") << true << OptionalTime(start) << OptionalTime(end) << start.addDays(1) << true;
    QTest::newRow("at the start (inclusive)") << true << OptionalTime(start) << OptionalTime(end) << start << true;
    // The end itself is already outside: exactly at the end, isActiveAt is false.
    QTest::newRow("at the end (exclusive)") << true << OptionalTime(start) << OptionalTime(end) << end << false;
    // One millisecond before the start is still inactive, so the bound is exact to the
    // millisecond.
    QTest::newRow("before the start") << true << OptionalTime(start) << OptionalTime(end) << start.addMSecs(-1)
                                      << false;
    QTest::newRow("no end stays active") << true << OptionalTime(start) << OptionalTime() << start.addYears(3)
                                         << true;
    // Without a start nothing is active, even at a time before the end.
    QTest::newRow("no start is never active") << true << OptionalTime() << OptionalTime(end) << start << false;
    QTest::newRow("switched off") << false << OptionalTime(start) << OptionalTime(end) << start.addDays(1) << false;
    // 03:00 at +03:00 is the same instant as the UTC start, so comparison is by instant, not by
    // wall-clock text.
    QTest::newRow("start in another offset") << true
                                             << OptionalTime(QDateTime::fromString(u"2025-03-30T03:00:00+03:00"_s,
                                                                                   Qt::ISODate))
                                             << OptionalTime(end) << start << true;
}

void OccasionScheduleTest::isActiveFromItsStartUntilItsEnd()
{
    QFETCH(bool, enabled);
    QFETCH(OptionalTime, startsAt);
    QFETCH(OptionalTime, endsAt);
    QFETCH(QDateTime, at);
    QFETCH(bool, active);

    QCOMPARE((OccasionSchedule{enabled, startsAt, endsAt}.isActiveAt(at)), active);
}

void OccasionScheduleTest::nextBoundaryIsTheEarliestStillAhead_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<OptionalTime>("startsAt");
    QTest::addColumn<OptionalTime>("endsAt");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<OptionalTime>("next");

    const QDateTime start = utc(u"2025-03-30T00:00:00Z"_s);
    const QDateTime end = utc(u"2025-04-02T00:00:00Z"_s);
    QTest::newRow("before the start") << true << OptionalTime(start) << OptionalTime(end) << start.addDays(-1)
                                      << OptionalTime(start);
    // At exactly the start, the start no longer counts as ahead, so the next boundary is the end.
    QTest::newRow("during") << true << OptionalTime(start) << OptionalTime(end) << start << OptionalTime(end);
    // At the end nothing lies ahead.
    QTest::newRow("after the end") << true << OptionalTime(start) << OptionalTime(end) << end << OptionalTime();
    // Start and end are swapped here: the earliest time ahead wins, whichever field holds it.
    QTest::newRow("end before start, both ahead") << true << OptionalTime(end) << OptionalTime(start)
                                                  << start.addDays(-1) << OptionalTime(start);
    // Once started with no end, there is nothing further to wait for.
    QTest::newRow("no end, started") << true << OptionalTime(start) << OptionalTime() << start.addSecs(1)
                                     << OptionalTime();
    QTest::newRow("switched off") << false << OptionalTime(start) << OptionalTime(end) << start.addDays(-1)
                                  << OptionalTime();
    // There is no horizon: a start two years away is still returned.
    QTest::newRow("far away") << true << OptionalTime(start.addYears(2)) << OptionalTime() << start
                              << OptionalTime(start.addYears(2));
}

void OccasionScheduleTest::nextBoundaryIsTheEarliestStillAhead()
{
    QFETCH(bool, enabled);
    QFETCH(OptionalTime, startsAt);
    QFETCH(OptionalTime, endsAt);
    QFETCH(QDateTime, now);
    QFETCH(OptionalTime, next);

    QCOMPARE((OccasionSchedule{enabled, startsAt, endsAt}.nextBoundaryAfter(now)), next);
}

void OccasionScheduleTest::markerIsTheStartInUtcWithMilliseconds()
{
    const QDateTime start = QDateTime::fromString(u"2025-09-23T03:00:00+03:00"_s, Qt::ISODate);

    // A start at +03:00 becomes the UTC instant three hours earlier, written with .000 and a Z.
    QCOMPARE((OccasionSchedule{true, start, std::nullopt}.marker()), std::optional(u"2025-09-23T00:00:00.000Z"_s));
    // Milliseconds are kept, e.g. an extra 250 ms shows as .250.
    QCOMPARE((OccasionSchedule{true, start.addMSecs(250), std::nullopt}.marker()),
             std::optional(u"2025-09-23T00:00:00.250Z"_s));
    // Disabled, or with only an end and no start, there is no marker.
    QCOMPARE((OccasionSchedule{false, start, std::nullopt}.marker()), std::optional<QString>());
    QCOMPARE((OccasionSchedule{true, std::nullopt, start}.marker()), std::optional<QString>());
}

QTEST_APPLESS_MAIN(OccasionScheduleTest)
#include "occasion_schedule_test.moc"

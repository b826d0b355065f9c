/*
 * Checks that a backup's file name and its created-at stamp are both built from the same local
 * date and time. The name keeps the time to the second and drops the milliseconds. The stamp keeps
 * the milliseconds as three digits, so zero milliseconds prints as 000 and 999 is not rounded up
 * into the next second.
 */
#include "core/backup/backup_file_format.h"

#include <QTest>

using namespace Qt::StringLiterals;

class BackupFileFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesAndStampsTheFileFromItsLocalTime_data();
    void namesAndStampsTheFileFromItsLocalTime();
};

void BackupFileFormatTest::namesAndStampsTheFileFromItsLocalTime_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("createdAt");

    // The rows cover an afternoon time with milliseconds, a time with none, and the last
    // millisecond of a day.
    QTest::newRow("afternoon") << QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9, 250))
                               << u"zelvora_backup_20250305_140709.json"_s << u"2025-03-05T14:07:09.250"_s;
    QTest::newRow("just after midnight, no milliseconds")
        << QDateTime(QDate(2024, 12, 31), QTime(0, 0, 1)) << u"zelvora_backup_20241231_000001.json"_s
        << u"2024-12-31T00:00:01.000"_s;
    QTest::newRow("last second of the day") << QDateTime(QDate(2026, 1, 9), QTime(23, 59, 59, 999))
                                            << u"zelvora_backup_20260109_235959.json"_s << u"2026-01-09T23:59:59.999"_s;
}

void BackupFileFormatTest::namesAndStampsTheFileFromItsLocalTime()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, fileName);
    QFETCH(QString, createdAt);

    QCOMPARE(BackupFileFormat::fileName(time), fileName);
    QCOMPARE(BackupFileFormat::createdAtText(time), createdAt);
}

QTEST_GUILESS_MAIN(BackupFileFormatTest)
#include "backup_file_format_test.moc"

// The texts the update prompts derive: sizes, download progress and the running version.

#include "features/updates/domain/update_download.h"
#include "features/updates/domain/update_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;

class UpdatePromptTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes_data();
    void sizes();
    void downloadProgress_data();
    void downloadProgress();
    void runningVersion();
};

void UpdatePromptTextsTest::sizes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");

    // Zero and negative sizes both give the unknown-size text.
    QTest::newRow("unknown/0") << qint64(0) << u"غير محدد"_s;
    QTest::newRow("unknown/negative") << qint64(-5) << u"غير محدد"_s;
    QTest::newRow("bytes/1") << qint64(1) << u"1 B"_s;
    QTest::newRow("bytes/1023") << qint64(1023) << u"1023 B"_s;
    QTest::newRow("kilobytes/1024") << qint64(1024) << u"1 KB"_s;
    // 1048575 / 1024 = 1023.999, shown as 1024 KB, so kilobytes are rounded to the nearest whole
    // number rather than truncated.
    QTest::newRow("kilobytes/rounded up below a megabyte") << qint64(1048575) << u"1024 KB"_s;
    QTest::newRow("megabytes/1048576") << qint64(1048576) << u"1.0 MB"_s;
    // 87654321 / 1048576 = 83.59, shown with one decimal as 83.6 MB.
    QTest::newRow("megabytes/one decimal") << qint64(87'654'321) << u"83.6 MB"_s;
    // 5000000000 / 1048576 = 4768.37, so megabytes are the largest unit used, with no gigabytes.
    QTest::newRow("megabytes/beyond 4 GiB") << qint64(5'000'000'000) << u"4768.4 MB"_s;
}

void UpdatePromptTextsTest::sizes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);

    QCOMPARE(UpdateRules::formatBytes(bytes), text);
}

void UpdatePromptTextsTest::downloadProgress_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<std::optional<qint64>>("total");
    QTest::addColumn<std::optional<double>>("fraction");
    QTest::addColumn<QString>("status");

    const QString moving = u"جاري تنزيل التحديث..."_s;
    // Without a total, or with a total of 0, fraction is nullopt and the status carries no
    // percentage.
    QTest::newRow("no size") << qint64(500) << std::optional<qint64>() << std::optional<double>() << moving;
    QTest::newRow("size 0") << qint64(500) << std::optional<qint64>(0) << std::optional<double>() << moving;
    QTest::newRow("start") << qint64(0) << std::optional<qint64>(800) << std::optional<double>(0.0)
                           << u"جاري تنزيل التحديث 0٪"_s;
    // 375 / 1000 gives 37.5%, which rounds to 38, while 37.4% rounds down to 37.
    QTest::newRow("half a percent rounds up")
        << qint64(375) << std::optional<qint64>(1000) << std::optional<double>(0.375) << u"جاري تنزيل التحديث 38٪"_s;
    QTest::newRow("below half rounds down")
        << qint64(374) << std::optional<qint64>(1000) << std::optional<double>(0.374) << u"جاري تنزيل التحديث 37٪"_s;
    // Receiving more than the total clamps the fraction to 1.0, giving 100%.
    QTest::newRow("more than expected stays at 1")
        << qint64(1500) << std::optional<qint64>(1000) << std::optional<double>(1.0) << u"جاري تنزيل التحديث 100٪"_s;
}

void UpdatePromptTextsTest::downloadProgress()
{
    QFETCH(qint64, received);
    QFETCH(std::optional<qint64>, total);
    QFETCH(std::optional<double>, fraction);
    QFETCH(QString, status);

    const UpdateDownloadProgress progress{received, total};
    QCOMPARE(progress.fraction(), fraction);
    // The status text is derived from the fraction alone.
    QCOMPARE(UpdateRules::downloadStatus(progress.fraction()), status);
}

void UpdatePromptTextsTest::runningVersion()
{
    // The running version is followed by its build number in parentheses.
    QCOMPARE(UpdateRules::currentVersionText(u"1.0.0"_s, 61), u"الإصدار الحالي 1.0.0 (61)"_s);
}

QTEST_GUILESS_MAIN(UpdatePromptTextsTest)
#include "update_prompt_texts_test.moc"

#include "core/academic_calendar/academic_term_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString endedNotice =
    u"انتهى الفصل الدراسي وتم تفريغ المواد السابقة. يمكنك اختيار مواد الفصل التالي عند الحاجة."_s;

QJsonValue json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    if (document.isArray())
        return document.array();
    return document.object();
}

} // namespace

class AcademicTermSyncResultTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheProceduresFirstRow_data();
    void readsTheProceduresFirstRow();
    void anythingButAListWithARecordFirstIsNoResult_data();
    void anythingButAListWithARecordFirstIsNoResult();
};

void AcademicTermSyncResultTest::readsTheProceduresFirstRow_data()
{
    QTest::addColumn<QJsonValue>("result");
    QTest::addColumn<QString>("currentTermId");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QString>("notice");      // empty: no notice

    QTest::newRow("reset/new term") << json(R"([{"current_term_id":"t-2","term_name":"الفصل الثاني",
                                                "subjects_were_reset":true}])")
                                    << u"t-2"_s << true
                                    << u"بدأ فصل دراسي جديد وتم تفريغ المواد السابقة. اختر مواد الفصل الثاني من الإعدادات."_s;
    QTest::newRow("reset/term ended") << json(R"([{"current_term_id":null,"term_name":null,
                                                  "subjects_were_reset":true}])")
                                      << QString() << true << endedNotice;
    QTest::newRow("reset/numeric term id") << json(R"([{"current_term_id":12,"term_name":"T","subjects_were_reset":true}])")
                                           << u"12"_s << true
                                           << u"بدأ فصل دراسي جديد وتم تفريغ المواد السابقة. اختر مواد T من الإعدادات."_s;
    QTest::newRow("no reset/current term") << json(R"([{"current_term_id":"t-2","term_name":"x","subjects_were_reset":false}])")
                                           << u"t-2"_s << false << QString();
    QTest::newRow("no reset/flag as text") << json(R"([{"current_term_id":"t","subjects_were_reset":"true"}])")
                                           << u"t"_s << false << QString();
    QTest::newRow("no reset/flag as number") << json(R"([{"current_term_id":"t","subjects_were_reset":1}])")
                                             << u"t"_s << false << QString();
    QTest::newRow("only the first row counts") << json(R"([{"subjects_were_reset":false},{"subjects_were_reset":true}])")
                                               << QString() << false << QString();
}

void AcademicTermSyncResultTest::readsTheProceduresFirstRow()
{
    QFETCH(QJsonValue, result);
    QFETCH(QString, currentTermId);
    QFETCH(bool, reset);
    QFETCH(QString, notice);

    const std::optional<AcademicTermSyncResult> sync = AcademicTermService::resultFromJson(result);
    QVERIFY(sync);
    QCOMPARE(sync->currentTermId, currentTermId);
    QCOMPARE(sync->subjectsWereReset, reset);
    QCOMPARE(sync->resetNotice().value_or(QString()), notice);
    QCOMPARE(sync->resetNotice().has_value(), !notice.isEmpty());
}

void AcademicTermSyncResultTest::anythingButAListWithARecordFirstIsNoResult_data()
{
    QTest::addColumn<QJsonValue>("result");

    QTest::newRow("a single record") << json(R"({"current_term_id":"t","subjects_were_reset":true})");
    QTest::newRow("an empty list") << QJsonValue(QJsonArray());
    QTest::newRow("a text first") << json(R"(["x",{"subjects_were_reset":true}])");
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
}

void AcademicTermSyncResultTest::anythingButAListWithARecordFirstIsNoResult()
{
    QFETCH(QJsonValue, result);

    QVERIFY(!AcademicTermService::resultFromJson(result));
}

QTEST_GUILESS_MAIN(AcademicTermSyncResultTest)
#include "academic_term_sync_result_test.moc"

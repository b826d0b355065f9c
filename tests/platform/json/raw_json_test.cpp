/*
 * Tests RawJson, which reads whole numbers from JSON given as raw text or as nlohmann values. Each
 * table row is checked twice, once with wholeNumberFromJson's default and once with
 * Blanks::Refused. The two columns differ only where text has blanks around the digits. The last
 * test checks that nlohmann::json and nlohmann::ordered_json values give the same answers.
 */
#include "platform/json/raw_json.h"

#include <QTest>

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

class RawJsonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWholeNumbersFromRawText_data();
    void readsWholeNumbersFromRawText();
    void ordinaryAndOrderedDocumentsReadAlike();
};

void RawJsonTest::readsWholeNumbersFromRawText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<qint64>>("withBlanks");
    QTest::addColumn<std::optional<qint64>>("withoutBlanks");

    const std::optional<qint64> none;
    QTest::newRow("number") << QByteArray("60") << std::optional<qint64>(60) << std::optional<qint64>(60);
    QTest::newRow("negative") << QByteArray("-3") << std::optional<qint64>(-3) << std::optional<qint64>(-3);
    // Only integer literals count: 60.0 and 1e3 are refused even though their values are whole.
    QTest::newRow("fraction zero") << QByteArray("60.0") << none << none;
    QTest::newRow("exponent") << QByteArray("1e3") << none << none;
    // The qint64 maximum is read exactly, and one more than it is refused rather than wrapped or
    // clipped.
    QTest::newRow("largest") << QByteArray("9223372036854775807") << std::optional<qint64>(9223372036854775807LL)
                             << std::optional<qint64>(9223372036854775807LL);
    QTest::newRow("beyond 64 bits") << QByteArray("9223372036854775808") << none << none;
    QTest::newRow("text") << QByteArray("\"42\"") << std::optional<qint64>(42) << std::optional<qint64>(42);
    QTest::newRow("text with sign") << QByteArray("\"+7\"") << std::optional<qint64>(7) << std::optional<qint64>(7);
    // The lowest qint64 is read exactly from text. Text one past the maximum is refused just like
    // the number.
    QTest::newRow("lowest as text") << QByteArray("\"-9223372036854775808\"")
                                    << std::optional<qint64>(std::numeric_limits<qint64>::min())
                                    << std::optional<qint64>(std::numeric_limits<qint64>::min());
    QTest::newRow("text beyond 64 bits") << QByteArray("\"9223372036854775808\"") << none << none;
    // By default, blanks around the digits are skipped. With Blanks::Refused the same text gives
    // nothing.
    QTest::newRow("text with blanks") << QByteArray("\" 3 \"") << std::optional<qint64>(3) << none;
    QTest::newRow("text with a fraction") << QByteArray("\"3.0\"") << none << none;
    // Text must be an optional sign followed by decimal digits, so hexadecimal, a blank after the
    // sign, a lone sign and empty text are refused.
    QTest::newRow("hexadecimal text") << QByteArray("\"0x10\"") << none << none;
    QTest::newRow("blank after the sign") << QByteArray("\"- 1\"") << none << none;
    QTest::newRow("sign alone") << QByteArray("\"-\"") << none << none;
    QTest::newRow("empty text") << QByteArray("\"\"") << none << none;
    QTest::newRow("flag") << QByteArray("true") << none << none;
    QTest::newRow("null") << QByteArray("null") << none << none;
    QTest::newRow("list") << QByteArray("[3]") << none << none;
    QTest::newRow("record") << QByteArray(R"({"n":3})") << none << none;
    // Input that is not JSON at all must give nothing; an exception would fail this row.
    QTest::newRow("not json") << QByteArray("oops") << none << none;
}

void RawJsonTest::readsWholeNumbersFromRawText()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<qint64>, withBlanks);
    QFETCH(std::optional<qint64>, withoutBlanks);

    QCOMPARE(RawJson::wholeNumberFromJson(json), withBlanks);
    QCOMPARE(RawJson::wholeNumberFromJson(json, RawJson::Blanks::Refused), withoutBlanks);
}

void RawJsonTest::ordinaryAndOrderedDocumentsReadAlike()
{
    const auto ordered = nlohmann::ordered_json::parse(R"({"a":"12","b":12,"c":12.0})");
    const auto plain = nlohmann::json::parse(R"({"a":"12","b":12,"c":12.0})");
    for (const char *key : {"a", "b", "c"})
        QCOMPARE(RawJson::wholeNumber(ordered[key]), RawJson::wholeNumber(plain[key]));
    // The loop only shows that the two document types agree. This line pins down that the real
    // number 12.0 is refused, as in the raw-text rows.
    QCOMPARE(RawJson::wholeNumber(ordered["c"]), std::optional<qint64>());
}

QTEST_GUILESS_MAIN(RawJsonTest)
#include "raw_json_test.moc"

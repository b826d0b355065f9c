/*
 * Builds workbooks with XlsxWorkbookWriter and checks them in two ways: by reading the bytes back
 * through XlsxReader, and by searching the raw sheet part that partOf pulls out. Writer
 * coordinates are 0-based for both row and column, so writer row i is reader row i + 1. Errors
 * surface from toBytes, not from the calls that store the bad values.
 */
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/xlsx_writer.h"
#include "zip_parts.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class XlsxWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsStayTextsAndNumbersReadBackPlainly();
    void writesDirectionWidthsStylesAndListValidations();
    void refusesWhatTheFormatCannotHold();
};

void XlsxWriterTest::textsStayTextsAndNumbersReadBackPlainly()
{
    XlsxWorkbookWriter writer(u"أسئلتي"_s);
    // Each text starts with a character a spreadsheet could take as a formula or a number, or
    // holds markup, and all of them must come back unchanged as text.
    const QStringList texts{u"=1+1"_s, u"+966 50"_s, u"-5"_s, u"@SUM(A1)"_s, u"ما عاصمة مصر؟"_s, u"<b>x</b>"_s};
    for (int i = 0; i < texts.size(); ++i)
        writer.writeText(i, 0, texts.at(i));
    writer.writeNumber(0, 1, 7);
    writer.writeNumber(1, 1, 2.5);
    // A styled blank cell exists in the sheet but reads back as empty text.
    writer.writeBlank(2, 1, writer.addStyle(XlsxCellStyle{true, XlsxHorizontalAlignment::center, true}));
    const QByteArray bytes = writer.toBytes();

    const std::optional<XlsxSheet> sheet = XlsxReader::readFirstSheet(bytes);
    QVERIFY(sheet);
    QCOMPARE(sheet->name(), u"أسئلتي"_s);
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(sheet->cellText(i + 1, 0), texts.at(i));
    QCOMPARE(sheet->cellText(1, 1), u"7"_s);
    QCOMPARE(sheet->cellText(2, 1), u"2.5"_s);
    QCOMPARE(sheet->cellText(3, 1), QString());
    // None of the texts was written as a formula.
    QVERIFY(!partOf(bytes, u"xl/worksheets/sheet1.xml"_s).contains("<f>"));
}

void XlsxWriterTest::writesDirectionWidthsStylesAndListValidations()
{
    XlsxWorkbookWriter writer(u"Sheet"_s);
    writer.setRightToLeft(true);
    // Column index 2 is the third column, which is why min and max are 3 below.
    writer.setColumnWidthPixels(2, 380);
    writer.writeText(0, 0, u"الوحدة"_s, writer.addStyle(XlsxCellStyle{true, XlsxHorizontalAlignment::center, true}));
    // Rows 1 to 500 of column 0 become the range A2:A501. The false lets other values through, so
    // this list gets no error message.
    writer.addListValidation(XlsxListValidation{1, 500, 0, {u"1"_s, u"2"_s}, u"اختر رقم الوحدة"_s, false,
                                                u"قيمة غير صحيحة"_s, u"رقم الوحدة يجب أن يكون من 1 إلى 10."_s});
    writer.addListValidation(XlsxListValidation{1, 500, 1, {u"أ"_s, u"ب"_s}, u"اختر"_s, true, u"خطأ"_s, u"اختر من القائمة"_s});
    const QByteArray sheet = partOf(writer.toBytes(), u"xl/worksheets/sheet1.xml"_s);
    const QString xml = QString::fromUtf8(sheet);

    QVERIFY(xml.contains(u"rightToLeft=\"1\""_s));
    // Widths are stored in characters of the default font, padding included: pixels = width × 7.
    const QRegularExpressionMatch column = QRegularExpression(u"<col min=\"3\" max=\"3\" width=\"([0-9.]+)\""_s).match(xml);
    QVERIFY2(column.hasMatch(), qPrintable(xml));
    // 380 / 7 ≈ 54.29 characters, and 54.29 × 7 rounds back to 380.
    QCOMPARE(qRound(column.captured(1).toDouble() * 7), 380);
    QVERIFY2(xml.contains(u"sqref=\"A2:A501\""_s), qPrintable(xml));
    QVERIFY(xml.contains(u"sqref=\"B2:B501\""_s));
    QVERIFY(xml.contains(u"<formula1>\"1,2\"</formula1>"_s));
    QVERIFY(xml.contains(u"<formula1>\"أ,ب\"</formula1>"_s));
    QVERIFY(xml.contains(u"prompt=\"اختر رقم الوحدة\""_s));
    QVERIFY(xml.contains(u"errorTitle=\"قيمة غير صحيحة\""_s));
    // The first list accepts other values (no error box); the second does not.
    QCOMPARE(xml.count(u"showErrorMessage=\"1\""_s), 1);
    // Both lists have a prompt, so both show an input message.
    QCOMPARE(xml.count(u"showInputMessage=\"1\""_s), 2);
}

void XlsxWriterTest::refusesWhatTheFormatCannotHold()
{
    // The bad sheet name is accepted at construction and refused only when toBytes builds the
    // file.
    XlsxWorkbookWriter badName(u"a/b"_s);
    QVERIFY_THROWS_EXCEPTION(XlsxError, badName.toBytes());

    XlsxWorkbookWriter longText(u"Sheet"_s);
    // 40,000 characters is more than the 32,767 a spreadsheet cell can hold, so toBytes fails with
    // writeFailed.
    longText.writeText(0, 0, QString(40000, u'x'));
    try {
        longText.toBytes();
        QFAIL("an over-long text was written");
    } catch (const XlsxError &error) {
        QCOMPARE(error.kind(), XlsxError::Kind::writeFailed);
    }
}

QTEST_GUILESS_MAIN(XlsxWriterTest)
#include "xlsx_writer_test.moc"

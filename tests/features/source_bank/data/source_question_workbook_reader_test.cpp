/*
 * Tests the reader that turns an XLSX workbook into source-question rows, using workbooks built
 * byte by byte instead of files saved by a spreadsheet program. The helpers in the anonymous
 * namespace layer up: escaped text goes into cells, cells into rows, rows into a worksheet part,
 * and the worksheet goes with the workbook and relationship parts into a zip. The test slots pass
 * those bytes either to XlsxReader::readWorkbook, to check raw cell reading, or to
 * Service::parseBytes, to check the JSON rows and the Arabic error messages. Most slots are
 * data-driven. QTest runs each one once per row of the table filled by its `_data` partner.
 */
#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "platform/errors/app_error.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/zip_parts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "support/test_await.h"

using namespace Qt::StringLiterals;

// Declared before the hand-made workbooks: moc stops reading at their raw XML literals.
class SourceQuestionWorkbookReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before readsEachRowByItsTypeRules and runs that slot once for each row
    // added here. The other `_data` slots pair with their slots the same way.
    void readsEachRowByItsTypeRules_data();
    void readsEachRowByItsTypeRules();
    void keepsTextsThatJsonMustEscape();
    void refusesFormulasWithoutAStoredValue_data();
    void refusesFormulasWithoutAStoredValue();
    void recognisesHeadersByTheirAliases_data();
    void recognisesHeadersByTheirAliases();
    void readsCellsAsHandWrittenSheetsHoldThem();
    void findsSheetsThroughRelationshipsOrTheirIds();
    void looksForTheHeaderInTheFirstTwelveRowsOnly();
    void namesTheSheetInErrorsWhenThereAreSeveral();
    void reportsSheetsWithoutQuestions_data();
    void reportsSheetsWithoutQuestions();
    void refusesHostileAndBrokenFiles_data();
    void refusesHostileAndBrokenFiles();
    void parsesAFileAfterCheckingItExists();
};

namespace {

using Service = AdminSourceQuestionsExcelService;
// Workbooks shaped by hand: parts written as a careless tool might write them.

QByteArray xmlEscaped(const QString &text)
{
    // toHtmlEscaped escapes &, <, > and the double quote. That lets the result go inside an
    // element or inside a double-quoted attribute, for example a sheet name in singleSheet. A text
    // of "أ" in quotes comes out as &quot;أ&quot;.
    return text.toHtmlEscaped().toUtf8();
}

// An inline-string cell; without a reference when column is empty.
QByteArray inlineCell(const QByteArray &reference, const QString &text)
{
    // With no reference, the reader has to place the cell by its position in the row. For example,
    // inlineCell("D1", "x") yields <c r="D1" t="inlineStr"><is><t>x</t></is></c>.
    const QByteArray r = reference.isEmpty() ? QByteArray() : " r=\"" + reference + "\"";
    return "<c" + r + " t=\"inlineStr\"><is><t>" + xmlEscaped(text) + "</t></is></c>";
}

// A row of inline strings from column A on, cells without references.
QByteArray row(int number, const QStringList &texts)
{
    // None of the cells carries a reference, so the n-th text lands in column n from zero. The
    // data tables depend on this when they index the eleven cells of question().
    QByteArray cells;
    for (const QString &text : texts)
        cells += inlineCell({}, text);
    return "<row r=\"" + QByteArray::number(number) + "\">" + cells + "</row>";
}

QByteArray sheetPart(const QByteArray &rows)
{
    // Only sheetData is written, with no dimension or other worksheet elements, so the reader has
    // to cope with a minimal worksheet.
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        + rows + "</sheetData></worksheet>";
}

// A workbook of the given sheet elements (inside <sheets>), relationship elements and further parts.
QByteArray workbook(const QByteArray &sheets, const QByteArray &relationships,
                    QList<std::pair<QString, QByteArray>> parts)
{
    // The two prepends run in reverse order, so the archive lists xl/workbook.xml first, then its
    // relationships, then the caller's parts. Relationship targets such as worksheets/sheet1.xml
    // are relative to xl/, as the tests expect the reader to resolve them.
    parts.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"),
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            + relationships + "</Relationships>"});
    parts.prepend({QStringLiteral("xl/workbook.xml"),
        R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
            + sheets + "</sheets></workbook>"});
    // zipOf comes from the shared zip helpers and packs the named parts in list order.
    return zipOf(parts);
}

// One sheet named name, holding rows.
QByteArray singleSheet(const QByteArray &rows, const QString &name = QStringLiteral("أسئلة المصدر"))
{
    // The default name is Arabic and is escaped because it sits inside the name attribute. sheetId
    // 1 and rId1 both lead to the one worksheet part.
    return workbook("<sheet name=\"" + xmlEscaped(name) + R"(" sheetId="1" r:id="rId1"/>)",
                    R"(<Relationship Id="rId1" Target="worksheets/sheet1.xml"/>)",
                    {{QStringLiteral("xl/worksheets/sheet1.xml"), sheetPart(rows)}});
}

// There are eleven headers in column order A to K: id, category, difficulty, unit, type, text,
// correct answer and options A to D. question() fills its cells at the same indices, so index 5 is
// the text and index 8 is option B.
const QStringList standardHeaders = {
    QStringLiteral("معرف السؤال"),     QStringLiteral("المجال"),     QStringLiteral("الصعوبة"),
                                                                                    QStringLiteral("الوحدة"),          QStringLiteral("نوع السؤال"), QStringLiteral("نص السؤال"),
                                                                                                                                                                    QStringLiteral("الإجابة الصحيحة"), QStringLiteral("الخيار أ"),   QStringLiteral("الخيار ب"),
                                                                                                                                                                                                                                                    QStringLiteral("الخيار ج"),        QStringLiteral("الخيار د")};

// The standard header and one data row (eleven cells, from column A).
QByteArray oneQuestion(const QStringList &cells)
{
    // The header sits on row 1 and the question on row 2. That is why every expected row error in
    // the tables names row 2.
    return singleSheet(row(1, standardHeaders) + row(2, cells));
}

// The id and unit stay empty, and the category and question text are fixed. Only the type,
// difficulty, answer and options vary from case to case.
QStringList question(const QString &type, const QString &correct, const QStringList &options = {},
                     const QString &difficulty = {})
{
    QStringList cells{QString(), u"جغرافيا"_s, difficulty, QString(), type, u"ما عاصمة اليابان؟"_s, correct};
    // QStringList::value returns an empty string past the end, so there are always four option
    // cells. For example, {طوكيو, بكين} fills indices 7 and 8 and leaves 9 and 10 empty.
    for (int k = 0; k < 4; ++k)
        cells.append(options.value(k));
    return cells;
}

// This flattens the options array into a comparable string of id=text pairs, with * after the
// correct one, joined by ", ". Two options with the second correct give "opt_1=طوكيو,
// opt_2=بكين*". An empty or absent array gives an empty string, which is how the fill-blank cases
// expect no options.
QString optionsText(const QJsonArray &options)
{
    QStringList parts;
    for (const QJsonValue &option : options) {
        const QJsonObject object = option.toObject();
        parts.append(object.value(u"id").toString() + u'=' + object.value(u"text").toString()
                     + (object.value(u"is_correct").toBool() ? u"*"_s : QString()));
    }
    return parts.join(u", "_s);
}

// Only AppError is caught. Any other exception reaches QTest and fails the running test.
QString failureOf(const QByteArray &bytes)
{
    try {
        Service::parseBytes(bytes);
    } catch (const AppError &error) {
        return error.message();
    }
    // The sentinel starts with none of the expected messages. A file that parses without error
    // therefore fails the startsWith check and is printed.
    return u"(no failure)"_s;
}

} // namespace

// Each row gives the eleven cells, then either the expected type, difficulty, answer and options
// text, or a single expected error. When the error is set, the other expected columns are unused.
void SourceQuestionWorkbookReaderTest::readsEachRowByItsTypeRules_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("difficulty");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("error");

    // An empty error selects the success branch of the test.
    const QString noError;
    // An empty type is read as multiple_choice and an empty difficulty as medium. The letter ب
    // picks the second option.
    QTest::newRow("choice/empty type and difficulty")
        << question(QString(), u"ب"_s, {u"طوكيو"_s, u"بكين"_s}) << u"multiple_choice"_s << u"medium"_s << u"بكين"_s
        << u"opt_1=طوكيو, opt_2=بكين*"_s << noError;
    // The letter names the column as the administrator saw it, "الخيار أ" left empty: ب is طوكيو.
    QTest::newRow("choice/empty column closes up, the letter keeps its column")
        << question(u"اختيار من متعدد"_s, u"ب"_s, {QString(), u"طوكيو"_s, u"بكين"_s, u"سيول"_s}, u"سهل"_s)
        << u"multiple_choice"_s << u"easy"_s << u"طوكيو"_s << u"opt_1=طوكيو*, opt_2=بكين, opt_3=سيول"_s << noError;
    // The letter points at the empty first column. The reader reports this instead of closing up
    // the gap and taking the next filled option.
    QTest::newRow("choice/letter of an empty option")
        << question(QString(), u"أ"_s, {QString(), u"طوكيو"_s, u"بكين"_s}) << QString() << QString() << QString()
        << QString() << u"الصف 2: الإجابة الصحيحة تشير إلى خيار فارغ"_s;
    QTest::newRow("choice/letter of an empty option between filled ones")
        << question(QString(), u"ج"_s, {u"طوكيو"_s, u"بكين"_s, QString(), u"سيول"_s}) << QString() << QString()
        << QString() << QString() << u"الصف 2: الإجابة الصحيحة تشير إلى خيار فارغ"_s;
    // The type, difficulty and answer all match regardless of letter case. The stored answer is
    // the option's own spelling, "Tokyo", not the cell's "tokyo".
    QTest::newRow("choice/answer by its text, any case")
        << question(u"Multiple Choice"_s, u"tokyo"_s, {u"Osaka"_s, u"Tokyo"_s}, u"HARD"_s) << u"multiple_choice"_s
        << u"hard"_s << u"Tokyo"_s << u"opt_1=Osaka, opt_2=Tokyo*"_s << noError;
    // The answer "2" equals the third option's text. Matching by text is tried before reading the
    // answer as a position, so option 3 is correct, not option 2.
    QTest::newRow("choice/an option's text wins over the letter table")
        << question(QString(), u"2"_s, {u"10"_s, u"5"_s, u"2"_s, u"7"_s}) << u"multiple_choice"_s << u"medium"_s
        << u"2"_s << u"opt_1=10, opt_2=5, opt_3=2*, opt_4=7"_s << noError;
    // No option's text is "2" here, so "2" is read as the second position and picks 5.
    QTest::newRow("choice/digit as a position")
        << question(QString(), u"2"_s, {u"10"_s, u"5"_s, u"7"_s}) << u"multiple_choice"_s << u"medium"_s << u"5"_s
        << u"opt_1=10, opt_2=5*, opt_3=7"_s << noError;
    // The options are the letters أ, ب and ج as texts, and none equals "4". Position 4 falls past
    // the three filled options and is reported as pointing at an empty option.
    QTest::newRow("choice/position past the options")
        << question(QString(), u"4"_s, {u"أ"_s, u"ب"_s, u"ج"_s}) << QString() << QString() << QString() << QString()
        << u"الصف 2: الإجابة الصحيحة تشير إلى خيار فارغ"_s;
    QTest::newRow("choice/neither a letter nor an option")
        << question(QString(), u"أوساكا"_s, {u"طوكيو"_s, u"بكين"_s}) << QString() << QString() << QString()
        << QString() << u"الصف 2: تعذر تحديد الخيار الصحيح"_s;
    // A single filled option fails the two-option minimum even though the letter أ names it.
    QTest::newRow("choice/one option") << question(QString(), u"أ"_s, {u"طوكيو"_s}) << QString() << QString()
                                       << QString() << QString()
                                       << u"الصف 2: الاختيار من متعدد يحتاج خيارين على الأقل"_s;
    // For true/false, the given options are dropped and replaced by the fixed true and false pair.
    // The boolean word TRUE becomes صح.
    QTest::newRow("true-false/boolean TRUE") << question(u"صح / خطأ"_s, u"TRUE"_s, {u"ignored"_s}) << u"true_false"_s
                                             << u"medium"_s << u"صح"_s << u"true=صح*, false=خطأ"_s << noError;
    // خطا, spelled without the hamza, is still accepted as false.
    QTest::newRow("true-false/خطا without hamza") << question(u"صح/خطأ"_s, u"خطا"_s) << u"true_false"_s << u"medium"_s
                                                  << u"خطأ"_s << u"true=صح, false=خطأ*"_s << noError;
    QTest::newRow("true-false/other answer")
        << question(u"true_false"_s, u"ربما"_s) << QString() << QString() << QString() << QString()
        << u"الصف 2: إجابة الصح والخطأ يجب أن تكون صح أو خطأ"_s;
    // Fill-blank questions keep the answer as written and drop every option, so the expected
    // options text is empty.
    QTest::newRow("blank/options ignored") << question(u"أكمل الفراغ"_s, u"المفعول فيه"_s, {u"x"_s}) << u"fill_blank"_s
                                           << u"medium"_s << u"المفعول فيه"_s << QString() << noError;
    QTest::newRow("blank/no answer") << question(u"fill_blank"_s, QString()) << QString() << QString() << QString()
                                     << QString() << u"الصف 2: الإجابة الصحيحة مطلوبة"_s;
    QTest::newRow("type/unknown") << question(u"مقالي"_s, u"أ"_s) << QString() << QString() << QString() << QString()
                                  << u"الصف 2: نوع السؤال غير معروف: مقالي"_s;
    QTest::newRow("difficulty/unknown") << question(QString(), u"أ"_s, {u"1"_s, u"2"_s}, u"عسير"_s) << QString()
                                        << QString() << QString() << QString()
                                        << u"الصف 2: مستوى الصعوبة غير معروف: عسير"_s;
    // A category of two spaces counts as missing, so cells are trimmed before the required check.
    QStringList noCategory = question(QString(), u"أ"_s, {u"1"_s, u"2"_s});
    noCategory[1] = u"  "_s;
    QTest::newRow("category/missing") << noCategory << QString() << QString() << QString() << QString()
                                      << u"الصف 2: مجال السؤال مطلوب"_s;
    // Index 5 is the question text column of standardHeaders.
    QStringList noText = question(QString(), u"أ"_s, {u"1"_s, u"2"_s});
    noText[5] = QString();
    QTest::newRow("text/missing") << noText << QString() << QString() << QString() << QString()
                                  << u"الصف 2: نص السؤال مطلوب"_s;
}

void SourceQuestionWorkbookReaderTest::readsEachRowByItsTypeRules()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, type);
    QFETCH(QString, difficulty);
    QFETCH(QString, correct);
    QFETCH(QString, options);
    QFETCH(QString, error);

    const AdminSourceExcelParseResult result = Service::parseBytes(oneQuestion(cells));
    // A faulty row must produce exactly its one error and must add nothing to rows.
    if (!error.isEmpty()) {
        QCOMPARE(result.errors, QStringList{error});
        QVERIFY(result.rows.isEmpty());
        return;
    }
    // On failure, QVERIFY2 prints the collected errors, which shows which rule rejected the row.
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(u'\n')));
    QCOMPARE(result.rows.size(), 1);
    const QJsonObject read = result.rows.first().toObject();
    // The ten keys are the ones listed in keepsTextsThatJsonMustEscape. An extra or missing key
    // fails this check.
    QCOMPARE(read.keys().size(), 10);
    QCOMPARE(read.value(u"row_number").toInt(), 2);
    QCOMPARE(read.value(u"type").toString(), type);
    QCOMPARE(read.value(u"difficulty").toString(), difficulty);
    QCOMPARE(read.value(u"correct").toString(), correct);
    QCOMPARE(optionsText(read.value(u"options").toArray()), options);
    // The sheet has no status column, yet every row comes out published.
    QCOMPARE(read.value(u"review_status").toString(), u"published"_s);
}

void SourceQuestionWorkbookReaderTest::keepsTextsThatJsonMustEscape()
{
    // The text includes a quote, a backslash, a tab, a newline, U+0001 and an emoji outside the
    // BMP. It has to survive both XML reading and the JSON row unchanged.
    const QString text = u"قال \"نعم\" \\ ثم\tسطر\nجديد \u0001 😀 ؟"_s;
    const QString option = u"\"أ\"\\😀"_s;
    // The same text serves as option A and as the answer, so the answer is matched by text, not by
    // letter.
    QStringList cells = question(QString(), option, {option, u"ب"_s});
    cells[5] = text;
    const AdminSourceExcelParseResult result = Service::parseBytes(oneQuestion(cells));
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(u'\n')));
    QCOMPARE(result.rows.size(), 1);
    // Comparing whole objects also checks that question_id and unit are empty strings rather than
    // absent keys.
    const QJsonObject expected{
        {u"row_number"_s, 2},
        {u"question_id"_s, QString()},
        {u"category"_s, u"جغرافيا"_s},
        {u"difficulty"_s, u"medium"_s},
        {u"unit"_s, QString()},
        {u"text"_s, text},
        {u"type"_s, u"multiple_choice"_s},
        {u"options"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"opt_1"_s}, {u"text"_s, option}, {u"is_correct"_s, true}},
                    QJsonObject{{u"id"_s, u"opt_2"_s}, {u"text"_s, u"ب"_s}, {u"is_correct"_s, false}}}},
        {u"correct"_s, option},
        {u"review_status"_s, u"published"_s}};
    QCOMPARE(result.rows.first().toObject(), expected);
}

void SourceQuestionWorkbookReaderTest::refusesFormulasWithoutAStoredValue_data()
{
    // This is the index among question()'s eleven cells where the raw cell XML replaces the inline
    // string.
    QTest::addColumn<int>("column"); // of the eleven cells
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("options");

    // The expected message is the row prefix, then the header name in guillemets, then this
    // suffix.
    const QString fix = u"» تحتوي على معادلة بلا قيمة محفوظة؛ افتح الملف في Excel واحفظه ثم استورده من جديد"_s;
    // The <f> element has no <v>, so the cell has a formula but no stored value to read.
    const QByteArray unvalued = "<c><f>CONCATENATE(\"بكي\",\"ن\")</f></c>";
    // Index 8 sits under the header "الخيار ب", which the error names.
    QTest::newRow("an option") << 8 << unvalued << u"الصف 2: خانة «الخيار ب"_s + fix << QString();
    // An unvalued formula in the text column is reported as a formula, not as a missing text.
    QTest::newRow("the question's text, not reported as missing")
        << 5 << unvalued << u"الصف 2: خانة «نص السؤال"_s + fix << QString();
    // A formula with a stored <v> is read through that value, so option B becomes بكين as if it
    // had been typed.
    QTest::newRow("a formula with its value") << 8 << QByteArray("<c t=\"str\"><f>A1</f><v>بكين</v></c>") << QString()
                                              << u"opt_1=طوكيو*, opt_2=بكين, opt_3=سيول"_s;
}

void SourceQuestionWorkbookReaderTest::refusesFormulasWithoutAStoredValue()
{
    QFETCH(int, column);
    QFETCH(QByteArray, cell);
    QFETCH(QString, error);
    QFETCH(QString, options);

    const QStringList cells = question(QString(), u"أ"_s, {u"طوكيو"_s, u"بكين"_s, u"سيول"_s});
    QByteArray cellsXml;
    // Cells carry no references, so the spliced cell keeps the column given by its position in the
    // row.
    for (qsizetype i = 0; i < cells.size(); ++i)
        cellsXml += i == column ? cell : inlineCell({}, cells.at(i));
    const AdminSourceExcelParseResult result
        = Service::parseBytes(singleSheet(row(1, standardHeaders) + "<row r=\"2\">" + cellsXml + "</row>"));
    if (!error.isEmpty()) {
        QCOMPARE(result.errors, QStringList{error});
        QVERIFY(result.rows.isEmpty());
        return;
    }
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(u'\n')));
    QCOMPARE(optionsText(result.rows.first().toObject().value(u"options").toArray()), options);
}

// Each header has to map to the given internal key. An empty key means the header maps to nothing.
void SourceQuestionWorkbookReaderTest::recognisesHeadersByTheirAliases_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("key");

    // Surrounding spaces and the kasra on the alef are ignored when matching.
    QTest::newRow("correct/hamza and marks") << u" الإِجابة الصحيحة "_s << u"correct"_s;
    QTest::newRow("correct/english") << u"Correct Answer"_s << u"correct"_s;
    QTest::newRow("option/underscore") << u"option_a"_s << u"option_a"_s;
    QTest::newRow("option/alef with hamza") << u"الخيار أ"_s << u"option_a"_s;
    QTest::newRow("category/dash") << u"Subject-Area"_s << u"category"_s;
    // Text after " - " in the template and export headers does not stop the id column from being
    // recognised.
    QTest::newRow("id/template header") << u"معرف السؤال - اختياري للتحديث"_s << u"question_id"_s;
    QTest::newRow("id/export header") << u"معرف السؤال - لا تعدل عند تحديث سؤال موجود"_s << u"question_id"_s;
    QTest::newRow("unit/slash and tatweel") << u"الوحـدة / اختياري"_s << u"unit"_s;
    QTest::newRow("status/recognised") << u"Review_Status"_s << u"review_status"_s;
    QTest::newRow("none/unknown header") << u"ملاحظات"_s << QString();
}

void SourceQuestionWorkbookReaderTest::recognisesHeadersByTheirAliases()
{
    QFETCH(QString, header);
    QFETCH(QString, key);
    // headerKey returns an optional. value_or turns "no match" into the empty expected key.
    QCOMPARE(Service::headerKey(header).value_or(QString()), key);
}

void SourceQuestionWorkbookReaderTest::readsCellsAsHandWrittenSheetsHoldThem()
{
    // Shared strings with rich runs, lower-case references, cells and rows without references, a boolean, a
    // 20-letter column reference and a row past the sheet's end (both ignored), a review status that says draft.
    const QByteArray shared =
        R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>المجال</t></si><si><r><t>نص </t></r><r><rPr><b/></rPr><t>السؤال</t></r></si><si><t>علوم</t></si></sst>)";
    // Trace of the expected reading. On row 1, a1 is shared string 0, the unreferenced cell takes
    // column 1, and c1 is shared string 1, whose two runs join into "نص السؤال". On row 9, D9 is
    // the boolean 1, read as "TRUE". The reference-less row after row 9 becomes row 10, its
    // numeric 1.50 keeps its written form, and shared index 99 is out of range. Row 1048577 lies
    // past the sheet's last row.
    const QByteArray rows =
        R"(<row r="1"><c r="a1" t="s"><v>0</v></c><c t="inlineStr"><is><t>نوع السؤال</t></is></c><c r="c1" t="s"><v>1</v></c>)"
        + inlineCell("D1", u"الإجابة الصحيحة"_s) + inlineCell("E1", u"الحالة"_s) + "</row>"
        + R"(<row r="9"><c r="A9" t="s"><v>2</v></c>)" + inlineCell("B9", u"صح / خطأ"_s)
        + inlineCell("C9", u"الشمس نجم"_s) + R"(<c r="D9" t="b"><v>1</v></c>)" + inlineCell("E9", u"draft"_s)
        + inlineCell("ABCDEFGHIJKLMNOPQRST9", u"ignored"_s) + "</row>"
        + R"(<row><c t="s"><v>2</v></c><c t="inlineStr"><is><t>fill_blank</t></is></c>)"
        + inlineCell({}, u"عاصمة مصر"_s) + R"(<c><v>1.50</v></c><c t="s"><v>99</v></c></row>)" + R"(<row r="1048577">)"
        + inlineCell("A1048577", u"علوم"_s) + "</row>";
    const QByteArray bytes = workbook(
        R"(<sheet name="الأسئلة" sheetId="1" r:id="rId1"/>)",
        R"(<Relationship Id="rId1" Target="worksheets/sheet1.xml"/><Relationship Id="rId9" Target="sharedStrings.xml"/>)",
        {{u"xl/worksheets/sheet1.xml"_s, sheetPart(rows)}, {u"xl/sharedStrings.xml"_s, shared}});

    // Raw reading checks cell placement before Service applies the question rules.
    const QList<XlsxWorkbookSheet> sheets = XlsxReader::readWorkbook(bytes);
    QCOMPARE(sheets.size(), 1);
    const QList<XlsxWorkbookRow> &read = sheets.first().rows;
    QCOMPARE(read.size(), 3);
    QCOMPARE(read.at(0).cells.value(1), u"نوع السؤال"_s);
    QCOMPARE(read.at(0).cells.value(2), u"نص السؤال"_s);
    QCOMPARE(read.at(1).cells.value(3), u"TRUE"_s);
    // Only A9 to E9 are kept. The 20-letter reference is dropped rather than mapped to some
    // column.
    QCOMPARE(read.at(1).cells.size(), 5);
    QCOMPARE(read.at(2).number, 10);
    QCOMPARE(read.at(2).cells.value(3), u"1.50"_s);
    // The out-of-range shared string index leaves no cell at all, not an empty one.
    QVERIFY(!read.at(2).cells.contains(4));

    const AdminSourceExcelParseResult result = Service::parseBytes(bytes);
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(u'\n')));
    QCOMPARE(result.rows.size(), 2);
    QCOMPARE(result.rows.at(0).toObject().value(u"correct").toString(), u"صح"_s);
    // The status column says draft, but the parsed row is still published.
    QCOMPARE(result.rows.at(0).toObject().value(u"review_status").toString(), u"published"_s);
    // The second question keeps the number inferred for its reference-less row.
    QCOMPARE(result.rows.at(1).toObject().value(u"row_number").toInt(), 10);
    QCOMPARE(result.rows.at(1).toObject().value(u"correct").toString(), u"1.50"_s);
}

void SourceQuestionWorkbookReaderTest::findsSheetsThroughRelationshipsOrTheirIds()
{
    const QByteArray questions = sheetPart(row(1, standardHeaders) + row(2, question(u"أكمل الفراغ"_s, u"طوكيو"_s)));
    // An external relationship is never followed, even to a name that exists; a sheet whose id is not mapped is
    // found by its sheetId; one with neither is passed over, and so is one whose part is missing.
    const QByteArray bytes = workbook(
        R"(<sheet name="خارجي" sheetId="9" r:id="rIdExternal"/><sheet name="بالرقم" sheetId="2" r:id="rIdMissing"/>)"
        R"(<sheet name="  " sheetId="1" r:id="rId1"/><sheet name="بلا رقم"/><sheet name="مفقود" r:id="rIdGone"/>)"
        R"(<x:sheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" name="مسار" r:id="rIdPath"/>)",
        R"(<Relationship Id="rIdExternal" TargetMode="External" Target="worksheets/sheet2.xml"/>)"
        R"(<Relationship Id="rId1" Target="worksheets/sheet2.xml"/><Relationship Id="rIdGone" Target="worksheets/none.xml"/>)"
        R"(<Relationship Id="rIdPath" Target="/xl/worksheets/../worksheets/./sheet2.xml"/><Relationship Target="x.xml"/>)",
        {{u"xl/worksheets/sheet2.xml"_s, questions}, {u"xl/worksheets/sheet9.xml"_s, sheetPart(row(1, {u"x"_s}))}});

    const QList<XlsxWorkbookSheet> sheets = XlsxReader::readWorkbook(bytes);
    QStringList names;
    for (const XlsxWorkbookSheet &sheet : sheets)
        names.append(sheet.name);
    // The sheet named with two spaces points to a real part through rId1, yet it is absent from
    // the list.
    QCOMPARE(names, (QStringList{u"خارجي"_s, u"بالرقم"_s, u"مسار"_s}));
    // The external sheet is the first one read. Its single x cell proves that it came from
    // sheet9.xml.
    QCOMPARE(sheets.at(0).rows.first().cells.value(0), u"x"_s); // sheet9.xml by its sheetId

    const AdminSourceExcelParseResult result = Service::parseBytes(bytes);
    // خارجي has no question header, so only the two sheets reading sheet2.xml count.
    QCOMPARE(result.rows.size(), 2); // two question sheets, one part
}

void SourceQuestionWorkbookReaderTest::looksForTheHeaderInTheFirstTwelveRowsOnly()
{
    QByteArray title;
    // Rows 1 to 11 are empty title rows, which push the header down to row 12 in the first case.
    for (int number = 1; number <= 11; ++number)
        title += "<row r=\"" + QByteArray::number(number) + "\"/>";
    // Row 20 comes before a second row numbered 12. Only rows numbered after the header row become
    // questions, whatever their order in the XML.
    const QByteArray dataRow = row(20, question(u"أكمل الفراغ"_s, u"طوكيو"_s))
        + row(12, question(u"أكمل الفراغ"_s, u"قديم"_s));
    const AdminSourceExcelParseResult twelfth = Service::parseBytes(
        singleSheet(title + row(12, standardHeaders) + dataRow));
    QCOMPARE(twelfth.rows.size(), 1); // the row numbered 12 is not below the header
    QCOMPARE(twelfth.rows.first().toObject().value(u"correct").toString(), u"طوكيو"_s);

    // The same title plus an empty row 12 puts the header on row 13, just past the search window,
    // so no question sheet is found.
    const AdminSourceExcelParseResult thirteenth = Service::parseBytes(
        singleSheet(title + "<row r=\"12\"/>" + row(13, standardHeaders) + dataRow));
    QCOMPARE(thirteenth.errors.size(), 1);
    QVERIFY(thirteenth.errors.first().startsWith(u"لم يتم العثور على ورقة أسئلة متوافقة."_s));
}

void SourceQuestionWorkbookReaderTest::namesTheSheetInErrorsWhenThereAreSeveral()
{
    const QByteArray bad = sheetPart(row(1, standardHeaders) + row(7, question(u"مقالي"_s, u"أ"_s)));
    const QByteArray good = sheetPart(row(1, standardHeaders) + row(2, question(u"أكمل الفراغ"_s, u"طوكيو"_s)));
    // Sheet rId1 (أخرى) holds the good part and rId2 (الأسئلة) holds the bad one.
    const QByteArray two = workbook(
        R"(<sheet name="أخرى" sheetId="1" r:id="rId1"/><sheet name="الأسئلة" sheetId="2" r:id="rId2"/>)",
        R"(<Relationship Id="rId1" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Target="worksheets/sheet2.xml"/>)",
        {{u"xl/worksheets/sheet1.xml"_s, good}, {u"xl/worksheets/sheet2.xml"_s, bad}});
    const AdminSourceExcelParseResult result = Service::parseBytes(two);
    // With more than one sheet, each error is prefixed with its sheet's name. A bad row in one
    // sheet does not discard the good sheet's row.
    QCOMPARE(result.errors, QStringList{u"ورقة \"الأسئلة\" - الصف 7: نوع السؤال غير معروف: مقالي"_s});
    QCOMPARE(result.rows.size(), 1);

    // With a single sheet, the error carries only the row prefix, even though the sheet has the
    // same name.
    const AdminSourceExcelParseResult one = Service::parseBytes(
        singleSheet(row(1, standardHeaders) + row(7, question(u"مقالي"_s, u"أ"_s)), u"الأسئلة"_s));
    QCOMPARE(one.errors, QStringList{u"الصف 7: نوع السؤال غير معروف: مقالي"_s});
}

void SourceQuestionWorkbookReaderTest::reportsSheetsWithoutQuestions_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("errors");

    const QString noSheet =
        u"لم يتم العثور على ورقة أسئلة متوافقة. يجب أن تتضمن الورقة أعمدة المجال ونوع السؤال ونص السؤال والإجابة الصحيحة."_s;
    // Without a type column, the sheet is not taken as a question sheet, and the general "no
    // compatible sheet" message appears.
    QTest::newRow("header/no type column")
        << singleSheet(row(1, {u"نص السؤال"_s, u"المجال"_s, u"الإجابة الصحيحة"_s}) + row(2, {u"س"_s, u"م"_s, u"ج"_s}))
        << QStringList{noSheet};
    // Rows of blank cells are skipped silently. A header with only such rows yields the "no
    // questions" error instead of row errors.
    QTest::newRow("rows/only blank ones") << singleSheet(row(1, standardHeaders) + row(2, {u"  "_s, QString(), u" "_s}))
                                          << QStringList{u"لا توجد أسئلة داخل أوراق الأسئلة المتوافقة"_s};
}

void SourceQuestionWorkbookReaderTest::reportsSheetsWithoutQuestions()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, errors);
    const AdminSourceExcelParseResult result = Service::parseBytes(bytes);
    QVERIFY(result.rows.isEmpty());
    QCOMPARE(result.errors, errors);
}

void SourceQuestionWorkbookReaderTest::refusesHostileAndBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // This message is a prefix. The reader appends details, so the test compares with startsWith.
    const QString damaged = u"تعذر قراءة بنية ملف Excel XLSX: "_s;
    // The bytes start like a zip signature, but the archive cannot be read.
    QTest::newRow("zip/not a zip") << QByteArray("PK but not really an archive") << damaged;
    QTest::newRow("zip/no workbook part")
        << zipOf({{u"xl/_rels/workbook.xml.rels"_s, "<Relationships/>"}}) << u"بنية XLSX الأساسية غير موجودة"_s;
    // A document type declaration with an entity is refused before any entity can be expanded.
    QTest::newRow("xml/document type declaration")
        << zipOf({{u"xl/workbook.xml"_s,
                   R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaa">]><workbook><sheets/></workbook>)"},
                  {u"xl/_rels/workbook.xml.rels"_s, "<Relationships/>"}})
        << u"ملف Excel يحتوي على تعريفات XML غير مسموح بها"_s;
    // The <c> element is never closed, so the worksheet XML is malformed.
    QTest::newRow("xml/broken sheet") << singleSheet("<row r=\"1\"><c></row>") << damaged;
    // The inline string is 65 MiB of a single repeated letter. It compresses small but goes past
    // the unpacked-size limit once read.
    QTest::newRow("size/zip bomb") << singleSheet("<row r=\"1\"><c t=\"inlineStr\"><is><t>"
                                                  + QByteArray(65 * 1024 * 1024, 'a') + "</t></is></c></row>")
                                   << u"ملف Excel يحتوي على بيانات أكبر من الحد المسموح بعد فك ضغطه"_s;
    // A workbook whose sheets element is empty is refused outright rather than reported as having
    // no question sheet.
    QTest::newRow("sheets/none listed") << workbook(QByteArray(), QByteArray(), {})
                                        << u"ملف Excel لا يحتوي على أوراق عمل"_s;
}

void SourceQuestionWorkbookReaderTest::refusesHostileAndBrokenFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // failureOf returns its sentinel when nothing is thrown, so a file that is accepted fails here
    // with that text printed.
    const QString failure = failureOf(bytes);
    QVERIFY2(failure.startsWith(message), qPrintable(failure));
}

void SourceQuestionWorkbookReaderTest::parsesAFileAfterCheckingItExists()
{
    // The temporary directory and everything in it are removed when the test ends.
    const QTemporaryDir folder;
    Service service;
    try {
        // parse works through a task, and awaitTask waits for it. A missing path has to throw
        // AppError rather than return an empty result.
        awaitTask(service.parse(folder.filePath(u"none.xlsx"_s)));
        QFAIL("a missing file was parsed");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), u"ملف Excel غير موجود"_s);
    }
    QFile file(folder.filePath(u"questions.xlsx"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(oneQuestion(question(u"أكمل الفراغ"_s, u"طوكيو"_s)));
    // Closing the file flushes the bytes before parse opens it by name.
    file.close();
    const AdminSourceExcelParseResult result = awaitTask(service.parse(file.fileName()));
    QCOMPARE(result.rows.size(), 1);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication. The .moc include follows because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(SourceQuestionWorkbookReaderTest)
#include "source_question_workbook_reader_test.moc"

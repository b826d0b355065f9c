/*
 * Drives the xlsx reader with Qt Test by building small workbooks in memory with the zip_parts
 * helpers, passing them to XlsxReader, and checking the resulting XlsxSheet cell by cell.
 * Data-driven slots pair each cell fragment or broken archive with the text or XlsxError::Kind it
 * must yield. For refused input the reader is expected to throw rather than return. Positions
 * follow the convention the checks use: rows are 1-based as in the sheet, and columns are 0-based.
 * Limits go through XlsxReadLimits, which stay at their defaults unless a test shrinks them.
 */
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_reader.h"
#include "zip_parts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shared strings: a plain one, a rich one in runs with a phonetic run left out, and one with spaces kept.
const QByteArray sharedStrings = R"(<si><t>الوحدة</t></si>
<si><r><rPr><b/></rPr><t>نص </t></r><r><t>منسق</t></r><rPh sb="0" eb="1"><t>ignored</t></rPh></si>
<si><t xml:space="preserve">  مسافات  </t></si>)";

// Wraps readFirstSheet so tests can leave the limits at their defaults. An empty optional means
// the workbook had no sheet, while bad input throws XlsxError instead, as the refusal tests
// expect.
std::optional<XlsxSheet> read(const QByteArray &bytes, const XlsxReadLimits &limits = {})
{
    return XlsxReader::readFirstSheet(bytes, limits);
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies the rows that the slot of
// the same name without the suffix runs once per row.
class XlsxReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEachKindOfCellAsText_data();
    void readsEachKindOfCellAsText();
    void placesRowsAndCellsByTheirReferences();
    void countsEmptyRowsButNotEmptyCells();
    void namesFormulasWithoutAStoredValue();
    void aWorkbookWithoutSheetsHasNoFirstSheet();
    void readsTheFirstSheetFromAFileAfterCheckingItsSize();

    void refusesHostileOrBrokenWorkbooks_data();
    void refusesHostileOrBrokenWorkbooks();
    void refusesAPartThatUnpacksPastItsLimit();
};

void XlsxReaderTest::readsEachKindOfCellAsText_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QString>("text");

    // Index 0 picks the first si entry of sharedStrings, and indexes 1 and 2 below pick the rich
    // entry and the space-keeping entry.
    QTest::newRow("shared/plain") << QByteArray(R"(<c r="A1" t="s"><v>0</v></c>)") << u"الوحدة"_s;
    // The two runs are joined into one text, and the text of the rPh run does not appear.
    QTest::newRow("shared/rich runs, phonetic left out") << QByteArray(R"(<c r="A1" t="s"><v>1</v></c>)")
                                                         << u"نص منسق"_s;
    QTest::newRow("shared/spaces kept") << QByteArray(R"(<c r="A1" t="s"><v>2</v></c>)") << u"  مسافات  "_s;
    QTest::newRow("inline/plain") << QByteArray(R"(<c r="A1" t="inlineStr"><is><t>صح</t></is></c>)") << u"صح"_s;
    QTest::newRow("inline/runs") << QByteArray(R"(<c r="A1" t="inlineStr"><is><r><t>أ</t></r><r><t>ب</t></r></is></c>)")
                                 << u"أب"_s;
    QTest::newRow("number/integer") << QByteArray(R"(<c r="A1"><v>7</v></c>)") << u"7"_s;
    // Numbers are reformatted rather than copied, so 7.0 becomes 7 and 1E1 below becomes 10.
    QTest::newRow("number/integer written with a fraction") << QByteArray(R"(<c r="A1" t="n"><v>7.0</v></c>)")
                                                            << u"7"_s;
    QTest::newRow("number/exponent") << QByteArray(R"(<c r="A1"><v>1E1</v></c>)") << u"10"_s;
    QTest::newRow("number/fraction") << QByteArray(R"(<c r="A1"><v>2.5</v></c>)") << u"2.5"_s;
    // The expected 0.3 shows the reader drops the trailing binary error of the stored double
    // instead of printing every digit.
    QTest::newRow("number/binary noise") << QByteArray(R"(<c r="A1"><v>0.30000000000000004</v></c>)") << u"0.3"_s;
    QTest::newRow("number/negative") << QByteArray(R"(<c r="A1"><v>-3</v></c>)") << u"-3"_s;
    // The f element is not computed: 1+1 would give 2, but the cached v of 5 is what comes back.
    QTest::newRow("formula/cached number, never evaluated")
        << QByteArray(R"(<c r="A1"><f>1+1</f><v>5</v></c>)") << u"5"_s;
    QTest::newRow("formula/cached text") << QByteArray(R"(<c r="A1" t="str"><f>A2&amp;"x"</f><v>نتيجة</v></c>)")
                                         << u"نتيجة"_s;
    // A boolean's stored 1 or 0 is turned into the words TRUE and FALSE.
    QTest::newRow("boolean/true") << QByteArray(R"(<c r="A1" t="b"><v>1</v></c>)") << u"TRUE"_s;
    QTest::newRow("boolean/false") << QByteArray(R"(<c r="A1" t="b"><v>0</v></c>)") << u"FALSE"_s;
    QTest::newRow("error value") << QByteArray(R"(<c r="A1" t="e"><v>#N/A</v></c>)") << u"#N/A"_s;
    // &#1589; is a numeric character reference and must decode to the same letter as in the
    // expected text.
    QTest::newRow("escaped characters") << QByteArray(R"(<c r="A1" t="inlineStr"><is><t>&lt;b&gt; &amp; &#1589;</t></is></c>)")
                                        << u"<b> & ص"_s;
    // CDATA content is taken literally, so the &amp; inside it stays as five characters.
    QTest::newRow("markup/character data section")
        << QByteArray(R"(<c r="A1" t="inlineStr"><is><t><![CDATA[<b>&amp;]]></t></is></c>)") << u"<b>&amp;"_s;
    // The v inside the comment must be skipped, and only the later v of 3 counts.
    QTest::newRow("markup/comment and instruction inside")
        << QByteArray(R"(<c r="A1"><!-- note <v>9</v> --><?pi x?><v>3</v></c>)") << u"3"_s;
    QTest::newRow("markup/single quotes") << QByteArray(R"(<c r='A1' t='inlineStr'><is><t>س</t></is></c>)") << u"س"_s;
    // Elements are matched by their local names, so the x: prefix does not hide c, is and t.
    QTest::newRow("markup/prefixed names")
        << QByteArray(R"(<x:c xmlns:x="urn:x" r="A1" t="inlineStr"><x:is><x:t>ص</x:t></x:is></x:c>)") << u"ص"_s;
    QTest::newRow("no value/empty") << QByteArray(R"(<c r="A1" s="3"/>)") << QString();
    // A formula without a cached value reads as empty text here; namesFormulasWithoutAStoredValue
    // checks that it is still reported.
    QTest::newRow("formula without a cached value") << QByteArray(R"(<c r="A1"><f>SUM(B1:B3)</f></c>)") << QString();
}

void XlsxReaderTest::readsEachKindOfCellAsText()
{
    QFETCH(QByteArray, cell);
    QFETCH(QString, text);

    // Each fragment goes in row 1 of a one-sheet workbook whose shared strings are the three
    // above, and cellText(1, 0) is row 1, column A.
    const std::optional<XlsxSheet> sheet = read(workbookOf("<row r=\"1\">" + cell + "</row>", sharedStrings));
    QVERIFY(sheet);
    QCOMPARE(sheet->cellText(1, 0), text);
    // The sheet name comes from the workbook part that workbookOf writes, so this also checks that
    // the name is read.
    QCOMPARE(sheet->name(), u"ورقة"_s);
}

void XlsxReaderTest::placesRowsAndCellsByTheirReferences()
{
    // Rows 3 and 7 with gaps between them; in row 7 the second cell has no reference and follows the first.
    const std::optional<XlsxSheet> sheet = read(workbookOf(
        R"(<row r="3"><c r="B3" t="inlineStr"><is><t>ب٣</t></is></c><c r="AA3"><v>27</v></c></row>
           <row r="7"><c r="H7"><v>8</v></c><c><v>9</v></c></row>
           <row><c r="A8"><v>1</v></c></row>)"));
    QVERIFY(sheet);
    // rowCount is the highest row reached, 8, while rows() holds only the three rows that carry
    // cells.
    QCOMPARE(sheet->rowCount(), 8);
    QCOMPARE(sheet->cellText(3, 1), u"ب٣"_s);
    // AA is the 27th column, so its 0-based index is 26; B3 gives index 1.
    QCOMPARE(sheet->cellText(3, 26), u"27"_s);
    QCOMPARE(sheet->cellText(7, 7), u"8"_s);
    // The unreferenced cell after H7 (index 7) takes index 8, and the unnumbered row after row 7
    // becomes row 8.
    QCOMPARE(sheet->cellText(7, 8), u"9"_s);
    QCOMPARE(sheet->cellText(8, 0), u"1"_s);
    // Rows 4 to 6 are absent and read as empty text rather than failing.
    QCOMPARE(sheet->cellText(5, 0), QString());
    QCOMPARE(sheet->rows().size(), 3);
}

void XlsxReaderTest::namesFormulasWithoutAStoredValue()
{
    // Read as empty, but named: a reader must not drop what was typed there without a word. A formula with its value,
    // an empty cell and a string whose value is empty are none of them.
    const QByteArray rows = R"(<row r="2"><c r="A2"><f>1+1</f><v>2</v></c><c r="C2"><f>SUM(B1:B3)</f></c>
        <c r="D2" s="1"/><c r="E2" t="str"><f>A1</f></c></row><row r="3"><c r="B3"><f>A1</f></c></row>)";
    const std::optional<XlsxSheet> sheet = read(workbookOf(rows));
    QVERIFY(sheet);
    QCOMPARE(sheet->rows().size(), 2);
    // C2 (index 2) has a formula and no v, and so does E2 (index 4) despite t="str". A2 has its
    // value and D2 has no formula, so neither is listed.
    QCOMPARE(sheet->rows().at(0).unvaluedFormulas, (QList<int>{2, 4}));
    // Only A2 holds text; unvalued formulas do not become cells.
    QCOMPARE(sheet->rows().at(0).cells.size(), 1);
    QCOMPARE(sheet->rows().at(1).unvaluedFormulas, QList<int>{1});
    // Row 3 is kept although it has no cells, because it names one unvalued formula.
    QCOMPARE(sheet->rows().at(1).cells.size(), 0);

    // readWorkbook must report the same per-row formula indexes and cell columns as readFirstSheet
    // for the same bytes.
    const QList<XlsxWorkbookSheet> sheets = XlsxReader::readWorkbook(workbookOf(rows));
    QCOMPARE(sheets.size(), 1);
    QCOMPARE(sheets.first().rows.size(), 2);
    QCOMPARE(sheets.first().rows.at(0).unvaluedFormulas, (QList<int>{2, 4}));
    QCOMPARE(sheets.first().rows.at(0).cells.keys(), QList<int>{0});
    QCOMPARE(sheets.first().rows.at(1).unvaluedFormulas, QList<int>{1});

    // A formula whose stored value is empty text reads as empty as well, and is named apart: nothing to recalculate.
    const std::optional<XlsxSheet> emptyText = read(workbookOf(
        R"(<row r="2"><c r="A2" t="str"><f>IF(1,"")</f><v></v></c><c r="B2" t="str"><v></v></c><c r="C2"><f>B2</f></c></row>)"));
    QVERIFY(emptyText);
    QCOMPARE(emptyText->rows().size(), 1);
    // A2 has a formula with an empty v and is listed as empty. B2 has an empty value but no
    // formula and is listed nowhere. C2 has no v and is listed as unvalued.
    QCOMPARE(emptyText->rows().at(0).emptyFormulas, QList<int>{0});
    QCOMPARE(emptyText->rows().at(0).unvaluedFormulas, QList<int>{2});
    // Alone they make no row: a template's formulas copied far down a sheet hold nothing.
    const std::optional<XlsxSheet> onlyEmpty
        = read(workbookOf(R"(<row r="2"><c r="A2" t="str"><f>IF(1,"")</f><v></v></c></row>)"));
    QVERIFY(onlyEmpty);
    QCOMPARE(onlyEmpty->rows().size(), 0);
}

void XlsxReaderTest::countsEmptyRowsButNotEmptyCells()
{
    // Styled but empty rows count as rows; far below the limit's reach they are simply ignored.
    const std::optional<XlsxSheet> sheet = read(workbookOf(
        R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2" s="1"/></row><row r="501" s="2"/>
           <row r="1048576"><c r="A1048576" s="1"/></row>)"));
    QVERIFY(sheet);
    // Row 501 has no cells but still raises the count. The empty styled row 1048576 does not, so
    // the count stops at 501, and only row 1 has cells.
    QCOMPARE(sheet->rowCount(), 501);
    QCOMPARE(sheet->rows().size(), 1);
}

void XlsxReaderTest::aWorkbookWithoutSheetsHasNoFirstSheet()
{
    const QByteArray workbook = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>)";
    // A workbook with no sheet element gives an empty optional, not an XlsxError.
    QVERIFY(!read(zipOf({{u"xl/workbook.xml"_s, workbook}})));
}

void XlsxReaderTest::readsTheFirstSheetFromAFileAfterCheckingItsSize()
{
    // QTemporaryDir removes the folder and the file in it when it goes out of scope.
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"book.xlsx"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(workbookOf(R"(<row r="1"><c r="A1"><v>4</v></c></row>)"));
    file.close();

    // With default limits the file is read. The same archive is larger than a maxFileBytes of 100,
    // so the size check then rejects it with tooLarge.
    QCOMPARE(XlsxReader::readFirstSheetOfFile(path)->cellText(1, 0), u"4"_s);
    XlsxReadLimits tiny;
    tiny.maxFileBytes = 100;
    try {
        XlsxReader::readFirstSheetOfFile(path, tiny);
        QFAIL("the file was read");
    } catch (const XlsxError &error) {
        QCOMPARE(error.kind(), XlsxError::Kind::tooLarge);
    }
    // A path that does not exist also throws XlsxError rather than returning an empty optional.
    QVERIFY_THROWS_EXCEPTION(XlsxError, XlsxReader::readFirstSheetOfFile(folder.filePath(u"missing.xlsx"_s)));
}

void XlsxReaderTest::refusesHostileOrBrokenWorkbooks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<XlsxError::Kind>("kind");

    using Kind = XlsxError::Kind;
    // Any input that is not a zip archive, including zero bytes, is unreadable.
    QTest::newRow("not a zip/text") << QByteArray("Unit,Question\n1,x\n") << Kind::unreadable;
    QTest::newRow("not a zip/empty") << QByteArray() << Kind::unreadable;
    QTest::newRow("zip/without a workbook") << zipOf({{u"word/document.xml"_s, "<w/>"}}) << Kind::unreadable;
    // The relationship points at a part the archive does not contain.
    QTest::newRow("zip/sheet part missing")
        << zipOf({{u"xl/workbook.xml"_s,
                   R"(<workbook xmlns:r="urn:r"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)"},
                  {u"xl/_rels/workbook.xml.rels"_s,
                   R"(<Relationships><Relationship Id="rId1" Target="worksheets/none.xml"/></Relationships>)"}})
        << Kind::unreadable;
    // Each xml case breaks well-formedness in one way, and each must give unreadable rather than a
    // partial sheet.
    QTest::newRow("xml/broken") << workbookOf(R"(<row r="1"><c r="A1"><v>1</c></row>)") << Kind::unreadable;
    QTest::newRow("xml/mismatched end tag") << workbookOf(R"(<row r="1"><c r="A1"><v>1</v></x></row>)")
                                            << Kind::unreadable;
    QTest::newRow("xml/unterminated tag") << workbookOf(R"(<row r="1"><c r="A1)") << Kind::unreadable;
    QTest::newRow("xml/unquoted attribute") << workbookOf(R"(<row r=1><c><v>1</v></c></row>)") << Kind::unreadable;
    // &#0; here and the lone surrogate &#xD800; below are not legal XML characters.
    QTest::newRow("xml/null character reference")
        << workbookOf(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#0;</t></is></c></row>)") << Kind::unreadable;
    QTest::newRow("xml/surrogate character reference")
        << workbookOf(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#xD800;</t></is></c></row>)") << Kind::unreadable;
    // One hundred nested x elements inside the row go past the reader's nesting depth limit.
    QTest::newRow("xml/nested past the depth limit")
        << workbookOf(QByteArray("<row r=\"1\">") + QByteArray("<x>").repeated(100) + QByteArray("</x>").repeated(100)
                      + "</row>")
        << Kind::unreadable;
    // A DOCTYPE with an entity declaration is refused as forbiddenMarkup even though the entity is
    // never used.
    QTest::newRow("markup/declaration inside the sheet")
        << zipOf({{u"xl/workbook.xml"_s,
                   R"(<workbook xmlns:r="urn:r"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)"},
                  {u"xl/_rels/workbook.xml.rels"_s,
                   R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
                  {u"xl/worksheets/sheet1.xml"_s,
                   R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "x">]><worksheet><sheetData/></worksheet>)"}})
        << Kind::forbiddenMarkup;
    // With no DOCTYPE, an unknown entity reference is just broken XML, so the kind is unreadable
    // rather than forbiddenMarkup.
    QTest::newRow("xml/undeclared entity")
        << workbookOf(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&lol;</t></is></c></row>)") << Kind::unreadable;
    // XFD is the last of the 16,384 columns a sheet has.
    QTest::newRow("reference/column past XFD") << workbookOf(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")
                                               << Kind::unreadable;
    // 99,999,999 is past the 1,048,576 rows a sheet holds.
    QTest::newRow("reference/row past the sheet") << workbookOf(R"(<row r="99999999"><c><v>1</v></c></row>)")
                                                  << Kind::unreadable;
    // The digits come before the letters, so this is not a cell reference.
    QTest::newRow("reference/not a reference") << workbookOf(R"(<row r="1"><c r="1A"><v>1</v></c></row>)")
                                               << Kind::unreadable;
    // Index 9 points past the single si entry.
    QTest::newRow("shared string/index out of range")
        << workbookOf(R"(<row r="1"><c r="A1" t="s"><v>9</v></c></row>)", "<si><t>x</t></si>") << Kind::unreadable;
    // A value in row 10001 goes past the default row limit, unlike the empty styled row 1048576 in
    // countsEmptyRowsButNotEmptyCells.
    QTest::newRow("rows/a value past the row limit")
        << workbookOf(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="10001"><c r="A10001"><v>1</v></c></row>)")
        << Kind::tooManyRows;

    // Each level multiplies by ten, so &lol3; would expand to one hundred copies of lol. The
    // shared strings part is checked for declarations just as the sheet is.
    QByteArray laughs = R"(<?xml version="1.0"?>
<!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">]>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>&lol3;</t></si></sst>)";
    QByteArray withLaughs = workbookOf(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)");
    QTest::newRow("markup/entity expansion in shared strings")
        << zipOf({{u"xl/workbook.xml"_s,
                   R"(<workbook xmlns:r="urn:r"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)"},
                  {u"xl/_rels/workbook.xml.rels"_s,
                   R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
                  {u"xl/worksheets/sheet1.xml"_s, R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>)"},
                  {u"xl/sharedStrings.xml"_s, laughs}})
        << Kind::forbiddenMarkup;
    // The workbook part itself is checked too, and an external entity declared with SYSTEM there
    // gives forbiddenMarkup.
    QTest::newRow("markup/external entity in the workbook")
        << zipOf({{u"xl/workbook.xml"_s,
                   R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY x SYSTEM "file:///etc/passwd">]><workbook>&x;</workbook>)"}})
        << Kind::forbiddenMarkup;

    // 1001 parts go past the default limit on archive entries and give tooMuchContent, even though
    // each part is tiny.
    QList<std::pair<QString, QByteArray>> crowd;
    for (int i = 0; i < 1001; ++i)
        crowd.append({u"part%1.xml"_s.arg(i), "<x/>"});
    QTest::newRow("zip/too many entries") << zipOf(crowd) << Kind::tooMuchContent;
}

void XlsxReaderTest::refusesHostileOrBrokenWorkbooks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(XlsxError::Kind, kind);

    // read must throw; if it returns, even with an empty optional, the row fails.
    try {
        read(bytes);
        QFAIL("the workbook was read");
    } catch (const XlsxError &error) {
        QCOMPARE(error.kind(), kind);
        // Every refusal must also carry a message that can be shown.
        QVERIFY(!error.message().isEmpty());
    }
}

void XlsxReaderTest::refusesAPartThatUnpacksPastItsLimit()
{
    // A zip bomb: 65 MB of one repeated byte shrinks to a few kilobytes.
    const QByteArray bomb = workbookOf("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                                       + QByteArray(65 * 1024 * 1024, 'a') + "</t></is></c></row>");
    // 65 × 1024 × 1024 = 68,157,440 bytes compress to under 1 MB. This check shows the archive
    // itself is small, so the refusal must come from the unpacked size.
    QVERIFY(bomb.size() < 1024 * 1024);
    try {
        read(bomb);
        QFAIL("the bomb was read");
    } catch (const XlsxError &error) {
        QCOMPARE(error.kind(), XlsxError::Kind::tooMuchContent);
    }

    // Parts each within their own limit, but together past the total.
    XlsxReadLimits limits;
    // The strings part is over 3000 bytes and the sheet part over 2000, so each fits under 4096
    // while together they pass 5000.
    limits.maxPartBytes = 4096;
    limits.maxTotalBytes = 5000;
    const QByteArray strings = "<si><t>" + QByteArray(3000, 'b') + "</t></si>";
    const QByteArray sheet = "<row r=\"1\"><c r=\"A1\"><v>" + QByteArray(2000, '1') + "</v></c></row>";
    try {
        read(workbookOf(sheet, strings), limits);
        QFAIL("the parts were read");
    } catch (const XlsxError &error) {
        QCOMPARE(error.kind(), XlsxError::Kind::tooMuchContent);
    }
}

QTEST_GUILESS_MAIN(XlsxReaderTest)
#include "xlsx_reader_test.moc"

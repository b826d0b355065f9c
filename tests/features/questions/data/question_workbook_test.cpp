/*
 * Checks the question spreadsheets that QuestionWorkbook builds by opening the produced bytes in
 * two ways. XlsxReader gives the sheet name and cell texts, while partOf pulls raw parts such as
 * the sheet XML and the style sheet, for checks on layout, column widths, data-validation lists
 * and right-to-left direction. CellStyles joins the style sheet with the sheet's cell references,
 * so a test can ask for one cell's font weight and alignment. The export tests build from the same
 * five sample questions, whose odd cases each show up in the expected rows. The last test feeds
 * exported rows to QuestionWorkbookRowReader to show that an export can be imported again.
 */
#include "features/questions/data/question_workbook.h"
#include "features/questions/domain/question_workbook_row_reader.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/zip_parts.h"

#include <QHash>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Builds a Question with only the fields the workbook writes; options default to none, as for the
// true/false and fill-in questions.
Question question(const QString &unit, QuestionType type, const QString &text, std::optional<QString> correct,
                  QList<QuestionOption> options = {})
{
    Question q;
    q.unit = unit;
    q.type = type;
    q.text = text;
    q.correct = std::move(correct);
    q.options = std::move(options);
    return q;
}

// Five questions, one per case the expected rows check. The first marks its second option correct,
// so its answer column shows a letter. The second has unit 'x', which comes out as 1, a text
// starting with '=' and an answer that no marked option carries, so the answer text itself is
// written. The last has no answer and leaves its cell empty.
QList<Question> sampleQuestions()
{
    return {
        question(u"7"_s, QuestionType::multipleChoice, u"ما عاصمة مصر؟"_s, u"القاهرة"_s,
                 {{u"1"_s, u"الجيزة"_s, false}, {u"2"_s, u"القاهرة"_s, true}, {u"3"_s, u"أسوان"_s, false}}),
        question(u"x"_s, QuestionType::multipleChoice, u"=1+1 ليست معادلة"_s, u"اثنان"_s,
                 {{u"1"_s, u"واحد"_s, false}, {u"2"_s, u"اثنان"_s, false}}),
        question(u"3"_s, QuestionType::trueFalse, u"الماء سائل"_s, u"True"_s),
        question(u"10"_s, QuestionType::fillBlank, u"تغلي المياه عند ____ درجة"_s, u"100"_s),
        question(u"2"_s, QuestionType::fillBlank, u"سؤال بلا إجابة"_s, std::nullopt),
    };
}

// Reads the eight columns A to H of one sheet row, the full width of the layout; rows are numbered
// from 1, and row 1 is the header.
QStringList rowTexts(const XlsxSheet &sheet, int row)
{
    QStringList texts;
    for (int column = 0; column < 8; ++column)
        texts.append(sheet.cellText(row, column));
    return texts;
}

// "bold/center/center" for a cell: its font weight and alignments, as the style sheet gives them.
class CellStyles
{
public:
    // Reads the style sheet first. Each font under fonts is recorded as bold when it holds a b
    // element; then each xf under cellXfs becomes 'bold' or 'plain' by its fontId, with
    // '/horizontal/vertical' appended when it has an alignment child. The sheet part is scanned
    // next, so every c element maps its reference to its style index; a cell with no s attribute
    // maps to index 0.
    explicit CellStyles(const QByteArray &workbook)
    {
        QXmlStreamReader styles(partOf(workbook, u"xl/styles.xml"_s));
        QList<bool> boldFonts;
        bool inFonts = false;
        bool inCellXfs = false;
        while (!styles.atEnd()) {
            styles.readNext();
            const QStringView name = styles.name();
            if (styles.isStartElement() && name == u"fonts")
                inFonts = true;
            else if (styles.isEndElement() && name == u"fonts")
                inFonts = false;
            else if (inFonts && styles.isStartElement() && name == u"font")
                boldFonts.append(false);
            else if (inFonts && styles.isStartElement() && name == u"b")
                boldFonts.last() = true;
            else if (styles.isStartElement() && name == u"cellXfs")
                inCellXfs = true;
            else if (styles.isEndElement() && name == u"cellXfs")
                inCellXfs = false;
            else if (inCellXfs && styles.isStartElement() && name == u"xf")
                m_xfs.append(boldFonts.value(styles.attributes().value(u"fontId"_s).toInt()) ? u"bold"_s
                                                                                             : u"plain"_s);
            else if (inCellXfs && styles.isStartElement() && name == u"alignment")
                m_xfs.last() += u'/' + styles.attributes().value(u"horizontal"_s).toString() + u'/'
                    + styles.attributes().value(u"vertical"_s).toString();
        }
        QXmlStreamReader sheet(partOf(workbook, u"xl/worksheets/sheet1.xml"_s));
        while (!sheet.atEnd()) {
            sheet.readNext();
            if (sheet.isStartElement() && sheet.name() == u"c")
                m_cells.insert(sheet.attributes().value(u"r"_s).toString(), sheet.attributes().value(u"s"_s).toInt());
        }
    }

    // Gives 'none' only for a reference with no c element, which is how tests see where the styled
    // rows stop; a style index past the list yields an empty string.
    QString of(const QString &cell) const { return m_cells.contains(cell) ? m_xfs.value(m_cells.value(cell)) : u"none"_s; }
    // Counts the c elements in the sheet, so an export holding only its header row gives 8.
    qsizetype cellCount() const { return m_cells.size(); }

private:
    // Style descriptions in cellXfs order, indexed by a cell's s attribute.
    QStringList m_xfs;
    // Cell reference such as 'C2' mapped to its style index.
    QHash<QString, int> m_cells;
};

} // namespace

// The data-driven tests run once per WorkbookLanguage row, so the Arabic and English builds are
// held to the same layout.
class QuestionWorkbookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportsOneRowPerQuestion_data();
    void exportsOneRowPerQuestion();
    void styleWidthsAndListsFollowTheLayout_data();
    void styleWidthsAndListsFollowTheLayout();
    void anEmptyExportHoldsTheHeaderAndTheLists();
    void theTemplateHoldsThreeExamples_data();
    void theTemplateHoldsThreeExamples();
    void namesFilesByLanguageAndTime();
    void anExportReadsBackAsTheSameQuestions();
};

// Expected rows include the header. The English row shows that only labels, type names and answer
// letters change with the language; question texts, option texts and the 'True' answer stay as
// given.
void QuestionWorkbookTest::exportsOneRowPerQuestion_data()
{
    QTest::addColumn<WorkbookLanguage>("language");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QList<QStringList>>("rows");

    QTest::newRow("arabic") << WorkbookLanguage::arabic << u"أسئلتي"_s
                            << QList<QStringList>{
                                   {u"الوحدة"_s, u"نوع السؤال"_s, u"نص السؤال"_s, u"الإجابة الصحيحة"_s, u"الخيار أ"_s,
                                    u"الخيار ب"_s, u"الخيار ج"_s, u"الخيار د"_s},
                                   {u"7"_s, u"اختيار من متعدد"_s, u"ما عاصمة مصر؟"_s, u"ب"_s, u"الجيزة"_s,
                                    u"القاهرة"_s, u"أسوان"_s, QString()},
                                   {u"1"_s, u"اختيار من متعدد"_s, u"=1+1 ليست معادلة"_s, u"اثنان"_s, u"واحد"_s,
                                    u"اثنان"_s, QString(), QString()},
                                   {u"3"_s, u"صح / خطأ"_s, u"الماء سائل"_s, u"True"_s, {}, {}, {}, {}},
                                   {u"10"_s, u"أكمل الفراغ"_s, u"تغلي المياه عند ____ درجة"_s, u"100"_s, {}, {}, {}, {}},
                                   {u"2"_s, u"أكمل الفراغ"_s, u"سؤال بلا إجابة"_s, {}, {}, {}, {}, {}}};
    QTest::newRow("english") << WorkbookLanguage::english << u"My Questions"_s
                             << QList<QStringList>{
                                    {u"Unit"_s, u"Question Type"_s, u"Question Text"_s, u"Correct Answer"_s,
                                     u"Option A"_s, u"Option B"_s, u"Option C"_s, u"Option D"_s},
                                    {u"7"_s, u"Multiple Choice"_s, u"ما عاصمة مصر؟"_s, u"B"_s, u"الجيزة"_s,
                                     u"القاهرة"_s, u"أسوان"_s, QString()},
                                    {u"1"_s, u"Multiple Choice"_s, u"=1+1 ليست معادلة"_s, u"اثنان"_s, u"واحد"_s,
                                     u"اثنان"_s, QString(), QString()},
                                    {u"3"_s, u"True / False"_s, u"الماء سائل"_s, u"True"_s, {}, {}, {}, {}},
                                    {u"10"_s, u"Fill in the Blank"_s, u"تغلي المياه عند ____ درجة"_s, u"100"_s, {}, {}, {}, {}},
                                    {u"2"_s, u"Fill in the Blank"_s, u"سؤال بلا إجابة"_s, {}, {}, {}, {}, {}}};
}

void QuestionWorkbookTest::exportsOneRowPerQuestion()
{
    QFETCH(WorkbookLanguage, language);
    QFETCH(QString, sheetName);
    QFETCH(QList<QStringList>, rows);

    // Exports the samples and reads them back through the same reader that imports use.
    const QByteArray bytes = QuestionWorkbook::exportBytes(language, sampleQuestions());
    const std::optional<XlsxSheet> sheet = XlsxReader::readFirstSheet(bytes);
    QVERIFY(sheet);
    QCOMPARE(sheet->name(), sheetName);
    // Header plus five questions makes 6 rows, so the question without an answer still gets its
    // own row.
    QCOMPARE(sheet->rowCount(), int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rowTexts(*sheet, i + 1), rows.at(i));

    const QString xml = QString::fromUtf8(partOf(bytes, u"xl/worksheets/sheet1.xml"_s));
    // Only the Arabic sheet sets the right-to-left view flag.
    QCOMPARE(xml.contains(u"rightToLeft=\"1\""_s), language == WorkbookLanguage::arabic);
    // No cell holds a formula, so the text beginning with '=' stays plain text.
    QVERIFY(!xml.contains(u"<f>"_s));
    // Units are numbers, not texts.
    QVERIFY(QRegularExpression(u"<c r=\"A2\"[^>]*><v>7</v></c>"_s).match(xml).hasMatch());
}

// Column C, the question text, is right-aligned in Arabic and left-aligned in English. The prompts
// are the input messages of the three validation lists in columns A, B and D.
void QuestionWorkbookTest::styleWidthsAndListsFollowTheLayout_data()
{
    QTest::addColumn<WorkbookLanguage>("language");
    QTest::addColumn<QString>("textAlignment");
    QTest::addColumn<QStringList>("prompts");

    QTest::newRow("arabic") << WorkbookLanguage::arabic << u"plain/right/center"_s
                            << QStringList{u"اختر رقم الوحدة من 1 إلى 10، أو اكتب الرقم مباشرة."_s,
                                           u"اختر نوع السؤال من القائمة."_s,
                                           u"للاختيار المتعدد اختر أ أو ب أو ج أو د. للصح والخطأ اختر صح أو خطأ. ولإكمال الفراغ يمكنك كتابة الإجابة يدويًا."_s};
    QTest::newRow("english") << WorkbookLanguage::english << u"plain/left/center"_s
                             << QStringList{u"Choose a unit number from 1 to 10, or type it directly."_s,
                                            u"Choose the question type from the list."_s,
                                            u"For multiple choice, choose A, B, C, or D. For true/false, choose True or False. For fill-in-the-blank, you can type the answer manually."_s};
}

void QuestionWorkbookTest::styleWidthsAndListsFollowTheLayout()
{
    QFETCH(WorkbookLanguage, language);
    QFETCH(QString, textAlignment);
    QFETCH(QStringList, prompts);

    const QByteArray bytes = QuestionWorkbook::exportBytes(language, sampleQuestions());
    const CellStyles styles(bytes);
    // Header cells of the first, third and last columns are bold and centred.
    for (const QString &cell : {u"A1"_s, u"C1"_s, u"H1"_s})
        QCOMPARE(styles.of(cell), u"bold/center/center"_s);
    // Body cells outside column C, from row 2 (the first question) to row 6 (the last), are plain
    // and centred.
    for (const QString &cell : {u"A2"_s, u"B6"_s, u"D3"_s, u"H6"_s})
        QCOMPARE(styles.of(cell), u"plain/center/center"_s);
    // Only the question text follows the reading direction.
    QCOMPARE(styles.of(u"C2"_s), textAlignment);
    QCOMPARE(styles.of(u"C6"_s), textAlignment);
    // Five questions fill rows 2 to 6.
    QCOMPARE(styles.of(u"A7"_s), u"none"_s);   // the styles end with the last question

    const QString xml = QString::fromUtf8(partOf(bytes, u"xl/worksheets/sheet1.xml"_s));
    QList<int> widths;
    // The backreference takes only col entries spanning one column. Each width times 7, rounded,
    // gives the expected value, so a width near 54.29 becomes 380. Eight values mean every column
    // from A to H has its own entry.
    const QRegularExpression column(u"<col min=\"(\\d+)\" max=\"\\1\" width=\"([0-9.]+)\""_s);
    for (auto match = column.globalMatch(xml); match.hasNext();)
        widths.append(qRound(match.next().captured(2).toDouble() * 7));
    QCOMPARE(widths, (QList<int>{90, 150, 380, 160, 140, 140, 140, 140}));

    // Validation ranges run from row 2 to row 501, whatever the number of questions.
    for (const QString &range : {u"A2:A501"_s, u"B2:B501"_s, u"D2:D501"_s})
        QVERIFY2(xml.contains(u"sqref=\""_s + range + u'"'), qPrintable(range));
    for (const QString &prompt : prompts)
        QVERIFY2(xml.contains(u"prompt=\""_s + prompt + u'"'), qPrintable(prompt));
    QCOMPARE(xml.count(u"showErrorMessage=\"1\""_s), 1);   // only the type list refuses other values
    const bool english = language == WorkbookLanguage::english;
    // Both lists are inline formula1 strings of comma-separated values in the sheet's language.
    // The answer list mixes option letters with the true/false words.
    QVERIFY(xml.contains(english ? u"<formula1>\"Multiple Choice,True / False,Fill in the Blank\"</formula1>"_s
                                 : u"<formula1>\"اختيار من متعدد,صح / خطأ,أكمل الفراغ\"</formula1>"_s));
    QVERIFY(xml.contains(english ? u"<formula1>\"A,B,C,D,True,False\"</formula1>"_s
                                 : u"<formula1>\"أ,ب,ج,د,صح,خطأ\"</formula1>"_s));
    // The unit rule's error text states the same 1 to 10 range as its prompt.
    QVERIFY(xml.contains(english ? u"errorTitle=\"Invalid value\" error=\"Unit must be a number from 1 to 10.\""_s
                                 : u"errorTitle=\"قيمة غير صحيحة\" error=\"رقم الوحدة يجب أن يكون من 1 إلى 10.\""_s));
    QVERIFY(xml.contains(english ? u"errorTitle=\"Invalid question type\""_s : u"errorTitle=\"نوع سؤال غير صحيح\""_s));
}

void QuestionWorkbookTest::anEmptyExportHoldsTheHeaderAndTheLists()
{
    // With no questions the sheet keeps only its header row: 8 styled cells, while all three
    // validation lists are still written.
    const QByteArray bytes = QuestionWorkbook::exportBytes(WorkbookLanguage::arabic, {});
    const std::optional<XlsxSheet> sheet = XlsxReader::readFirstSheet(bytes);
    QVERIFY(sheet);
    QCOMPARE(sheet->rowCount(), 1);
    const CellStyles styles(bytes);
    QCOMPARE(styles.cellCount(), 8);
    QCOMPARE(styles.of(u"D1"_s), u"bold/center/center"_s);
    const QString xml = QString::fromUtf8(partOf(bytes, u"xl/worksheets/sheet1.xml"_s));
    QCOMPARE(xml.count(u"<dataValidation "_s), 3);
}

// The template examples use 'صح' for the true answer in Arabic, and the multiple-choice example
// fills all four options.
void QuestionWorkbookTest::theTemplateHoldsThreeExamples_data()
{
    QTest::addColumn<WorkbookLanguage>("language");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QList<QStringList>>("examples");

    QTest::newRow("arabic") << WorkbookLanguage::arabic << u"نموذج الأسئلة"_s
                            << QList<QStringList>{
                                   {u"1"_s, u"أكمل الفراغ"_s, u"عاصمة المملكة العربية السعودية هي ____"_s, u"الرياض"_s,
                                    {}, {}, {}, {}},
                                   {u"1"_s, u"صح / خطأ"_s, u"ناتج 2 + 2 يساوي 4"_s, u"صح"_s, {}, {}, {}, {}},
                                   {u"2"_s, u"اختيار من متعدد"_s, u"ما عاصمة المملكة العربية السعودية؟"_s, u"ب"_s,
                                    u"جدة"_s, u"الرياض"_s, u"الدمام"_s, u"مكة"_s}};
    QTest::newRow("english") << WorkbookLanguage::english << u"Questions Template"_s
                             << QList<QStringList>{
                                    {u"1"_s, u"Fill in the Blank"_s, u"The capital of Saudi Arabia is ____"_s,
                                     u"Riyadh"_s, {}, {}, {}, {}},
                                    {u"1"_s, u"True / False"_s, u"The word \"book\" is a noun."_s, u"True"_s, {}, {}, {}, {}},
                                    {u"2"_s, u"Multiple Choice"_s, u"Choose the correct meaning of \"apple\"."_s, u"A"_s,
                                     u"A fruit"_s, u"A city"_s, u"A color"_s, u"An animal"_s}};
}

void QuestionWorkbookTest::theTemplateHoldsThreeExamples()
{
    QFETCH(WorkbookLanguage, language);
    QFETCH(QString, sheetName);
    QFETCH(QList<QStringList>, examples);

    // The template is built without any question list; its rows are the fixed examples.
    const QByteArray bytes = QuestionWorkbook::templateBytes(language);
    const std::optional<XlsxSheet> sheet = XlsxReader::readFirstSheet(bytes);
    QVERIFY(sheet);
    QCOMPARE(sheet->name(), sheetName);
    // rows() holds the header and three examples, while rowCount() reaches the last styled row,
    // 501.
    QCOMPARE(sheet->rows().size(), 4);
    for (int i = 0; i < examples.size(); ++i)
        QCOMPARE(rowTexts(*sheet, i + 2), examples.at(i));
    // Styled down to row 501, where the lists end.
    QCOMPARE(sheet->rowCount(), 501);
    const CellStyles styles(bytes);
    // Row 501 is styled through the last column, and row 502 has no cell at all.
    QCOMPARE(styles.of(u"H501"_s), u"plain/center/center"_s);
    QCOMPARE(styles.of(u"A502"_s), u"none"_s);
}

void QuestionWorkbookTest::namesFilesByLanguageAndTime()
{
    // The 999 milliseconds show that the file name keeps whole seconds only. Each part is
    // zero-padded, so 7:04:05 gives 07_04_05.
    const QDateTime now(QDate(2025, 3, 9), QTime(7, 4, 5, 999));
    QCOMPARE(QuestionWorkbook::exportFileName(WorkbookLanguage::arabic, now), u"اسئلتي_2025_03_09_07_04_05.xlsx"_s);
    QCOMPARE(QuestionWorkbook::exportFileName(WorkbookLanguage::english, now),
             u"my_questions_2025_03_09_07_04_05.xlsx"_s);
    // Template names carry no time, only a language suffix.
    QCOMPARE(QuestionWorkbook::templateFileName(WorkbookLanguage::arabic), u"question_import_template_ar.xlsx"_s);
    QCOMPARE(QuestionWorkbook::templateFileName(WorkbookLanguage::english), u"question_import_template_en.xlsx"_s);
}

void QuestionWorkbookTest::anExportReadsBackAsTheSameQuestions()
{
    // Exports the samples in Arabic and reads each data row back with the Arabic row reader,
    // comparing field by field.
    QList<Question> questions = sampleQuestions();
    questions.removeLast();                 // a question without an answer cannot come back
    // The export writes unit 'x' as 1, so the original is set to what comes back.
    questions[1].unit = u"1"_s;
    // The true/false answer is given as 'صح' before the export, and the same word is expected back
    // from the Arabic reader.
    questions[2].correct = u"صح"_s;
    const std::optional<XlsxSheet> sheet
        = XlsxReader::readFirstSheet(QuestionWorkbook::exportBytes(WorkbookLanguage::arabic, questions));
    QVERIFY(sheet);

    QuestionWorkbookRowReader reader({u"s"_s, u"g"_s, u"p"_s, u"العلوم"_s}, WorkbookLanguage::arabic);
    for (int i = 0; i < questions.size(); ++i) {
        // Sheet rows start at 2 because row 1 is the header; an empty error string means the row
        // was accepted.
        const auto outcome = reader.read(rowTexts(*sheet, i + 2), i + 1, QDateTime::currentDateTime(), 1);
        QCOMPARE(outcome.error, QString());
        const Question &back = outcome.question;
        const Question &original = questions.at(i);
        QCOMPARE(back.unit, original.unit);
        QCOMPARE(back.type, original.type);
        QCOMPARE(back.text, original.text);
        QCOMPARE(back.correct, original.correct);
        QCOMPARE(back.options.size(), original.options.size());
        for (int o = 0; o < original.options.size(); ++o) {
            QCOMPARE(back.options.at(o).text, original.options.at(o).text);
            // Options come back marked correct by matching their text to the answer, so the second
            // question's unmarked option 'اثنان' is expected to return marked.
            QCOMPARE(back.options.at(o).isCorrect, original.options.at(o).text == original.correct);
        }
    }
}

QTEST_GUILESS_MAIN(QuestionWorkbookTest)
#include "question_workbook_test.moc"

/*
 * Checks that the workbooks written by AdminSourceQuestionsExcelService come back through its
 * parseBytes with the same content, and that their raw XML parts have the expected look. Template
 * and export bytes are parsed back into JSON rows and compared field by field. lookOf reads the
 * styles and sheet parts through partOf to check wrap, bold, right-to-left and column widths.
 * safeFilePart is tested from a data table. The last test injects a Downloads-folder provider and
 * a fixed clock into the service and waits on its tasks with awaitTask. Tests that change the
 * current directory restore it before they check anything, so a failure never leaves the process
 * in another folder.
 */
#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "platform/errors/app_error.h"
#include "platform/xlsx/zip_parts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "support/test_await.h"

using namespace Qt::StringLiterals;

namespace {

using Service = AdminSourceQuestionsExcelService;

// The text is built from the id, so every row's text differs and a mixed-up row order fails the
// comparison; difficulty is "easy" unless one is given.
AdminSourceQuestion question(const QString &id, QuestionType type, const QString &correct,
                             const QList<QuestionOption> &options, const QString &difficulty = u"easy"_s)
{
    AdminSourceQuestion value;
    value.id = id;
    value.sourceType = u"general"_s;
    value.category = u"رياضيات"_s;
    value.difficulty = difficulty;
    value.unit = u"الوحدة الأولى"_s;
    value.text = u"سؤال رقم "_s + id;
    value.type = type;
    value.options = options;
    value.correct = correct;
    return value;
}

// Ids run opt_1, opt_2 and so on in list order, and only the option at index correct is marked
// correct; for example four texts with correct 2 mark opt_3, and an index outside the list marks
// none.
QList<QuestionOption> choices(const QStringList &texts, int correct)
{
    QList<QuestionOption> options;
    for (int k = 0; k < texts.size(); ++k)
        options.append({u"opt_"_s + QString::number(k + 1), texts.at(k), k == correct});
    return options;
}

// The cells of the sheet part that carry a style with wrapping, and which of those are bold, by reference.
struct SheetLook {
    // References such as "A1" for cells whose style's alignment has wrapText="1".
    QSet<QString> wrapped;
    QSet<QString> bold;
    // The r attribute of the last row element read, kept as text.
    QString lastRow;
    // One entry per col element covering a single column: its width times 7, rounded.
    QList<int> widths;
    bool rightToLeft = false;
};

// The styles pass keeps one bold flag per font element, set when a b element follows it. Inside
// cellXfs, which turns off again at its end element because the name also matches there, each xf
// takes its font's flag through fontId, and a later alignment sets that xf's wrap flag. The sheet
// pass then maps each cell's s index to that pair. Because QList::value returns a default for an
// index out of range, an unknown font or style counts as neither wrapped nor bold.
SheetLook lookOf(const QByteArray &workbook)
{
    QList<bool> boldFonts;
    QList<std::pair<bool, bool>> formats; // (wrap, bold) by style index
    QXmlStreamReader styles(partOf(workbook, u"xl/styles.xml"_s));
    bool inXfs = false;
    while (!styles.atEnd()) {
        styles.readNext();
        const QStringView name = styles.name();
        if (styles.isStartElement() && name == u"font")
            boldFonts.append(false);
        else if (styles.isStartElement() && name == u"b" && !boldFonts.isEmpty())
            boldFonts.last() = true;
        else if (name == u"cellXfs")
            inXfs = styles.isStartElement();
        else if (inXfs && styles.isStartElement() && name == u"xf")
            formats.append({false, boldFonts.value(styles.attributes().value(u"fontId"_s).toInt())});
        else if (inXfs && styles.isStartElement() && name == u"alignment" && !formats.isEmpty())
            formats.last().first = styles.attributes().value(u"wrapText"_s) == u"1";
    }
    SheetLook look;
    const QByteArray sheetXml = partOf(workbook, u"xl/worksheets/sheet1.xml"_s);
    QXmlStreamReader sheet(sheetXml);
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == u"sheetView")
            look.rightToLeft = sheet.attributes().value(u"rightToLeft"_s) == u"1";
        if (sheet.name() == u"row")
            look.lastRow = sheet.attributes().value(u"r"_s).toString();
        if (sheet.name() != u"c")
            continue;
        // A cell without an s attribute converts to index 0, so it takes the look of style 0.
        const auto format = formats.value(sheet.attributes().value(u"s"_s).toInt());
        const QString reference = sheet.attributes().value(u"r"_s).toString();
        if (format.first)
            look.wrapped.insert(reference);
        if (format.second)
            look.bold.insert(reference);
    }
    // The backreference \1 means only col elements whose min equals max are matched, and only with
    // min, max and width in that order. For example, width "30" becomes 210.
    const QRegularExpression column(u"<col min=\"(\\d+)\" max=\"\\1\" width=\"([0-9.]+)\""_s);
    auto match = column.globalMatch(QString::fromUtf8(sheetXml));
    while (match.hasNext())
        look.widths.append(qRound(match.next().captured(2).toDouble() * 7));
    return look;
}

// Every reference from column A to K in rows 1 to lastRow, 11 per row; block(2) holds A1 through
// K2, 22 in all.
QSet<QString> block(int lastRow)
{
    QSet<QString> references;
    for (int row = 1; row <= lastRow; ++row) {
        for (char16_t column = u'A'; column <= u'K'; ++column)
            references.insert(QString(QChar(column)) + QString::number(row));
    }
    return references;
}

} // namespace

class SourceQuestionWorkbookWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTemplateReadsBackAsItsThreeExamples();
    void anExportReadsBackAsTheSameQuestions();
    void bothWorkbooksHaveTheSheetsLook();
    void namesFilesSafelyForWindows_data();
    void namesFilesSafelyForWindows();
    void writesIntoDownloadsMadeWhenMissing();
};

void SourceQuestionWorkbookWriterTest::theTemplateReadsBackAsItsThreeExamples()
{
    // The built-in template must parse with no errors into exactly three example rows.
    const AdminSourceExcelParseResult result = Service::parseBytes(Service::templateBytes());
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(u'\n')));
    QCOMPARE(result.rows.size(), 3);
    const QJsonObject choice = result.rows.at(0).toObject();
    QCOMPARE(choice.value(u"type").toString(), u"multiple_choice"_s);
    QCOMPARE(choice.value(u"options").toArray().size(), 4);
    // The first option of the multiple-choice example is the correct one, and its text is the
    // row's correct answer.
    QVERIFY(choice.value(u"options").toArray().at(0).toObject().value(u"is_correct").toBool());
    QCOMPARE(choice.value(u"correct").toString(), u"طوكيو"_s);
    QCOMPARE(result.rows.at(1).toObject().value(u"correct").toString(), u"صح"_s);
    QCOMPARE(result.rows.at(2).toObject().value(u"correct").toString(), u"المفعول فيه"_s);
    QCOMPARE(result.rows.at(2).toObject().value(u"difficulty").toString(), u"medium"_s);
}

void SourceQuestionWorkbookWriterTest::anExportReadsBackAsTheSameQuestions()
{
    // The fourth question has an option starting with "=", which must come back as the same plain
    // text.
    const QList<AdminSourceQuestion> questions{
        question(u"q1"_s, QuestionType::multipleChoice, u"2"_s, choices({u"10"_s, u"5"_s, u"2"_s, u"7"_s}, 2)),
        question(u"q2"_s, QuestionType::trueFalse, u"خطأ"_s,
                 {{u"true"_s, u"صح"_s, false}, {u"false"_s, u"خطأ"_s, true}}, u"hard"_s),
        question(u"q3"_s, QuestionType::fillBlank, u"المفعول فيه"_s, {}, u"unknown"_s),
        question(u"q4"_s, QuestionType::multipleChoice, u"ب"_s, choices({u"أ"_s, u"ب"_s, u"=1+1"_s}, 1)),
    };
    const AdminSourceExcelParseResult result = Service::parseBytes(Service::exportBytes(questions));
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(u'\n')));
    QCOMPARE(result.rows.size(), questions.size());
    // The expected difficulties as read back: q3's "unknown" returns as "medium" and the others
    // are unchanged.
    const QStringList difficulties{u"easy"_s, u"hard"_s, u"medium"_s, u"easy"_s};
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const AdminSourceQuestion &expected = questions.at(i);
        const QJsonObject read = result.rows.at(i).toObject();
        QCOMPARE(read.value(u"question_id").toString(), expected.id);
        QCOMPARE(read.value(u"category").toString(), expected.category);
        QCOMPARE(read.value(u"difficulty").toString(), difficulties.at(i));
        QCOMPARE(read.value(u"unit").toString(), expected.unit);
        QCOMPARE(read.value(u"type").toString(), questionTypeStoredText(expected.type));
        QCOMPARE(read.value(u"text").toString(), expected.text);
        QCOMPARE(read.value(u"correct").toString(), expected.correct);
        const QJsonArray options = read.value(u"options").toArray();
        QCOMPARE(options.size(), expected.options.size());
        // Option ids, texts and correct flags all survive the round trip in order, including the
        // "true"/"false" ids of the true/false question.
        for (qsizetype k = 0; k < options.size(); ++k) {
            QCOMPARE(options.at(k).toObject().value(u"id").toString(), expected.options.at(k).id);
            QCOMPARE(options.at(k).toObject().value(u"text").toString(), expected.options.at(k).text);
            QCOMPARE(options.at(k).toObject().value(u"is_correct").toBool(), expected.options.at(k).isCorrect);
        }
    }

    // Only the first four of five options fit the sheet.
    AdminSourceQuestion five = question(u"q5"_s, QuestionType::multipleChoice, u"أ"_s,
                                        choices({u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s, u"هـ"_s}, 0));
    // Exporting a question with five options and parsing it back leaves four options.
    const AdminSourceExcelParseResult cut = Service::parseBytes(Service::exportBytes({five}));
    QCOMPARE(cut.rows.first().toObject().value(u"options").toArray().size(), 4);
}

void SourceQuestionWorkbookWriterTest::bothWorkbooksHaveTheSheetsLook()
{
    // 300 rows below the header push the sheet to row 301, far past the three template examples.
    QList<AdminSourceQuestion> many;
    for (int i = 0; i < 300; ++i)
        many.append(question(QString::number(i), QuestionType::fillBlank, u"جواب"_s, {}));
    const QByteArray exported = Service::exportBytes(many);
    const QByteArray templ = Service::templateBytes();

    // The sheet's name in workbook.xml must be the given Arabic name.
    QVERIFY(QString::fromUtf8(partOf(exported, u"xl/workbook.xml"_s)).contains(u"name=\"أسئلة المصدر\""_s));
    const SheetLook exportLook = lookOf(exported);
    QVERIFY(exportLook.rightToLeft);
    // Every cell of A1:K301, including empty answer columns, must carry a wrapping style, and no
    // cell outside that block may.
    QCOMPARE(exportLook.wrapped, block(301));
    QCOMPARE(exportLook.lastRow, u"301"_s);
    // Only the 11 header cells are bold.
    QCOMPARE(exportLook.bold,
             (QSet<QString>{u"A1"_s, u"B1"_s, u"C1"_s, u"D1"_s, u"E1"_s, u"F1"_s, u"G1"_s, u"H1"_s, u"I1"_s, u"J1"_s,
                            u"K1"_s}));
    // The eleven widths in column order, after the times-7 scaling in lookOf.
    QCOMPARE(exportLook.widths, (QList<int>{260, 130, 95, 120, 150, 360, 170, 180, 180, 180, 180}));
    // The export must contain no formula element, so cell text is never written as a formula.
    QVERIFY(!QString::fromUtf8(partOf(exported, u"xl/worksheets/sheet1.xml"_s)).contains(u"<f>"_s));

    const SheetLook templateLook = lookOf(templ);
    QVERIFY(templateLook.rightToLeft);
    // The template styles 500 rows even though it holds only three examples, and its first column
    // is narrower than the export's.
    QCOMPARE(templateLook.wrapped, block(500));
    QCOMPARE(templateLook.bold.size(), 11);
    QCOMPARE(templateLook.widths.first(), 210);
}

void SourceQuestionWorkbookWriterTest::namesFilesSafelyForWindows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("part");

    // Outer spaces are trimmed and inner spaces kept, while "/" and ":" each become "_".
    QTest::newRow("separators/slash and colon, spaces kept") << u" علوم / عامة: أول "_s << u"علوم _ عامة_ أول"_s;
    QTest::newRow("reserved/every forbidden character") << u"a\\b*c?d\"e<f>g|h"_s << u"a_b_c_d_e_f_g_h"_s;
    QTest::newRow("control/tab and newline") << u"سطر\tثان\nثالث"_s << u"سطر_ثان_ثالث"_s;
    // Trailing dots and spaces are dropped until none remain.
    QTest::newRow("trailing/dots and spaces") << u"مصدر..  . "_s << u"مصدر"_s;
    // Reserved device names get a leading "_", also when followed by an extension, but a longer
    // word that merely starts with one is kept.
    QTest::newRow("device/con") << u"CON"_s << u"_CON"_s;
    QTest::newRow("device/com1 with extension") << u"com1.txt"_s << u"_com1.txt"_s;
    QTest::newRow("device/console is fine") << u"console"_s << u"console"_s;
    // A name that is blank, or empty once dots are dropped, becomes the fallback part.
    QTest::newRow("blank/fallback") << u"   "_s << u"مصدر_الأسئلة"_s;
    QTest::newRow("blank/only dots") << u"..."_s << u"مصدر_الأسئلة"_s;
    // 150 characters are cut to the first 100.
    QTest::newRow("length/capped") << QString(150, u'س') << QString(100, u'س');
}

void SourceQuestionWorkbookWriterTest::namesFilesSafelyForWindows()
{
    QFETCH(QString, name);
    QFETCH(QString, part);
    QCOMPARE(Service::safeFilePart(name), part);
}

void SourceQuestionWorkbookWriterTest::writesIntoDownloadsMadeWhenMissing()
{
    // The Downloads folder under this temporary profile is never created by the test; only the
    // service can make it.
    const QTemporaryDir profile;
    const QString downloads = QDir(profile.path()).filePath(u"Downloads"_s);
    const QDateTime time(QDate(2026, 3, 5), QTime(14, 7, 9, 123));
    // The fixed clock makes the timestamp in export file names predictable.
    Service service([downloads] { return std::optional<QString>(downloads); }, [time] { return time; });

    // The profile's Downloads folder is missing: it is made, and the workbook lands there, never in the working folder.
    const QString previous = QDir::currentPath();
    const QTemporaryDir working;
    QVERIFY(QDir::setCurrent(working.path()));
    // The template's file name is fixed and carries no timestamp.
    const QString made = awaitTask(service.createTemplate(u"  "_s));
    QDir::setCurrent(previous);
    QCOMPARE(QFileInfo(made).fileName(), u"نموذج_استيراد_مصدر_الأسئلة.xlsx"_s);
    QCOMPARE(QFileInfo(made).absolutePath(), QFileInfo(downloads).absoluteFilePath());
    QVERIFY(QFileInfo(made).isFile());
    // An empty working folder shows that nothing was written there as well.
    QVERIFY(QDir(working.path()).isEmpty());

    // A system that names no Downloads folder at all: the working folder.
    Service unnamed([] { return std::optional<QString>(); });
    QVERIFY(QDir::setCurrent(working.path()));
    const QString fallback = awaitTask(unnamed.createTemplate(u"  "_s));
    QDir::setCurrent(previous);
    // The returned folder is compared with the canonical form of the working folder.
    QCOMPARE(QFileInfo(fallback).absolutePath(), QFileInfo(working.path()).canonicalFilePath());

    const QString exported = awaitTask(
        service.exportQuestions({question(u"q1"_s, QuestionType::fillBlank, u"ج"_s, {})}, u"ثقافة: عامة"_s));
    // The name is the safe part of the source name followed by the clock's time, with hyphens in
    // place of the time's separators, so 14:07:09.123 becomes 14-07-09-123.
    QCOMPARE(QFileInfo(exported).fileName(), u"ثقافة_ عامة_2026-03-05T14-07-09-123.xlsx"_s);
    QVERIFY(QFileInfo(exported).isFile());
    // The written file must parse back into the single exported question.
    QCOMPARE(Service::parseBytes([&exported] {
                 QFile file(exported);
                 file.open(QIODevice::ReadOnly);
                 return file.readAll();
             }())
                 .rows.size(),
             1);

    // A folder that cannot be written fails with the reason.
    Service nowhere([] { return std::optional<QString>(); });
    // On Linux, /proc accepts no new files, so writing the template into it must throw AppError.
    QVERIFY(QDir::setCurrent(u"/proc"_s));
    bool failed = false;
    try {
        awaitTask(nowhere.createTemplate(u"مصدر"_s));
    } catch (const AppError &) {
        failed = true;
    }
    QDir::setCurrent(previous);
    QVERIFY(failed);

    // A Downloads folder that cannot be made is named in the failure.
    Service unmakable([] { return std::optional<QString>(u"/proc/zelvora-downloads"_s); });
    QString failure;
    try {
        awaitTask(unmakable.exportQuestions({question(u"q1"_s, QuestionType::fillBlank, u"ج"_s, {})}, u"مصدر"_s));
    } catch (const AppError &error) {
        // what() is read as UTF-8 so that the Arabic text of the message can be matched.
        failure = QString::fromUtf8(error.what());
    }
    // The message must name both the folder that could not be made and the phrase reporting that
    // it could not be created.
    QVERIFY2(failure.contains(u"/proc/zelvora-downloads"_s) && failure.contains(u"تعذر إنشاؤه"_s), qPrintable(failure));
}

QTEST_GUILESS_MAIN(SourceQuestionWorkbookWriterTest)
#include "source_question_workbook_writer_test.moc"

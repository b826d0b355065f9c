/*
 * Checks the pure import rules that sit between the workbook and the import call. They cover how
 * many new rows count as exact duplicates, of the loaded questions or of each other; how an import
 * row becomes the question handed to the editor; and how an edited question is written back as a
 * row. The duplicate count is data-driven: each case pairs a JSON row array and a loaded list with
 * the expected number. The two conversion tests build one input each and compare every field the
 * conversion sets, trims or defaults.
 */
#include "features/source_bank/domain/source_question_import.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds an import row holding only question_id, category and text, the three keys the duplicate
// cases vary; question_id defaults to an empty string.
QJsonObject newRow(const QString &category, const QString &text, const QString &questionId = {})
{
    return QJsonObject{{u"question_id"_s, questionId}, {u"category"_s, category}, {u"text"_s, text}};
}

// A stored question as the controller holds it; all of them share one fixed id, so a match in
// these cases can come only from category and text.
AdminSourceQuestion loaded(const QString &category, const QString &text)
{
    AdminSourceQuestion question;
    question.id = u"q-loaded"_s;
    question.category = category;
    question.text = text;
    return question;
}

} // namespace

// The import's rules between the workbook and the import call.
class SourceQuestionImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsExactDuplicates_data();
    void countsExactDuplicates();
    void givesTheEditorTheRowAsAQuestion();
    void turnsTheEditedQuestionIntoARow();
};

void SourceQuestionImportTest::countsExactDuplicates_data()
{
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<QList<AdminSourceQuestion>>("questions");
    QTest::addColumn<int>("count");

    const QList<AdminSourceQuestion> stored{loaded(u"تاريخ"_s, u"متى فتحت الأندلس؟"_s),
                                            loaded(u"Science"_s, u"What is H2O?"_s)};
    QTest::newRow("none: new rows, empty source")
        << QJsonArray{newRow(u"تاريخ"_s, u"سؤال"_s)} << QList<AdminSourceQuestion>() << 0;
    // The three rows differ only in case and surrounding blanks: the first is new and the other
    // two repeat it, so the expected count is 2 with nothing loaded.
    QTest::newRow("new rows repeat each other in case and blanks")
        << QJsonArray{newRow(u"Science"_s, u"What is NaCl?"_s), newRow(u" science "_s, u"  what is nacl? "_s),
                      newRow(u"SCIENCE"_s, u"WHAT IS NACL?"_s)}
        << QList<AdminSourceQuestion>() << 2;
    // Each row matches a stored question once both fields are trimmed and lower-cased, giving 2
    // though the rows do not repeat each other.
    QTest::newRow("a loaded question matched by trimmed, lower-cased text and category")
        << QJsonArray{newRow(u" تاريخ"_s, u"متى فتحت الأندلس؟ "_s), newRow(u"science"_s, u"what is h2o?"_s)} << stored
        << 2;
    QTest::newRow("same text in another category is new")
        << QJsonArray{newRow(u"جغرافيا"_s, u"متى فتحت الأندلس؟"_s)} << stored << 0;
    // The id-carrying rows do not count, even the first, which matches a stored question. The
    // id-less third row repeats only the id-carrying second, and the total is still 0, so id rows
    // are not a base for later repeats either.
    QTest::newRow("rows with a question id never count")
        << QJsonArray{newRow(u"تاريخ"_s, u"متى فتحت الأندلس؟"_s, u" q-1 "_s),
                      newRow(u"تاريخ"_s, u"سؤال جديد"_s, u"q-2"_s), newRow(u"تاريخ"_s, u"سؤال جديد"_s)}
        << stored << 0;
    // An id of only blanks is treated as no id, so the row is new and matches the stored question,
    // giving 1.
    QTest::newRow("a blank question id is a new row")
        << QJsonArray{newRow(u"تاريخ"_s, u"متى فتحت الأندلس؟"_s, u"  "_s)} << stored << 1;
    // Without the separator these two keys would be one ("ab" + "c" and "a" + "bc").
    QTest::newRow("category and text do not run together")
        << QJsonArray{newRow(u"ab"_s, u"c"_s)} << QList<AdminSourceQuestion>{loaded(u"a"_s, u"bc"_s)} << 0;
}

void SourceQuestionImportTest::countsExactDuplicates()
{
    QFETCH(QJsonArray, rows);
    QFETCH(QList<AdminSourceQuestion>, questions);
    QFETCH(int, count);
    QCOMPARE(SourceQuestionImport::countExactImportDuplicates(rows, questions), count);
}

void SourceQuestionImportTest::givesTheEditorTheRowAsAQuestion()
{
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 30));
    // The options mix a full record, a bare string, a record whose flag is the string "true" and
    // one with only a blank id. The string drops out, which is why the later two become opt_2 and
    // opt_3 rather than opt_3 and opt_4.
    const QJsonObject row{
        {u"row_number"_s, 7},
        {u"question_id"_s, u"q-7"_s},
        {u"category"_s, u"علوم"_s},
        {u"unit"_s, u"الأولى"_s},
        {u"text"_s, u"ما الماء؟"_s},
        {u"type"_s, u"multiple_choice"_s},
        {u"correct"_s, u"سائل"_s},
        {u"review_status"_s, u"draft"_s},
        {u"options"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"a"_s}, {u"text"_s, u"سائل"_s}, {u"is_correct"_s, true}}, u"not a record"_s,
                    QJsonObject{{u"text"_s, u"صلب"_s}, {u"is_correct"_s, u"true"_s}}, QJsonObject{{u"id"_s, u""_s}}}},
    };
    // The row says draft and gives no difficulty, yet the question comes back published and
    // medium; the id comes from question_id and the source type from the argument.
    const AdminSourceQuestion question = SourceQuestionImport::questionFromImportRow(row, u"src"_s, now);
    QCOMPARE(question.id, u"q-7"_s);
    QCOMPARE(question.sourceType, u"src"_s);
    QCOMPARE(question.difficulty, u"medium"_s);
    QCOMPARE(question.reviewStatus, u"published"_s);
    QCOMPARE(question.type, QuestionType::multipleChoice);
    QCOMPARE(question.createdAt, now);
    // Ids missing or blank are numbered by the options built so far; only a true flag marks the answer.
    QCOMPARE(question.options,
             (QList<QuestionOption>{{u"a"_s, u"سائل"_s, true},
                                    {u"opt_2"_s, u"صلب"_s, false},
                                    {u"opt_3"_s, QString(), false}}));

    // A true_false row keeps its explicit difficulty, and without an options key its option list
    // stays empty.
    const QJsonObject trueFalse{{u"type"_s, u"true_false"_s}, {u"difficulty"_s, u"hard"_s}};
    const AdminSourceQuestion second = SourceQuestionImport::questionFromImportRow(trueFalse, u"src"_s, now);
    QCOMPARE(second.type, QuestionType::trueFalse);
    QCOMPARE(second.difficulty, u"hard"_s);
    QVERIFY(second.options.isEmpty());
}

void SourceQuestionImportTest::turnsTheEditedQuestionIntoARow()
{
    AdminSourceQuestion question;
    question.id = u" q-1 "_s;
    question.category = u" علوم "_s;
    question.difficulty = u"legacy"_s;
    question.unit = u" "_s;
    question.text = u" أكمل: الماء ..... "_s;
    question.type = QuestionType::fillBlank;
    question.options = {{u"x"_s, u" سائل "_s, true}};
    question.correct = u" سائل "_s;
    // Every text field is trimmed, the blank-only unit becomes an empty string, the unusual
    // difficulty passes through unchanged, and fillBlank is written as fill_blank. The review
    // status is set to published and the row number is copied from the second argument.
    const QJsonObject row = SourceQuestionImport::rowFromQuestion(question, QJsonValue(12));
    QCOMPARE(row,
             (QJsonObject{{u"row_number"_s, 12},
                          {u"question_id"_s, u"q-1"_s},
                          {u"category"_s, u"علوم"_s},
                          {u"difficulty"_s, u"legacy"_s},
                          {u"unit"_s, QString()},
                          {u"text"_s, u"أكمل: الماء ....."_s},
                          {u"type"_s, u"fill_blank"_s},
                          {u"options"_s,
                           QJsonArray{QJsonObject{{u"id"_s, u"x"_s}, {u"text"_s, u"سائل"_s}, {u"is_correct"_s, true}}}},
                          {u"correct"_s, u"سائل"_s},
                          {u"review_status"_s, u"published"_s}}));
}

// The import rules need no widgets, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(SourceQuestionImportTest)
#include "source_question_import_test.moc"

/*
 * Tests the reader that turns one spreadsheet row of cells into a question, an error message or an
 * empty result, plus the helpers that choose a workbook language from the subject name and build a
 * question's identity key. Cells are read in the order unit, type, text, correct answer, then
 * options. A reader is made for one scope and language and keeps state between rows: a unit given
 * on one row carries down to later rows that leave it blank. describe flattens each outcome into
 * one string, and readAll feeds rows to a single reader with one-based row numbers, a fixed time
 * and a fixed microsecond stamp, so ids and timestamps can be predicted.
 */
#include "features/questions/domain/question_identity.h"
#include "features/questions/domain/question_workbook_language.h"
#include "features/questions/domain/question_workbook_row_reader.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stage, grade, period and subject that every question read under this scope is expected to copy.
const QuestionWorkbookScope scope{u"الابتدائية"_s, u"الرابع"_s, u"الفصل الأول"_s, u"العلوم"_s};
const QDateTime now(QDate(2025, 3, 9), QTime(10, 4, 5));
// Together with the row number this stamp forms a new question's id, for example
// q_1741514645123456_4 for row 4.
constexpr qint64 micros = 1741514645123456;

// What a row became, in one comparable line: "error: …", "empty", or unit|type|text|correct|options.
QString describe(const QuestionWorkbookRowReader::Outcome &outcome)
{
    using Kind = QuestionWorkbookRowReader::Outcome::Kind;
    // Empty and error outcomes print no question fields, so a test can tell them apart from a
    // question with blank fields.
    if (outcome.kind == Kind::empty)
        return u"empty"_s;
    if (outcome.kind == Kind::error)
        return u"error: "_s + outcome.error;
    const Question &q = outcome.question;
    QStringList options;
    // Option ids print as the reader stores them (A, B, C in the expectations), and a trailing *
    // marks each flagged option.
    for (const QuestionOption &option : q.options)
        options.append(option.id + u'=' + option.text + (option.isCorrect ? u"*"_s : QString()));
    return QStringList{q.unit, questionTypeStoredText(q.type), q.text, q.correct.value_or(u"<none>"_s),
                       options.join(u',')}
        .join(u'|');
}

// One reader serves every row, so a unit settled on an earlier row applies to later rows; row
// numbers start at 1.
QStringList readAll(const QList<QStringList> &rows, WorkbookLanguage language = WorkbookLanguage::arabic)
{
    QuestionWorkbookRowReader reader(scope, language);
    QStringList outcomes;
    for (int i = 0; i < rows.size(); ++i)
        outcomes.append(describe(reader.read(rows.at(i), i + 1, now, micros)));
    return outcomes;
}

} // namespace

class QuestionWorkbookRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsOneRow_data();
    void readsOneRow();
    void refusesAFormulaWithoutItsValue_data();
    void refusesAFormulaWithoutItsValue();
    void carriesTheUnitDownTheSheet_data();
    void carriesTheUnitDownTheSheet();
    void aNewQuestionIsAPublishedQuestionOfTheActiveSubject();
    void choosesTheLanguageFromTheSubjectsName_data();
    void choosesTheLanguageFromTheSubjectsName();
    void theIdentityIgnoresCaseAndSpacing();
};

void QuestionWorkbookRowsTest::readsOneRow_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<WorkbookLanguage>("language");
    QTest::addColumn<QString>("outcome");

    const auto ar = WorkbookLanguage::arabic;
    const auto en = WorkbookLanguage::english;
    const QString mc = u"اختيار من متعدد"_s;

    // Only three cells are given, each blank after trimming, and the row still counts as empty
    // rather than as an error.
    QTest::newRow("empty/all eight blank") << QStringList{u" "_s, QString(), u"\t"_s} << ar << u"empty"_s;
    // Text and answer are trimmed, and a fill-in row yields no options, so the last field is
    // empty.
    QTest::newRow("fill/arabic") << QStringList{u"1"_s, u"أكمل الفراغ"_s, u" عاصمة مصر هي ____ "_s, u" القاهرة "_s}
                                 << ar << u"1|fill_blank|عاصمة مصر هي ____|القاهرة|"_s;
    QTest::newRow("fill/no answer") << QStringList{u"1"_s, u"fill blank"_s, u"x"_s, u""_s} << ar
                                    << u"error: الإجابة الصحيحة مطلوبة"_s;
    // Type names match ignoring case and surrounding spaces; English names such as fill blank,
    // fill in the blank and mcq are accepted alongside the Arabic ones.
    QTest::newRow("type/english, any case") << QStringList{u"2"_s, u" Fill In The Blank "_s, u"x"_s, u"y"_s} << ar
                                            << u"2|fill_blank|x|y|"_s;
    // An unknown type and a blank type give the same message.
    QTest::newRow("type/unknown") << QStringList{u"5"_s, u"مقالي"_s, u"x"_s, u"y"_s} << ar
                                  << u"error: نوع السؤال غير معروف"_s;
    QTest::newRow("type/empty") << QStringList{u"5"_s, QString(), u"x"_s, u"y"_s} << ar
                                << u"error: نوع السؤال غير معروف"_s;
    // The unit is read as a whole number from 1 to 10: 03 becomes 3, while 11, letters and 2.5 all
    // fail with the range message.
    QTest::newRow("unit/leading zero") << QStringList{u"03"_s, u"mcq"_s, u"x"_s, u"a"_s, u"1"_s, u"2"_s} << ar
                                       << u"3|multiple_choice|x|1|A=1*,B=2"_s;
    QTest::newRow("unit/eleven") << QStringList{u"11"_s, u"mcq"_s, u"x"_s, u"a"_s, u"1"_s, u"2"_s} << ar
                                 << u"error: الوحدة يجب أن تكون رقمًا من 1 إلى 10"_s;
    QTest::newRow("unit/letters") << QStringList{u"abc"_s, u"mcq"_s, u"x"_s, u"a"_s, u"1"_s, u"2"_s} << ar
                                  << u"error: الوحدة يجب أن تكون رقمًا من 1 إلى 10"_s;
    QTest::newRow("unit/a fraction") << QStringList{u"2.5"_s, u"mcq"_s, u"x"_s, u"a"_s, u"1"_s, u"2"_s} << ar
                                     << u"error: الوحدة يجب أن تكون رقمًا من 1 إلى 10"_s;
    // A first row without a unit fails, because the reader has no earlier unit to carry.
    QTest::newRow("unit/missing on the first row") << QStringList{QString(), u"mcq"_s, u"x"_s, u"a"_s, u"1"_s, u"2"_s}
                                                   << ar << u"error: الوحدة مطلوبة في أول صف من الأسئلة"_s;

    // Arabic answer letters map to columns in order, so ب names the second option (B), which alone
    // is starred and becomes the answer.
    QTest::newRow("choice/arabic letter") << QStringList{u"2"_s, mc, u"س"_s, u"ب"_s, u"جدة"_s, u"الرياض"_s, u"مكة"_s}
                                          << ar << u"2|multiple_choice|س|الرياض|A=جدة,B=الرياض*,C=مكة"_s;
    // Alef without hamza is accepted as the first letter.
    QTest::newRow("choice/bare alef names the first") << QStringList{u"2"_s, mc, u"س"_s, u"ا"_s, u"جدة"_s, u"الرياض"_s}
                                                      << ar << u"2|multiple_choice|س|جدة|A=جدة*,B=الرياض"_s;
    // Latin letters name columns too; D names the fourth option here.
    QTest::newRow("choice/latin letter, upper case") << QStringList{u"2"_s, mc, u"س"_s, u"D"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}
                                                     << ar << u"2|multiple_choice|س|4|A=1,B=2,C=3,D=4*"_s;
    // The letter names the column the teacher saw, whatever empty options drop out before it.
    QTest::newRow("letter/after an empty option")
        << QStringList{u"2"_s, mc, u"س"_s, u"C"_s, u"أول"_s, QString(), u"ثالث"_s} << ar
        << u"2|multiple_choice|س|ثالث|A=أول,B=ثالث*"_s;
    // The letter B names the blank second cell, which is refused rather than read as the next
    // filled option.
    QTest::newRow("letter/on an empty option")
        << QStringList{u"2"_s, mc, u"س"_s, u"B"_s, u"أول"_s, QString(), u"ثالث"_s} << ar
        << u"error: الإجابة الصحيحة تشير إلى خيار فارغ"_s;
    // The fourth letter names a column with no cell, which gets the same empty-option error.
    QTest::newRow("letter/past the filled options")
        << QStringList{u"2"_s, mc, u"س"_s, u"د"_s, u"أول"_s, u"ثان"_s, u"ثالث"_s} << ar
        << u"error: الإجابة الصحيحة تشير إلى خيار فارغ"_s;
    // An empty first option: ج still names "+2", never the "-3" that slid into its place.
    QTest::newRow("letter/empty first option")
        << QStringList{u"2"_s, mc, u"س"_s, u"ج"_s, QString(), u"@cmd"_s, u"+2"_s, u"-3"_s} << ar
        << u"2|multiple_choice|س|+2|A=@cmd,B=+2*,C=-3"_s;
    QTest::newRow("letter/naming the empty first option")
        << QStringList{u"2"_s, mc, u"س"_s, u"أ"_s, QString(), u"@cmd"_s, u"+2"_s, u"-3"_s} << ar
        << u"error: الإجابة الصحيحة تشير إلى خيار فارغ"_s;
    // The answer may also be an option's text, matched ignoring case and surrounding spaces; the
    // stored answer is the option's own text, Paris, not PARIS as written.
    QTest::newRow("choice/answer as an option's text")
        << QStringList{u"2"_s, mc, u"س"_s, u" PARIS "_s, u"London"_s, QString(), u"Paris"_s} << ar
        << u"2|multiple_choice|س|Paris|A=London,B=Paris*"_s;
    // An answer that is neither a letter nor an option's text gets the message that lists both
    // accepted forms.
    QTest::newRow("choice/answer naming nothing") << QStringList{u"2"_s, mc, u"س"_s, u"روما"_s, u"أول"_s, u"ثان"_s}
                                                  << ar
                                                  << u"error: الإجابة الصحيحة في الاختيار من متعدد يجب أن تكون أ/ب/ج/د أو A/B/C/D أو نص خيار موجود"_s;
    QTest::newRow("choice/one option") << QStringList{u"2"_s, mc, u"س"_s, u"أ"_s, u"وحيد"_s} << ar
                                       << u"error: أسئلة الاختيار من متعدد تتطلب خيارين على الأقل"_s;
    // The text cell is empty here, yet the option-count error comes first, so options are counted
    // before the text is checked.
    QTest::newRow("choice/before the text check") << QStringList{u"2"_s, mc, QString(), u"أ"_s, u"وحيد"_s} << ar
                                                  << u"error: أسئلة الاختيار من متعدد تتطلب خيارين على الأقل"_s;
    QTest::newRow("choice/no text") << QStringList{u"2"_s, mc, QString(), u"أ"_s, u"1"_s, u"2"_s} << ar
                                    << u"error: نص السؤال مطلوب"_s;

    // The true/false answer is stored in the workbook's language: TRUE becomes صح in an Arabic
    // workbook and True in an English one.
    QTest::newRow("true-false/TRUE, arabic subject") << QStringList{u"1"_s, u"صح/خطأ"_s, u"س"_s, u"TRUE"_s} << ar
                                                     << u"1|true_false|س|صح|"_s;
    QTest::newRow("true-false/TRUE, english subject") << QStringList{u"1"_s, u"True / False"_s, u"q"_s, u"TRUE"_s}
                                                      << en << u"1|true_false|q|True|"_s;
    // خطا without hamza is read as خطأ.
    QTest::newRow("true-false/خطا without hamza") << QStringList{u"1"_s, u"صح / خطأ"_s, u"س"_s, u"خطا"_s} << ar
                                                  << u"1|true_false|س|خطأ|"_s;
    // An Arabic answer in an English workbook is stored as False.
    QTest::newRow("true-false/arabic word, english subject") << QStringList{u"1"_s, u"true/false"_s, u"q"_s, u"خطأ"_s}
                                                             << en << u"1|true_false|q|False|"_s;
    QTest::newRow("true-false/other word") << QStringList{u"1"_s, u"true/false"_s, u"q"_s, u"نعم"_s} << ar
                                           << u"error: إجابة الصح والخطأ يجب أن تكون صح/خطأ أو True/False"_s;
    // Option cells on a true/false row are ignored and produce no options.
    QTest::newRow("true-false/options ignored") << QStringList{u"1"_s, u"true/false"_s, u"q"_s, u"صح"_s, u"x"_s, u"y"_s}
                                                << ar << u"1|true_false|q|صح|"_s;
}

void QuestionWorkbookRowsTest::readsOneRow()
{
    QFETCH(QStringList, cells);
    QFETCH(WorkbookLanguage, language);
    QFETCH(QString, outcome);

    QCOMPARE(readAll({cells}, language), QStringList{outcome});
}

void QuestionWorkbookRowsTest::refusesAFormulaWithoutItsValue_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("outcome");

    // The row of "letter/empty first option", its empty cell now a formula the file holds no value of: the letter
    // would still name the right column, yet three options of four are never stored as a success.
    const QString fix = u"» تحتوي على معادلة بلا قيمة محفوظة؛ افتح الملف في Excel واحفظه ثم استورده من جديد"_s;
    // Column numbers are zero-based cell indices: 4 is the first option and 3 the answer, and an
    // error names that cell.
    QTest::newRow("the first option") << 4 << u"error: خانة «الخيار أ"_s + fix;
    QTest::newRow("the answer") << 3 << u"error: خانة «الإجابة الصحيحة"_s + fix;
    // Index 9 lies past every cell the row uses, so the row reads as it does with no formula.
    QTest::newRow("a column past the question's") << 9 << u"2|multiple_choice|س|+2|A=@cmd,B=+2*,C=-3"_s;
}

void QuestionWorkbookRowsTest::refusesAFormulaWithoutItsValue()
{
    QFETCH(int, column);
    QFETCH(QString, outcome);

    QuestionWorkbookRowReader reader(scope, WorkbookLanguage::arabic);
    const QStringList cells{u"2"_s, u"اختيار من متعدد"_s, u"س"_s, u"ج"_s, QString(), u"@cmd"_s, u"+2"_s, u"-3"_s};
    // The extra set names cells that held a formula with no saved value.
    QCOMPARE(describe(reader.read(cells, 1, now, micros, QSet<int>{column})), outcome);
}

void QuestionWorkbookRowsTest::carriesTheUnitDownTheSheet_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("outcomes");

    const QString tf = u"صح / خطأ"_s;
    // The first row fails only on its true/false answer, yet its unit 3 still carries to the next
    // row.
    QTest::newRow("a settled unit carries past a failing row")
        << QList<QStringList>{{u"3"_s, tf, u"أ"_s, u"ربما"_s}, {QString(), tf, u"ب"_s, u"صح"_s}}
        << QStringList{u"error: إجابة الصح والخطأ يجب أن تكون صح/خطأ أو True/False"_s, u"3|true_false|ب|صح|"_s};
    // A row that fails on its type sets no unit, so the next row still lacks one.
    QTest::newRow("an unknown type settles no unit")
        << QList<QStringList>{{u"5"_s, u"؟"_s, u"أ"_s, u"صح"_s}, {QString(), tf, u"ب"_s, u"صح"_s}}
        << QStringList{u"error: نوع السؤال غير معروف"_s, u"error: الوحدة مطلوبة في أول صف من الأسئلة"_s};
    // Rows without a unit keep failing until one gives a unit, and rows after that inherit it.
    QTest::newRow("no unit until one is given")
        << QList<QStringList>{{QString(), tf, u"أ"_s, u"صح"_s}, {QString(), tf, u"ب"_s, u"صح"_s},
                              {u"4"_s, tf, u"ج"_s, u"صح"_s}, {QString(), tf, u"د"_s, u"خطأ"_s}}
        << QStringList{u"error: الوحدة مطلوبة في أول صف من الأسئلة"_s, u"error: الوحدة مطلوبة في أول صف من الأسئلة"_s,
                       u"4|true_false|ج|صح|"_s, u"4|true_false|د|خطأ|"_s};
    // An empty row between two questions keeps the carried unit.
    QTest::newRow("an empty row changes nothing")
        << QList<QStringList>{{u"2"_s, tf, u"أ"_s, u"صح"_s}, {}, {QString(), tf, u"ب"_s, u"خطأ"_s}}
        << QStringList{u"2|true_false|أ|صح|"_s, u"empty"_s, u"2|true_false|ب|خطأ|"_s};
}

void QuestionWorkbookRowsTest::carriesTheUnitDownTheSheet()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, outcomes);

    QCOMPARE(readAll(rows), outcomes);
}

void QuestionWorkbookRowsTest::aNewQuestionIsAPublishedQuestionOfTheActiveSubject()
{
    QuestionWorkbookRowReader english(scope, WorkbookLanguage::english);
    const Question question
        = english.read({u"7"_s, u"fill in the blank"_s, u"q"_s, u"a"_s}, 4, now, micros).question;
    // The id is q_, the microsecond stamp, and the row number passed to read (4).
    QCOMPARE(question.id, u"q_1741514645123456_4"_s);
    QCOMPARE(question.ownerId, QString());
    QCOMPARE(question.sourceType, u"my"_s);
    QVERIFY(question.isPublic);
    QCOMPARE(question.stage, scope.stage);
    QCOMPARE(question.grade, scope.grade);
    QCOMPARE(question.period, scope.period);
    QCOMPARE(question.subject, scope.subject);
    QCOMPARE(question.sourceCategory, QString());
    // The author is the word for user in the workbook's language; the Arabic reader below gives
    // المستخدم.
    QCOMPARE(question.author, u"User"_s);
    QCOMPARE(question.imagePath, std::optional<QString>());
    QVERIFY(!question.isFavorite);
    QVERIFY(question.isActive);
    QCOMPARE(question.moderationStatus, u"published"_s);
    QCOMPARE(question.createdAt, now);
    QCOMPARE(question.updatedAt, now);

    QuestionWorkbookRowReader arabic(scope, WorkbookLanguage::arabic);
    QCOMPARE(arabic.read({u"7"_s, u"fill in the blank"_s, u"q"_s, u"a"_s}, 4, now, micros).question.author,
             u"المستخدم"_s);
}

void QuestionWorkbookRowsTest::choosesTheLanguageFromTheSubjectsName_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<WorkbookLanguage>("language");

    // English is found ignoring case and anywhere inside the name, with or without hamza in the
    // Arabic spelling.
    QTest::newRow("english/any case, inside") << u"  Advanced ENGLISH 2 "_s << WorkbookLanguage::english;
    QTest::newRow("english/arabic without hamza") << u"اللغة الانجليزية"_s << WorkbookLanguage::english;
    QTest::newRow("english/arabic with hamza") << u"لغة إنجليزية"_s << WorkbookLanguage::english;
    QTest::newRow("arabic/other subject") << u"العلوم"_s << WorkbookLanguage::arabic;
    // An empty subject and any non-matching name fall back to Arabic; a digit in place of a letter
    // does not match.
    QTest::newRow("arabic/no subject") << QString() << WorkbookLanguage::arabic;
    QTest::newRow("arabic/near miss") << u"Engl1sh"_s << WorkbookLanguage::arabic;
}

void QuestionWorkbookRowsTest::choosesTheLanguageFromTheSubjectsName()
{
    QFETCH(QString, subject);
    QFETCH(WorkbookLanguage, language);

    QCOMPARE(workbookLanguageForSubject(subject), language);
}

void QuestionWorkbookRowsTest::theIdentityIgnoresCaseAndSpacing()
{
    Question question;
    question.stage = u" الابتدائية "_s;
    question.grade = u"الرابع"_s;
    question.period = u"الفصل  الأول"_s;
    question.subject = u"Science"_s;
    question.unit = u"3"_s;
    question.text = u"What  is\tWATER ?"_s;
    // Each part is trimmed, runs of spaces and tabs inside it become one space, it is lowercased,
    // and the parts are joined with ::, with the unit as one of them.
    QCOMPARE(questionIdentity(question), u"الابتدائية::الرابع::الفصل الأول::science::3::what is water ?"_s);

    Question otherUnit = question;
    otherUnit.unit = u"4"_s;
    QVERIFY(questionIdentity(otherUnit) != questionIdentity(question));
}

QTEST_GUILESS_MAIN(QuestionWorkbookRowsTest)
#include "question_workbook_rows_test.moc"

/*
 * Checks the pure functions behind the question editor's form: which problem, if any, blocks a
 * save; how a form becomes stored options and a correct answer; how a stored Question fills a
 * form; and whether a form differs from the question it was loaded from. Two helpers build a valid
 * four-option multiple-choice form in unit 3 and its stored Question counterpart, and each case
 * changes one field of them. Each test slot has a _data slot that lists cases and expected values,
 * and the test slot compares the function's result against each one.
 */
#include "features/questions/domain/question_form.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sets every field the later tests compare, so a row that changes one field leaves the rest valid;
// correct is the zero-based index of the marked option.
QuestionForm multipleChoice(const QStringList &options, int correct = 0)
{
    QuestionForm form;
    form.unit = u"3"_s;
    form.text = u"ما عاصمة المملكة؟"_s;
    form.options = options;
    form.correctOption = correct;
    return form;
}

// Starts from four empty options and changes only the type, so a true/false or fill-in case shows
// whether option texts are checked for that type.
QuestionForm ofType(QuestionType type)
{
    QuestionForm form = multipleChoice({QString(), QString(), QString(), QString()});
    form.type = type;
    return form;
}

// The stored counterpart of multipleChoice: four options, the first flagged correct and also named
// as the answer, so questionFormFor of it gives a form with correctOption 0 that the change test
// compares against.
Question storedMultipleChoice()
{
    Question question;
    question.unit = u"3"_s;
    question.text = u"ما عاصمة المملكة؟"_s;
    question.options = {{u"1"_s, u"الرياض"_s, true},
                        {u"2"_s, u"جدة"_s, false},
                        {u"3"_s, u"مكة"_s, false},
                        {u"4"_s, u"الدمام"_s, false}};
    question.correct = u"الرياض"_s;
    return question;
}

} // namespace

class QuestionFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstProblemIsNamed_data();
    void theFirstProblemIsNamed();
    void storedAnswersAreTrimmedAndFollowTheType_data();
    void storedAnswersAreTrimmedAndFollowTheType();
    void aStoredQuestionFillsTheForm_data();
    void aStoredQuestionFillsTheForm();
    void onlyRealEditsCountAsChanges_data();
    void onlyRealEditsCountAsChanges();
};

void QuestionFormTest::theFirstProblemIsNamed_data()
{
    QTest::addColumn<QuestionForm>("form");
    QTest::addColumn<QString>("problem"); // empty: the form can be saved

    const QStringList four{u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s};
    // Text and options are empty too, yet the expected message is the unit one, so the unit check
    // runs before the text and option checks.
    QuestionForm noUnit = multipleChoice({});
    noUnit.unit.reset();
    noUnit.text.clear();
    QTest::newRow("unit/missing comes before everything") << noUnit << u"يرجى اختيار الوحدة"_s;
    QuestionForm blankText = multipleChoice(four);
    blankText.text = u" \n\t "_s;
    QTest::newRow("text/only spaces") << blankText << u"يرجى إدخال نص السؤال"_s;
    // Options are checked in order and named one-based: the blank second option yields option 2,
    // although the third is also empty.
    QTest::newRow("options/second blank")
        << multipleChoice({u"أ"_s, u"  "_s, QString(), u"د"_s}) << u"يرجى إدخال الخيار 2"_s;
    // Three options are read as a missing fourth, so a multiple-choice form needs all four options
    // filled.
    QTest::newRow("options/fewer fields than four")
        << multipleChoice({u"أ"_s, u"ب"_s, u"ج"_s}) << u"يرجى إدخال الخيار 4"_s;
    QTest::newRow("options/all typed") << multipleChoice(four) << QString();
    QTest::newRow("true-false/blank options do not matter") << ofType(QuestionType::trueFalse) << QString();
    QuestionForm fill = ofType(QuestionType::fillBlank);
    fill.fillAnswer = u"  "_s;
    QTest::newRow("fill/blank answer") << fill << u"يرجى إدخال الإجابة الصحيحة"_s;
    // A fill-in answer of "0" passes, so the check only looks at whether the trimmed answer is
    // empty.
    fill.fillAnswer = u"0"_s;
    QTest::newRow("fill/the digit zero is an answer") << fill << QString();
}

void QuestionFormTest::theFirstProblemIsNamed()
{
    QFETCH(QuestionForm, form);
    QFETCH(QString, problem);
    // value_or turns "no problem" into an empty string, which matches the empty expectation in the
    // passing rows.
    QCOMPARE(questionFormProblem(form).value_or(QString()), problem);
}

void QuestionFormTest::storedAnswersAreTrimmedAndFollowTheType_data()
{
    QTest::addColumn<QuestionForm>("form");
    QTest::addColumn<QStringList>("options"); // "text:correct" per stored option
    QTest::addColumn<QString>("correct");

    // Option texts are stored trimmed (" أ " becomes "أ"), and correctOption 2 flags the third
    // option and makes its text the answer.
    QTest::newRow("multiple choice/third marked") << multipleChoice({u" أ "_s, u"ب"_s, u"ج  "_s, u"د"_s}, 2)
                                                  << QStringList{u"أ:0"_s, u"ب:0"_s, u"ج:1"_s, u"د:0"_s} << u"ج"_s;
    // With correctOption -1 no stored option is flagged, yet the correct answer falls back to the
    // first option's trimmed text.
    QTest::newRow("multiple choice/none marked takes the first as the answer")
        << multipleChoice({u" أ "_s, u"ب"_s, u"ج"_s, u"د"_s}, -1) << QStringList{u"أ:0"_s, u"ب:0"_s, u"ج:0"_s, u"د:0"_s}
        << u"أ"_s;
    QuestionForm trueFalse = ofType(QuestionType::trueFalse);
    trueFalse.trueAnswer = false;
    // True/false and fill-in forms store no options; only the answer string differs by type.
    QTest::newRow("true-false/false, no options") << trueFalse << QStringList() << u"خطأ"_s;
    QuestionForm fill = ofType(QuestionType::fillBlank);
    fill.fillAnswer = u"  3.5 "_s;
    QTest::newRow("fill/trimmed, no options") << fill << QStringList() << u"3.5"_s;
}

void QuestionFormTest::storedAnswersAreTrimmedAndFollowTheType()
{
    QFETCH(QuestionForm, form);
    QFETCH(QStringList, options);
    QFETCH(QString, correct);

    QStringList stored;
    const QList<QuestionOption> built = questionFormOptions(form);
    // Ids are renumbered from 1 by position, and each option is flattened to text:flag so that one
    // list comparison checks trimming and flags together.
    for (int i = 0; i < built.size(); ++i) {
        QCOMPARE(built.at(i).id, QString::number(i + 1));
        stored.append(built.at(i).text + u':' + (built.at(i).isCorrect ? u'1' : u'0'));
    }
    QCOMPARE(stored, options);
    QCOMPARE(questionFormCorrectAnswer(form), correct);
}

void QuestionFormTest::aStoredQuestionFillsTheForm_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<QuestionForm>("form");

    Question twoFlagged = storedMultipleChoice();
    // The fourth option and an appended fifth option are also flagged; the expected form has
    // correctOption 3 and only four texts, so the last flagged option among the first four wins
    // and options past four are dropped.
    twoFlagged.options[3].isCorrect = true;
    twoFlagged.options.append(QuestionOption{u"5"_s, u"أبها"_s, true});
    QuestionForm lastWithinFour = multipleChoice({u"الرياض"_s, u"جدة"_s, u"مكة"_s, u"الدمام"_s}, 3);
    QTest::newRow("multiple choice/last flagged of the first four wins") << twoFlagged << lastWithinFour;

    for (const QString &answer : {u"صح"_s, u"True"_s, u"true"_s, u"خطأ"_s}) {
        Question trueFalse = storedMultipleChoice();
        trueFalse.type = QuestionType::trueFalse;
        trueFalse.correct = answer;
        QuestionForm form = ofType(QuestionType::trueFalse);
        // The expected form is true only for the exact stored strings صح and True, so the
        // lowercase "true" row and the خطأ row both expect false.
        form.trueAnswer = answer == u"صح"_s || answer == u"True"_s;
        QTest::addRow("true-false/%s", qPrintable(answer)) << trueFalse << form;
    }

    // The stored fill-in question keeps its four options, but the expected form comes from ofType
    // with empty options, so loading a fill-in question ignores stored options.
    Question fill = storedMultipleChoice();
    fill.type = QuestionType::fillBlank;
    fill.correct = u"الرياض"_s;
    QuestionForm fillForm = ofType(QuestionType::fillBlank);
    fillForm.fillAnswer = u"الرياض"_s;
    QTest::newRow("fill/the stored answer, no options") << fill << fillForm;
}

void QuestionFormTest::aStoredQuestionFillsTheForm()
{
    QFETCH(Question, question);
    QFETCH(QuestionForm, form);
    QCOMPARE(questionFormFor(question), form);
}

void QuestionFormTest::onlyRealEditsCountAsChanges_data()
{
    QTest::addColumn<QuestionForm>("form");
    QTest::addColumn<bool>("changes");

    // The baseline is loaded from the same stored question the test slot compares against, so an
    // unedited form must report no change.
    const QuestionForm same = questionFormFor(storedMultipleChoice());
    QTest::newRow("same/as loaded") << same << false;
    QuestionForm spaced = same;
    // Surrounding spaces and a newline on the text, and spaces around an option, are expected to
    // count as no change, so the comparison trims before it compares.
    spaced.text = u"  "_s + same.text + u"\n"_s;
    spaced.options[1] = u" جدة "_s;
    QTest::newRow("same/only spaces around texts") << spaced << false;
    QuestionForm otherUnit = same;
    otherUnit.unit = u"4"_s;
    QTest::newRow("changed/unit") << otherUnit << true;
    QuestionForm otherCorrect = same;
    otherCorrect.correctOption = 1;
    QTest::newRow("changed/marked option") << otherCorrect << true;
    QuestionForm otherType = same;
    otherType.type = QuestionType::trueFalse;
    QTest::newRow("changed/type") << otherType << true;
}

void QuestionFormTest::onlyRealEditsCountAsChanges()
{
    QFETCH(QuestionForm, form);
    QFETCH(bool, changes);
    QCOMPARE(questionFormChanges(storedMultipleChoice(), form), changes);
}

QTEST_MAIN(QuestionFormTest)
#include "question_form_test.moc"

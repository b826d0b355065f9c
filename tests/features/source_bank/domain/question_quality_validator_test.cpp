/*
 * Checks QuestionQualityValidator and QuestionQualityAudit through the issue codes they report.
 * validate is given single questions, alone or against a list of stored questions, and the ordered
 * list from codes() is compared exactly, so the order of codes matters as much as which ones
 * appear. Other tables test normalize and the reading of JSON import rows with fromImportRow. The
 * last test builds random question sets from fixed seeds and requires QuestionQualityAudit::run to
 * give, index by index, the same codes as runAllPairs.
 */
#include "features/source_bank/domain/question_quality_validator.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Defaults to a multiple-choice question in a filled category, so each row only sets what its case
// is about.
QuestionQualityInput input(const QString &text, const QString &correct, const QStringList &options = {},
                           QuestionType type = QuestionType::multipleChoice, const QString &category = u"علوم"_s)
{
    QuestionQualityInput value;
    value.category = category;
    value.text = text;
    value.type = type;
    value.options = options;
    value.correct = correct;
    return value;
}

// Stored questions are fill-in-the-blank in one category, so the duplicate tests turn on the text
// alone.
AdminSourceQuestion stored(const QString &id, const QString &text, const QString &correct = u"طوكيو"_s)
{
    AdminSourceQuestion question;
    question.id = id;
    question.sourceType = u"general"_s;
    question.category = u"جغرافيا"_s;
    question.text = text;
    question.type = QuestionType::fillBlank;
    question.correct = correct;
    return question;
}

// Four distinct options containing the default answer, so a question built with them is clean
// unless its text is at fault.
const QStringList fourCities{u"طوكيو"_s, u"بكين"_s, u"سيول"_s, u"بانكوك"_s};

} // namespace

class QuestionQualityValidatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsTheIssuesOfOneQuestion_data();
    void reportsTheIssuesOfOneQuestion();
    void normalizesForComparison_data();
    void normalizesForComparison();
    void comparesWithTheSourcesOtherQuestions_data();
    void comparesWithTheSourcesOtherQuestions();
    void readsImportRowsAndCountsSeverities();
    void theFastAuditEqualsTheLiteralOne_data();
    void theFastAuditEqualsTheLiteralOne();
};

void QuestionQualityValidatorTest::reportsTheIssuesOfOneQuestion_data()
{
    QTest::addColumn<QuestionQualityInput>("question");
    QTest::addColumn<QStringList>("codes");

    // Twelve words with no punctuation, and the same sentence shortened to eleven words.
    const QString twelveWords = u"هذا نص طويل جدا يتكون من اثنتي عشرة كلمة بلا فواصل تقريبا"_s;
    const QString elevenWords = u"هذا نص طويل جدا يتكون من إحدى عشرة كلمة بلا فواصل"_s;

    QTest::newRow("clean/multiple choice") << input(u"ما عاصمة اليابان؟"_s, u"طوكيو"_s, fourCities) << QStringList();
    // Blank text is the only issue reported, even though the answer, category and options are also
    // blank.
    QTest::newRow("missing text/blank, nothing else reported")
        << input(u"   "_s, QString(), {}, QuestionType::multipleChoice, QString()) << QStringList{u"missing_text"_s};
    // A blank answer adds answer_without_letter after missing_correct, and is not reported as
    // missing from the options.
    QTest::newRow("missing correct/also no letter, not 'not in options'")
        << input(u"ما عاصمة اليابان؟"_s, u" "_s, fourCities)
        << QStringList{u"missing_correct"_s, u"answer_without_letter"_s};
    QTest::newRow("missing category") << input(u"ما عاصمة اليابان؟"_s, u"طوكيو"_s, fourCities,
                                               QuestionType::multipleChoice, u" "_s)
                                      << QStringList{u"missing_category"_s};
    // Twelve words with the question mark as the only mark are flagged; one added comma clears it,
    // and eleven words without any mark are not flagged.
    QTest::newRow("progression/12 words, one mark")
        << input(twelveWords + u"؟"_s, u"نعم"_s, {}, QuestionType::fillBlank) << QStringList{u"weak_progression"_s};
    QTest::newRow("progression/12 words, two marks") << input(
        u"هذا نص طويل، جدا يتكون من اثنتي عشرة كلمة بلا فواصل تقريبا؟"_s, u"نعم"_s, {}, QuestionType::fillBlank)
                                                     << QStringList();
    QTest::newRow("progression/11 words") << input(elevenWords, u"نعم"_s, {}, QuestionType::fillBlank) << QStringList();
    // An answer that is the last word of the text is reported as answer_in_question, and as the
    // first word as answer_revealed_early.
    QTest::newRow("position/answer at the end")
        << input(u"ما عاصمة اليابان طوكيو"_s, u"طوكيو"_s, fourCities) << QStringList{u"answer_in_question"_s};
    QTest::newRow("position/answer at the start")
        << input(u"طوكيو هي عاصمة اليابان"_s, u"طوكيو"_s, fourCities) << QStringList{u"answer_revealed_early"_s};
    // Neither position check applies to a two-letter answer, a true/false question, or an answer
    // found only inside a longer word.
    QTest::newRow("position/two-letter answer never")
        << input(u"ما اسم النهر نل هنا"_s, u"نل"_s, {}, QuestionType::fillBlank) << QStringList();
    QTest::newRow("position/true-false never")
        << input(u"خطأ أن الشمس تدور حول الأرض"_s, u"خطأ"_s, {u"صح"_s, u"خطأ"_s}, QuestionType::trueFalse)
        << QStringList();
    QTest::newRow("position/inside a longer word never")
        << input(u"ما عاصمة الطوكيوية"_s, u"طوكيو"_s, fourCities) << QStringList();
    // Options are compared after normalization, so an alef with hamza and a bare alef count as the
    // same option.
    QTest::newRow("options/hamza on alef repeats")
        << input(u"ما ملك الغابة؟"_s, u"أسد"_s, {u"أسد"_s, u"اسد"_s, u"نمر"_s}) << QStringList{u"duplicate_options"_s};
    // Blank options are not counted, so a single filled option gives few_options while the answer
    // still counts as present.
    QTest::newRow("options/one filled, empty ones ignored")
        << input(u"ما عاصمة اليابان؟"_s, u"طوكيو"_s, {u"طوكيو"_s, u" "_s, QString()}) << QStringList{u"few_options"_s};
    QTest::newRow("options/answer not among them")
        << input(u"ما عاصمة اليابان؟"_s, u"أوساكا"_s, fourCities) << QStringList{u"correct_not_in_options"_s};
    // Three options starting with the same descriptor word, with or without the article, are
    // reported; two are not.
    QTest::newRow("prefix/three generic descriptors")
        << input(u"ما عاصمة اليابان؟"_s, u"مدينة طوكيو"_s, {u"مدينة طوكيو"_s, u"المدينة بكين"_s, u"مدينة سيول"_s})
        << QStringList{u"shared_option_prefix"_s};
    QTest::newRow("prefix/only two") << input(u"ما عاصمة اليابان؟"_s, u"مدينة طوكيو"_s,
                                              {u"مدينة طوكيو"_s, u"مدينة سيول"_s})
                                     << QStringList();
    // Three options sharing the first word "معركة" are not reported, so a shared first word alone
    // does not trigger the check.
    QTest::newRow("prefix/ending in ta marbuta does not match")
        << input(u"ما أشهر المعارك؟"_s, u"معركة بدر"_s, {u"معركة بدر"_s, u"معركة أحد"_s, u"معركة الخندق"_s})
        << QStringList();
    // An answer is too long at five words or at 39 characters; four words with 38 characters (32 +
    // 6) pass.
    QTest::newRow("long answer/five words")
        << input(u"ما الجواب؟"_s, u"واحد اثنان ثلاثة أربعة خمسة"_s, {}, QuestionType::fillBlank)
        << QStringList{u"answer_too_long"_s};
    QTest::newRow("long answer/39 characters")
        << input(u"ما الجواب؟"_s, QString(39, u'ب'), {}, QuestionType::fillBlank) << QStringList{u"answer_too_long"_s};
    QTest::newRow("long answer/4 words, 38 characters")
        << input(u"ما الجواب؟"_s, QString(32, u'ب') + u" ب ب ب"_s, {}, QuestionType::fillBlank) << QStringList();
    // An answer made only of digits has no letter, while the two-letter article alone still counts
    // as having one.
    QTest::newRow("letter/a year has none") << input(u"متى فتحت القسطنطينية؟"_s, u"1453"_s, {}, QuestionType::fillBlank)
                                            << QStringList{u"answer_without_letter"_s};
    QTest::newRow("letter/the bare article keeps its alef")
        << input(u"ما أداة التعريف؟"_s, u"ال"_s, {}, QuestionType::fillBlank) << QStringList();
}

void QuestionQualityValidatorTest::reportsTheIssuesOfOneQuestion()
{
    QFETCH(QuestionQualityInput, question);
    QFETCH(QStringList, codes);

    const QuestionQualityReport report = QuestionQualityValidator().validate(question);
    QCOMPARE(report.codes(), codes);
    // A report is clean exactly when it lists no codes.
    QCOMPARE(report.isClean(), codes.isEmpty());
}

void QuestionQualityValidatorTest::normalizesForComparison_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");

    // Latin text is lower-cased and the outer spaces trimmed.
    QTest::newRow("latin/lower-cased and trimmed") << u"  Tokyo CITY "_s << u"tokyo city"_s;
    // Vowel marks, shadda and the superscript alef are removed.
    QTest::newRow("marks/vowels, shadda, superscript alef") << u"مُحَمَّدٌ هٰذا"_s << u"محمد هذا"_s;
    QTest::newRow("alef/hamza and madda forms") << u"أإآٱ"_s << u"اااا"_s;
    // Alef maksura becomes ya, hamza on waw or ya becomes the bare letter, and tatweel is removed.
    QTest::newRow("seats/ya, waw, tatweel") << u"مستشفى مؤتمر بئر كـتـاب"_s << u"مستشفي موتمر بير كتاب"_s;
    // Ta marbuta and ha stay distinct, and a lone hamza is kept.
    QTest::newRow("kept/ta marbuta, ha, hamza") << u"مدرسة مدرسه ماء"_s << u"مدرسة مدرسه ماء"_s;
    QTest::newRow("digits/ascii and arabic-indic kept") << u"عام 1453 و١٤٥٣"_s << u"عام 1453 و١٤٥٣"_s;
    // Persian digits are not kept as digits and act as separators, so "۱۲x" is left as "x" once
    // the separator is trimmed.
    QTest::newRow("digits/persian ones break words") << u"۱۲x"_s << u"x"_s;
    // Each run of punctuation becomes a single space, and trailing punctuation leaves no space
    // behind.
    QTest::newRow("punctuation/runs become one space") << u"ما،هذا؟!(نعم)"_s << u"ما هذا نعم"_s;
    // A character outside the basic plane, stored as a surrogate pair, also separates words.
    QTest::newRow("symbols/outside the plane") << u"قمر🌙شمس"_s << u"قمر شمس"_s;
    QTest::newRow("empty/only punctuation") << u"؟!…"_s << QString();
}

void QuestionQualityValidatorTest::normalizesForComparison()
{
    QFETCH(QString, text);
    QFETCH(QString, normalized);
    QCOMPARE(QuestionQualityValidator::normalize(text), normalized);
}

void QuestionQualityValidatorTest::comparesWithTheSourcesOtherQuestions_data()
{
    QTest::addColumn<QString>("questionId");
    QTest::addColumn<QList<AdminSourceQuestion>>("existing");
    QTest::addColumn<QStringList>("codes");

    // The same text the test question uses, so the first row holds an exact copy.
    const QString text = u"ما عاصمة دولة اليابان الحديثة في آسيا؟"_s;
    // Two stored matches (one differing only by the madda and the question mark) still give a
    // single exact_duplicate.
    QTest::newRow("exact/two identical, one issue")
        << QString()
        << QList<AdminSourceQuestion>{stored(u"a"_s, text), stored(u"b"_s, u"ما عاصمة دولة اليابان الحديثة في اسيا"_s)}
        << QStringList{u"exact_duplicate"_s};
    // A stored question with the same id as the question being checked is skipped.
    QTest::newRow("exact/own id never compared")
        << u"a"_s << QList<AdminSourceQuestion>{stored(u"a"_s, text)} << QStringList();
    // The stored text holds all seven of the question's tokens plus three more, and that is not
    // reported.
    QTest::newRow("near/three extra tokens are too many")
        << QString()
        << QList<AdminSourceQuestion>{stored(u"c"_s, u"ما عاصمة دولة اليابان الحديثة في آسيا اليوم الحاضر والمعاصر؟"_s)}
        << QStringList();
    QTest::newRow("near/same tokens in another order")
        << QString() << QList<AdminSourceQuestion>{stored(u"c"_s, u"في آسيا ما عاصمة دولة اليابان الحديثة؟"_s)}
        << QStringList{u"near_duplicate"_s};
    // One-letter tokens are ignored, so a stored text made only of them matches nothing.
    QTest::newRow("near/one-letter tokens never count")
        << QString() << QList<AdminSourceQuestion>{stored(u"c"_s, u"و ب"_s)} << QStringList();
    // With one near and one exact copy stored, near_duplicate is listed before exact_duplicate.
    QTest::newRow("order/near found before exact")
        << QString()
        << QList<AdminSourceQuestion>{stored(u"c"_s, u"في آسيا ما عاصمة دولة اليابان الحديثة؟"_s), stored(u"d"_s, text)}
        << QStringList{u"near_duplicate"_s, u"exact_duplicate"_s};
}

void QuestionQualityValidatorTest::comparesWithTheSourcesOtherQuestions()
{
    QFETCH(QString, questionId);
    QFETCH(QList<AdminSourceQuestion>, existing);
    QFETCH(QStringList, codes);

    QuestionQualityInput question = input(u"ما عاصمة دولة اليابان الحديثة في آسيا؟"_s, u"طوكيو"_s, {},
                                          QuestionType::fillBlank);
    // Most rows leave the id empty, so no stored question is skipped as the question itself.
    question.questionId = questionId;
    QCOMPARE(QuestionQualityValidator().validate(question, existing).codes(), codes);
    // Identical texts made only of one-letter tokens have similarity 0.0, because none of their
    // tokens is counted.
    QCOMPARE(QuestionQualityValidator::tokenSimilarity(u"و ب ج"_s, u"و ب ج"_s), 0.0);
}

void QuestionQualityValidatorTest::readsImportRowsAndCountsSeverities()
{
    const QJsonObject row{{u"question_id"_s, u"q1"_s},
                          {u"category"_s, u"جغرافيا"_s},
                          {u"text"_s, u"ما عاصمة اليابان؟"_s},
                          {u"type"_s, u"something_else"_s},
                          {u"options"_s, QJsonArray{QJsonObject{{u"text"_s, u"طوكيو"_s}}, 5, QJsonObject{}}},
                          {u"correct"_s, u"طوكيو"_s}};
    // An unknown type falls back to multiple choice, each object in options gives its text (an
    // empty object gives an empty string), and the number 5 is skipped.
    const QuestionQualityInput read = QuestionQualityInput::fromImportRow(row);
    QCOMPARE(read.questionId, u"q1"_s);
    QCOMPARE(read.type, QuestionType::multipleChoice);
    QCOMPARE(read.options, (QStringList{u"طوكيو"_s, QString()}));

    const QuestionQualityReport report = QuestionQualityValidator().validate(read);
    // Only one filled option remains, which gives few_options; that is an error, so the report
    // blocks.
    QCOMPARE(report.codes(), QStringList{u"few_options"_s});
    QCOMPARE(report.errorCount(), 1);
    QCOMPARE(report.warningCount(), 0);
    QVERIFY(report.hasBlockingIssues());

    // An options value that is not an array gives no options, while "true_false" is read as
    // true/false.
    const QuestionQualityInput trueFalse = QuestionQualityInput::fromImportRow(
        QJsonObject{{u"type"_s, u"true_false"_s}, {u"options"_s, u"not a list"_s}});
    QCOMPARE(trueFalse.type, QuestionType::trueFalse);
    QVERIFY(trueFalse.options.isEmpty());
}

void QuestionQualityValidatorTest::theFastAuditEqualsTheLiteralOne_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<quint32>("seed");

    // Fixed seeds make every generated set, and so every failure, reproducible.
    QTest::newRow("small/many planted duplicates") << 60 << 7u;
    QTest::newRow("medium/mixed") << 400 << 11u;
    QTest::newRow("medium/another seed") << 400 << 2026u;
}

void QuestionQualityValidatorTest::theFastAuditEqualsTheLiteralOne()
{
    QFETCH(int, count);
    QFETCH(quint32, seed);

    // Texts from a small vocabulary, so that near duplicates arise by chance as well as by plan; some share ids,
    // some have none, some are blank or punctuation only.
    QRandomGenerator random(seed);
    const QStringList words{u"ما"_s, u"عاصمة"_s,  u"دولة"_s, u"اليابان"_s, u"مصر"_s,   u"نهر"_s,  u"أطول"_s,
                            u"في"_s, u"العالم"_s, u"أكبر"_s, u"قارة"_s,    u"آسيا"_s,  u"كوكب"_s, u"الأرض"_s,
                            u"و"_s,  u"من"_s,     u"هو"_s,   u"هي"_s,      u"مدينة"_s, u"بحر"_s};
    QList<AdminSourceQuestion> questions;
    for (int i = 0; i < count; ++i) {
        QString text;
        // One kind in 20 copies an earlier text and adds a question mark; kinds 1 to 3 make a near
        // copy, kind 4 a blank or punctuation-only text, and the rest 2 to 15 random words. With
        // no earlier question yet, kinds 0 to 3 fall through to random words.
        const int kind = random.bounded(20);
        if (kind == 0 && !questions.isEmpty()) {
            text = questions.at(random.bounded(int(questions.size()))).text + u"؟"_s; // exact once normalised
        } else if (kind <= 3 && !questions.isEmpty()) {
            QStringList tokens = questions.at(random.bounded(int(questions.size()))).text.split(u' ');
            // Swapping the first and last tokens keeps the token set, and sometimes one extra word
            // is added.
            std::swap(tokens.first(), tokens.last()); // near: same tokens
            if (random.bounded(2) == 0)
                tokens.append(words.at(random.bounded(int(words.size()))));
            text = tokens.join(u' ');
        } else if (kind == 4) {
            text = random.bounded(2) == 0 ? u"  "_s : u"؟!"_s;
        } else {
            QStringList tokens;
            const int length = 2 + random.bounded(14);
            for (int w = 0; w < length; ++w)
                tokens.append(words.at(random.bounded(int(words.size()))));
            text = tokens.join(u' ');
        }
        QString id = u"q"_s + QString::number(i);
        // About one question in 15 loses its id, and some others reuse an earlier id, which
        // exercises the skipping of a question's own id.
        if (random.bounded(15) == 0)
            id.clear();
        else if (random.bounded(15) == 0 && i > 0)
            id = u"q"_s + QString::number(random.bounded(i));
        // The correct answer is a random word, so answer checks also vary from question to
        // question.
        questions.append(stored(id, text, words.at(random.bounded(int(words.size())))));
    }

    const QList<QuestionQualityReport> fast = QuestionQualityAudit::run(questions);
    const QList<QuestionQualityReport> literal = QuestionQualityAudit::runAllPairs(questions);
    QCOMPARE(fast.size(), literal.size());
    int duplicates = 0;
    for (qsizetype i = 0; i < fast.size(); ++i) {
        // Codes must match in order at every index, not only in total.
        QCOMPARE(fast.at(i).codes(), literal.at(i).codes());
        duplicates += literal.at(i).codes().contains(u"near_duplicate"_s) ? 1 : 0;
    }
    // The check proves the set actually held near duplicates, so the comparison covered the
    // duplicate search.
    QVERIFY2(duplicates > 0, "the generated set holds near duplicates");
}

QTEST_GUILESS_MAIN(QuestionQualityValidatorTest)
#include "question_quality_validator_test.moc"

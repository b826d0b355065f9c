/*
 * Checks four question helpers. correctAnswer picks a question's answer text, meaningfulInitial
 * takes the letter that counts for a board type, prepare keeps the questions a board type can use,
 * and groupByLetter collects prepared questions by that letter. The local builders make minimal
 * Question values, and idsOf reduces results to ordered ids so each comparison checks both
 * membership and order.
 */
#include "features/games/domain/honeycomb/honeycomb_question_tools.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Initial = std::optional<QString>;

Question questionWith(const QString &id, QuestionType type, std::optional<QString> correct,
                      QList<QuestionOption> options = {})
{
    Question question;
    question.id = id;
    // The text is derived from the id, so questions differ in text as well as in id.
    question.text = u"سؤال "_s + id;
    question.type = type;
    question.correct = std::move(correct);
    question.options = std::move(options);
    return question;
}

Question fillBlank(const QString &id, const QString &answer)
{
    return questionWith(id, QuestionType::fillBlank, answer);
}

QStringList idsOf(const QList<HoneycombPreparedQuestion> &prepared)
{
    QStringList ids;
    for (const HoneycombPreparedQuestion &question : prepared)
        ids.append(question.question.id);
    return ids;
}

} // namespace

class HoneycombQuestionToolsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theAnswerIsTheCorrectTextElseTheFirstCorrectOption_data();
    void theAnswerIsTheCorrectTextElseTheFirstCorrectOption();
    void theInitialIgnoresWhatDoesNotCount_data();
    void theInitialIgnoresWhatDoesNotCount();
    void prepareKeepsWhatTheBoardCanUseInInputOrder_data();
    void prepareKeepsWhatTheBoardCanUseInInputOrder();
    void groupsFollowTheFirstAppearanceOfTheirLetter();
};

void HoneycombQuestionToolsTest::theAnswerIsTheCorrectTextElseTheFirstCorrectOption_data()
{
    // A correct text that is non-blank after trimming wins over the options. Otherwise the first
    // option marked correct whose text is non-blank is trimmed and used, so row c skips the blank
    // correct option and gives شمس. With neither available, the answer is empty.
    QTest::addColumn<Question>("question");
    QTest::addColumn<QString>("answer");

    const QuestionOption wrong{u"1"_s, u"قمر"_s, false};
    const QuestionOption blankCorrect{u"2"_s, u"   "_s, true};
    const QuestionOption sun{u"3"_s, u"  شمس  "_s, true};
    const QuestionOption star{u"4"_s, u"نجم"_s, true};

    QTest::newRow("correct/trimmed") << questionWith(u"a"_s, QuestionType::fillBlank, u"  نهر "_s) << u"نهر"_s;
    QTest::newRow("correct/wins over options")
        << questionWith(u"b"_s, QuestionType::multipleChoice, u"نجم"_s, {sun}) << u"نجم"_s;
    QTest::newRow("options/blank correct falls back")
        << questionWith(u"c"_s, QuestionType::multipleChoice, u" "_s, {wrong, blankCorrect, sun, star}) << u"شمس"_s;
    QTest::newRow("options/no correct text at all")
        << questionWith(u"d"_s, QuestionType::multipleChoice, std::nullopt, {wrong, star}) << u"نجم"_s;
    QTest::newRow("none/no option marked") << questionWith(u"e"_s, QuestionType::multipleChoice, std::nullopt, {wrong})
                                           << QString();
    QTest::newRow("none/only blank correct options")
        << questionWith(u"f"_s, QuestionType::multipleChoice, QString(), {blankCorrect}) << QString();
}

void HoneycombQuestionToolsTest::theAnswerIsTheCorrectTextElseTheFirstCorrectOption()
{
    QFETCH(Question, question);
    QFETCH(QString, answer);
    QCOMPARE(HoneycombQuestionTools::correctAnswer(question), answer);
}

// Each row feeds one answer and board type to meaningfulInitial and expects either one letter or
// no initial at all.
void HoneycombQuestionToolsTest::theInitialIgnoresWhatDoesNotCount_data()
{
    QTest::addColumn<HoneycombBoardType>("board");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<Initial>("initial");

    const auto arabic = HoneycombBoardType::arabicLetters;
    const auto english = HoneycombBoardType::englishLetters;
    const auto mixed = HoneycombBoardType::mixedLetters;
    const Initial none;

    // On Arabic boards the article ال is dropped when followed by text. Vowel marks and tatweel
    // around it are skipped, as are spaces after it.
    QTest::newRow("arabic/article dropped") << arabic << u"الشمس"_s << Initial(u"ش"_s);
    QTest::newRow("arabic/article alone kept") << arabic << u"ال"_s << Initial(u"ا"_s);
    QTest::newRow("arabic/vowelled article dropped") << arabic << u"اَلْقَمَر"_s << Initial(u"ق"_s);
    QTest::newRow("arabic/stretched article dropped") << arabic << u"الـــنهر"_s << Initial(u"ن"_s);
    QTest::newRow("arabic/diacritic before the first letter") << arabic << u"ُبحر"_s << Initial(u"ب"_s);
    QTest::newRow("arabic/space after the article") << arabic << u"ال  ماء"_s << Initial(u"م"_s);
    // Alef with hamza or madda folds to plain alef, and alef maqsura folds to ya. Teh marbuta is
    // kept as itself.
    QTest::newRow("arabic/hamza above folds") << arabic << u"أسد"_s << Initial(u"ا"_s);
    QTest::newRow("arabic/hamza below folds") << arabic << u"إبل"_s << Initial(u"ا"_s);
    QTest::newRow("arabic/madda folds") << arabic << u"آدم"_s << Initial(u"ا"_s);
    QTest::newRow("arabic/alef maqsura folds") << arabic << u"ىاء"_s << Initial(u"ي"_s);
    QTest::newRow("arabic/teh marbuta stays") << arabic << u"ةاء"_s << Initial(u"ة"_s);
    // Leading spaces, punctuation and brackets are skipped before the first letter.
    QTest::newRow("arabic/brackets then article") << arabic << u"(الماء)"_s << Initial(u"م"_s);
    QTest::newRow("arabic/leading punctuation") << arabic << u" - ،؟:نخلة"_s << Initial(u"ن"_s);
    // Digits never count as an initial. After a dropped article, a digit gives no initial rather
    // than falling back to the article's alef.
    QTest::newRow("arabic/digits and dashes only") << arabic << u"12-34"_s << none;
    QTest::newRow("arabic/article then a digit") << arabic << u"ال 5"_s << none;
    // An Arabic board takes no initial from a Latin answer, and an English board takes none from
    // an Arabic answer.
    QTest::newRow("arabic/english answer") << arabic << u"apple"_s << none;

    // The English initial is returned upper-cased, and leading spaces and digits are skipped.
    QTest::newRow("english/lower case") << english << u"apple"_s << Initial(u"A"_s);
    QTest::newRow("english/digits before the word") << english << u"  42 Zebra"_s << Initial(u"Z"_s);
    // A leading Al is dropped regardless of case. Albert gives B, Alaska gives A from its third
    // letter, and AL on its own is kept.
    QTest::newRow("english/AL dropped") << english << u"Albert"_s << Initial(u"B"_s);
    QTest::newRow("english/AL dropped, A follows") << english << u"Alaska"_s << Initial(u"A"_s);
    QTest::newRow("english/AL alone kept") << english << u"AL"_s << Initial(u"A"_s);
    QTest::newRow("english/arabic answer") << english << u"شمس"_s << none;

    // A mixed board takes its initial from whichever script appears first.
    QTest::newRow("mixed/english first") << mixed << u"Moon قمر"_s << Initial(u"M"_s);
    QTest::newRow("mixed/arabic first") << mixed << u"قمر Moon"_s << Initial(u"ق"_s);
    // The English rule drops Al and finds no Latin letter after the dash, and no Arabic letter is
    // tried in its place.
    QTest::newRow("mixed/english rule without fallback") << mixed << u"Al-قمر"_s << none;
    // Counted on different texts: the tatweel is gone before the Arabic position is taken.
    QTest::newRow("mixed/tie goes to arabic") << mixed << u"ـaب"_s << Initial(u"ب"_s);
    QTest::newRow("mixed/neither script") << mixed << u"123"_s << none;

    // A numbers board never yields an initial, even for an Arabic answer.
    QTest::newRow("numbers/never an initial") << HoneycombBoardType::numbers << u"شمس"_s << none;
}

void HoneycombQuestionToolsTest::theInitialIgnoresWhatDoesNotCount()
{
    QFETCH(HoneycombBoardType, board);
    QFETCH(QString, answer);
    QFETCH(Initial, initial);
    QCOMPARE(HoneycombQuestionTools::meaningfulInitial(answer, board), initial);
}

void HoneycombQuestionToolsTest::prepareKeepsWhatTheBoardCanUseInInputOrder_data()
{
    QTest::addColumn<HoneycombBoardType>("board");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("letters");

    // A true/false question and answers without an initial count only on a numbers board; an unanswered
    // question never does.
    QTest::newRow("numbers") << HoneycombBoardType::numbers
                             << QStringList{u"sun"_s, u"truth"_s, u"digits"_s, u"apple"_s}
                             << QStringList{QString(), QString(), QString(), QString()};
    // Letter boards drop the true/false question even though its answer begins with an Arabic
    // letter. They also drop the digit answer, and they keep input order, as the mixed row shows
    // with sun before apple.
    QTest::newRow("arabic") << HoneycombBoardType::arabicLetters << QStringList{u"sun"_s} << QStringList{u"ش"_s};
    QTest::newRow("english") << HoneycombBoardType::englishLetters << QStringList{u"apple"_s} << QStringList{u"A"_s};
    QTest::newRow("mixed") << HoneycombBoardType::mixedLetters << QStringList{u"sun"_s, u"apple"_s}
                           << QStringList{u"ش"_s, u"A"_s};
}

void HoneycombQuestionToolsTest::prepareKeepsWhatTheBoardCanUseInInputOrder()
{
    QFETCH(HoneycombBoardType, board);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, letters);

    const QList<Question> questions{
        fillBlank(u"sun"_s, u"الشمس"_s),
        questionWith(u"truth"_s, QuestionType::trueFalse, u"صح"_s),
        questionWith(u"unanswered"_s, QuestionType::multipleChoice, std::nullopt),
        fillBlank(u"digits"_s, u"42"_s),
        fillBlank(u"apple"_s, u" apple "_s),
    };
    // The same five questions are prepared for each board type.
    const QList<HoneycombPreparedQuestion> prepared = HoneycombQuestionTools::prepare(questions, board);

    QCOMPARE(idsOf(prepared), ids);
    QStringList actualLetters;
    for (const HoneycombPreparedQuestion &question : prepared)
        actualLetters.append(question.letter.value_or(QString()));
    QCOMPARE(actualLetters, letters);
    // The answer of the last kept question is stored trimmed, so " apple " comes back as apple.
    // The Arabic answer keeps its article even though its letter skips it.
    QCOMPARE(prepared.last().answer, board == HoneycombBoardType::arabicLetters ? u"الشمس"_s : u"apple"_s);
}

void HoneycombQuestionToolsTest::groupsFollowTheFirstAppearanceOfTheirLetter()
{
    const QList<HoneycombPreparedQuestion> prepared = HoneycombQuestionTools::prepare(
        {fillBlank(u"1"_s, u"بحر"_s), fillBlank(u"2"_s, u"أسد"_s), fillBlank(u"3"_s, u"باب"_s)},
        HoneycombBoardType::arabicLetters);
    // Groups follow the first appearance of each letter, and questions keep input order within a
    // group. أسد folds to ا and sits between the two ب questions, yet ب comes first with ids 1 and
    // 3.
    const QList<HoneycombQuestionGroup> groups = HoneycombQuestionTools::groupByLetter(prepared);

    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.at(0).letter, u"ب"_s);
    QCOMPARE(idsOf(groups.at(0).questions), (QStringList{u"1"_s, u"3"_s}));
    QCOMPARE(groups.at(1).letter, u"ا"_s);
    QCOMPARE(idsOf(groups.at(1).questions), QStringList{u"2"_s});

    const QList<HoneycombPreparedQuestion> numbers =
        HoneycombQuestionTools::prepare({fillBlank(u"1"_s, u"بحر"_s)}, HoneycombBoardType::numbers);
    // Questions prepared for a numbers board carry no letter, so no group is formed.
    QVERIFY(HoneycombQuestionTools::groupByLetter(numbers).isEmpty());
}

// No application object is created for these helper tests.
QTEST_APPLESS_MAIN(HoneycombQuestionToolsTest)
#include "honeycomb_question_tools_test.moc"

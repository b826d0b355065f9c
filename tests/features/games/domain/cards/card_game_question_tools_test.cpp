/*
 * Data-driven QtTest cases check three card game helpers on hand-built questions: which option
 * texts are shown, whether a tapped text is judged right, and which text is named as the correct
 * answer. Each *_data slot fills rows holding a Question and its expected result. The slot of the
 * same name fetches each row and compares the helper's output with it. Only the type, the stored
 * answer and the options are set on each question.
 */
#include "features/games/domain/cards/card_game_question_tools.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// An option as the rows write it. Its text is kept untrimmed so that padding cases can be built,
// and it is unmarked unless correct is given.
struct Opt {
    QString text;
    bool correct = false;
};

// Every option gets an empty id, so no row depends on ids. A nullopt answer models a question with
// no stored answer at all.
Question questionOf(QuestionType type, std::optional<QString> correct, const QList<Opt> &options = {})
{
    Question question;
    question.type = type;
    question.correct = std::move(correct);
    for (const Opt &option : options)
        question.options.append(QuestionOption{QString(), option.text, option.correct});
    return question;
}

const auto mc = QuestionType::multipleChoice;
const auto tf = QuestionType::trueFalse;
const auto fill = QuestionType::fillBlank;

} // namespace

class CardGameQuestionToolsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheUsableOptions_data();
    void showsTheUsableOptions();
    void judgesATappedOption_data();
    void judgesATappedOption();
    void namesTheCorrectAnswer_data();
    void namesTheCorrectAnswer();
};

void CardGameQuestionToolsTest::showsTheUsableOptions_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<QStringList>("options");

    // Padding is trimmed and a blank option is dropped, but equal texts both stay: { " أ ", "   ",
    // "ب", "أ" } shows three entries, in their order.
    QTest::newRow("multiple choice/trimmed, blanks dropped, repeats kept")
        << questionOf(mc, u"ب"_s, {{u" أ "_s}, {u"   "_s}, {u"ب"_s, true}, {u"أ"_s}})
        << QStringList{u"أ"_s, u"ب"_s, u"أ"_s};
    QTest::newRow("multiple choice/all blank gives none")
        << questionOf(mc, u"أ"_s, {{u" "_s}, {u""_s, true}}) << QStringList{};
    QTest::newRow("true false/own words kept")
        << questionOf(tf, u"نعم"_s, {{u"نعم"_s, true}, {u"لا"_s}}) << QStringList{u"نعم"_s, u"لا"_s};
    // With no usable options, a true/false question falls back to a fixed pair. An English true or
    // false answer, read trimmed and in any letter case, gives True/False. The answers 1 and صح,
    // or no answer at all, give the Arabic pair.
    QTest::newRow("true false/english answer in capitals with blanks")
        << questionOf(tf, u"  TRUE "_s) << QStringList{u"True"_s, u"False"_s};
    QTest::newRow("true false/english false") << questionOf(tf, u"false"_s) << QStringList{u"True"_s, u"False"_s};
    QTest::newRow("true false/answer 1") << questionOf(tf, u"1"_s) << QStringList{u"صح"_s, u"خطأ"_s};
    QTest::newRow("true false/answer صح") << questionOf(tf, u"صح"_s) << QStringList{u"صح"_s, u"خطأ"_s};
    QTest::newRow("true false/no answer") << questionOf(tf, std::nullopt) << QStringList{u"صح"_s, u"خطأ"_s};
    // A lone blank option counts as no options, so the fallback pair is shown.
    QTest::newRow("true false/blank options count as none")
        << questionOf(tf, u"true"_s, {{u" "_s}}) << QStringList{u"True"_s, u"False"_s};
}

void CardGameQuestionToolsTest::showsTheUsableOptions()
{
    QFETCH(Question, question);
    QFETCH(QStringList, options);

    QCOMPARE(cardGameVisibleOptions(question), options);
}

void CardGameQuestionToolsTest::judgesATappedOption_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("right");

    // A marked option is compared after trimming, so a padded marked text accepts the bare tapped
    // text.
    const Question padded = questionOf(mc, std::nullopt, {{u"  دمشق  "_s, true}, {u"بغداد"_s}});
    QTest::newRow("marked/padded option tapped") << padded << u"دمشق"_s << true;
    QTest::newRow("marked/another option") << padded << u"بغداد"_s << false;
    const Question twoMarked = questionOf(mc, std::nullopt, {{u"٢"_s, true}, {u"اثنان"_s, true}, {u"ثلاثة"_s}});
    QTest::newRow("marked/first of two") << twoMarked << u"٢"_s << true;
    QTest::newRow("marked/second of two") << twoMarked << u"اثنان"_s << true;
    // With nothing marked, the tap is compared with the stored answer exactly. The same letters in
    // another case do not match, even though a "paris" option is shown.
    const Question byText = questionOf(mc, u"Paris"_s, {{u"paris"_s}, {u"Paris"_s}, {u"Rome"_s}});
    QTest::newRow("answer text/other letter case is wrong") << byText << u"paris"_s << false;
    QTest::newRow("answer text/same text unmarked is right") << byText << u"Paris"_s << true;
    // A marked option with the tapped text makes the tap right, even when the stored answer names
    // another option and an unmarked option has the same text.
    const Question duplicated = questionOf(mc, u"ب"_s, {{u"أ"_s}, {u"أ"_s, true}});
    QTest::newRow("marked/an unmarked twin decides nothing") << duplicated << u"أ"_s << true;
    // A marked option that is blank after trimming matches neither an empty tap nor a spaces-only
    // tap.
    const Question blankMarked = questionOf(mc, std::nullopt, {{u"  "_s, true}, {u"أ"_s}});
    QTest::newRow("blank/empty tap") << blankMarked << QString() << false;
    QTest::newRow("blank/spaces tap") << blankMarked << u"   "_s << false;
    // When the stored answer is blank after trimming and nothing is marked, every tap is judged
    // wrong.
    const Question nothing = questionOf(mc, u"  "_s, {{u"أ"_s}, {u"ب"_s}});
    QTest::newRow("no answer/no tap is right") << nothing << u"أ"_s << false;
    QTest::newRow("fill/exact text") << questionOf(fill, u" الماء "_s) << u"الماء"_s << true;

    // True/false answers are normalised to a truth value. The stored TRUE matches both the Arabic
    // and the English word for true.
    const Question storedTrue = questionOf(tf, u"TRUE"_s);
    QTest::newRow("true false/صح matches true") << storedTrue << u"صح"_s << true;
    QTest::newRow("true false/True matches true") << storedTrue << u"True"_s << true;
    QTest::newRow("true false/خطأ against true") << storedTrue << u"خطأ"_s << false;
    // Each word in this loop stands for true, and each word in the next loop stands for false.
    // Every one is checked against the English tap.
    for (const QString &word : {u"1"_s, u"yes"_s, u"صحيح"_s, u"صح"_s})
        QTest::addRow("true false/stored %s, tapped True", qPrintable(word))
            << questionOf(tf, word) << u"True"_s << true;
    for (const QString &word : {u"0"_s, u"no"_s, u"خطا"_s, u"خطأ"_s, u"false"_s})
        QTest::addRow("true false/stored %s, tapped False", qPrintable(word))
            << questionOf(tf, word) << u"False"_s << true;
    const Question ownWords = questionOf(tf, u"صح"_s, {{u"نعم"_s}, {u"لا"_s}});
    QTest::newRow("true false/a word of neither set never matches صح") << ownWords << u"نعم"_s << false;
    // A marked option decides before the stored answer is read, so its text is right even against
    // a stored false. An unmarked tap is then compared with the normalised answer, and لا is in
    // neither word set.
    const Question ownWordsMarked = questionOf(tf, u"خطأ"_s, {{u"نعم"_s, true}, {u"لا"_s}});
    QTest::newRow("true false/the marked option decides first") << ownWordsMarked << u"نعم"_s << true;
    QTest::newRow("true false/then the normalised answer") << ownWordsMarked << u"لا"_s << false;
    // Words in neither set are compared trimmed and lower-cased, so a stored " Maybe " accepts a
    // tapped "maybe".
    QTest::newRow("true false/other words compare lower-cased") << questionOf(tf, u" Maybe "_s) << u"maybe"_s << true;
}

void CardGameQuestionToolsTest::judgesATappedOption()
{
    QFETCH(Question, question);
    QFETCH(QString, selected);
    QFETCH(bool, right);

    QCOMPARE(cardGameOptionIsCorrect(question, selected), right);
}

void CardGameQuestionToolsTest::namesTheCorrectAnswer_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<QString>("answer");

    // A non-blank stored answer is returned trimmed but not normalised, so this question gives
    // "true", not "True".
    QTest::newRow("answer text/as stored, trimmed") << questionOf(tf, u" true "_s) << u"true"_s;
    // A blank stored answer falls back to the first marked option whose text is not blank after
    // trimming.
    QTest::newRow("marked option/without blanks") << questionOf(mc, u""_s, {{u"أ"_s}, {u"  ب  "_s, true}}) << u"ب"_s;
    QTest::newRow("marked option/first non-blank of two")
        << questionOf(mc, std::nullopt, {{u" "_s, true}, {u"ج"_s, true}, {u"د"_s, true}}) << u"ج"_s;
    // With neither a stored answer nor a usable marked option, a fixed message is returned. A
    // default-built question gives the same message.
    QTest::newRow("none/no text, nothing marked")
        << questionOf(mc, u"  "_s, {{u"أ"_s}, {u"ب"_s}}) << u"لا توجد إجابة محددة."_s;
    QTest::newRow("none/empty question") << Question() << u"لا توجد إجابة محددة."_s;
}

void CardGameQuestionToolsTest::namesTheCorrectAnswer()
{
    QFETCH(Question, question);
    QFETCH(QString, answer);

    QCOMPARE(cardGameCorrectAnswer(question), answer);
}

QTEST_GUILESS_MAIN(CardGameQuestionToolsTest)
#include "card_game_question_tools_test.moc"

/*
 * Checks how HoneycombQuestionPool chooses a question for a board cell, and what it does to the
 * cell when that cell's letter has no unused question left. Each test builds a one-row board from
 * letterCell and numberCell over the same eight-question bank, passes the set of used question
 * ids, and seeds SeededGameRandom so draws repeat. prepareCellForQuestion changes the board it is
 * given, while drawForCell returns the new board inside its Draw. When no question can be drawn,
 * that board must equal the input.
 */
#include "features/games/domain/honeycomb/honeycomb_question_pool.h"
#include "features/games/domain/shared/game_random.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a fill-in question with just an id and an answer. The tests rely on each answer's first
// letter, so باب counts as a ب question.
Question fillBlank(const QString &id, const QString &answer)
{
    Question question;
    question.id = id;
    question.type = QuestionType::fillBlank;
    question.correct = answer;
    return question;
}

// Two questions for each of ب ت ث ج.
const QList<Question> bank{
    fillBlank(u"ba1"_s, u"باب"_s), fillBlank(u"ba2"_s, u"بحر"_s),  fillBlank(u"ta1"_s, u"تمر"_s),
    fillBlank(u"ta2"_s, u"تين"_s), fillBlank(u"tha1"_s, u"ثوب"_s), fillBlank(u"tha2"_s, u"ثلج"_s),
    fillBlank(u"jim1"_s, u"جمل"_s), fillBlank(u"jim2"_s, u"جبل"_s),
};

HoneycombBoardCell letterCell(int index, const QString &letter)
{
    // The letter is both the visible label and the hidden letter. The fifth field is false here
    // and true in numberCell.
    return {index, 0, index, letter, false, letter, false};
}

HoneycombBoardCell numberCell(int index, std::optional<QString> hidden)
{
    // The label is the 1-based position, so index 0 shows 1. The hidden letter may be absent.
    return {index, 0, index, QString::number(index + 1), true, std::move(hidden), false};
}

// One row of cells is enough for rules that look at one cell and the reserve.
HoneycombBoardDefinition boardOf(QList<HoneycombBoardCell> cells, QStringList reserve)
{
    // The cell count is passed first, then the cells and the reserve letters.
    return {int(cells.size()), std::move(cells), std::move(reserve)};
}

} // namespace

class HoneycombQuestionPoolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aUsedUpLetterCellTakesTheFirstUsableReserveLetter_data();
    void aUsedUpLetterCellTakesTheFirstUsableReserveLetter();
    void aUsedUpNumberCellTakesAnyOtherLetterWithQuestionsLeft();
    void aFailedDrawLeavesTheBoardAsItWas();
    void aReplacementNeedsAnotherUnusedQuestionOfTheSameLetter_data();
    void aReplacementNeedsAnotherUnusedQuestionOfTheSameLetter();
};

void HoneycombQuestionPoolTest::aUsedUpLetterCellTakesTheFirstUsableReserveLetter_data()
{
    // The cell starts as ب with reserve ت ث ج. While ب still has an unused question, nothing
    // changes. Once both ب questions are used, the cell takes the first reserve letter that still
    // has a question. That letter leaves the reserve and ب is appended at its end, e.g. with ت
    // also used up the cell becomes ث and the reserve becomes ت ج ب.
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("reserve");

    const QStringList reserve{u"ت"_s, u"ث"_s, u"ج"_s};
    QTest::newRow("letter has questions/stays") << QStringList{u"ba1"_s} << u"ب"_s << reserve;
    QTest::newRow("used up/first reserve letter") << QStringList{u"ba1"_s, u"ba2"_s} << u"ت"_s
                                                  << QStringList{u"ث"_s, u"ج"_s, u"ب"_s};
    QTest::newRow("used up/skips a used-up reserve letter")
        << QStringList{u"ba1"_s, u"ba2"_s, u"ta1"_s, u"ta2"_s} << u"ث"_s << QStringList{u"ت"_s, u"ج"_s, u"ب"_s};
    // With every question used, no reserve letter qualifies, so the cell and reserve stay as they
    // were.
    QTest::newRow("used up/nothing usable in the reserve")
        << QStringList{u"ba1"_s, u"ba2"_s, u"ta1"_s, u"ta2"_s, u"tha1"_s, u"tha2"_s, u"jim1"_s, u"jim2"_s} << u"ب"_s
        << reserve;
}

void HoneycombQuestionPoolTest::aUsedUpLetterCellTakesTheFirstUsableReserveLetter()
{
    QFETCH(QStringList, used);
    QFETCH(QString, label);
    QFETCH(QStringList, reserve);

    const HoneycombQuestionPool pool(bank, HoneycombBoardType::arabicLetters);
    HoneycombBoardDefinition board = boardOf({letterCell(0, u"ب"_s)}, {u"ت"_s, u"ث"_s, u"ج"_s});
    // A fixed seed keeps any random choice in the pool repeatable.
    SeededGameRandom random(1);
    // The board is edited in place, and the returned cell must be the one now stored at index 0.
    const HoneycombBoardCell cell = pool.prepareCellForQuestion(board, 0, QSet<QString>(used.cbegin(), used.cend()),
                                                                random);

    QCOMPARE(cell.label, label);
    QCOMPARE(cell.hiddenLetter, label);
    QCOMPARE(board.cells.at(0), cell);
    QCOMPARE(board.reserveLetters, reserve);
}

void HoneycombQuestionPoolTest::aUsedUpNumberCellTakesAnyOtherLetterWithQuestionsLeft()
{
    const HoneycombQuestionPool pool(bank, HoneycombBoardType::arabicLetters);
    // ث and ج are nowhere on this board, yet they count: any letter with questions left will do.
    const QSet<QString> used{u"ba1"_s, u"ba2"_s, u"ta1"_s, u"ta2"_s};
    QSet<QString> taken;
    // Twenty seeds give the random choice room to reach both remaining letters. The set collected
    // across seeds must be exactly ث and ج.
    for (quint64 seed = 1; seed <= 20; ++seed) {
        SeededGameRandom random(seed);
        HoneycombBoardDefinition board = boardOf({numberCell(0, u"ب"_s), letterCell(1, u"ت"_s)}, {u"ب"_s});
        const HoneycombQuestionPool::Draw draw = pool.drawForCell(board, 0, used, random);
        QVERIFY(draw.question);
        // The draw names the letter it needs, writes that letter into the cell as its hidden
        // letter, and returns a question of that letter.
        QCOMPARE(draw.requiredLetter, draw.cell.hiddenLetter);
        QCOMPARE(draw.question->letter, draw.requiredLetter);
        // A number cell keeps its number label, and drawing for it leaves the reserve untouched.
        QCOMPARE(draw.cell.label, u"1"_s);
        QCOMPARE(draw.board.reserveLetters, QStringList{u"ب"_s});
        taken.insert(*draw.cell.hiddenLetter);
    }
    QCOMPARE(taken, (QSet<QString>{u"ث"_s, u"ج"_s}));
}

void HoneycombQuestionPoolTest::aFailedDrawLeavesTheBoardAsItWas()
{
    const HoneycombQuestionPool pool(bank, HoneycombBoardType::arabicLetters);
    QSet<QString> everything;
    for (const Question &question : bank)
        everything.insert(question.id);
    const HoneycombBoardDefinition board =
        boardOf({numberCell(0, std::nullopt), letterCell(1, u"ب"_s)}, {u"ت"_s});
    SeededGameRandom random(3);

    // With every question used, neither the number cell nor the letter cell yields a question, and
    // each returned board equals the input.
    for (const int cell : {0, 1}) {
        const HoneycombQuestionPool::Draw draw = pool.drawForCell(board, cell, everything, random);
        QVERIFY(!draw.question);
        QCOMPARE(draw.board, board);
    }

    // On a numbers board a cell draws from every unused question.
    const HoneycombQuestionPool numbers(bank, HoneycombBoardType::numbers);
    // The number cell has no hidden letter here. The numbers pool still finds a question and
    // reports no required letter.
    const HoneycombQuestionPool::Draw any = numbers.drawForCell(board, 0, {}, random);
    QVERIFY(any.question);
    QVERIFY(!any.requiredLetter);
}

void HoneycombQuestionPoolTest::aReplacementNeedsAnotherUnusedQuestionOfTheSameLetter_data()
{
    QTest::addColumn<QList<Question>>("questions");
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<QString>("replacement");

    // A replacement must have the letter ب, differ from ba1 and be unused. The last row leaves ba1
    // as the only ب question in the pool.
    QTest::newRow("another of the letter") << bank << QStringList{u"ba1"_s} << u"ba2"_s;
    QTest::newRow("the other is used") << bank << QStringList{u"ba1"_s, u"ba2"_s} << QString();
    QTest::newRow("a letter with one question") << QList<Question>{bank.at(0), bank.at(2)} << QStringList{u"ba1"_s}
                                                << QString();
}

void HoneycombQuestionPoolTest::aReplacementNeedsAnotherUnusedQuestionOfTheSameLetter()
{
    QFETCH(QList<Question>, questions);
    QFETCH(QStringList, used);
    QFETCH(QString, replacement);

    const HoneycombQuestionPool pool(questions, HoneycombBoardType::arabicLetters);
    SeededGameRandom random(5);
    const std::optional<HoneycombPreparedQuestion> found =
        pool.pickReplacementQuestion(u"ب"_s, u"ba1"_s, QSet<QString>(used.cbegin(), used.cend()), random);
    // An absent result compares as an empty id.
    QCOMPARE(found ? found->question.id : QString(), replacement);
}

// The applet-less main creates no application object.
QTEST_APPLESS_MAIN(HoneycombQuestionPoolTest)
#include "honeycomb_question_pool_test.moc"

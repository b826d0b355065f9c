/*
 * Checks HoneycombBoardFactory::create, which builds a square board from game settings, an
 * optional list of available letters and a GameRandom source. The helpers build settings, reduce a
 * board to a Shape (its letter labels, sorted number labels, hidden letters and golden count), and
 * check the layout rules that every board must keep. Data-driven cases compare shapes with the
 * expected counts for each board type and size, golden counts for each play mode, and the
 * filtering of the available letters. RecordingRandom logs the bound of every draw so that one
 * case can pin the exact sequence of draws. Seeded runs show that equal seeds give equal boards.
 */
#include "features/games/domain/honeycomb/honeycomb_alphabets.h"
#include "features/games/domain/honeycomb/honeycomb_board_factory.h"
#include "features/games/domain/honeycomb/honeycomb_game_settings.h"
#include "features/games/domain/shared/game_random.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Bounds = QList<int>;
using Letters = std::optional<QStringList>;

// Passes every draw on to a seeded generator and keeps the bound of each, so a test can see their order.
class RecordingRandom final : public GameRandom
{
public:
    explicit RecordingRandom(quint64 seed)
        : m_inner(seed)
    {
    }

    // The bound is recorded before drawing, so bounds lists the draws in the order create made
    // them. The value returned is the inner generator's own, so recording leaves the board as the
    // plain seeded generator would build it.
    int below(int bound) override
    {
        bounds.append(bound);
        return m_inner.below(bound);
    }

    // Public so a test can compare it after create returns.
    Bounds bounds;

private:
    SeededGameRandom m_inner;
};

// Only the four fields the tests vary are set, and every other setting keeps its default.
// goldenCells defaults to 2, which is why the rows named "two golden" pass no count.
HoneycombGameSettings settingsFor(HoneycombBoardType type, int size, HoneycombPlayMode mode = HoneycombPlayMode::turns,
                                  int goldenCells = 2)
{
    HoneycombGameSettings settings;
    settings.boardType = type;
    settings.boardSize = size;
    settings.playMode = mode;
    settings.goldenCellCount = goldenCells;
    return settings;
}

// The draws of one shuffle of n items.
Bounds shuffleOf(int n)
{
    Bounds bounds;
    // The bounds run n, n-1, and so on down to 2. For example, shuffleOf(4) is {4, 3, 2}, and n of
    // 0 or 1 gives no draws at all.
    for (int bound = n; bound >= 2; --bound)
        bounds.append(bound);
    return bounds;
}

Bounds repeated(int bound, int times)
{
    // This is the QList constructor for times copies of one value. For example, repeated(54, 5) is
    // five draws, each below 54.
    return Bounds(times, bound);
}

// Gives the labels "1" to count as strings, which is the form number cells have once shapeOf sorts
// them. A count of 0 gives an empty list.
QStringList numberLabels(int count)
{
    QStringList labels;
    for (int i = 1; i <= count; ++i)
        labels.append(QString::number(i));
    return labels;
}

// A summary of a board that leaves out where each cell sits, so tests can compare boards whose
// placement depends on the draws.
struct Shape {
    QStringList letters;          // labels of the letter cells, in cell order
    QStringList numbers;          // labels of the number cells, sorted by value
    QStringList hidden;           // letters behind the number cells
    // The number of cells flagged golden, whether they are letter or number cells.
    int golden = 0;
};

Shape shapeOf(const HoneycombBoardDefinition &board)
{
    Shape shape;
    QList<int> numbers;
    // Number labels are parsed as integers and sorted by value, so "10" comes after "9", and then
    // turned back into strings. Letter labels keep board order. A number cell with no hiddenLetter
    // adds nothing to hidden, so hidden can be shorter than numbers.
    for (const HoneycombBoardCell &cell : board.cells) {
        if (cell.isNumberCell) {
            numbers.append(cell.label.toInt());
            if (cell.hiddenLetter)
                shape.hidden.append(*cell.hiddenLetter);
        } else {
            shape.letters.append(cell.label);
        }
        shape.golden += cell.isGolden ? 1 : 0;
    }
    std::sort(numbers.begin(), numbers.end());
    for (const int number : numbers)
        shape.numbers.append(QString::number(number));
    return shape;
}

// What holds for every board, whatever was drawn.
bool holdsInvariants(const HoneycombBoardDefinition &board, int size, QString *failure)
{
    // A board of size n must report n and hold exactly n*n cells. failure must not be null, and it
    // is written only when false is returned.
    if (board.size != size || board.cells.size() != size * size) {
        *failure = u"size %1 with %2 cells"_s.arg(board.size).arg(board.cells.size());
        return false;
    }
    for (int i = 0; i < board.cells.size(); ++i) {
        const HoneycombBoardCell &cell = board.cells[i];
        // Cells are stored row by row, so cell i must carry index i, row i / size and column i %
        // size. For example, cell 13 on a size-5 board is row 2, column 3.
        if (cell.index != i || cell.row != i / size || cell.column != i % size) {
            *failure = u"cell %1 placed at %2 (%3, %4)"_s.arg(i).arg(cell.index).arg(cell.row).arg(cell.column);
            return false;
        }
        // A letter cell must hide its own label. Comparing the optional with a QString also fails
        // when the optional is empty.
        if (!cell.isNumberCell && cell.hiddenLetter != cell.label) {
            *failure = u"letter cell %1 hides another letter"_s.arg(i);
            return false;
        }
    }
    return true;
}

} // namespace

class HoneycombBoardFactoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void alphabetsHoldTheBoardLetters();

    void shapesFollowSizeAndType_data();
    void shapesFollowSizeAndType();
    void numbersBoardCountsInReadingOrder();
    void goldenCellsFollowModeAndCount_data();
    void goldenCellsFollowModeAndCount();
    void usesOnlyTheAvailableLetters_data();
    void usesOnlyTheAvailableLetters();

    void drawsInAFixedOrder_data();
    void drawsInAFixedOrder();
    void oneSeedGivesOneBoard();
};

void HoneycombBoardFactoryTest::alphabetsHoldTheBoardLetters()
{
    QString arabic;
    for (const char16_t letter : {u'\u0627', u'\u0628'})
        arabic += QChar(letter);
    for (char16_t letter = u'\u062A'; letter <= u'\u063A'; ++letter)
        arabic += QChar(letter);
    for (char16_t letter = u'\u0641'; letter <= u'\u0648'; ++letter)
        arabic += QChar(letter);
    arabic += QChar(u'\u064A');

    QCOMPARE(HoneycombAlphabets::arabic().join(QString()), arabic);
    QCOMPARE(HoneycombAlphabets::arabic().size(), 28);
    QCOMPARE(HoneycombAlphabets::english().join(QString()), u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s);
    QCOMPARE(HoneycombAlphabets::mixed(), HoneycombAlphabets::arabic() + HoneycombAlphabets::english());
    QCOMPARE(HoneycombAlphabets::forBoardType(HoneycombBoardType::numbers), QStringList());
    QCOMPARE(HoneycombAlphabets::forBoardType(HoneycombBoardType::arabicLetters), HoneycombAlphabets::arabic());
    QCOMPARE(HoneycombAlphabets::forBoardType(HoneycombBoardType::englishLetters), HoneycombAlphabets::english());
    QCOMPARE(HoneycombAlphabets::forBoardType(HoneycombBoardType::mixedLetters), HoneycombAlphabets::mixed());
}

void HoneycombBoardFactoryTest::shapesFollowSizeAndType_data()
{
    QTest::addColumn<HoneycombBoardType>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("letterCells");
    QTest::addColumn<int>("numberCells");
    QTest::addColumn<int>("reserve");

    const auto arabic = HoneycombBoardType::arabicLetters;
    const auto english = HoneycombBoardType::englishLetters;
    const auto mixed = HoneycombBoardType::mixedLetters;
    // In each row letterCells plus numberCells is size squared, and letterCells plus reserve is
    // the alphabet size: 28 for Arabic, 26 for English and 54 for mixed. For example, arabic/6
    // shows 27 letters with 1 in reserve, which leaves 36 - 27 = 9 number cells. Single-script
    // boards of size 6 and 7 keep exactly one letter in reserve.
    QTest::newRow("arabic/5") << arabic << 5 << 20 << 5 << 8;
    QTest::newRow("arabic/6") << arabic << 6 << 27 << 9 << 1;
    QTest::newRow("arabic/7") << arabic << 7 << 27 << 22 << 1;
    QTest::newRow("english/5") << english << 5 << 20 << 5 << 6;
    QTest::newRow("english/6") << english << 6 << 25 << 11 << 1;
    QTest::newRow("english/7") << english << 7 << 25 << 24 << 1;
    QTest::newRow("mixed/5") << mixed << 5 << 20 << 5 << 34;
    QTest::newRow("mixed/6") << mixed << 6 << 29 << 7 << 25;
    QTest::newRow("mixed/7") << mixed << 7 << 39 << 10 << 15;
}

void HoneycombBoardFactoryTest::shapesFollowSizeAndType()
{
    QFETCH(HoneycombBoardType, type);
    QFETCH(int, size);
    QFETCH(int, letterCells);
    QFETCH(int, numberCells);
    QFETCH(int, reserve);

    const QStringList &alphabet = HoneycombAlphabets::forBoardType(type);
    // Three seeds show that these counts do not change with the draws.
    for (const quint64 seed : {1u, 2u, 3u}) {
        SeededGameRandom random(seed);
        const HoneycombBoardDefinition board = HoneycombBoardFactory::create(settingsFor(type, size), std::nullopt, random);
        QString failure;
        QVERIFY2(holdsInvariants(board, size, &failure), qPrintable(failure));

        const Shape shape = shapeOf(board);
        QCOMPARE(shape.letters.size(), letterCells);
        // Number cells must be labelled 1 to numberCells with no gap or repeat, wherever they were
        // placed.
        QCOMPARE(shape.numbers, numberLabels(numberCells));
        QCOMPARE(board.reserveLetters.size(), reserve);
        // Each shown letter once; shown and reserve letters split the alphabet between them.
        const QSet<QString> shown(shape.letters.cbegin(), shape.letters.cend());
        const QSet<QString> reserved(board.reserveLetters.cbegin(), board.reserveLetters.cend());
        QCOMPARE(shown.size(), letterCells);
        QVERIFY(!shown.intersects(reserved));
        QCOMPARE(shown + reserved, QSet<QString>(alphabet.cbegin(), alphabet.cend()));
        // Each number cell hides one letter. The test only requires each hidden letter to come
        // from the alphabet, not that the hidden letters differ from each other or from the shown
        // ones.
        QCOMPARE(shape.hidden.size(), numberCells);
        for (const QString &letter : shape.hidden)
            QVERIFY2(alphabet.contains(letter), qPrintable(letter));
    }
}

void HoneycombBoardFactoryTest::numbersBoardCountsInReadingOrder()
{
    // A letter list is passed on purpose: a numbers board still labels all 36 cells 1 to 36 in row
    // order, hides nothing and reserves nothing, so the list has no effect for this type.
    SeededGameRandom random(7);
    const HoneycombBoardDefinition board =
        HoneycombBoardFactory::create(settingsFor(HoneycombBoardType::numbers, 6), QStringList{u"ب"_s}, random);
    QString failure;
    QVERIFY2(holdsInvariants(board, 6, &failure), qPrintable(failure));
    for (int i = 0; i < 36; ++i) {
        QCOMPARE(board.cells[i].label, QString::number(i + 1));
        QVERIFY(board.cells[i].isNumberCell);
        QCOMPARE(board.cells[i].hiddenLetter, std::nullopt);
    }
    QVERIFY(board.reserveLetters.isEmpty());
}

void HoneycombBoardFactoryTest::goldenCellsFollowModeAndCount_data()
{
    QTest::addColumn<HoneycombPlayMode>("mode");
    QTest::addColumn<HoneycombBoardType>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("golden");

    // In these rows the turns and fastest modes use the stored count, and fastest also gives
    // golden cells on a numbers board. Individual mode gives 0 even when a count is stored. The
    // count is capped at the 25 cells of a size-5 board, and a negative count gives 0.
    QTest::newRow("turns/five") << HoneycombPlayMode::turns << HoneycombBoardType::arabicLetters << 5 << 5;
    QTest::newRow("turns/none") << HoneycombPlayMode::turns << HoneycombBoardType::arabicLetters << 0 << 0;
    QTest::newRow("fastest/two on numbers") << HoneycombPlayMode::fastest << HoneycombBoardType::numbers << 2 << 2;
    QTest::newRow("individual/stored two gives none") << HoneycombPlayMode::individual << HoneycombBoardType::mixedLetters
                                                      << 2 << 0;
    QTest::newRow("individual/numbers") << HoneycombPlayMode::individual << HoneycombBoardType::numbers << 5 << 0;
    QTest::newRow("more than the board") << HoneycombPlayMode::turns << HoneycombBoardType::englishLetters << 40 << 25;
    QTest::newRow("negative") << HoneycombPlayMode::turns << HoneycombBoardType::englishLetters << -1 << 0;
}

void HoneycombBoardFactoryTest::goldenCellsFollowModeAndCount()
{
    QFETCH(HoneycombPlayMode, mode);
    QFETCH(HoneycombBoardType, type);
    QFETCH(int, count);
    QFETCH(int, golden);

    SeededGameRandom random(11);
    // Every row uses size 5, which is why 40 is cut to 25.
    const HoneycombBoardDefinition board = HoneycombBoardFactory::create(settingsFor(type, 5, mode, count), std::nullopt, random);
    QCOMPARE(shapeOf(board).golden, golden);
}

void HoneycombBoardFactoryTest::usesOnlyTheAvailableLetters_data()
{
    QTest::addColumn<HoneycombBoardType>("type");
    QTest::addColumn<Letters>("available");
    QTest::addColumn<int>("letterCells");
    QTest::addColumn<int>("reserve");
    QTest::addColumn<QStringList>("pool");

    // Ten letters starting at index 3, all from the Arabic alphabet.
    const QStringList tenArabic = HoneycombAlphabets::arabic().mid(3, 10);
    const auto arabic = HoneycombBoardType::arabicLetters;
    // pool is the set of letters that must end up shown or reserved. In every row with a non-empty
    // pool, the shown count is the pool size minus one, capped at 20 on this board. For example,
    // 10 letters give 9 shown and 1 reserve, and 28 give 20 and 8.
    QTest::newRow("ten arabic letters") << arabic << Letters(tenArabic) << 9 << 1 << tenArabic;
    QTest::newRow("one letter") << arabic << Letters(QStringList{u"ن"_s}) << 0 << 1 << QStringList{u"ن"_s};
    QTest::newRow("no letters") << arabic << Letters(QStringList()) << 0 << 0 << QStringList();
    // Only three of the seven given letters stay in the pool, so 2 are shown and 1 is reserved.
    QTest::newRow("english letters on an arabic board ignored")
        << arabic << Letters(QStringList{u"A"_s, u"ب"_s, u"B"_s, u"ت"_s, u"ث"_s, u"ة"_s, u"أ"_s}) << 2 << 1
        << QStringList{u"ب"_s, u"ت"_s, u"ث"_s};
    QTest::newRow("repeated letters count once") << arabic << Letters(QStringList{u"ب"_s, u"ب"_s, u"ت"_s}) << 1 << 1
                                                 << QStringList{u"ب"_s, u"ت"_s};
    // Letters() is an absent list, which differs from the empty list in "no letters". The absent
    // list draws on the whole alphabet, while the empty one shows no letter at all.
    QTest::newRow("none given/whole alphabet") << arabic << Letters() << 20 << 8 << HoneycombAlphabets::arabic();
    QTest::newRow("mixed board/both scripts")
        << HoneycombBoardType::mixedLetters << Letters(QStringList{u"A"_s, u"ب"_s, u"Z"_s}) << 2 << 1
        << QStringList{u"ب"_s, u"A"_s, u"Z"_s};
}

void HoneycombBoardFactoryTest::usesOnlyTheAvailableLetters()
{
    QFETCH(HoneycombBoardType, type);
    QFETCH(Letters, available);
    QFETCH(int, letterCells);
    QFETCH(int, reserve);
    QFETCH(QStringList, pool);

    SeededGameRandom random(5);
    const HoneycombBoardDefinition board = HoneycombBoardFactory::create(settingsFor(type, 5), available, random);
    QString failure;
    QVERIFY2(holdsInvariants(board, 5, &failure), qPrintable(failure));

    const Shape shape = shapeOf(board);
    QCOMPARE(shape.letters.size(), letterCells);
    // Every cell that is not a letter becomes a number, so the numbers run from 1 to 25 -
    // letterCells. With no letters, all 25 cells are numbers.
    QCOMPARE(shape.numbers, numberLabels(25 - letterCells));
    QCOMPARE(board.reserveLetters.size(), reserve);
    // Shown letters plus reserve letters, both sides sorted, must equal the pool exactly, so no
    // letter is dropped, added or used twice.
    QStringList used = shape.letters + board.reserveLetters;
    used.sort();
    QStringList expected = pool;
    expected.sort();
    QCOMPARE(used, expected);
    // Numbers hide letters of the pool only, and nothing when the pool is empty.
    QCOMPARE(shape.hidden.size(), pool.isEmpty() ? 0 : 25 - letterCells);
    for (const QString &letter : shape.hidden)
        QVERIFY2(pool.contains(letter), qPrintable(letter));
}

void HoneycombBoardFactoryTest::drawsInAFixedOrder_data()
{
    QTest::addColumn<HoneycombGameSettings>("settings");
    QTest::addColumn<Letters>("available");
    QTest::addColumn<Bounds>("draws");

    // Golden positions, then the letter pool, then one letter per number, then the placement of all cells.
    QTest::newRow("mixed 5, two golden") << settingsFor(HoneycombBoardType::mixedLetters, 5) << Letters()
                                         << shuffleOf(25) + shuffleOf(54) + repeated(54, 5) + shuffleOf(25);
    // A numbers board draws only for its golden cells, with no pool, no hidden letters and no
    // placement shuffle.
    QTest::newRow("numbers 5, two golden: golden only") << settingsFor(HoneycombBoardType::numbers, 5) << Letters()
                                                        << shuffleOf(25);
    // Individual mode has no golden cells and a numbers board has no letters, so create makes no
    // draw at all.
    QTest::newRow("numbers 7, individual: nothing")
        << settingsFor(HoneycombBoardType::numbers, 7, HoneycombPlayMode::individual) << Letters() << Bounds();
    // A shuffle of the 10 letters, then 27 draws below 10 (36 cells minus the 9 shown letters),
    // then a 36-cell placement shuffle. No golden shuffle is made in individual mode.
    QTest::newRow("arabic 6, individual, ten letters")
        << settingsFor(HoneycombBoardType::arabicLetters, 6, HoneycombPlayMode::individual)
        << Letters(HoneycombAlphabets::arabic().mid(0, 10)) << shuffleOf(10) + repeated(10, 27) + shuffleOf(36);
    // One letter gives an empty pool shuffle. Even so, each of the 49 number cells still draws
    // below 1 for its hidden letter, and a golden count of 0 skips the golden shuffle.
    QTest::newRow("english 7, no golden, one letter")
        << settingsFor(HoneycombBoardType::englishLetters, 7, HoneycombPlayMode::fastest, 0)
        << Letters(QStringList{u"Q"_s}) << repeated(1, 49) + shuffleOf(49);
    // An empty list gives no pool shuffle and no hidden-letter draws, and a golden count of 0
    // leaves only the placement shuffle.
    QTest::newRow("arabic 5, no letters") << settingsFor(HoneycombBoardType::arabicLetters, 5, HoneycombPlayMode::turns, 0)
                                          << Letters(QStringList()) << shuffleOf(25);
}

void HoneycombBoardFactoryTest::drawsInAFixedOrder()
{
    QFETCH(HoneycombGameSettings, settings);
    QFETCH(Letters, available);
    QFETCH(Bounds, draws);

    RecordingRandom random(3);
    HoneycombBoardFactory::create(settings, available, random);
    // The board is thrown away, because only the bounds and their order are checked. Adding,
    // removing or reordering a draw in create changes which board each seed gives, and this
    // comparison catches that.
    QCOMPARE(random.bounds, draws);
}

void HoneycombBoardFactoryTest::oneSeedGivesOneBoard()
{
    // The same seed twice must give equal boards, and the next seed a different one. The check
    // depends on board equality comparing cells, letters and golden flags.
    const HoneycombGameSettings settings = settingsFor(HoneycombBoardType::mixedLetters, 7, HoneycombPlayMode::turns, 5);
    SeededGameRandom first(424242);
    SeededGameRandom again(424242);
    SeededGameRandom other(424243);
    const HoneycombBoardDefinition board = HoneycombBoardFactory::create(settings, std::nullopt, first);
    QCOMPARE(HoneycombBoardFactory::create(settings, std::nullopt, again), board);
    QVERIFY(HoneycombBoardFactory::create(settings, std::nullopt, other) != board);

    // The clock-seeded form builds the same kind of board.
    const HoneycombBoardDefinition clocked = HoneycombBoardFactory::create(settings, std::nullopt);
    QString failure;
    QVERIFY2(holdsInvariants(clocked, 7, &failure), qPrintable(failure));
    // These match the mixed/7 row's 39 letter cells and the golden count of 5 set in settings.
    QCOMPARE(shapeOf(clocked).letters.size(), 39);
    QCOMPARE(shapeOf(clocked).golden, 5);
}

QTEST_GUILESS_MAIN(HoneycombBoardFactoryTest)
#include "honeycomb_board_factory_test.moc"

/*
 * Checks HoneycombBoardRules and the honeycomb types around it. These cover the neighbour list of
 * a cell on a square board stored row by row, the search for a chain of one owner's cells joining
 * two opposite sides, the rule for when a match is decided, the change methods of
 * HoneycombBoardDefinition, and the names and Arabic labels of the enumerators. Owner maps are
 * built with ownedBy and range. Chain results are checked against hand-picked expected chains,
 * which follow the order the search visits cells, and against sidesConnected, a separate flood
 * fill, on hundreds of seeded random boards.
 */
#include "features/games/domain/honeycomb/honeycomb_board_rules.h"
#include "features/games/domain/shared/game_random.h"

#include <QTest>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Cells = QList<int>;

HoneycombOwnerMap ownedBy(HoneycombCellOwner owner, const Cells &cells)
{
    // Cells left out of the list are absent from the map, which the rules treat as unowned.
    HoneycombOwnerMap owners;
    for (const int cell : cells)
        owners.insert(cell, owner);
    return owners;
}

Cells range(int first, int last, int step = 1)
{
    Cells cells;
    // The range includes last when the step lands on it. range(0, 20, 5) is {0, 5, 10, 15, 20},
    // column 0 on a size-5 board, while range(0, 4) is row 0.
    for (int cell = first; cell <= last; cell += step)
        cells.append(cell);
    return cells;
}

// An independent oracle: flood fill over the neighbour relation, without any order.
bool sidesConnected(HoneycombConnectionAxis axis, const std::vector<bool> &owned, int size)
{
    const bool horizontal = axis == HoneycombConnectionAxis::horizontal;
    std::vector<bool> reached(owned.size(), false);
    std::vector<int> pending;
    for (int i = 0; i < size; ++i) {
        // The fill is seeded with every owned cell on the starting side: column 0 (cells i * size)
        // for horizontal, and row 0 (cells i) for vertical.
        const int start = horizontal ? i * size : i;
        if (owned[start]) {
            reached[start] = true;
            pending.push_back(start);
        }
    }
    while (!pending.empty()) {
        const int cell = pending.back();
        pending.pop_back();
        // The goal test runs when a cell is popped, so the fill succeeds as soon as any owned
        // route reaches the last column (horizontal) or the last row (vertical).
        if ((horizontal ? cell % size : cell / size) == size - 1)
            return true;
        for (const int next : HoneycombBoardRules::neighbors(cell, size)) {
            // owned marks only the searched owner's cells, so empty cells and other owners' cells
            // both block the fill. reached keeps each cell from being pushed twice.
            if (owned[next] && !reached[next]) {
                reached[next] = true;
                pending.push_back(next);
            }
        }
    }
    return false;
}

} // namespace

class HoneycombBoardRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsNeighboursInTheFixedOrder_data();
    void listsNeighboursInTheFixedOrder();
    void neighboursAreMutualAndOnTheBoard();

    void findsTheChainTheSearchOrderGives_data();
    void findsTheChainTheSearchOrderGives();
    void anyDirectionTriesHorizontalFirst_data();
    void anyDirectionTriesHorizontalFirst();
    void findsAChainExactlyWhenTheSidesAreConnected();

    void clinchesWithAMajorityOfRounds_data();
    void clinchesWithAMajorityOfRounds();

    void changesMakeNewDefinitions();
    void enumeratorsKeepTheirStoredNamesAndLabels();
};

void HoneycombBoardRulesTest::listsNeighboursInTheFixedOrder_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("cell");
    QTest::addColumn<Cells>("neighbours");

    // Each list gives up, then down, then the left column's upper and lower cells, then the right
    // column's. For example, cell 6 on size 5 is row 1, column 1, which is odd, and gives up 1,
    // down 11, left 5 and 10, and right 7 and 12. Cells missing off an edge are simply left out.
    QTest::newRow("5/top left corner") << 5 << 0 << Cells{5, 1};
    QTest::newRow("5/top right corner") << 5 << 4 << Cells{9, 3};
    QTest::newRow("5/bottom left corner") << 5 << 20 << Cells{15, 16, 21};
    QTest::newRow("5/bottom right corner") << 5 << 24 << Cells{19, 18, 23};
    QTest::newRow("5/odd column inside") << 5 << 6 << Cells{1, 11, 5, 10, 7, 12};
    QTest::newRow("5/even column inside") << 5 << 12 << Cells{7, 17, 6, 11, 8, 13};
    QTest::newRow("5/odd column, last row: no lower diagonals") << 5 << 21 << Cells{16, 20, 22};
    QTest::newRow("5/even column, first row: no upper diagonals") << 5 << 2 << Cells{7, 1, 3};
    QTest::newRow("6/top right corner, odd column") << 6 << 5 << Cells{11, 4, 10};
    QTest::newRow("6/bottom right corner, odd column") << 6 << 35 << Cells{29, 34};
    QTest::newRow("7/odd column inside") << 7 << 17 << Cells{10, 24, 16, 23, 18, 25};
    // Cells outside 0 to size*size-1, and a size of 0, give an empty list.
    QTest::newRow("off the board/past the end") << 5 << 25 << Cells{};
    QTest::newRow("off the board/negative") << 5 << -1 << Cells{};
    QTest::newRow("off the board/no board") << 0 << 0 << Cells{};
}

void HoneycombBoardRulesTest::listsNeighboursInTheFixedOrder()
{
    QFETCH(int, size);
    QFETCH(int, cell);
    QFETCH(Cells, neighbours);

    QCOMPARE(HoneycombBoardRules::neighbors(cell, size), neighbours);
}

void HoneycombBoardRulesTest::neighboursAreMutualAndOnTheBoard()
{
    for (const int size : {5, 6, 7}) {
        for (int cell = 0; cell < size * size; ++cell) {
            const Cells around = HoneycombBoardRules::neighbors(cell, size);
            // Every cell on sizes 5 to 7 must have between 2 and 6 neighbours, each on the board.
            // Each neighbour must list the cell back, so the relation is symmetric.
            QVERIFY(around.size() >= 2 && around.size() <= 6);
            for (const int other : around) {
                QVERIFY2(other >= 0 && other < size * size, qPrintable(u"%1 on %2"_s.arg(cell).arg(size)));
                QVERIFY2(HoneycombBoardRules::neighbors(other, size).contains(cell),
                         qPrintable(u"%1 and %2 on %3"_s.arg(cell).arg(other).arg(size)));
            }
        }
    }
}

void HoneycombBoardRulesTest::findsTheChainTheSearchOrderGives_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<HoneycombOwnerMap>("owners");
    QTest::addColumn<HoneycombConnectionAxis>("axis");
    QTest::addColumn<bool>("found");
    QTest::addColumn<Cells>("chain");

    const auto one = HoneycombCellOwner::teamOne;
    const auto horizontal = HoneycombConnectionAxis::horizontal;
    const auto vertical = HoneycombConnectionAxis::vertical;
    const HoneycombOwnerMap firstRowAndColumn = ownedBy(one, range(0, 4) + Cells{5, 10, 15, 20});
    const HoneycombOwnerMap rowsZeroAndTwo = ownedBy(one, range(0, 4) + range(10, 14));
    const HoneycombOwnerMap columnsZeroAndTwo = ownedBy(one, range(0, 20, 5) + range(2, 22, 5));
    HoneycombOwnerMap walledOff = ownedBy(one, range(0, 3));
    walledOff.insert(4, HoneycombCellOwner::teamTwo);

    QTest::newRow("empty map/horizontal") << 5 << HoneycombOwnerMap() << horizontal << false << Cells{};
    QTest::newRow("empty map/vertical") << 5 << HoneycombOwnerMap() << vertical << false << Cells{};
    // Expected chains record the search's route, not the shortest path. With row 0 and column 0
    // owned, the horizontal chain starts at 5, the first start cell the search takes that reaches
    // 1.
    QTest::newRow("row and column/horizontal starts at the later start cell")
        << 5 << firstRowAndColumn << horizontal << true << Cells{5, 1, 2, 3, 4};
    // The vertical search likewise reaches 5 from 1 before it uses 0.
    QTest::newRow("row and column/vertical") << 5 << firstRowAndColumn << vertical << true << Cells{1, 5, 10, 15, 20};
    // With two full rows, the chain runs along row 10 to 14, not row 0.
    QTest::newRow("rows 0 and 2/horizontal takes the lower row") << 5 << rowsZeroAndTwo << horizontal << true
                                                                 << Cells{10, 11, 12, 13, 14};
    QTest::newRow("rows 0 and 2/vertical has none") << 5 << rowsZeroAndTwo << vertical << false << Cells{};
    QTest::newRow("columns 0 and 2/vertical takes the later column") << 5 << columnsZeroAndTwo << vertical << true
                                                                     << Cells{2, 7, 12, 17, 22};
    QTest::newRow("columns 0 and 2/horizontal has none") << 5 << columnsZeroAndTwo << horizontal << false << Cells{};
    // Column 0 is empty, so there is no start cell and no chain, even though every other column is
    // owned.
    QTest::newRow("nothing on the starting side")
        << 5 << ownedBy(one, range(1, 21, 5) + range(2, 22, 5) + range(3, 23, 5) + range(4, 24, 5)) << horizontal
        << false << Cells{};
    // Odd columns touch rows r and r+1 beside them, even columns rows r−1 and r: a staircase down to the right.
    QTest::newRow("staircase/horizontal") << 5 << ownedBy(one, {0, 1, 7, 8, 14}) << horizontal << true
                                          << Cells{0, 1, 7, 8, 14};
    // Without 8, cell 7 and cell 14 do not touch, because 7's right neighbours are 3 and 8, so the
    // stairs break.
    QTest::newRow("staircase/a gap breaks it") << 5 << ownedBy(one, {0, 1, 7, 14}) << horizontal << false << Cells{};
    // Cell 0 sits in an even column, so in column 1 it touches only 1 and not 6. The chain
    // therefore never leaves the starting side.
    QTest::newRow("staircase/rows r+1 beside an even column do not touch") << 5 << ownedBy(one, {0, 6, 7, 13, 14})
                                                                           << horizontal << false << Cells{};
    // Team two's cell at 4 ends row 0 before the far column.
    QTest::newRow("other owner's cell is a wall") << 5 << walledOff << horizontal << false << Cells{};
    // Only cell 6 lies in row 0. The chain stops at 48, the first far-side cell it takes, without
    // walking along row 6.
    QTest::newRow("7/full last column joined through row 6")
        << 7 << ownedBy(one, range(42, 48) + range(6, 41, 7)) << vertical << true << Cells{6, 13, 20, 27, 34, 41, 48};
    // Keys outside the board are skipped rather than read as cells.
    QTest::newRow("off-board entries ignored") << 5 << ownedBy(one, {-1, 25, 26, 99}) << horizontal << false << Cells{};
}

void HoneycombBoardRulesTest::findsTheChainTheSearchOrderGives()
{
    QFETCH(int, size);
    QFETCH(HoneycombOwnerMap, owners);
    QFETCH(HoneycombConnectionAxis, axis);
    QFETCH(bool, found);
    QFETCH(Cells, chain);

    const std::optional<Cells> result =
        HoneycombBoardRules::winningPath(axis, HoneycombCellOwner::teamOne, owners, size);
    QCOMPARE(result.has_value(), found);
    if (found)
        QCOMPARE(*result, chain);
    // Team one's cells are never another owner's chain.
    QVERIFY(!HoneycombBoardRules::winningPath(axis, HoneycombCellOwner::teamTwo, owners, size));
}

void HoneycombBoardRulesTest::anyDirectionTriesHorizontalFirst_data()
{
    QTest::addColumn<HoneycombOwnerMap>("owners");
    QTest::addColumn<bool>("found");
    QTest::addColumn<HoneycombConnectionAxis>("axis");
    QTest::addColumn<Cells>("chain");

    const auto two = HoneycombCellOwner::teamTwo;
    // When chains exist on both axes, the horizontal one is returned together with its axis.
    QTest::newRow("both axes") << ownedBy(two, range(0, 4) + Cells{5, 10, 15, 20}) << true
                               << HoneycombConnectionAxis::horizontal << Cells{5, 1, 2, 3, 4};
    // Horizontal although a vertical chain exists, and by the search's own route rather than the straight row.
    QTest::newRow("row 2 crossing column 2")
        << ownedBy(two, range(10, 14) + range(2, 22, 5)) << true << HoneycombConnectionAxis::horizontal
        << Cells{10, 11, 17, 13, 14};
    // With no horizontal chain, the vertical one is returned and labelled vertical.
    QTest::newRow("vertical only") << ownedBy(two, range(3, 23, 5)) << true << HoneycombConnectionAxis::vertical
                                   << Cells{3, 8, 13, 18, 23};
    // When nothing is found, the axis and chain columns are not compared.
    QTest::newRow("neither") << ownedBy(two, {0, 1, 2, 5, 6}) << false << HoneycombConnectionAxis::horizontal
                             << Cells{};
}

void HoneycombBoardRulesTest::anyDirectionTriesHorizontalFirst()
{
    QFETCH(HoneycombOwnerMap, owners);
    QFETCH(bool, found);
    QFETCH(HoneycombConnectionAxis, axis);
    QFETCH(Cells, chain);

    const std::optional<HoneycombWinningPath> path =
        HoneycombBoardRules::winningPathAnyDirection(HoneycombCellOwner::teamTwo, owners, 5);
    QCOMPARE(path.has_value(), found);
    if (found)
        QCOMPARE(*path, (HoneycombWinningPath{axis, chain}));
    // Team two owns every cell in these maps, so a search for individual finds nothing.
    QVERIFY(!HoneycombBoardRules::winningPathAnyDirection(HoneycombCellOwner::individual, owners, 5));
}

void HoneycombBoardRulesTest::findsAChainExactlyWhenTheSidesAreConnected()
{
    // Many random boards, each searched on both axes and checked against the flood fill.
    SeededGameRandom random(20240901);
    int chainsFound = 0;
    for (int round = 0; round < 600; ++round) {
        // Sizes cycle through 5, 6 and 7 as the rounds go on.
        const int size = 5 + round % 3;
        std::vector<bool> owned(size * size, false);
        HoneycombOwnerMap owners;
        // Each board draws a density of 35 plus a draw below 40, and each cell goes to individual
        // with that chance in 100. About half of the other cells go to team one, so the search
        // meets both empty cells and other owners' cells as walls.
        const int density = 35 + random.below(40);
        for (int cell = 0; cell < size * size; ++cell) {
            if (random.below(100) < density) {
                owned[cell] = true;
                owners.insert(cell, HoneycombCellOwner::individual);
            } else if (random.below(2) == 0) {
                owners.insert(cell, HoneycombCellOwner::teamOne);
            }
        }
        for (const auto axis : {HoneycombConnectionAxis::horizontal, HoneycombConnectionAxis::vertical}) {
            const bool horizontal = axis == HoneycombConnectionAxis::horizontal;
            const std::optional<Cells> chain =
                HoneycombBoardRules::winningPath(axis, HoneycombCellOwner::individual, owners, size);
            // A chain must be found exactly when the flood fill joins the two sides.
            QCOMPARE(chain.has_value(), sidesConnected(axis, owned, size));
            if (!chain)
                continue;
            ++chainsFound;
            // The chain must start on the starting side and end on the far side.
            QCOMPARE(horizontal ? chain->first() % size : chain->first() / size, 0);
            QCOMPARE(horizontal ? chain->last() % size : chain->last() / size, size - 1);
            Cells sorted = *chain;
            std::sort(sorted.begin(), sorted.end());
            // Once sorted, no two adjacent entries may be equal, so no cell appears twice in the
            // chain.
            QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
            for (qsizetype i = 0; i < chain->size(); ++i) {
                // Each cell must belong to the owner, and each step must go to a neighbour of the
                // previous cell.
                QVERIFY(owned[chain->at(i)]);
                if (i > 0)
                    QVERIFY(HoneycombBoardRules::neighbors(chain->at(i - 1), size).contains(chain->at(i)));
            }
            // Only the goal lies on the far side: the search stops at the first one it takes off the stack.
            for (qsizetype i = 0; i + 1 < chain->size(); ++i)
                QVERIFY((horizontal ? chain->at(i) % size : chain->at(i) / size) != size - 1);
        }
    }
    QVERIFY(chainsFound > 100);    // the densities give both outcomes plenty of times
}

void HoneycombBoardRulesTest::clinchesWithAMajorityOfRounds_data()
{
    QTest::addColumn<int>("teamOneWins");
    QTest::addColumn<int>("teamTwoWins");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("clinched");

    // A match is decided once one team has more than half the rounds: 1 of 1, 2 of 3 or 3 of 5.
    // One win each in 3 rounds, or two each in 5, is not decided.
    QTest::newRow("1 round/one win") << 1 << 0 << 1 << true;
    QTest::newRow("1 round/none yet") << 0 << 0 << 1 << false;
    QTest::newRow("3 rounds/one each") << 1 << 1 << 3 << false;
    QTest::newRow("3 rounds/two for team one") << 2 << 0 << 3 << true;
    QTest::newRow("3 rounds/two for team two") << 1 << 2 << 3 << true;
    QTest::newRow("5 rounds/two each") << 2 << 2 << 5 << false;
    QTest::newRow("5 rounds/three for team two") << 0 << 3 << 5 << true;
}

void HoneycombBoardRulesTest::clinchesWithAMajorityOfRounds()
{
    QFETCH(int, teamOneWins);
    QFETCH(int, teamTwoWins);
    QFETCH(int, rounds);
    QFETCH(bool, clinched);

    QCOMPARE(HoneycombMatchRules::isClinched(teamOneWins, teamTwoWins, rounds), clinched);
}

void HoneycombBoardRulesTest::changesMakeNewDefinitions()
{
    HoneycombBoardDefinition board;
    board.size = 5;
    for (int i = 0; i < 25; ++i)
        board.cells.append(HoneycombBoardCell{i, i / 5, i % 5, QString::number(i + 1), true, u"ب"_s, false});
    board.reserveLetters = {u"ا"_s};
    const HoneycombBoardDefinition before = board;

    HoneycombBoardCell golden = board.cells[7];
    golden.isGolden = true;
    golden.hiddenLetter = u"ت"_s;
    // replaceCell returns a new definition and leaves board equal to before.
    const HoneycombBoardDefinition replaced = board.replaceCell(golden);
    QCOMPARE(board, before);
    QCOMPARE(replaced.cells[7], golden);
    QCOMPARE(replaced.cells.size(), 25);
    QCOMPARE(replaced.reserveLetters, before.reserveLetters);
    for (int i = 0; i < 25; ++i)
        QVERIFY(i == 7 || replaced.cells[i] == before.cells[i]);

    const HoneycombBoardDefinition reserved = board.withReserveLetters({u"ث"_s, u"ج"_s});
    QCOMPARE(board, before);
    QCOMPARE(reserved.reserveLetters, (QStringList{u"ث"_s, u"ج"_s}));
    QCOMPARE(reserved.cells, before.cells);
    QVERIFY(reserved.cells.isSharedWith(board.cells));     // untouched cells are handed on, not copied
    // Replacing a cell gives the new board its own cell list, so the original's cells stay as they
    // were.
    QVERIFY(!replaced.cells.isSharedWith(board.cells));

    HoneycombBoardCell offBoard = golden;
    offBoard.index = 25;
    // A cell whose index is past the board is ignored, and the result equals the unchanged board.
    QCOMPARE(board.replaceCell(offBoard), before);
}

void HoneycombBoardRulesTest::enumeratorsKeepTheirStoredNamesAndLabels()
{
    // Stored names are the enumerator spellings, matched exactly, so a snake_case or capitalised
    // name gives nullopt. The underlying values are pinned as well, individual as 2 and colorCell
    // as 0, so any reordering of an enumerator fails here.
    QCOMPARE(honeycombName(HoneycombCellOwner::teamTwo), u"teamTwo"_s);
    QCOMPARE(honeycombName(HoneycombConnectionAxis::vertical), u"vertical"_s);
    QCOMPARE(honeycombName(HoneycombBoardType::mixedLetters), u"mixedLetters"_s);
    QCOMPARE(honeycombName(HoneycombPlayMode::fastest), u"fastest"_s);
    QCOMPARE(honeycombName(HoneycombGoldenReward::shieldOwnCell), u"shieldOwnCell"_s);
    QCOMPARE(honeycombFromName<HoneycombGoldenReward>(u"removeOpponent"), HoneycombGoldenReward::removeOpponent);
    QCOMPARE(honeycombFromName<HoneycombBoardType>(u"arabic_letters"), std::nullopt);
    QCOMPARE(honeycombFromName<HoneycombPlayMode>(u"Turns"), std::nullopt);
    QCOMPARE(int(HoneycombCellOwner::individual), 2);
    QCOMPARE(int(HoneycombGoldenReward::colorCell), 0);

    // The Arabic labels are compared exactly, so any change of wording must also be made in this
    // test.
    QCOMPARE(honeycombBoardTypeLabel(HoneycombBoardType::numbers), u"أرقام"_s);
    QCOMPARE(honeycombBoardTypeLabel(HoneycombBoardType::arabicLetters), u"حروف عربية"_s);
    QCOMPARE(honeycombBoardTypeLabel(HoneycombBoardType::englishLetters), u"حروف إنجليزية"_s);
    QCOMPARE(honeycombBoardTypeLabel(HoneycombBoardType::mixedLetters), u"حروف عربية + إنجليزية"_s);
    QCOMPARE(honeycombPlayModeLabel(HoneycombPlayMode::turns), u"نظام الأدوار"_s);
    QCOMPARE(honeycombPlayModeLabel(HoneycombPlayMode::fastest), u"الأسرع في الإجابة"_s);
    QCOMPARE(honeycombPlayModeLabel(HoneycombPlayMode::individual), u"الوضع الفردي"_s);
    QCOMPARE(honeycombTeamName(HoneycombCellOwner::teamOne), u"الفريق الأحمر"_s);
    QCOMPARE(honeycombTeamName(HoneycombCellOwner::teamTwo), u"الفريق الأخضر"_s);
}

QTEST_GUILESS_MAIN(HoneycombBoardRulesTest)
#include "honeycomb_board_rules_test.moc"

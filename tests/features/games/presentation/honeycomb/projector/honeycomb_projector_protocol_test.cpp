/*
 * Checks the projector's wire format: recognising launch arguments, decoding them into a
 * HoneycombProjectorState, encoding a state back, and the map form behind both. The data-driven
 * tests feed single values, boards and whole states through fromMap, decodeLaunchState and
 * encodeLaunchArguments, and compare the results with a defaults() state changed in just the
 * expected fields. Reading is lenient: a value that cannot be read leaves the default, and a board
 * whose size or cell count does not fit falls back to a numbered board. Writing leaves out the
 * question fields unless the teacher shows them, and the round-trip tests confirm that what comes
 * back is what was sent, minus those fields.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_protocol.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_state.h"
#include "honeycomb_projector_state_printing.h"

#include <QHash>
#include <QMap>
#include <QTest>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Wraps a state's JSON text in the launch envelope, which names the projector window type and puts
// the text under "state".
QString launchText(const QString &stateJson)
{
    return uR"({"window_type":"honeycomb_projector","state":)"_s + stateJson + u'}';
}

// What a state message with nothing in it reads as.
HoneycombProjectorState defaults()
{
    HoneycombProjectorState state;
    state.board = honeycombNumberedBoard(5);
    return state;
}

// Starts from defaults() and applies one change, so each test row states only the fields that its
// input should alter.
HoneycombProjectorState with(const std::function<void(HoneycombProjectorState &)> &change)
{
    HoneycombProjectorState state = defaults();
    change(state);
    return state;
}

// Builds count cell maps in row-major order, so index 7 with size 5 gives row 1 and column 2;
// every cell gets the same letter label and is neither a number cell nor golden.
QVariantList numberedCells(int count, int size)
{
    QVariantList cells;
    for (int index = 0; index < count; ++index) {
        cells.append(QVariantMap{{u"index"_s, index},
                                 {u"row"_s, index / size},
                                 {u"column"_s, index % size},
                                 {u"label"_s, u"ع"_s},
                                 {u"is_number_cell"_s, false},
                                 {u"is_golden"_s, false}});
    }
    return cells;
}

QVariantMap boardOf(const QVariant &size, const QVariantList &cells)
{
    return {{u"size"_s, size}, {u"cells"_s, cells}};
}

// A round in full swing on a size-6 board, the question shown with its options.
HoneycombProjectorState playedState()
{
    // A size-6 board, so indexes run 0 to 35: cell 7 sits at row 1, column 1, and cell 35 at row
    // 5, column 5.
    HoneycombProjectorState state;
    state.board = honeycombNumberedBoard(6);
    state.board.cells[0] = HoneycombBoardCell{0, 0, 0, u"ب"_s, false, u"ب"_s, false};
    state.board.cells[7] = HoneycombBoardCell{7, 1, 1, u"8"_s, true, u"ت"_s, true};
    state.board.cells[35] = HoneycombBoardCell{35, 5, 5, u"ه"_s, false, u"ه"_s, true};
    state.board.reserveLetters = {u"ث"_s, u"ج"_s};
    state.selectedCellIndex = 7;
    state.owners = {{3, HoneycombCellOwner::teamOne},
                    {12, HoneycombCellOwner::teamTwo},
                    {30, HoneycombCellOwner::teamOne}};
    // Set in a different order from the ascending list that toMap is expected to write.
    state.highlightedPath = {12, 3, 30};
    state.revealedGoldenCellIndexes = {35};
    state.revealedNumberCellIndexes = {7};
    state.disabledCellIndexes = {20, 21};
    state.shieldedCellIndexes = {3};
    state.goldenTargetCellIndexes = {12, 30};
    state.shieldPulseCellIndex = 3;
    state.shieldBreakCellIndex = 12;
    state.goldenTransitCellIndex = 35;
    state.playMode = HoneycombPlayMode::fastest;
    state.activeTeam = HoneycombCellOwner::teamTwo;
    state.roundLabel = u"الجولة 2 من 3"_s;
    state.remainingSeconds = 75;
    state.timerRunning = true;
    state.teamOneRoundWins = 1;
    state.teamTwoRoundWins = 0;
    state.showGoldenRewardOverlay = true;
    state.goldenCanRemoveOpponent = true;
    state.goldenCanShieldOwnCell = false;
    state.showQuestion = true;
    state.showOptions = true;
    state.optionTexts = {u"الرباط"_s, u"فاس"_s, u"<b>مراكش</b>"_s};
    state.questionText = u"ما عاصمة المغرب؟"_s;
    state.questionCategory = u"جغرافيا"_s;
    state.cellLabel = u"8"_s;
    state.requiredLetter = u"ت"_s;
    state.themeId = u"green"_s;
    state.themeColorHex = u"#0B7A55"_s;
    return state;
}

// The record as the window receives it when the question is left out.
HoneycombProjectorState withoutQuestion(HoneycombProjectorState state)
{
    // Every question field, options included, goes back to its empty value, because options are
    // not sent without the question.
    state.showQuestion = false;
    state.showOptions = false;
    state.optionTexts = {};
    state.questionText = std::nullopt;
    state.questionCategory = std::nullopt;
    state.cellLabel = std::nullopt;
    state.requiredLetter = std::nullopt;
    return state;
}

} // namespace

class HoneycombProjectorProtocolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recognisesProjectorArguments_data();
    void recognisesProjectorArguments();
    void decodesNoStateFromWhatIsNoReadableState_data();
    void decodesNoStateFromWhatIsNoReadableState();
    void anEmptyStateDecodesToTheDefaults();
    void readsEachValueLeniently_data();
    void readsEachValueLeniently();
    void readsTheBoard_data();
    void readsTheBoard();
    void readsNumbersAsTheLaunchArgumentWritesThem_data();
    void readsNumbersAsTheLaunchArgumentWritesThem();
    void aMapKeyedByAnythingButTextCannotBeRead_data();
    void aMapKeyedByAnythingButTextCannotBeRead();
    void sendsTheQuestionOnlyWhileTheTeacherShowsIt_data();
    void sendsTheQuestionOnlyWhileTheTeacherShowsIt();
    void theMapFormKeepsIntegersAndNulls();
    void theLaunchArgumentWritesItsMembersInOrder();
    void statesComeBackAsTheyWereSent_data();
    void statesComeBackAsTheyWereSent();
};

// Recognition only needs a JSON object whose window_type is exactly the projector's type; the
// state is not needed for this check.
void HoneycombProjectorProtocolTest::recognisesProjectorArguments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("projector");

    QTest::newRow("blank/empty") << QString() << false;
    QTest::newRow("blank/spaces") << u"   \n"_s << false;
    QTest::newRow("json/broken") << u"{\"window_type\":"_s << false;
    QTest::newRow("json/array") << u"[\"honeycomb_projector\"]"_s << false;
    QTest::newRow("json/text") << u"\"honeycomb_projector\""_s << false;
    QTest::newRow("object/empty") << u"{}"_s << false;
    // The window type must be that exact text: a number, another name or a different case is not
    // recognised.
    QTest::newRow("object/window type a number") << u"{\"window_type\":5}"_s << false;
    QTest::newRow("object/another window type") << u"{\"window_type\":\"main\"}"_s << false;
    QTest::newRow("object/window type in capitals") << u"{\"window_type\":\"HONEYCOMB_PROJECTOR\"}"_s << false;
    // These rows are recognised even though the missing state and the list state decode to no
    // state.
    QTest::newRow("projector/without a state") << u"{\"window_type\":\"honeycomb_projector\"}"_s << true;
    QTest::newRow("projector/state a list") << launchText(u"[]"_s) << true;
    QTest::newRow("projector/encoded") << HoneycombProjectorProtocol::encodeLaunchArguments(playedState()) << true;
}

void HoneycombProjectorProtocolTest::recognisesProjectorArguments()
{
    QFETCH(QString, text);
    QFETCH(bool, projector);

    QCOMPARE(HoneycombProjectorProtocol::isProjectorArguments(text), projector);
}

// Each row is text from which no state can be read, whether the envelope or the state inside it is
// at fault.
void HoneycombProjectorProtocolTest::decodesNoStateFromWhatIsNoReadableState_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("blank") << u"  "_s;
    QTest::newRow("broken json") << launchText(u"{"_s);
    QTest::newRow("not an object") << u"[1,2]"_s;
    QTest::newRow("another window type") << u"{\"window_type\":\"main\",\"state\":{}}"_s;
    QTest::newRow("state/missing") << u"{\"window_type\":\"honeycomb_projector\"}"_s;
    QTest::newRow("state/a list") << launchText(u"[]"_s);
    // A JSON string that looks like an object is still not an object, so no state is read from it.
    QTest::newRow("state/text") << launchText(u"\"{}\""_s);
    QTest::newRow("state/null") << launchText(u"null"_s);
}

void HoneycombProjectorProtocolTest::decodesNoStateFromWhatIsNoReadableState()
{
    QFETCH(QString, text);

    QVERIFY(!HoneycombProjectorProtocol::decodeLaunchState(text));
}

// An empty state object reads back as exactly the default state, and the checks spell out those
// defaults.
void HoneycombProjectorProtocolTest::anEmptyStateDecodesToTheDefaults()
{
    const std::optional<HoneycombProjectorState> state = HoneycombProjectorProtocol::decodeLaunchState(
        launchText(u"{}"_s));

    QVERIFY(state);
    QCOMPARE(*state, defaults());
    QCOMPARE(state->board.size, 5);
    QCOMPARE(state->board.cells.size(), 25);
    // The numbered board labels its cells 1 to 25 in order and marks them as number cells.
    QCOMPARE(state->board.cells.first().label, u"1"_s);
    QCOMPARE(state->board.cells.last().label, u"25"_s);
    QVERIFY(state->board.cells.last().isNumberCell);
    QCOMPARE(state->playMode, HoneycombPlayMode::turns);
    QCOMPARE(state->roundLabel, u"الجولة 1"_s);
    QCOMPARE(state->themeId, u"purple"_s);
}

void HoneycombProjectorProtocolTest::readsEachValueLeniently_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<HoneycombProjectorState>("expected");

    using S = HoneycombProjectorState;
    // Each row sets a single key and expects defaults() with just the given change; "unchanged"
    // rows expect the defaults, whether the value was rejected or read back as the default.
    const auto row = [](const char *name, const QString &key, const QVariant &value,
                        const std::function<void(S &)> &change) {
        QTest::newRow(name) << QVariantMap{{key, value}} << with(change);
    };
    const auto unchanged = [](S &) {};

    row("integer/an integer", u"remaining_seconds"_s, 60, [](S &s) { s.remainingSeconds = 60; });
    row("integer/a long integer", u"remaining_seconds"_s, qlonglong(60), [](S &s) { s.remainingSeconds = 60; });
    // Integers can come as int, long long or decimal text, a negative sign included.
    row("integer/decimal text", u"remaining_seconds"_s, u"7"_s, [](S &s) { s.remainingSeconds = 7; });
    row("integer/negative text", u"team_one_round_wins"_s, u"-3"_s, [](S &s) { s.teamOneRoundWins = -3; });
    // A double is not read as an integer even when it is whole.
    row("integer/a whole double is no integer", u"remaining_seconds"_s, 5.0, unchanged);
    row("integer/fraction text", u"remaining_seconds"_s, u"5.5"_s, unchanged);
    row("integer/words", u"team_two_round_wins"_s, u"two"_s, unchanged);
    row("integer/a flag", u"remaining_seconds"_s, true, unchanged);
    // 2^40 = 1099511627776 is above the int maximum of 2147483647, so the value is not read.
    row("integer/beyond an int", u"remaining_seconds"_s, qlonglong(1) << 40, unchanged);
    row("integer/null", u"remaining_seconds"_s, QVariant::fromValue(nullptr), unchanged);

    row("flag/true", u"timer_running"_s, true, [](S &s) { s.timerRunning = true; });
    // A flag is true for true, for text "1" or "TRUE" in any case, and for integer 1; "yes" and
    // the double 1.0 leave the default.
    row("flag/TRUE text", u"timer_running"_s, u"TRUE"_s, [](S &s) { s.timerRunning = true; });
    row("flag/1 text", u"timer_running"_s, u"1"_s, [](S &s) { s.timerRunning = true; });
    row("flag/integer 1", u"timer_running"_s, 1, [](S &s) { s.timerRunning = true; });
    row("flag/yes", u"timer_running"_s, u"yes"_s, unchanged);
    row("flag/integer 0", u"timer_running"_s, 0, unchanged);
    row("flag/double 1.0", u"timer_running"_s, 1.0, unchanged);
    row("flag/null", u"timer_running"_s, QVariant::fromValue(nullptr), unchanged);

    // Text that is only spaces reads as no value, while other text keeps its spaces.
    row("text/blank is none", u"question_text"_s, u"  "_s, unchanged);
    row("text/kept untrimmed", u"question_text"_s, u" سؤال "_s, [](S &s) { s.questionText = u" سؤال "_s; });
    row("text/a number's text", u"cell_label"_s, 7, [](S &s) { s.cellLabel = u"7"_s; });
    row("text/a colour", u"theme_color_hex"_s, u"#2563EB"_s, [](S &s) { s.themeColorHex = u"#2563EB"_s; });
    // An empty round label is kept empty, while null leaves the default label.
    row("text/round label kept empty", u"round_label"_s, QString(u""_s), [](S &s) { s.roundLabel.clear(); });
    row("text/round label null", u"round_label"_s, QVariant::fromValue(nullptr), unchanged);
    row("text/theme id", u"theme_id"_s, u"orange"_s, [](S &s) { s.themeId = u"orange"_s; });

    row("name/fastest", u"play_mode"_s, u"fastest"_s, [](S &s) { s.playMode = HoneycombPlayMode::fastest; });
    // Enum names must match exactly, so a capitalised or unknown name is ignored.
    row("name/play mode in capitals", u"play_mode"_s, u"Fastest"_s, unchanged);
    row("name/active team", u"active_team"_s, u"teamTwo"_s, [](S &s) { s.activeTeam = HoneycombCellOwner::teamTwo; });
    row("name/unknown team", u"active_team"_s, u"red"_s, unchanged);

    // Owner keys are cell indexes written as text and values are owner names; the entry with a
    // non-numeric key and the one with an unknown name are dropped.
    row("owners/the readable entries only", u"owners"_s,
        QVariantMap{{u"3"_s, u"teamOne"_s}, {u"x"_s, u"teamTwo"_s}, {u"4"_s, u"Red"_s}}, [](S &s) {
            s.owners = {{3, HoneycombCellOwner::teamOne}};
        });
    // On the default size-5 board valid indexes are 0 to 24, so only key 24 survives; -1, 25 and
    // 99999999999 are dropped.
    row("owners/outside the board", u"owners"_s,
        QVariantMap{{u"-1"_s, u"teamOne"_s},
                    {u"24"_s, u"individual"_s},
                    {u"25"_s, u"teamTwo"_s},
                    {u"99999999999"_s, u"teamOne"_s}},
        [](S &s) {
            s.owners = {{24, HoneycombCellOwner::individual}};
        });
    // An owners map keyed by numbers is read here, though the board and its cells reject such
    // maps.
    row("owners/keyed by numbers", u"owners"_s, QVariant::fromValue(QMap<int, QString>{{3, u"teamOne"_s}}), [](S &s) {
        s.owners = {{3, HoneycombCellOwner::teamOne}};
    });
    row("owners/not a map", u"owners"_s, QVariantList{3}, unchanged);

    // Entries are read as integers and kept once each: 1 and "2" are read, "a" is dropped, and the
    // second 2 is a repeat.
    row("set/readable entries once", u"highlighted_path"_s, QVariantList{1, u"2"_s, u"a"_s, 2}, [](S &s) {
        s.highlightedPath = {1, 2};
    });
    // Only 0 and 24 lie on the size-5 board; -1, 25 and 1000000 are dropped.
    row("set/outside the board", u"disabled_cell_indexes"_s, QVariantList{-1, 0, 24, 25, 1000000}, [](S &s) {
        s.disabledCellIndexes = {0, 24};
    });
    row("set/not a list", u"shielded_cell_indexes"_s, 4, unchanged);
    // A single cell index accepts text and is dropped when it is off the board or negative.
    row("index/on the board", u"selected_cell_index"_s, u"12"_s, [](S &s) { s.selectedCellIndex = 12; });
    row("index/outside the board", u"golden_transit_cell_index"_s, 25, unchanged);
    row("index/negative", u"shield_break_cell_index"_s, -1, unchanged);

    // Options are trimmed; empty text and null are dropped, and the number 3 becomes the text "3".
    row("list/options trimmed, blanks dropped", u"option_texts"_s,
        QVariantList{u" أ "_s, u""_s, QVariant::fromValue(nullptr), u"ب"_s, 3}, [](S &s) {
            s.optionTexts = {u"أ"_s, u"ب"_s, u"3"_s};
        });
    row("list/options not a list", u"option_texts"_s, u"أ"_s, unchanged);
}

void HoneycombProjectorProtocolTest::readsEachValueLeniently()
{
    QFETCH(QVariantMap, map);
    QFETCH(HoneycombProjectorState, expected);

    QCOMPARE(HoneycombProjectorState::fromMap(map), expected);
}

void HoneycombProjectorProtocolTest::readsTheBoard_data()
{
    QTest::addColumn<QVariant>("board");
    QTest::addColumn<HoneycombBoardDefinition>("expected");

    // A missing board, or one that is not a map, gives the default numbered size-5 board.
    QTest::newRow("missing") << QVariant() << honeycombNumberedBoard(5);
    QTest::newRow("not a map") << QVariant(u"board"_s) << honeycombNumberedBoard(5);
    // A QVariantHash is read like a map, so the size 6 is taken and, with no cells given, a
    // numbered size-6 board is built.
    QTest::newRow("a hash of texts") << QVariant(QVariantHash{{u"size"_s, 6}}) << honeycombNumberedBoard(6);

    // Expected result when every cell given is read: the numbered layout of that size, with the
    // letter label and no number cells.
    const auto readCells = [](int size) {
        HoneycombBoardDefinition board = honeycombNumberedBoard(size);
        for (HoneycombBoardCell &cell : board.cells) {
            cell.label = u"ع"_s;
            cell.isNumberCell = false;
        }
        return board;
    };
    QTest::newRow("size/5 with its 25 cells") << QVariant(boardOf(5, numberedCells(25, 5))) << readCells(5);
    QTest::newRow("size/6 with its 36 cells") << QVariant(boardOf(6, numberedCells(36, 6))) << readCells(6);
    QTest::newRow("size/7 with its 49 cells") << QVariant(boardOf(7, numberedCells(49, 7))) << readCells(7);
    // Without a size, 25 cells are read as a size-5 board.
    QTest::newRow("size/missing, 25 cells")
        << QVariant(QVariantMap{{u"cells"_s, numberedCells(25, 5)}}) << readCells(5);
    // A cell count that does not equal size × size (25 against 36) is replaced by the numbered
    // board of the given size, as is an empty list.
    QTest::newRow("size/6 with 25 cells") << QVariant(boardOf(6, numberedCells(25, 5))) << honeycombNumberedBoard(6);
    QTest::newRow("size/6 without cells") << QVariant(boardOf(6, {})) << honeycombNumberedBoard(6);

    // Sizes the game never deals: a size of 100000 would otherwise ask for ten billion cells.
    QTest::newRow("hostile/100000") << QVariant(boardOf(100000, numberedCells(25, 5))) << honeycombNumberedBoard(5);
    QTest::newRow("hostile/int max") << QVariant(boardOf(std::numeric_limits<int>::max(), {}))
                                     << honeycombNumberedBoard(5);
    QTest::newRow("hostile/beyond an int") << QVariant(boardOf(qlonglong(1) << 40, {})) << honeycombNumberedBoard(5);
    // Sizes 0, -6, 4 and 8 all fall back to size 5 whatever their cells, so only sizes 5 to 7 are
    // kept in these rows.
    QTest::newRow("hostile/zero") << QVariant(boardOf(0, {})) << honeycombNumberedBoard(5);
    QTest::newRow("hostile/negative") << QVariant(boardOf(-6, numberedCells(36, 6))) << honeycombNumberedBoard(5);
    QTest::newRow("hostile/4 with its 16 cells")
        << QVariant(boardOf(4, numberedCells(16, 4))) << honeycombNumberedBoard(5);
    QTest::newRow("hostile/8 with its 64 cells")
        << QVariant(boardOf(8, numberedCells(64, 8))) << honeycombNumberedBoard(5);

    // Expected result of the sparse cells below: each cell not given, or not a map, keeps its
    // numbered default but is not a number cell.
    HoneycombBoardDefinition sparse = honeycombNumberedBoard(5);
    for (HoneycombBoardCell &cell : sparse.cells)
        cell.isNumberCell = false;
    // An empty label is kept empty, but a null label keeps the default and a blank hidden letter
    // reads as none.
    sparse.cells[1].label = QString();
    sparse.cells[2].hiddenLetter = u" ب"_s;
    sparse.cells[3].isNumberCell = true;
    sparse.cells[3].isGolden = true;
    // The index and the text row are taken even though 40 is off the board; the double column is
    // ignored, leaving column 4.
    sparse.cells[4].index = 40;
    sparse.cells[4].row = 9;
    // Reserve letters drop empty text, null and the repeated letter, and keep their spaces.
    sparse.reserveLetters = {u"ب"_s, u" ت"_s};
    QVariantList cells(25, QVariant(u"not a cell"_s));
    cells[0] = QVariantMap{{u"label"_s, QVariant::fromValue(nullptr)}, {u"hidden_letter"_s, u"  "_s}};
    cells[1] = QVariantMap{{u"label"_s, u""_s}};
    cells[2] = QVariantMap{{u"hidden_letter"_s, u" ب"_s}};
    cells[3] = QVariantMap{{u"is_number_cell"_s, u"TRUE"_s}, {u"is_golden"_s, 1}};
    cells[4] = QVariantMap{{u"index"_s, 40}, {u"row"_s, u"9"_s}, {u"column"_s, 4.0}};
    QTest::newRow("cells/sparse entries") << QVariant(QVariantMap{
        {u"size"_s, 5},
        {u"cells"_s, cells},
        {u"reserve_letters"_s, QVariantList{u"ب"_s, u""_s, QVariant::fromValue(nullptr), u"ب"_s, u" ت"_s}},
    }) << sparse;
}

void HoneycombProjectorProtocolTest::readsTheBoard()
{
    QFETCH(QVariant, board);
    QFETCH(HoneycombBoardDefinition, expected);

    // The board key is left out entirely when the row has no board value, which is the "missing"
    // case.
    QVariantMap map;
    if (board.isValid())
        map.insert(u"board"_s, board);
    const HoneycombProjectorState state = HoneycombProjectorState::fromMap(map);

    QCOMPARE(state.board.size, expected.size);
    QCOMPARE(state.board.cells.size(), expected.cells.size());
    // Each cell field is compared on its own, position by position.
    for (qsizetype position = 0; position < expected.cells.size(); ++position) {
        const HoneycombBoardCell &cell = state.board.cells.at(position);
        const HoneycombBoardCell &wanted = expected.cells.at(position);
        QCOMPARE(cell.index, wanted.index);
        QCOMPARE(cell.row, wanted.row);
        QCOMPARE(cell.column, wanted.column);
        QCOMPARE(cell.label, wanted.label);
        QCOMPARE(cell.isNumberCell, wanted.isNumberCell);
        QCOMPARE(cell.hiddenLetter, wanted.hiddenLetter);
        QCOMPARE(cell.isGolden, wanted.isGolden);
    }
    QCOMPARE(state.board.reserveLetters, expected.reserveLetters);
}

void HoneycombProjectorProtocolTest::readsNumbersAsTheLaunchArgumentWritesThem_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<int>("seconds");

    // Through the launch JSON only integer literals and integer text give 60; 60.0, 6e1 and a
    // literal beyond 64 bits leave the default 0.
    QTest::newRow("integer") << u"60"_s << 60;
    QTest::newRow("integer text") << u"\"60\""_s << 60;
    QTest::newRow("whole number written as a fraction") << u"60.0"_s << 0;
    QTest::newRow("exponent") << u"6e1"_s << 0;
    QTest::newRow("beyond 64 bits") << u"123456789012345678901234567890"_s << 0;
}

void HoneycombProjectorProtocolTest::readsNumbersAsTheLaunchArgumentWritesThem()
{
    QFETCH(QString, literal);
    QFETCH(int, seconds);

    const std::optional<HoneycombProjectorState> state = HoneycombProjectorProtocol::decodeLaunchState(
        launchText(u"{\"remaining_seconds\":"_s + literal + u'}'));

    QVERIFY(state);
    QCOMPARE(state->remainingSeconds, seconds);
}

void HoneycombProjectorProtocolTest::aMapKeyedByAnythingButTextCannotBeRead_data()
{
    QTest::addColumn<QVariantMap>("map");

    // A map with int keys is not a QVariantMap.
    const QMap<int, QVariant> numberKeyed{{5, 6}};
    QTest::newRow("the board") << QVariantMap{{u"board"_s, QVariant::fromValue(numberKeyed)}};
    // Even where the cells are then replaced for not filling the board.
    QTest::newRow("a cell") << QVariantMap{
        {u"board"_s, QVariantMap{{u"size"_s, 5}, {u"cells"_s, QVariantList{QVariant::fromValue(numberKeyed)}}}}};
}

void HoneycombProjectorProtocolTest::aMapKeyedByAnythingButTextCannotBeRead()
{
    QFETCH(QVariantMap, map);

    // fromMap throws HoneycombProjectorStateError here instead of falling back to a default.
    QVERIFY_THROWS_EXCEPTION(HoneycombProjectorStateError, HoneycombProjectorState::fromMap(map));
}

void HoneycombProjectorProtocolTest::sendsTheQuestionOnlyWhileTheTeacherShowsIt_data()
{
    QTest::addColumn<bool>("showQuestion");
    QTest::addColumn<bool>("showOptions");
    QTest::addColumn<bool>("forceHideQuestion");
    QTest::addColumn<bool>("questionSent");
    QTest::addColumn<bool>("optionsSent");

    // The question goes out only when it is shown and not force-hidden; the options go out only
    // when the question does and they are shown too.
    QTest::newRow("shown with its options") << true << true << false << true << true;
    QTest::newRow("shown, options covered") << true << false << false << true << false;
    QTest::newRow("not shown, options uncovered") << false << true << false << false << false;
    QTest::newRow("not shown") << false << false << false << false << false;
    // forceHideQuestion suppresses both even though the state shows them.
    QTest::newRow("shown, but handed to the next round") << true << true << true << false << false;
}

void HoneycombProjectorProtocolTest::sendsTheQuestionOnlyWhileTheTeacherShowsIt()
{
    QFETCH(bool, showQuestion);
    QFETCH(bool, showOptions);
    QFETCH(bool, forceHideQuestion);
    QFETCH(bool, questionSent);
    QFETCH(bool, optionsSent);
    HoneycombProjectorState state = playedState();
    state.showQuestion = showQuestion;
    state.showOptions = showOptions;

    // Designated initialiser for toMap's options; the other rows pass forceHideQuestion as false.
    const QVariantMap map = state.toMap({.forceHideQuestion = forceHideQuestion});

    QCOMPARE(map.value(u"show_question"_s), QVariant(questionSent));
    QCOMPARE(map.value(u"show_options"_s), QVariant(optionsSent));
    // Each question field held back is written as null, not left out.
    for (const QString &key : {u"question_text"_s, u"question_category"_s, u"cell_label"_s, u"required_letter"_s})
        QCOMPARE(map.value(key).isNull(), !questionSent);
    QCOMPARE(map.value(u"option_texts"_s).isNull(), !optionsSent);
    // The board and the rest go out whatever the question does.
    QCOMPARE(map.value(u"board"_s).toMap().value(u"cells"_s).toList().at(7).toMap().value(u"hidden_letter"_s),
             QVariant(u"ت"_s));
    QCOMPARE(map.value(u"remaining_seconds"_s), QVariant(75));
}

void HoneycombProjectorProtocolTest::theMapFormKeepsIntegersAndNulls()
{
    HoneycombProjectorState state = playedState();
    state.goldenTransitCellIndex = std::nullopt;
    state.activeTeam = std::nullopt;

    const QVariantMap map = state.toMap();

    // Every field is written, nulls included, giving 31 top-level keys.
    QCOMPARE(map.size(), 31);
    const QVariantMap board = map.value(u"board"_s).toMap();
    const auto typeOf = [](const QVariant &value) { return value.metaType().id(); };
    // Integers stay Int and do not become doubles, so they read back through the integer rules
    // above.
    QCOMPARE(typeOf(board.value(u"size"_s)), int(QMetaType::Int));
    const QVariantMap cell = board.value(u"cells"_s).toList().at(7).toMap();
    QCOMPARE(typeOf(cell.value(u"index"_s)), int(QMetaType::Int));
    QCOMPARE(typeOf(cell.value(u"is_golden"_s)), int(QMetaType::Bool));
    // Cell 1 of the numbered board has no hidden letter, which is written as a null.
    QCOMPARE(typeOf(board.value(u"cells"_s).toList().at(1).toMap().value(u"hidden_letter"_s)), int(QMetaType::Nullptr));
    QCOMPARE(typeOf(map.value(u"remaining_seconds"_s)), int(QMetaType::Int));
    QCOMPARE(typeOf(map.value(u"selected_cell_index"_s)), int(QMetaType::Int));
    QCOMPARE(typeOf(map.value(u"golden_transit_cell_index"_s)), int(QMetaType::Nullptr));
    QCOMPARE(typeOf(map.value(u"active_team"_s)), int(QMetaType::Nullptr));
    // The highlighted path set comes out as an ascending list.
    QCOMPARE(map.value(u"highlighted_path"_s).toList(), (QVariantList{3, 12, 30}));
    // Owner keys are written as text, the form that fromMap reads.
    QCOMPARE(map.value(u"owners"_s).toMap(),
             (QVariantMap{{u"3"_s, u"teamOne"_s}, {u"12"_s, u"teamTwo"_s}, {u"30"_s, u"teamOne"_s}}));
    QCOMPARE(map.value(u"play_mode"_s), QVariant(u"fastest"_s));
}

void HoneycombProjectorProtocolTest::theLaunchArgumentWritesItsMembersInOrder()
{
    const QString text = HoneycombProjectorProtocol::encodeLaunchArguments(playedState());

    // The encoded text starts with the envelope, then the board with size, reserve letters and
    // cells, and each cell's keys in a fixed order.
    QVERIFY2(
        text.startsWith(
            uR"({"window_type":"honeycomb_projector","state":{"board":{"size":6,"reserve_letters":["ث","ج"],"cells":[{"index":0,"row":0,"column":0,"label":"ب","is_number_cell":false,"hidden_letter":"ب","is_golden":false},)"_s),
        qPrintable(text.left(300)));
    QVERIFY(text.contains(uR"("remaining_seconds":75,"timer_running":true,)"_s));
    const QStringList keys = {
        u"selected_cell_index"_s, u"owners"_s,      u"highlighted_path"_s, u"golden_transit_cell_index"_s,
        u"play_mode"_s,           u"round_label"_s, u"show_question"_s,    u"option_texts"_s,
        u"required_letter"_s,     u"theme_id"_s,    u"theme_color_hex"_s};
    // Each key must appear after the one before it, starting after the cells array, so the members
    // keep a fixed order.
    qsizetype previous = text.indexOf(u"\"cells\""_s);
    for (const QString &key : keys) {
        const qsizetype at = text.indexOf(u'"' + key + u"\":"_s);
        QVERIFY2(at > previous, qPrintable(key));
        previous = at;
    }
}

void HoneycombProjectorProtocolTest::statesComeBackAsTheyWereSent_data()
{
    QTest::addColumn<HoneycombProjectorState>("sent");
    QTest::addColumn<HoneycombProjectorState>("received");

    const HoneycombProjectorState played = playedState();
    QTest::newRow("a round in full") << played << played;

    HoneycombProjectorState hidden = played;
    hidden.showQuestion = false;
    // Hiding the question clears all question fields on arrival, options included.
    QTest::newRow("question not shown") << hidden << withoutQuestion(played);

    HoneycombProjectorState covered = played;
    covered.showOptions = false;
    // Covering the options drops only the option texts.
    HoneycombProjectorState coveredReceived = covered;
    coveredReceived.optionTexts = {};
    QTest::newRow("options covered") << covered << coveredReceived;

    // Blank or empty texts are sent and come back as no value.
    HoneycombProjectorState blank = played;
    blank.questionCategory = u"  "_s;
    blank.cellLabel = QString();
    blank.themeColorHex = u" "_s;
    HoneycombProjectorState blankReceived = played;
    blankReceived.questionCategory = std::nullopt;
    blankReceived.cellLabel = std::nullopt;
    blankReceived.themeColorHex = std::nullopt;
    QTest::newRow("blank texts come back as none") << blank << blankReceived;

    // Sizes 5 and 7, the smallest and largest kept, each with the last index owned (24 and 48):
    // size × size − 1 is the highest index that stays on the board.
    for (const int size : {5, 7}) {
        HoneycombProjectorState sized = defaults();
        sized.board = honeycombNumberedBoard(size);
        sized.board.cells.last().hiddenLetter = u"ي"_s;
        sized.board.cells.last().isGolden = true;
        sized.owners = {{size * size - 1, HoneycombCellOwner::individual}};
        sized.playMode = HoneycombPlayMode::individual;
        sized.activeTeam = HoneycombCellOwner::individual;
        QTest::addRow("board of size %d", size) << sized << sized;
    }
}

void HoneycombProjectorProtocolTest::statesComeBackAsTheyWereSent()
{
    QFETCH(HoneycombProjectorState, sent);
    QFETCH(HoneycombProjectorState, received);

    // Goes the full route through the JSON launch text, then checks the map form on its own.
    const std::optional<HoneycombProjectorState> launched = HoneycombProjectorProtocol::decodeLaunchState(
        HoneycombProjectorProtocol::encodeLaunchArguments(sent));
    QVERIFY(launched);
    QCOMPARE(*launched, received);
    QCOMPARE(HoneycombProjectorState::fromMap(sent.toMap()), received);
}

// A GUI-less main is enough, as these tests only build states, maps and text.
QTEST_GUILESS_MAIN(HoneycombProjectorProtocolTest)
#include "honeycomb_projector_protocol_test.moc"

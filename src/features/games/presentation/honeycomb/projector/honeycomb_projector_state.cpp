/*
 * Converts HoneycombProjectorState to and from a loosely typed QVariantMap with snake_case keys.
 * Reading is lenient: small helpers coerce each value to an int, a flag, text or a list, and fall
 * back to defaults for absent, null or mistyped values. The board is read first because its cell
 * count bounds every index field, and BoardIndexes drops anything outside it. The one hard failure
 * is a nested map whose keys are not text, which makes mapOf throw HoneycombProjectorStateError.
 * toMap writes the same shape back, with sets as ascending lists and question fields nulled while
 * the question is hidden.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_state.h"

#include <QAssociativeIterable>
#include <QLocale>
#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Only sizes 5 to 7 are accepted; any other requested size falls back to 5.
constexpr int smallestBoard = 5;
constexpr int largestBoard = 7;
constexpr int fallbackBoardSize = 5;

// An invalid variant and one holding nullptr, which is how toMap writes a null, both count as
// null.
bool isNull(const QVariant &value)
{
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

// Integer types are range-checked directly by fittingInt, without a round trip through text.
bool isIntegral(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::Double || type == QMetaType::Float;
}

// Unsigned types are compared as unsigned against INT_MAX, so 3000000000 gives nothing rather than
// a wrapped negative number.
std::optional<int> fittingInt(const QVariant &integral)
{
    if (integral.metaType().id() == QMetaType::ULongLong || integral.metaType().id() == QMetaType::ULong) {
        const qulonglong number = integral.toULongLong();
        if (number > qulonglong(std::numeric_limits<int>::max()))
            return std::nullopt;
        return int(number);
    }
    const qlonglong number = integral.toLongLong();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

// A floating-point value's text always shows it is one ("5.0", "1e+21"), so it never parses as an integer.
QString floatingText(double number)
{
    if (std::isnan(number))
        return u"NaN"_s;
    if (std::isinf(number))
        return number > 0 ? u"Infinity"_s : u"-Infinity"_s;
    // The shortest form that reads back exactly: 5.0 prints as "5" and becomes "5.0", while 1e21
    // keeps its "1e+21".
    QString text = QString::number(number, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

// The value's text: null gives empty text, flags "true"/"false", numbers their decimal text.
QString textOf(const QVariant &value)
{
    if (isNull(value))
        return {};
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? u"true"_s : u"false"_s;
    if (isIntegral(value))
        return value.toString();
    if (isFloating(value))
        return floatingText(value.toDouble());
    return value.toString();
}

std::optional<int> parsedInt(const QString &text)
{
    bool ok = false;
    // The text is parsed in base 10, so "5.0" and "abc" fail, and so does any number outside the
    // int range.
    const qlonglong number = text.toLongLong(&ok, 10);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

std::optional<int> nullableInt(const QVariant &value)
{
    if (isNull(value))
        return std::nullopt;
    if (isIntegral(value))
        return fittingInt(value);
    // Floating values reach this point as text with a dot or exponent, so 5.0 yields nothing and
    // the caller's fallback applies.
    return parsedInt(textOf(value));
}

int intValue(const QVariant &value, int fallback)
{
    return nullableInt(value).value_or(fallback);
}

// A real bool is used as it is; anything else is true only if its text is "true" in any case or
// "1", so "yes", 2 and null give false.
bool boolValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    const QString text = textOf(value).toLower();
    return text == u"true"_s || text == u"1"_s;
}

// Blank text counts as absent, but non-blank text is kept untrimmed.
std::optional<QString> nullableText(const QVariant &value)
{
    if (isNull(value))
        return std::nullopt;
    QString text = textOf(value);
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// Only null falls back; an empty string is kept as empty text.
QString textOr(const QVariant &value, const QString &fallback)
{
    return isNull(value) ? fallback : textOf(value);
}

// A text-keyed map; nothing for a value that is no map. A map with other keys cannot be read at all.
std::optional<QVariantMap> mapOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
        return value.toMap();
    // A hash is converted to a text-keyed map like a plain map.
    case QMetaType::QVariantHash:
        return value.toMap();
    case QMetaType::QString:
    // Strings and byte arrays are rejected before the generic associative check.
    case QMetaType::QByteArray:
        return std::nullopt;
    default:
        break;
    }
    if (!value.canView<QAssociativeIterable>())
        return std::nullopt;
    const QAssociativeIterable entries = value.value<QAssociativeIterable>();
    // A map whose keys are not text makes the whole state unreadable instead of being skipped.
    if (entries.metaContainer().keyMetaType() != QMetaType::fromType<QString>())
        throw HoneycombProjectorStateError();
    QVariantMap map;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        map.insert(entry.key().toString(), entry.value());
    return map;
}

// Only variant lists and string lists count as lists; any other value gives an empty list.
QVariantList listOf(const QVariant &value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList)
        return value.toList();
    return {};
}

// The first occurrence of each text is kept, untrimmed, and empty texts are dropped.
QStringList distinctNonEmptyTexts(const QVariant &value)
{
    QStringList texts;
    for (const QVariant &entry : listOf(value)) {
        const QString text = textOf(entry);
        if (!text.isEmpty() && !texts.contains(text))
            texts.append(text);
    }
    return texts;
}

// Each text is trimmed and blank ones are dropped; duplicates are kept and the order is preserved.
QStringList trimmedNonEmptyTexts(const QVariant &value)
{
    QStringList texts;
    for (const QVariant &entry : listOf(value)) {
        const QString text = textOf(entry).trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

// Indexes that name no cell come only from a faulty or hostile sender: they are dropped here.
class BoardIndexes
{
public:
    explicit BoardIndexes(int cellCount)
        : m_cellCount(cellCount)
    {
    }

    // A null value, a non-integer value or an index off the board all give nothing.
    std::optional<int> index(const QVariant &value) const { return onBoard(nullableInt(value)); }

    QSet<int> set(const QVariant &value) const
    {
        QSet<int> indexes;
        for (const QVariant &entry : listOf(value)) {
            if (const std::optional<int> index = onBoard(nullableInt(entry)))
                indexes.insert(*index);
        }
        return indexes;
    }

    // Keys are read as decimal text, matching how toMap writes them. An entry is skipped when its
    // key is off the board or its owner name is unknown, and a value that is not a map gives no
    // owners.
    HoneycombOwnerMap owners(const QVariant &value) const
    {
        HoneycombOwnerMap owners;
        if (!value.canView<QAssociativeIterable>())
            return owners;
        const QAssociativeIterable entries = value.value<QAssociativeIterable>();
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            const std::optional<int> index = onBoard(parsedInt(textOf(entry.key())));
            const std::optional<HoneycombCellOwner> owner = honeycombFromName<HoneycombCellOwner>(
                textOf(entry.value()));
            if (index && owner)
                owners.insert(*index, *owner);
        }
        return owners;
    }

private:
    std::optional<int> onBoard(std::optional<int> index) const
    {
        // Valid indexes run from 0 to cellCount − 1.
        if (!index || *index < 0 || *index >= m_cellCount)
            return std::nullopt;
        return index;
    }

    int m_cellCount;
};

// Missing fields are derived from the entry's position: position 8 on a board of size 5 gives
// index 8, row 1, column 3 and label "9".
HoneycombBoardCell cellFrom(const QVariantMap &entry, int position, int size)
{
    HoneycombBoardCell cell;
    cell.index = intValue(entry.value(u"index"_s), position);
    cell.row = intValue(entry.value(u"row"_s), position / size);
    cell.column = intValue(entry.value(u"column"_s), position % size);
    const QVariant label = entry.value(u"label"_s);
    cell.label = isNull(label) ? QString::number(position + 1) : textOf(label);
    // A missing or unreadable flag reads as false.
    cell.isNumberCell = boolValue(entry.value(u"is_number_cell"_s));
    cell.hiddenLetter = nullableText(entry.value(u"hidden_letter"_s));
    cell.isGolden = boolValue(entry.value(u"is_golden"_s));
    return cell;
}

HoneycombBoardDefinition boardFrom(const QVariantMap &board)
{
    const int requestedSize = intValue(board.value(u"size"_s), fallbackBoardSize);
    // The game only deals 5 to 7; anything else would size the board (and its allocation) by outside data.
    const bool sizeAccepted = requestedSize >= smallestBoard && requestedSize <= largestBoard;
    const int size = sizeAccepted ? requestedSize : fallbackBoardSize;

    const QVariantList entries = listOf(board.value(u"cells"_s));
    // Listed cells are used only when the size was accepted and there are exactly size × size
    // entries. Size 6 with 35 entries gives a numbered 6×6 board, and size 9 gives a numbered 5×5
    // board.
    const bool fillsBoard = sizeAccepted && entries.size() == qsizetype(size) * size;
    QList<HoneycombBoardCell> cells;
    if (fillsBoard)
        cells.reserve(entries.size());
    for (qsizetype position = 0; position < entries.size(); ++position) {
        // Every entry is read, so an unreadable one fails the state even where the cells are then replaced.
        const QVariantMap entry = mapOf(entries.at(position)).value_or(QVariantMap());
        if (fillsBoard)
            cells.append(cellFrom(entry, int(position), size));
    }

    HoneycombBoardDefinition definition = fillsBoard ? HoneycombBoardDefinition{size, cells, {}}
                                                     : honeycombNumberedBoard(size);
    // The reserve letters are read whether the board is listed or numbered.
    definition.reserveLetters = distinctNonEmptyTexts(board.value(u"reserve_letters"_s));
    return definition;
}

QVariant nullOr(const std::optional<int> &value)
{
    // An absent value becomes a variant holding nullptr, which isNull recognises when the map is
    // read back.
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

QVariant nullOr(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

QVariant ascendingList(const QSet<int> &set)
{
    // A QSet has no defined order, so the indexes are sorted to make the output stable.
    QList<int> indexes(set.begin(), set.end());
    std::sort(indexes.begin(), indexes.end());
    QVariantList list;
    list.reserve(indexes.size());
    for (int index : indexes)
        list.append(index);
    return list;
}

// Writes the same keys that boardFrom and cellFrom read.
QVariantMap boardMap(const HoneycombBoardDefinition &board)
{
    QVariantList cells;
    cells.reserve(board.cells.size());
    for (const HoneycombBoardCell &cell : board.cells) {
        cells.append(QVariantMap{
            {u"index"_s, cell.index},
            {u"row"_s, cell.row},
            {u"column"_s, cell.column},
            {u"label"_s, cell.label},
            {u"is_number_cell"_s, cell.isNumberCell},
            {u"hidden_letter"_s, nullOr(cell.hiddenLetter)},
            {u"is_golden"_s, cell.isGolden},
        });
    }
    return {
        {u"size"_s, board.size},
        {u"reserve_letters"_s, QVariant(QVariantList(board.reserveLetters.begin(), board.reserveLetters.end()))},
        {u"cells"_s, cells},
    };
}

} // namespace

HoneycombProjectorStateError::HoneycombProjectorStateError()
    : AppError(u"تعذر قراءة حالة شاشة العرض"_s)
{
}

// Every cell is a number cell labelled with index + 1, with no hidden letter and not golden. A
// size of zero or less gives no cells.
HoneycombBoardDefinition honeycombNumberedBoard(int size)
{
    HoneycombBoardDefinition board;
    board.size = size;
    const int count = size > 0 ? size * size : 0;
    board.cells.reserve(count);
    for (int index = 0; index < count; ++index)
        board.cells.append(HoneycombBoardCell{index, index / size, index % size, QString::number(index + 1), true,
                                              std::nullopt, false});
    return board;
}

QVariantMap HoneycombProjectorState::toMap(HoneycombProjectorMapOptions options) const
{
    // The question fields are written only while the question is shown and not forced hidden, and
    // the options additionally need showOptions.
    const bool questionShown = showQuestion && !options.forceHideQuestion;
    const bool optionsShown = questionShown && showOptions;
    const auto whenShown = [questionShown](const std::optional<QString> &text) {
        return questionShown ? nullOr(text) : QVariant::fromValue(nullptr);
    };

    QVariantMap owned;
    // Cell indexes become decimal text keys, which BoardIndexes::owners parses back.
    for (auto entry = owners.cbegin(); entry != owners.cend(); ++entry)
        owned.insert(QString::number(entry.key()), honeycombName(entry.value()));

    return {
        {u"board"_s, boardMap(board)},
        {u"selected_cell_index"_s, nullOr(selectedCellIndex)},
        {u"owners"_s, owned},
        {u"highlighted_path"_s, ascendingList(highlightedPath)},
        {u"revealed_golden_cell_indexes"_s, ascendingList(revealedGoldenCellIndexes)},
        {u"revealed_number_cell_indexes"_s, ascendingList(revealedNumberCellIndexes)},
        {u"disabled_cell_indexes"_s, ascendingList(disabledCellIndexes)},
        {u"shielded_cell_indexes"_s, ascendingList(shieldedCellIndexes)},
        {u"golden_target_cell_indexes"_s, ascendingList(goldenTargetCellIndexes)},
        {u"shield_pulse_cell_index"_s, nullOr(shieldPulseCellIndex)},
        {u"shield_break_cell_index"_s, nullOr(shieldBreakCellIndex)},
        {u"golden_transit_cell_index"_s, nullOr(goldenTransitCellIndex)},
        {u"play_mode"_s, honeycombName(playMode)},
        {u"active_team"_s, activeTeam ? QVariant(honeycombName(*activeTeam)) : QVariant::fromValue(nullptr)},
        {u"round_label"_s, roundLabel},
        {u"remaining_seconds"_s, remainingSeconds},
        {u"timer_running"_s, timerRunning},
        {u"team_one_round_wins"_s, teamOneRoundWins},
        {u"team_two_round_wins"_s, teamTwoRoundWins},
        {u"show_golden_reward_overlay"_s, showGoldenRewardOverlay},
        {u"golden_can_remove_opponent"_s, goldenCanRemoveOpponent},
        {u"golden_can_shield_own_cell"_s, goldenCanShieldOwnCell},
        {u"show_question"_s, questionShown},
        {u"show_options"_s, optionsShown},
        {u"option_texts"_s,
         optionsShown ? QVariant(QVariantList(optionTexts.begin(), optionTexts.end())) : QVariant::fromValue(nullptr)},
        {u"question_text"_s, whenShown(questionText)},
        {u"question_category"_s, whenShown(questionCategory)},
        {u"cell_label"_s, whenShown(cellLabel)},
        {u"required_letter"_s, whenShown(requiredLetter)},
        {u"theme_id"_s, themeId},
        {u"theme_color_hex"_s, nullOr(themeColorHex)},
    };
}

HoneycombProjectorState HoneycombProjectorState::fromMap(const QVariantMap &map)
{
    HoneycombProjectorState state;
    // A missing board or one that is not a map gives an empty map, and that yields a numbered 5×5
    // board.
    state.board = boardFrom(mapOf(map.value(u"board"_s)).value_or(QVariantMap()));

    // Every index read below is checked against this cell count.
    const BoardIndexes indexes(int(state.board.cells.size()));
    state.selectedCellIndex = indexes.index(map.value(u"selected_cell_index"_s));
    state.owners = indexes.owners(map.value(u"owners"_s));
    state.highlightedPath = indexes.set(map.value(u"highlighted_path"_s));
    state.revealedGoldenCellIndexes = indexes.set(map.value(u"revealed_golden_cell_indexes"_s));
    state.revealedNumberCellIndexes = indexes.set(map.value(u"revealed_number_cell_indexes"_s));
    state.disabledCellIndexes = indexes.set(map.value(u"disabled_cell_indexes"_s));
    state.shieldedCellIndexes = indexes.set(map.value(u"shielded_cell_indexes"_s));
    state.goldenTargetCellIndexes = indexes.set(map.value(u"golden_target_cell_indexes"_s));
    state.shieldPulseCellIndex = indexes.index(map.value(u"shield_pulse_cell_index"_s));
    state.shieldBreakCellIndex = indexes.index(map.value(u"shield_break_cell_index"_s));
    state.goldenTransitCellIndex = indexes.index(map.value(u"golden_transit_cell_index"_s));

    state.playMode =
        honeycombFromName<HoneycombPlayMode>(textOf(map.value(u"play_mode"_s))).value_or(HoneycombPlayMode::turns);
    state.activeTeam = honeycombFromName<HoneycombCellOwner>(textOf(map.value(u"active_team"_s)));
    // The round label keeps its default only when the value is null, not when it is an empty
    // string.
    state.roundLabel = textOr(map.value(u"round_label"_s), state.roundLabel);
    state.remainingSeconds = intValue(map.value(u"remaining_seconds"_s), 0);
    state.timerRunning = boolValue(map.value(u"timer_running"_s));
    state.teamOneRoundWins = intValue(map.value(u"team_one_round_wins"_s), 0);
    state.teamTwoRoundWins = intValue(map.value(u"team_two_round_wins"_s), 0);
    state.showGoldenRewardOverlay = boolValue(map.value(u"show_golden_reward_overlay"_s));
    state.goldenCanRemoveOpponent = boolValue(map.value(u"golden_can_remove_opponent"_s));
    state.goldenCanShieldOwnCell = boolValue(map.value(u"golden_can_shield_own_cell"_s));
    state.showQuestion = boolValue(map.value(u"show_question"_s));
    state.showOptions = boolValue(map.value(u"show_options"_s));
    state.optionTexts = trimmedNonEmptyTexts(map.value(u"option_texts"_s));
    state.questionText = nullableText(map.value(u"question_text"_s));
    state.questionCategory = nullableText(map.value(u"question_category"_s));
    state.cellLabel = nullableText(map.value(u"cell_label"_s));
    state.requiredLetter = nullableText(map.value(u"required_letter"_s));
    state.themeId = textOr(map.value(u"theme_id"_s), state.themeId);
    state.themeColorHex = nullableText(map.value(u"theme_color_hex"_s));
    return state;
}

std::optional<HoneycombProjectorState> HoneycombProjectorState::fromValue(const QVariant &value)
{
    // A value that is not a map gives nothing, but a map with non-text keys still throws.
    const std::optional<QVariantMap> map = mapOf(value);
    if (!map)
        return std::nullopt;
    return fromMap(*map);
}

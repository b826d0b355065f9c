/*
 * Draws questions for board cells from the round's prepared questions, grouped by initial letter,
 * always against a used-id set that the caller passes in. The constructor prepares and groups
 * once. drawForCell is the main path: prepareCellForQuestion re-letters a cell whose letter has
 * run out, requiredLetter names the letter to match, and pickUnusedQuestion draws among that
 * letter's unused questions. The re-lettering helpers replace the board they receive by reference
 * through replaceCell and withReserveLetters. drawForCell works on a copy and gives back the
 * original board when no question turns up.
 */
#include "features/games/domain/honeycomb/honeycomb_question_pool.h"

#include "features/games/domain/shared/game_random.h"

#include <algorithm>

namespace {

// Unused means the id is absent from the caller's set, so an empty set makes every question
// unused.
bool isUnused(const HoneycombPreparedQuestion &question, const QSet<QString> &used)
{
    return !used.contains(question.question.id);
}

// An empty list returns none before random is touched, so no random draw is spent on a failed
// pick.
std::optional<HoneycombPreparedQuestion> pickFrom(const QList<HoneycombPreparedQuestion> &candidates,
                                                  GameRandom &random)
{
    if (candidates.isEmpty())
        return std::nullopt;
    return candidates.at(random.below(int(candidates.size())));
}

// Every method that indexes board.cells with a caller's index checks it here first.
// prepareCellForQuestion is the exception and relies on drawForCell having checked.
bool isOnBoard(const HoneycombBoardDefinition &board, int cellIndex)
{
    return cellIndex >= 0 && cellIndex < board.cells.size();
}

} // namespace

// m_groups is built from m_prepared inside the initializer list. This works because members are
// initialised in declaration order, and the header declares m_prepared before m_groups.
HoneycombQuestionPool::HoneycombQuestionPool(const QList<Question> &questions, HoneycombBoardType boardType)
    : m_boardType(boardType)
    , m_prepared(HoneycombQuestionTools::prepare(questions, boardType))
    , m_groups(HoneycombQuestionTools::groupByLetter(m_prepared))
{
}

// Duplicate ids collapse into one entry. CycleChecked falls back on this set when the round inputs
// carry no source ids.
QSet<QString> HoneycombQuestionPool::preparedIds() const
{
    QSet<QString> ids;
    for (const HoneycombPreparedQuestion &question : m_prepared)
        ids.insert(question.question.id);
    return ids;
}

// A number cell with no hidden letter yields none here. pickUnusedQuestion then draws from all
// prepared questions, as on a numbers board.
std::optional<QString> HoneycombQuestionPool::requiredLetter(const HoneycombBoardCell &cell) const
{
    if (!isLetterBoard())
        return std::nullopt;
    if (cell.isNumberCell)
        return cell.hiddenLetter;
    return cell.label;
}

// groupByLetter makes exactly one group per letter, so no letter appears twice in the result.
QStringList HoneycombQuestionPool::lettersWithUnusedQuestions(const QSet<QString> &used) const
{
    QStringList letters;
    for (const HoneycombQuestionGroup &candidate : m_groups) {
        if (std::any_of(candidate.questions.cbegin(), candidate.questions.cend(),
                        [&](const HoneycombPreparedQuestion &question) { return isUnused(question, used); }))
            letters.append(candidate.letter);
    }
    return letters;
}

bool HoneycombQuestionPool::hasUnusedQuestionForLetter(const QString &letter, const QSet<QString> &used) const
{
    // A letter that has no group at all counts the same as one whose questions are all used.
    const HoneycombQuestionGroup *letterGroup = group(letter);
    return letterGroup
        && std::any_of(letterGroup->questions.cbegin(), letterGroup->questions.cend(),
                       [&](const HoneycombPreparedQuestion &question) { return isUnused(question, used); });
}

std::optional<HoneycombPreparedQuestion> HoneycombQuestionPool::pickUnusedQuestion(const std::optional<QString> &letter,
                                                                                   const QSet<QString> &used,
                                                                                   GameRandom &random) const
{
    // With a letter that has no group, pool stays empty, and the result is none rather than a
    // question from another letter.
    QList<HoneycombPreparedQuestion> pool;
    if (!letter) {
        pool = m_prepared;
    } else if (const HoneycombQuestionGroup *letterGroup = group(*letter)) {
        pool = letterGroup->questions;
    }
    QList<HoneycombPreparedQuestion> candidates;
    for (const HoneycombPreparedQuestion &question : pool) {
        if (isUnused(question, used))
            candidates.append(question);
    }
    return pickFrom(candidates, random);
}

std::optional<HoneycombPreparedQuestion>
HoneycombQuestionPool::pickReplacementQuestion(const std::optional<QString> &letter, const QString &openQuestionId,
                                               const QSet<QString> &used, GameRandom &random) const
{
    QList<HoneycombPreparedQuestion> pool;
    if (!letter) {
        pool = m_prepared;
    } else if (const HoneycombQuestionGroup *letterGroup = group(*letter)) {
        pool = letterGroup->questions;
    }
    // The size check counts the whole pool, used questions included. For example, a letter with
    // the open question plus one used question passes this check, gets no candidate and returns
    // none through pickFrom.
    if (pool.size() < 2)
        return std::nullopt;
    QList<HoneycombPreparedQuestion> candidates;
    for (const HoneycombPreparedQuestion &question : pool) {
        // The open question is left out by id whether or not it is already in the used set.
        if (question.question.id != openQuestionId && isUnused(question, used))
            candidates.append(question);
    }
    return pickFrom(candidates, random);
}

bool HoneycombQuestionPool::rotateNumberCellHiddenLetter(HoneycombBoardDefinition &board, int cellIndex,
                                                         const QSet<QString> &used, GameRandom &random) const
{
    // An out-of-range index returns false and leaves the board untouched.
    if (!isOnBoard(board, cellIndex))
        return false;
    const HoneycombBoardCell &cell = board.cells.at(cellIndex);
    // The current hidden letter is removed from the candidates, so a success always changes the
    // letter. For example, with unused questions under B, T and J and hidden letter T, the pick is
    // between B and J. The board's reserve is not consulted.
    QStringList candidates = lettersWithUnusedQuestions(used);
    if (cell.hiddenLetter)
        candidates.removeAll(*cell.hiddenLetter);
    if (candidates.isEmpty())
        return false;
    // replaceCell builds a new board, which replaces the caller's board only on success.
    HoneycombBoardCell relettered = cell;
    relettered.hiddenLetter = candidates.at(random.below(int(candidates.size())));
    board = board.replaceCell(relettered);
    return true;
}

bool HoneycombQuestionPool::rotateVisibleCellToUsableReserve(HoneycombBoardDefinition &board, int cellIndex,
                                                             const QSet<QString> &used) const
{
    if (!isOnBoard(board, cellIndex))
        return false;
    // The reserve is scanned in order, and the first letter that still has an unused question is
    // taken. For example, with reserve [K, M], where K is exhausted and M is not, a cell labelled
    // A becomes M and the reserve becomes [K, A].
    QStringList reserve = board.reserveLetters;
    const auto usable = std::find_if(reserve.cbegin(), reserve.cend(),
                                     [&](const QString &letter) { return hasUnusedQuestionForLetter(letter, used); });
    if (usable == reserve.cend())
        return false;
    const QString letter = *usable;
    reserve.removeAt(usable - reserve.cbegin());
    HoneycombBoardCell relettered = board.cells.at(cellIndex);
    // The old label is appended before the label is overwritten; the other order would push the
    // new letter instead.
    reserve.append(relettered.label);
    relettered.label = letter;
    // The hidden letter is set to the new label as well, so both fields of the cell agree.
    relettered.hiddenLetter = letter;
    board = board.replaceCell(relettered).withReserveLetters(reserve);
    return true;
}

HoneycombBoardCell HoneycombQuestionPool::prepareCellForQuestion(HoneycombBoardDefinition &board, int cellIndex,
                                                                 const QSet<QString> &used, GameRandom &random) const
{
    // The cell is copied because the rotations below assign a new board. Callers must pass an
    // index on the board.
    const HoneycombBoardCell cell = board.cells.at(cellIndex);
    // On a numbers board no cell is ever re-lettered.
    if (!isLetterBoard())
        return cell;
    if (cell.isNumberCell) {
        // A number cell keeps its hidden letter while that letter still has an unused question. If
        // the rotation fails, the old cell comes back unchanged.
        if (cell.hiddenLetter && hasUnusedQuestionForLetter(*cell.hiddenLetter, used))
            return cell;
        return rotateNumberCellHiddenLetter(board, cellIndex, used, random) ? board.cells.at(cellIndex) : cell;
    }
    // A visible cell keeps its label while that label still has an unused question. Otherwise it
    // takes a reserve letter; with no usable reserve letter it stays as it is.
    if (hasUnusedQuestionForLetter(cell.label, used))
        return cell;
    return rotateVisibleCellToUsableReserve(board, cellIndex, used) ? board.cells.at(cellIndex) : cell;
}

HoneycombQuestionPool::Draw HoneycombQuestionPool::drawForCell(const HoneycombBoardDefinition &board, int cellIndex,
                                                               const QSet<QString> &used, GameRandom &random) const
{
    // An out-of-range index yields the board as given, an empty cell and no letter or question.
    if (!isOnBoard(board, cellIndex))
        return {board, {}, std::nullopt, std::nullopt};
    // All re-lettering happens on draw.board, a copy, so the given board can be restored below.
    Draw draw{board, {}, std::nullopt, std::nullopt};
    draw.cell = prepareCellForQuestion(draw.board, cellIndex, used, random);
    draw.requiredLetter = requiredLetter(draw.cell);
    draw.question = pickUnusedQuestion(draw.requiredLetter, used, random);
    // A number cell whose draw still came up empty gets one more random re-letter and a second
    // pick.
    if (!draw.question && isLetterBoard() && draw.cell.isNumberCell
        && rotateNumberCellHiddenLetter(draw.board, cellIndex, used, random)) {
        draw.cell = draw.board.cells.at(cellIndex);
        draw.requiredLetter = requiredLetter(draw.cell);
        draw.question = pickUnusedQuestion(draw.requiredLetter, used, random);
    }
    // Any re-lettering is dropped when no question was found. The QuestionDrawn handler ignores
    // draws without a question.
    if (!draw.question)
        draw.board = board;
    return draw;
}

const HoneycombQuestionGroup *HoneycombQuestionPool::group(const QString &letter) const
{
    // A linear search in group order. The pointer points into m_groups and is nullptr when the
    // letter has no group.
    const auto found = std::find_if(m_groups.cbegin(), m_groups.cend(),
                                    [&](const HoneycombQuestionGroup &candidate) { return candidate.letter == letter; });
    return found == m_groups.cend() ? nullptr : &*found;
}

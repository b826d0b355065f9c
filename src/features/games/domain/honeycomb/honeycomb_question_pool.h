#pragma once

#include "features/games/domain/honeycomb/honeycomb_board.h"
#include "features/games/domain/honeycomb/honeycomb_question_tools.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class GameRandom;

// The questions of one round and the rules of drawing them: which question a cell gets, and how a cell whose
// letter has run out of unused questions gets another letter. The used ids are the caller's, passed to each call,
// so the game keeps one used set. A question is unused when its id is not in that set.
class HoneycombQuestionPool
{
public:
    HoneycombQuestionPool(const QList<Question> &questions, HoneycombBoardType boardType);

    HoneycombBoardType boardType() const { return m_boardType; }
    bool isLetterBoard() const { return m_boardType != HoneycombBoardType::numbers; }
    const QList<HoneycombPreparedQuestion> &preparedQuestions() const { return m_prepared; }
    const QList<HoneycombQuestionGroup> &groups() const { return m_groups; }
    QSet<QString> preparedIds() const;

    // None on a numbers board; the hidden letter of a number cell; the label of a letter cell.
    std::optional<QString> requiredLetter(const HoneycombBoardCell &cell) const;
    // In group order.
    QStringList lettersWithUnusedQuestions(const QSet<QString> &used) const;
    bool hasUnusedQuestionForLetter(const QString &letter, const QSet<QString> &used) const;

    // A uniform choice among the unused questions of the letter, or of all prepared questions without a letter.
    std::optional<HoneycombPreparedQuestion> pickUnusedQuestion(const std::optional<QString> &letter,
                                                                const QSet<QString> &used, GameRandom &random) const;
    // An unused question of the letter (all prepared questions without one) other than the open one; none when
    // that pool holds fewer than two questions.
    std::optional<HoneycombPreparedQuestion> pickReplacementQuestion(const std::optional<QString> &letter,
                                                                     const QString &openQuestionId,
                                                                     const QSet<QString> &used,
                                                                     GameRandom &random) const;

    // A random other letter that still has an unused question, from any group; the reserve is left alone.
    bool rotateNumberCellHiddenLetter(HoneycombBoardDefinition &board, int cellIndex, const QSet<QString> &used,
                                      GameRandom &random) const;
    // The first reserve letter, in reserve order, that has an unused question; the cell's old letter goes to the
    // end of the reserve.
    bool rotateVisibleCellToUsableReserve(HoneycombBoardDefinition &board, int cellIndex,
                                          const QSet<QString> &used) const;
    // The board's cell, re-lettered only when its letter has no unused question left and another letter has.
    HoneycombBoardCell prepareCellForQuestion(HoneycombBoardDefinition &board, int cellIndex,
                                              const QSet<QString> &used, GameRandom &random) const;

    struct Draw {
        HoneycombBoardDefinition board;     // the given board, or a re-lettered copy
        HoneycombBoardCell cell;
        std::optional<QString> requiredLetter;
        std::optional<HoneycombPreparedQuestion> question;
    };
    // The question for a tapped cell. When none is found the board comes back as it was given.
    Draw drawForCell(const HoneycombBoardDefinition &board, int cellIndex, const QSet<QString> &used,
                     GameRandom &random) const;

private:
    const HoneycombQuestionGroup *group(const QString &letter) const;

    HoneycombBoardType m_boardType;
    QList<HoneycombPreparedQuestion> m_prepared;
    QList<HoneycombQuestionGroup> m_groups;
};

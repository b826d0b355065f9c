#pragma once

#include "features/games/domain/cards/card_game_outcome.h"
#include "features/questions/domain/question.h"

#include <QHash>
#include <QList>

#include <optional>

class GameRandom;

// The flip-grid game's cards: the questions shuffled once into a pool and dealt in batches of at most 20, with the
// judged cards of the current batch and the totals of the whole game. Pure state; the screen's controller drives it.
class CardFlipDeck
{
public:
    static constexpr int batchSize = 20;

    // Shuffles a copy of the questions with the given generator. Nothing is dealt yet.
    CardFlipDeck(QList<Question> questions, GameRandom &random);

    // The next batch from the pool; nothing once the pool is dealt out. Judgements of the last batch are dropped,
    // the totals stay.
    bool dealNextBatch();

    const QList<Question> &pool() const { return m_pool; }
    const QList<Question> &batch() const { return m_batch; }
    // 0 before the first deal.
    int batchNumber() const { return m_batchNumber; }
    int remainingQuestions() const;
    // Every card of a non-empty batch is judged.
    bool isBatchComplete() const;

    std::optional<CardGameOutcome> outcome(int index) const;
    bool isJudged(int index) const { return m_outcomes.contains(index); }
    // Ignored for an index outside the batch and for a card already judged.
    bool record(int index, CardGameOutcome outcome);

    int judgedInBatch() const { return int(m_outcomes.size()); }
    int correctCount() const { return m_correctCount; }
    int wrongCount() const { return m_wrongCount; }

private:
    QList<Question> m_pool;
    QList<Question> m_batch;
    QHash<int, CardGameOutcome> m_outcomes;
    int m_nextIndex = 0;
    int m_batchNumber = 0;
    int m_correctCount = 0;
    int m_wrongCount = 0;
};

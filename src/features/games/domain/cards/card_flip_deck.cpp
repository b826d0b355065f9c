/*
 * Deals the shuffled question pool out in slices of at most batchSize, keeping a cursor into the
 * pool, the current slice, which of its indices have been judged, and running correct and wrong
 * totals for the whole game. record only accepts indices inside the current batch, so
 * dealNextBatch must come first. Each deal drops the per-batch judgements, but the totals carry on
 * across batches.
 */
#include "features/games/domain/cards/card_flip_deck.h"

#include "features/games/domain/shared/game_random.h"

#include <algorithm>

CardFlipDeck::CardFlipDeck(QList<Question> questions, GameRandom &random)
    : m_pool(std::move(questions))
{
    shuffleWith(m_pool, random);
}

bool CardFlipDeck::dealNextBatch()
{
    if (m_nextIndex >= m_pool.size())
        return false;
    // The last batch is clamped to the pool. For example, with 45 questions and the cursor at 40,
    // end is 45 and the batch holds 5 cards.
    const int end = int(std::min<qsizetype>(m_nextIndex + batchSize, m_pool.size()));
    m_batch = m_pool.mid(m_nextIndex, end - m_nextIndex);
    m_nextIndex = end;
    ++m_batchNumber;
    // Cleared so that isBatchComplete and judgedInBatch count only the new batch.
    m_outcomes.clear();
    return true;
}

int CardFlipDeck::remainingQuestions() const
{
    return std::max(0, int(m_pool.size()) - m_nextIndex);
}

bool CardFlipDeck::isBatchComplete() const
{
    // The emptiness check stops 0 == 0 from reporting a complete batch before the first deal.
    return !m_batch.isEmpty() && m_outcomes.size() == m_batch.size();
}

std::optional<CardGameOutcome> CardFlipDeck::outcome(int index) const
{
    const auto found = m_outcomes.constFind(index);
    if (found == m_outcomes.cend())
        return std::nullopt;
    return *found;
}

bool CardFlipDeck::record(int index, CardGameOutcome outcome)
{
    // A duplicate index is refused, so each card adds to the totals only once.
    if (index < 0 || index >= m_batch.size() || m_outcomes.contains(index))
        return false;
    m_outcomes.insert(index, outcome);
    if (outcome == CardGameOutcome::correct)
        ++m_correctCount;
    else
        ++m_wrongCount;
    return true;
}

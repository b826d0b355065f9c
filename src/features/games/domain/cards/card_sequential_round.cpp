/*
 * Runs one timed sequential round. The constructor keeps the given questions and draws a round at
 * once. start opens the clock, tick and record advance it until the last second or the last
 * judgement ends it, and prepareFreshRound redraws from the kept list. Mutators check the round's
 * state, so a call out of order returns false and changes nothing. prepareQuestionAt resets the
 * options and answer visibility whenever the index moves.
 */
#include "features/games/domain/cards/card_sequential_round.h"

#include "features/games/domain/cards/card_game_question_tools.h"
#include "features/games/domain/shared/game_random.h"

#include <algorithm>

CardSequentialRound::CardSequentialRound(QList<Question> questions, CardGameSettings settings, GameRandom &random)
    : m_given(std::move(questions))
    , m_settings(std::move(settings))
    , m_random(random)
{
    prepareFreshRound();
}

void CardSequentialRound::prepareFreshRound()
{
    // A copy is shuffled, so m_given keeps its order and can be redrawn for every fresh round.
    QList<Question> drawn = m_given;
    shuffleWith(drawn, m_random);
    // For example, a count of 10 with 7 given questions draws 7; the lower bound keeps a negative
    // count at 0.
    const qsizetype count = std::clamp<qsizetype>(m_settings.sequentialQuestionCount, 0, drawn.size());
    m_questions = drawn.first(count);
    m_correctCount = 0;
    m_wrongCount = 0;
    m_secondsLeft = m_settings.sequentialRoundTimeSeconds;
    m_started = false;
    m_finished = false;
    m_timedOut = false;
    // Index 0 is set even for an empty draw; currentQuestion's range check covers that case.
    prepareQuestionAt(0);
}

bool CardSequentialRound::start()
{
    if (m_started || m_finished || m_questions.isEmpty())
        return false;
    m_started = true;
    // Preparing the question again discards any option or answer toggles made while the round was
    // still ready.
    prepareQuestionAt(m_currentIndex);
    return true;
}

bool CardSequentialRound::tick()
{
    if (!isRunning())
        return false;
    // For example, at 1 second left the tick sets 0 and ends the round as timed out in the same
    // call.
    if (m_secondsLeft > 1) {
        --m_secondsLeft;
        return true;
    }
    m_secondsLeft = 0;
    m_finished = true;
    m_timedOut = true;
    return true;
}

bool CardSequentialRound::record(CardGameOutcome outcome)
{
    if (!isRunning())
        return false;
    if (outcome == CardGameOutcome::correct)
        ++m_correctCount;
    else
        ++m_wrongCount;
    // Moves to the next question unless this was the last; then the round completes with its
    // remaining seconds kept and no time-out.
    if (m_currentIndex < questionCount() - 1) {
        prepareQuestionAt(m_currentIndex + 1);
    } else {
        m_finished = true;
        m_timedOut = false;
    }
    return true;
}

const Question *CardSequentialRound::currentQuestion() const
{
    // Returns null outside a running round, so the first question stays hidden while ready and
    // nothing shows after the end.
    if (!isRunning() || m_currentIndex < 0 || m_currentIndex >= m_questions.size())
        return nullptr;
    return &m_questions[m_currentIndex];
}

bool CardSequentialRound::questionHasOptions() const
{
    const bool inRange = m_currentIndex >= 0 && m_currentIndex < m_questions.size();
    return inRange && cardGameQuestionHasOptions(m_questions[m_currentIndex]);
}

void CardSequentialRound::prepareQuestionAt(int index)
{
    m_currentIndex = index;
    m_answerVisible = false;
    // Options open at first only when the setting asks for it and the question's type can show
    // options.
    m_showOptions = m_settings.showOptionsInitially && questionHasOptions();
}

#pragma once

#include "features/games/domain/cards/card_game_outcome.h"
#include "features/games/domain/cards/card_game_settings.h"
#include "features/questions/domain/question.h"

#include <QList>

class GameRandom;

// One timed round of the sequential card game: a fresh random draw of the given questions, a clock that starts on
// request and runs across every question, and the judgements of the round. Pure state: the screen's controller
// brings the seconds (tick) and the sounds.
//
// Ready (clock stopped, first question hidden) → running → finished, either completed (last question judged, the
// seconds left kept) or timed out (0 seconds) → ready again with a new draw after prepareFreshRound().
class CardSequentialRound
{
public:
    // The generator outlives the round; the first round is drawn at once.
    CardSequentialRound(QList<Question> questions, CardGameSettings settings, GameRandom &random);

    // Draws min(count, given) questions anew, in a new order, and resets the clock and the counts.
    void prepareFreshRound();
    // Only from ready, and only with questions to show.
    bool start();
    // One second of the running round; the last one ends it. Ignored unless running.
    bool tick();
    // Ignored unless running. The next question shows at once; the last judgement ends the round.
    bool record(CardGameOutcome outcome);
    void toggleOptions() { m_showOptions = !m_showOptions; }
    void toggleAnswer() { m_answerVisible = !m_answerVisible; }

    const CardGameSettings &settings() const { return m_settings; }
    const QList<Question> &questions() const { return m_questions; }
    int questionCount() const { return int(m_questions.size()); }
    int currentIndex() const { return m_currentIndex; }
    // Only while the round runs there is one; never an index outside the round.
    const Question *currentQuestion() const;
    // Multiple choice or true/false: the kinds that can show answer options.
    bool questionHasOptions() const;

    bool isStarted() const { return m_started; }
    bool isFinished() const { return m_finished; }
    bool isTimedOut() const { return m_timedOut; }
    bool isRunning() const { return m_started && !m_finished; }
    int secondsLeft() const { return m_secondsLeft; }
    int correctCount() const { return m_correctCount; }
    int wrongCount() const { return m_wrongCount; }
    int answeredCount() const { return m_correctCount + m_wrongCount; }
    // The round's questions not judged; the one on screen at a time-out counts among them.
    int unjudgedCount() const { return questionCount() - answeredCount(); }
    bool showOptions() const { return m_showOptions; }
    bool answerVisible() const { return m_answerVisible; }

private:
    void prepareQuestionAt(int index);

    const QList<Question> m_given;
    const CardGameSettings m_settings;
    GameRandom &m_random;
    QList<Question> m_questions;
    int m_currentIndex = 0;
    int m_correctCount = 0;
    int m_wrongCount = 0;
    int m_secondsLeft = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_timedOut = false;
    bool m_showOptions = false;
    bool m_answerVisible = false;
};

/*
 * Each public action changes the countdown, the shown options, the shown answer or the outcome,
 * then emits changed() so the view can redraw; judge() also emits judged(). The countdown is a
 * repeating one-second timer from the TimerClock, owned through m_timer: resetting that pointer
 * stops it, and a null pointer means it is stopped. Once an outcome is set, startTimer(),
 * resetTimer() and any further judgement do nothing.
 */
#include "features/games/presentation/cards/card_reveal_controller.h"

#include "features/games/domain/cards/card_game_question_tools.h"
#include "features/games/domain/cards/card_game_texts.h"
#include "platform/async/timer_clock.h"

#include <chrono>

namespace {

constexpr std::chrono::seconds revealCountdownStep{1};

} // namespace

// The starting seconds are clamped into [0, answerTimeSeconds]: with 60 seconds, a saved 75
// becomes 60, a saved -3 becomes 0, and no saved value gives 60. Options start shown only if asked
// for and the question has any.
CardRevealController::CardRevealController(CardRevealRequest request, TimerClock &clock, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_clock(clock)
    , m_secondsLeft(qBound(0, m_request.secondsLeft.value_or(m_request.answerTimeSeconds), m_request.answerTimeSeconds))
    , m_showOptions(m_request.showOptionsInitially && cardGameQuestionHasOptions(m_request.question))
{
}

CardRevealController::~CardRevealController() = default;

bool CardRevealController::questionHasOptions() const
{
    return cardGameQuestionHasOptions(m_request.question);
}

QStringList CardRevealController::options() const
{
    return questionHasOptions() ? cardGameVisibleOptions(m_request.question) : QStringList();
}

QString CardRevealController::correctAnswer() const
{
    return cardGameCorrectAnswer(m_request.question);
}

QString CardRevealController::timerText() const
{
    return CardGameTexts::timerChip(m_secondsLeft);
}

void CardRevealController::startTimer()
{
    // Never a second timer, never a run with no time left, and never after a judgement.
    if (m_timer || m_secondsLeft <= 0 || m_outcome)
        return;
    m_timer = m_clock.startRepeating(revealCountdownStep, [this] { tick(); });
    Q_EMIT changed();
}

void CardRevealController::resetTimer()
{
    if (m_outcome)
        return;
    // The old timer is dropped before the new one starts, so only one ever ticks.
    m_timer.reset();
    m_secondsLeft = m_request.answerTimeSeconds;
    if (m_secondsLeft > 0)
        m_timer = m_clock.startRepeating(revealCountdownStep, [this] { tick(); });
    Q_EMIT changed();
}

void CardRevealController::toggleOptions()
{
    if (!questionHasOptions())
        return;
    m_showOptions = !m_showOptions;
    Q_EMIT changed();
}

void CardRevealController::toggleAnswer()
{
    m_answerVisible = !m_answerVisible;
    Q_EMIT changed();
}

void CardRevealController::selectOption(const QString &text)
{
    // Taps on an option count only while the options show.
    if (!m_showOptions)
        return;
    judge(cardGameOptionIsCorrect(m_request.question, text) ? CardGameOutcome::correct : CardGameOutcome::incorrect);
}

void CardRevealController::judge(CardGameOutcome outcome)
{
    if (m_outcome)
        return;
    m_outcome = outcome;
    // The countdown stops with the judgement; changed() goes out before judged(), so the view has
    // refreshed before it reacts to the outcome.
    m_timer.reset();
    Q_EMIT changed();
    Q_EMIT judged(outcome);
}

void CardRevealController::tick()
{
    // Counts down by one per tick: from 2 a tick gives 1, the next gives 0 and stops the timer.
    if (m_secondsLeft > 1) {
        --m_secondsLeft;
    } else {
        m_secondsLeft = 0;
        m_timer.reset(); // stops this very timer; nothing of it is touched after
    }
    Q_EMIT changed();
}

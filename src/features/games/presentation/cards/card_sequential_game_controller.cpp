/*
 * Runs one sequential round for the page without any widget. Each handler forwards to the
 * CardSequentialRound, and apart from toggleWideLayout it emits changed() only when the round
 * accepts the step. startRound() creates a repeating one-second timer that calls tick(). That
 * timer is dropped when a judgement or a tick finishes the round, or when restart() is called.
 * Judgement sounds play through the sound service without being awaited.
 */
#include "features/games/presentation/cards/card_sequential_game_controller.h"

#include "features/games/domain/cards/card_game_question_tools.h"
#include "platform/async/detach.h"
#include "platform/async/timer_clock.h"

#include <chrono>

namespace {

constexpr std::chrono::seconds sequentialCountdownStep{1};

} // namespace

// This relies on declaration order: m_dependencies is declared before m_round and m_sounds, so it
// is already constructed when they read random, soundSettings and audio from it. Moving the field
// below them would make those reads touch an unconstructed member.
CardSequentialGameController::CardSequentialGameController(CardGameSettings settings, QList<Question> questions,
                                                           CardGamePlayDependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_round(std::move(questions), std::move(settings), *m_dependencies.random)
    , m_sounds(m_dependencies.soundSettings, m_dependencies.audio)
{
}

CardSequentialGameController::~CardSequentialGameController() = default;

QStringList CardSequentialGameController::options() const
{
    const Question *question = m_round.currentQuestion();
    if (!question || !cardGameQuestionHasOptions(*question))
        return {};
    return cardGameVisibleOptions(*question);
}

QString CardSequentialGameController::correctAnswer() const
{
    const Question *question = m_round.currentQuestion();
    return question ? cardGameCorrectAnswer(*question) : QString();
}

void CardSequentialGameController::startRound()
{
    // When the round refuses to start, no timer is created and nothing is signalled.
    if (!m_round.start())
        return;
    // Assigning to the unique_ptr destroys any timer it held before, so only one countdown can
    // call tick().
    m_timer = m_dependencies.clock.startRepeating(sequentialCountdownStep, [this] { tick(); });
    Q_EMIT changed();
}

void CardSequentialGameController::judge(CardGameOutcome outcome)
{
    if (!m_round.record(outcome))
        return;
    const bool correct = outcome == CardGameOutcome::correct;
    // The sound task is handed to detach rather than awaited, so the finish check and changed()
    // run at once instead of after the sound.
    detach(this, m_sounds.play(correct ? CardGameSoundEvent::sequentialCorrect : CardGameSoundEvent::sequentialWrong));
    // When the last judgement ends the round before time runs out, the clock stops here, so no
    // later tick can count it down further.
    if (m_round.isFinished())
        m_timer.reset();
    Q_EMIT changed();
}

void CardSequentialGameController::selectOption(const QString &text)
{
    const Question *question = m_round.currentQuestion();
    // Taps on an option count only while the options are shown. Otherwise the teacher judges with
    // the buttons, and the tap is ignored.
    if (!question || !m_round.showOptions())
        return;
    judge(cardGameOptionIsCorrect(*question, text) ? CardGameOutcome::correct : CardGameOutcome::incorrect);
}

void CardSequentialGameController::restart()
{
    m_timer.reset();
    m_round.prepareFreshRound();
    Q_EMIT changed();
}

void CardSequentialGameController::toggleOptions()
{
    if (!m_round.isRunning() || !m_round.questionHasOptions())
        return;
    m_round.toggleOptions();
    Q_EMIT changed();
}

void CardSequentialGameController::toggleAnswer()
{
    if (!m_round.isRunning())
        return;
    m_round.toggleAnswer();
    Q_EMIT changed();
}

void CardSequentialGameController::toggleWideLayout()
{
    m_wideLayout = !m_wideLayout;
    Q_EMIT changed();
}

void CardSequentialGameController::tick()
{
    // A tick the round does not take, for example after it has finished, emits nothing.
    if (!m_round.tick())
        return;
    if (m_round.isFinished())
        m_timer.reset(); // stops this very timer; nothing of it is touched after
    Q_EMIT changed();
}

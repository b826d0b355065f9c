#include "features/games/presentation/honeycomb/honeycomb_round_runner.h"

#include "features/games/domain/honeycomb/honeycomb_question_usage_log.h"
#include "platform/async/timer_clock.h"
#include "platform/errors/failure_text.h"

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto countdownStep = 1s;

const QString usageLogFailed = u"تعذر تحديث سجل الأسئلة المستخدمة"_s;

// The failure sentence of the log writes already started, empty when they went through.
QCoro::Task<QString> awaitLogWrites(std::optional<QCoro::Task<bool>> reset, std::optional<QCoro::Task<bool>> mark)
{
    QString failure;
    for (std::optional<QCoro::Task<bool>> *write : {&reset, &mark}) {
        if (!*write)
            continue;
        try {
            co_await std::move(**write);
        } catch (const std::exception &error) {
            if (failure.isEmpty())
                failure = failureText(usageLogFailed, error);
        }
    }
    co_return failure;
}

} // namespace

HoneycombRoundRunner::HoneycombRoundRunner(TimerClock &clock, HoneycombQuestionUsageLog &usageLog, QString sourceCode,
                                           const UserSoundSettingsController &soundSettings,
                                           const AudioPlayerFactory &audio, HoneycombRoundNavigation navigation,
                                           std::function<void()> onTick)
    : m_clock(clock)
    , m_usageLog(usageLog)
    , m_sourceCode(std::move(sourceCode))
    , m_navigation(std::move(navigation))
    , m_onTick(std::move(onTick))
    , m_sound(soundSettings, audio)
{
}

HoneycombRoundRunner::~HoneycombRoundRunner()
{
    m_countdown.reset();
    m_sound.dispose();
}

void HoneycombRoundRunner::perform(const HoneycombRoundEffects &effects)
{
    switch (effects.clock) {
    case HoneycombClockChange::none:
        break;
    case HoneycombClockChange::start:
        m_countdown.reset();
        m_sound.startTimerTicking();
        m_countdown = m_clock.startRepeating(countdownStep, m_onTick);
        break;
    case HoneycombClockChange::stop:
        m_countdown.reset();
        m_sound.stopTimerTicking();
        break;
    case HoneycombClockChange::runOut:
        m_countdown.reset(); // from inside its own tick, which the clock allows
        break;
    }
    for (const HoneycombSoundEvent sound : effects.sounds)
        m_sound.play(sound);
}

void HoneycombRoundRunner::play(HoneycombSoundEvent event)
{
    m_sound.play(event);
}

QCoro::Task<QString> HoneycombRoundRunner::writeLog(HoneycombRoundEffects effects)
{
    // Both calls are made before anything waits: the log belongs to the game screen, which may be gone when a
    // write ends. The log does the local part of each at once and queues the backend writes in call order, so the
    // new cycle's reset still comes before the use that opens it.
    std::optional<QCoro::Task<bool>> reset;
    if (effects.resetCycle)
        reset.emplace(m_usageLog.resetSource(m_sourceCode));
    std::optional<QCoro::Task<bool>> mark;
    if (effects.markUsed)
        mark.emplace(m_usageLog.markUsed(*effects.markUsed, m_sourceCode));
    return awaitLogWrites(std::move(reset), std::move(mark));
}

QCoro::Task<> HoneycombRoundRunner::sleep(std::chrono::milliseconds delay)
{
    return m_clock.sleep(delay);
}

void HoneycombRoundRunner::openNextRound(HoneycombRoundInputs inputs) const
{
    // The navigation usually destroys the runner, and the function with it: call a copy.
    const std::function<void(HoneycombRoundInputs)> open = m_navigation.openNextRound;
    if (open)
        open(std::move(inputs));
}

void HoneycombRoundRunner::closeScreen() const
{
    const std::function<void()> close = m_navigation.closeScreen;
    if (close)
        close();
}

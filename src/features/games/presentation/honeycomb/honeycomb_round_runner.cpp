#include "features/games/presentation/honeycomb/honeycomb_round_runner.h"

#include "features/games/domain/honeycomb_question_usage_log.h"
#include "platform/async/timer_clock.h"
#include "platform/errors/failure_text.h"

#include <exception>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr auto countdownStep = 1s;

const QString usageLogFailed = u"تعذر تحديث سجل الأسئلة المستخدمة"_s;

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
    HoneycombQuestionUsageLog &log = m_usageLog;
    const QString sourceCode = m_sourceCode;
    QString failure;
    try {
        if (effects.resetCycle) {
            QCoro::Task<bool> reset = log.resetSource(sourceCode);
            co_await std::move(reset);
        }
        if (effects.markUsed) {
            QCoro::Task<bool> mark = log.markUsed(*effects.markUsed, sourceCode);
            co_await std::move(mark);
        }
    } catch (const std::exception &error) {
        failure = failureText(usageLogFailed, error);
    }
    co_return failure;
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

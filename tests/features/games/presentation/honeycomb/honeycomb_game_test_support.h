#pragma once

#include "core/user_settings/user_sound_settings_controller.h"
#include "features/games/domain/honeycomb/honeycomb_question_usage_log.h"
#include "features/games/domain/shared/game_random.h"
#include "features/games/presentation/honeycomb/honeycomb_game_controller.h"
#include "platform/async/manual_timer_clock.h"
#include "platform/audio/recording_audio.h"
#include "platform/errors/app_error.h"
#include "platform/preferences/preferences_store.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

// The no-repeat log as the game sees it, recording each call. A latency makes a call wait on the test's clock, so
// a test can press buttons while the game waits for the log.
class FakeUsageLog final : public HoneycombQuestionUsageLog
{
public:
    explicit FakeUsageLog(TimerClock &clock)
        : m_clock(clock)
    {
    }

    QCoro::Task<HoneycombQuestionUsageState> load(QString sourceCode) override
    {
        Q_UNUSED(sourceCode)
        co_return HoneycombQuestionUsageState{};
    }

    QCoro::Task<bool> markUsed(QString questionId, QString sourceCode) override
    {
        marked.append(questionId);
        markedSources.append(sourceCode);
        const bool recorded = co_await respond();
        co_return recorded;
    }

    QCoro::Task<bool> resetSource(QString sourceCode) override
    {
        resets.append(sourceCode);
        const bool cleared = co_await respond();
        co_return cleared;
    }

    QStringList marked;
    QStringList markedSources;
    QStringList resets;
    std::chrono::milliseconds latency{0};
    bool failing = false;

private:
    // Reads what it needs before it waits: the log may be gone when the wait ends.
    QCoro::Task<bool> respond()
    {
        const bool fail = failing;
        if (latency > std::chrono::milliseconds(0))
            co_await m_clock.sleep(latency);
        if (fail)
            throw AppError(QStringLiteral("القرص ممتلئ"));
        co_return true;
    }

    TimerClock &m_clock;
};

// One round of a game with everything it needs from outside: a hand-stepped clock, a seeded generator, the fake
// log, recording audio and the navigation it asks for.
class TestGame
{
public:
    explicit TestGame(HoneycombRoundInputs inputs, quint64 seed = 2024)
        : random(seed)
        , preferences(folder.filePath(QStringLiteral("preferences.ini")))
        , soundSettings(preferences)
    {
        HoneycombRoundNavigation navigation;
        navigation.openNextRound = [this](HoneycombRoundInputs next) {
            nextRounds.append(next);
            controller.reset();     // the screen is replaced, and its controller goes with it
        };
        navigation.closeScreen = [this] {
            ++closed;
            controller.reset();
        };
        controller = std::make_unique<HoneycombGameController>(
            std::move(inputs),
            HoneycombGameDependencies{clock, random, log, soundSettings, audio.factory(), std::move(navigation)});
        changes = std::make_unique<QSignalSpy>(controller.get(), &HoneycombGameController::changed);
        messages = std::make_unique<QSignalSpy>(controller.get(), &HoneycombGameController::messageRequested);
    }

    HoneycombGameController &game() { return *controller; }
    const HoneycombGameState &state() const { return controller->state(); }

    void tap(int cellIndex) { controller->handleCellTap(cellIndex); }
    void wrong() { controller->handleWrong(); }
    void advance(std::chrono::milliseconds by) { clock.advance(by); }

    // Fastest mode: the cell for the team, whoever held it before.
    void claimInRace(int cellIndex, HoneycombCellOwner team)
    {
        tap(cellIndex);
        controller->selectFastestTeam(team);
        controller->handleCorrect();
    }

    // Assets played on the effects player, which the sound service makes first.
    QStringList effects() const { return playsOf(0); }
    QStringList ticks() const { return audio.player(1).calls; }
    bool ticking() const { return !audio.player(1).playing.isEmpty(); }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const QList<QVariant> &arguments : *messages)
            texts.append(arguments.at(0).toString());
        return texts;
    }

    QList<int> goldenCells() const
    {
        QList<int> cells;
        for (const HoneycombBoardCell &cell : state().board.cells) {
            if (cell.isGolden)
                cells.append(cell.index);
        }
        return cells;
    }

    std::optional<int> letterCell(const QString &label) const
    {
        for (const HoneycombBoardCell &cell : state().board.cells) {
            if (!cell.isNumberCell && cell.label == label)
                return cell.index;
        }
        return std::nullopt;
    }

    // Declared first, destroyed last: waits still pending end after the controller has gone.
    ManualTimerClock clock;
    SeededGameRandom random;
    FakeUsageLog log{clock};
    QTemporaryDir folder;
    PreferencesStore preferences;
    UserSoundSettingsController soundSettings;
    RecordingAudio audio;
    QList<HoneycombRoundInputs> nextRounds;
    int closed = 0;
    std::unique_ptr<HoneycombGameController> controller;
    std::unique_ptr<QSignalSpy> changes;
    std::unique_ptr<QSignalSpy> messages;

private:
    QStringList playsOf(int player) const
    {
        QStringList assets;
        for (const QString &call : audio.player(player).calls) {
            if (call.startsWith(QStringLiteral("play(")))
                assets.append(call.mid(5, call.size() - 6));
        }
        return assets;
    }
};

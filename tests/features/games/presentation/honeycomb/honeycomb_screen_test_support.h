#pragma once

#include "app/app_services.h"
#include "app/page_wiring.h"
#include "features/games/domain/honeycomb/honeycomb_round_inputs.h"
#include "features/games/presentation/honeycomb/honeycomb_board_page.h"
#include "features/games/presentation/honeycomb/honeycomb_round_portal_page.h"
#include "platform/async/manual_timer_clock.h"
#include "platform/audio/recording_audio.h"
#include "platform/backend/backend_client.h"
#include "platform/windows/multi_window_host.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

// The match's pages as the program stacks them: the game settings page (a stand-in here) at the bottom of a
// navigator, the portal and the game screens pushed over it. The screen fixture's services run on a hand-stepped clock
// and recording audio, and talk to the test backend as a freshly signed-in teacher.
class GameScreenHarness
{
public:
    explicit GameScreenHarness(ScreenTestFixture::Preferences preferences = ScreenTestFixture::Preferences::writable)
        : screen(nullptr, preferences)
        , services(screen.services())
        , audio(screen.audio())
    {
        services.setTimerClock(clock);
        services.setAudioPlayers(audio.factory());
        navigator = &screen.showWindow();
        stack = &screen.window();
        settingsPage = new QWidget;
        settingsPageClosed.emplace(navigator->push(settingsPage));
        services.windowHost().setMainWindow(stack);
    }

    // The pages go before the services they use.
    ~GameScreenHarness() { screen.closeWindow(); }

    // A new teacher, signed in on the services' own backend client, so the no-repeat log reaches the backend.
    void signInNewTeacher(TestBackend &backend)
    {
        awaitTask(screen.open(backend.url(), backend.anonKey()));
        userId = screen.signInNewTeacher(backend).id;
    }

    HoneycombRoundPortalPage *pushPortal(HoneycombRoundInputs inputs)
    {
        auto *portal = new HoneycombRoundPortalPage(gamePagesServices(services), std::move(inputs));
        portalClosed.emplace(navigator->push(portal));
        settle();
        return portal;
    }

    // Round 1 entered straight away: the portal's press, as a teacher would.
    HoneycombBoardPage *enterRound(HoneycombRoundInputs inputs)
    {
        HoneycombRoundPortalPage *portal = pushPortal(std::move(inputs));
        portal->enterGame();
        settle();
        return currentScreen();
    }

    HoneycombBoardPage *currentScreen() const { return qobject_cast<HoneycombBoardPage *>(navigator->currentPage()); }

    HoneycombRoundPortalPage *currentPortal() const
    {
        return qobject_cast<HoneycombRoundPortalPage *>(navigator->currentPage());
    }

    // The pages alive, not merely not yet deleted.
    int liveScreens() const
    {
        settle();
        return int(stack->findChildren<HoneycombBoardPage *>().size());
    }

    // Runs what the event loop has queued: the window host's calls, deferred deletes, posted layouts.
    static void settle()
    {
        for (int pass = 0; pass < 6; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Lets time pass on the game's clock a millisecond at a time.
    void passTime(std::chrono::milliseconds duration)
    {
        settle();
        for (std::chrono::milliseconds passed{0}; passed < duration; ++passed) {
            clock.advance(std::chrono::milliseconds(1));
            settle();
        }
    }

    // Declared before the fixture, so it outlives the services that time with it.
    ManualTimerClock clock;
    ScreenTestFixture screen;
    AppServices &services;
    RecordingAudio &audio;
    QStackedWidget *stack = nullptr;
    Navigator *navigator = nullptr;
    QWidget *settingsPage = nullptr;
    std::optional<QCoro::Task<QVariant>> settingsPageClosed;
    std::optional<QCoro::Task<QVariant>> portalClosed;
    QString userId;
};

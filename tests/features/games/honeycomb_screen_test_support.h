#pragma once

#include "app/app_services.h"
#include "features/games/domain/honeycomb_round_inputs.h"
#include "features/games/presentation/honeycomb_board_page.h"
#include "features/games/presentation/honeycomb_round_portal_page.h"
#include "platform/async/manual_timer_clock.h"
#include "platform/audio/recording_audio.h"
#include "platform/backend/backend_client.h"
#include "platform/secure_store/in_memory_secure_store.h"
#include "platform/windows/multi_window_host.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

// The match's pages as the program stacks them: the game settings page (a stand-in here) at the bottom of a
// navigator, the portal and the game screens pushed over it. The services run on a hand-stepped clock and recording
// audio, and talk to the test backend as a freshly signed-in teacher.
class GameScreenHarness
{
public:
    GameScreenHarness()
        : services(folder.filePath(QStringLiteral("preferences.ini")), std::make_unique<InMemorySecureStore>())
        , stack(std::make_unique<QStackedWidget>())
    {
        services.setTimerClock(clock);
        services.setAudioPlayers(audio.factory());
        stack->setLayoutDirection(Qt::RightToLeft);
        navigator = new Navigator(stack.get());
        settingsPage = new QWidget;
        settingsPageClosed.emplace(navigator->push(settingsPage));
        services.windowHost().setMainWindow(stack.get());
        stack->resize(1366, 768);
        stack->show();
    }

    ~GameScreenHarness()
    {
        // The pages go before the services they use.
        stack.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new teacher, signed in on the services' own backend client, so the no-repeat log reaches the backend.
    void signInNewTeacher(TestBackend &backend)
    {
        awaitTask(services.backend().open(backend.url(), backend.anonKey()));
        const TestUser user = awaitTask(backend.createUser());
        awaitTask(services.backend().signInWithPassword(user.email, user.password));
        userId = user.id;
    }

    HoneycombRoundPortalPage *pushPortal(HoneycombRoundInputs inputs)
    {
        auto *portal = new HoneycombRoundPortalPage(services, std::move(inputs));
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

    HoneycombBoardPage *currentScreen() const
    {
        return qobject_cast<HoneycombBoardPage *>(navigator->currentPage());
    }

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

    ManualTimerClock clock;
    RecordingAudio audio;
    QTemporaryDir folder;
    AppServices services;
    std::unique_ptr<QStackedWidget> stack;
    Navigator *navigator = nullptr;
    QWidget *settingsPage = nullptr;
    std::optional<QCoro::Task<QVariant>> settingsPageClosed;
    std::optional<QCoro::Task<QVariant>> portalClosed;
    QString userId;
};

#pragma once

// A new teacher with a fresh scope as the active subject, signed in through a local proxy that adds a latency to each
// request (a slow link), on the backend that ./dev bench starts.

#include "platform/backend/backend_client.h"
#include "support/holding_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_client.h"
#include "support/test_scope.h"
#include "support/test_user.h"

#include <chrono>
#include <iostream>
#include <memory>

struct SlowLinkTeacher {
    std::unique_ptr<TestBackend> backend;
    TestUser teacher;
    std::unique_ptr<HoldingProxy> proxy;
    std::unique_ptr<TestClient> session;
    TestScope scope = TestScope::unique();

    // False, having said why, without the backend's environment.
    bool start(std::chrono::milliseconds latency)
    {
        backend = TestBackend::fromEnvironment();
        if (!backend) {
            std::cerr << TestBackend::notStarted << std::endl;
            return false;
        }
        proxy = std::make_unique<HoldingProxy>(backend->url());
        proxy->setLatency(latency);
        teacher = awaitTask(backend->createUser());
        awaitTask(backend->chooseActiveSubject(teacher.id, scope));
        session = awaitTask(backend->signIn(teacher, proxy->url()));
        return true;
    }
};

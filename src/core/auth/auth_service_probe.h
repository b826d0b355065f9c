#pragma once

#include "core/auth/auth_service_probe_result.h"

#include <QCoroTask>

#include <chrono>

class BackendClient;

// Asks the authentication service's settings endpoint whether it answers. Never fails: every failure becomes a
// not-reachable verdict.
QCoro::Task<AuthServiceProbeResult> probeAuthService(BackendClient &backend,
                                                     std::chrono::milliseconds connectLimit = std::chrono::seconds(8),
                                                     std::chrono::milliseconds headersLimit = std::chrono::seconds(8));

/*
 * Outcome of one service probe: a reachability flag, an Arabic summary, the HTTP status when one
 * came back, and a technical detail.
 */
#pragma once

#include <QString>

#include <optional>

struct AuthServiceProbeResult {
    bool reachable = false;
    QString summary;                 // Arabic one-line verdict
    std::optional<int> httpStatus;
    QString detail;                  // technical text
    friend bool operator==(const AuthServiceProbeResult &, const AuthServiceProbeResult &) = default;
};

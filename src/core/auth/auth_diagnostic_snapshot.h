#pragma once

#include <QString>

#include <optional>

// The last stored authentication failure and the last successful sign-in, as kept on this machine.
struct AuthDiagnosticSnapshot {
    std::optional<QString> lastOperation;
    std::optional<QString> lastCode;
    std::optional<QString> lastMessage;
    std::optional<QString> lastAt;
    std::optional<QString> lastSuccessAt;
    friend bool operator==(const AuthDiagnosticSnapshot &, const AuthDiagnosticSnapshot &) = default;
};

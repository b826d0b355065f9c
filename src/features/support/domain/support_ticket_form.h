#pragma once

#include <QString>

#include <optional>

// The new-ticket form's limits, also enforced by the backend.
namespace SupportTicketForm {

inline constexpr int subjectMinLength = 3;
inline constexpr int subjectMaxLength = 180;
inline constexpr int descriptionMinLength = 5;
inline constexpr int descriptionMaxLength = 12000;

// What keeps the form from being sent, as the message to show; nothing when it may be sent. Both texts are
// trimmed first.
std::optional<QString> problem(const QString &subject, const QString &description);

} // namespace SupportTicketForm

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One step in a report's history.
struct QuestionModerationEvent {
    QString action;
    QString note; // as stored
    std::optional<QDateTime> createdAt; // local time
    QString clientRequestId; // of a message the reviewer sent (empty when none)
    friend bool operator==(const QuestionModerationEvent &, const QuestionModerationEvent &) = default;
};

// The Arabic label of a known action; any other action is shown as it is.
QString questionModerationActionLabel(const QString &action);

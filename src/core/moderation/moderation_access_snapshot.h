/*
 * The signed-in user's review rights; by default all false, with an empty id.
 */
#pragma once

#include <QString>

struct ModerationAccessSnapshot {
    bool isAdmin = false;
    bool isSuperAdmin = false;
    bool isModerator = false;
    QString userId;
    friend bool operator==(const ModerationAccessSnapshot &, const ModerationAccessSnapshot &) = default;
};

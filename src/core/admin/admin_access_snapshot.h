/*
 * What the admin check found for the signed-in user; the defaults mean no rights.
 */
#pragma once

#include <QString>

struct AdminAccessSnapshot {
    bool isAdmin = false;
    bool isSuperAdmin = false;
    QString userId;
    QString email;
    QString fullName;
    friend bool operator==(const AdminAccessSnapshot &, const AdminAccessSnapshot &) = default;
};

#pragma once

#include <QString>
#include <QStringList>

// One moderator assignment: general (every subject) or subject (the listed catalog entries only), switched on or
// off without being removed. Only an enabled assignment gives review rights.
struct QuestionModeratorAssignment {
    QString userId;
    QString role = QStringLiteral("subject");
    bool enabled = false;
    QString note;
    QStringList subjectIds; // in the order the rows were read

    friend bool operator==(const QuestionModeratorAssignment &, const QuestionModeratorAssignment &) = default;

    bool isGeneral() const { return role == u"general"; }
    bool isSubject() const { return role == u"subject"; }
    // "مشرف عام" for a general moderator, "مشرف مادة" for every other role.
    QString roleLabel() const;
};

// An account the moderator editor offers.
struct AdminUserSummary {
    QString id;
    QString email;
    QString fullName;
    // A suspended account keeps its assignment but reviews nothing until the suspension is lifted.
    bool suspended = false;

    friend bool operator==(const AdminUserSummary &, const AdminUserSummary &) = default;

    // "name • e-mail" with both; else the name, the e-mail or the id, the first that is not empty.
    QString label() const;
};

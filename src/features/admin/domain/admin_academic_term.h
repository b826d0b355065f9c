#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One academic term as the administrators see it. Which term is current is the backend's decision.
struct AdminAcademicTerm {
    QString id;
    QString academicYearLabel;
    QString termName;
    QDate startsOn;
    QDate endsOn;
    bool isEnabled = false;
    bool isCurrent = false;
    friend bool operator==(const AdminAcademicTerm &, const AdminAcademicTerm &) = default;
};

// What the term dialog hands back.
struct AdminAcademicTermInput {
    QString academicYearLabel;
    QString termName;
    QDate startsOn;
    QDate endsOn;
    bool isEnabled = true;

    friend bool operator==(const AdminAcademicTermInput &, const AdminAcademicTermInput &) = default;
};

namespace AdminAcademicCalendar {

// The range the date pickers offer.
QDate earliestDay();
QDate latestDay();
// A new term: enabled, its days not yet chosen (the administrator picks both; none is taken from today unseen).
AdminAcademicTermInput newTermInput();

// 2026-03-05, as the backend takes a date.
QString dateOnly(const QDate &date);
// 05/03/2026, as the section shows a date.
QString formatDate(const QDate &date);
// The message for a term the administrator cannot save as typed; nothing when it may be sent.
std::optional<QString> inputProblem(const AdminAcademicTermInput &input);
// The part of it about the two days alone.
std::optional<QString> datesProblem(const AdminAcademicTermInput &input);
// Whether saving the input over the term of editedId (none: a new term) empties teachers' subjects, by the rule the
// backend's save and its term-end reset follow: only a save that moves the end of the enabled term running today
// before today ends a term now, and the reset then empties the subjects chosen up to that end. Every other end already
// past that a save puts in force is recorded as carried out, and a save that merely makes another term current
// empties nothing; an end still ahead empties the subjects when it passes, whatever is saved.
bool savingEndsRunningTerm(const QList<AdminAcademicTerm> &terms, const std::optional<QString> &editedId,
                           const AdminAcademicTermInput &input, const QDate &today);
// The message for a failed save, from the error's text.
QString friendlySaveError(const QString &errorText);

} // namespace AdminAcademicCalendar

#pragma once

#include <QString>

#include <optional>

struct AcademicTermSyncResult {
    QString currentTermId;           // empty when no term is current
    QString termName;
    bool subjectsWereReset = false;
    friend bool operator==(const AcademicTermSyncResult &, const AcademicTermSyncResult &) = default;

    // The notice to show after the backend emptied the teacher's subjects; nothing otherwise.
    std::optional<QString> resetNotice() const;
};

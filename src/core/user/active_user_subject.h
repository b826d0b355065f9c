#pragma once

#include <QString>

// The teacher's one active subject; the texts are kept exactly as stored, spaces included.
struct ActiveUserSubject {
    QString id;
    QString subjectCatalogId;
    QString stage;
    QString grade;
    QString period;
    QString subject;
    friend bool operator==(const ActiveUserSubject &, const ActiveUserSubject &) = default;

    bool isValid() const
    {
        return !id.isEmpty() && !subjectCatalogId.isEmpty() && !stage.isEmpty() && !grade.isEmpty()
            && !period.isEmpty() && !subject.isEmpty();
    }
};

#pragma once

#include <QList>
#include <QString>

// One problem of an import: a row (its sheet row number, from 1) or the whole file (row 0).
struct QuestionImportError {
    int rowNumber = 0;
    QString message;
    friend bool operator==(const QuestionImportError &, const QuestionImportError &) = default;
};

struct QuestionImportResult {
    int importedCount = 0;
    int skippedCount = 0;
    int replacedCount = 0;
    QList<QuestionImportError> errors;   // in row order
    // Rows whose insert lost every answer and whose read-back failed too: they may be stored. In row order.
    QList<QuestionImportError> unknown;

    int failedCount() const { return int(errors.size()); }
    bool hasErrors() const { return !errors.isEmpty(); }
};

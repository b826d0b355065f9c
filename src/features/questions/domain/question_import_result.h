#pragma once

#include <QList>
#include <QString>

// One problem of an import: a row (its sheet row number, from 1) or the whole file (row 0).
struct QuestionImportError {
    int rowNumber = 0;
    QString message;
    int column = -1; // the cell that refused the row (its column, from 0), or -1

    friend bool operator==(const QuestionImportError &, const QuestionImportError &) = default;
};

// A cell whose content the import left out of a question it stored (a formula that gave empty text).
struct QuestionImportDroppedCell {
    int rowNumber = 0;
    int column = 0; // from 0
    friend bool operator==(const QuestionImportDroppedCell &, const QuestionImportDroppedCell &) = default;
};

struct QuestionImportResult {
    int importedCount = 0;
    int skippedCount = 0;
    int replacedCount = 0;
    QList<QuestionImportError> errors;   // in row order
    QList<QuestionImportDroppedCell> droppedCells; // in row order
    QString sheetName;                   // the sheet the rows were read from
    // Rows whose insert lost every answer and whose read-back failed too: they may be stored. In row order.
    QList<QuestionImportError> unknown;

    int failedCount() const { return int(errors.size()); }
    bool hasErrors() const { return !errors.isEmpty(); }
};

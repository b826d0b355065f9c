#pragma once

#include "features/questions/domain/question_import_result.h"

#include <QDialog>
#include <QString>

// Asked for one duplicate row of an import: accepted replaces the teacher's existing question, anything else skips
// the row.
class QuestionDuplicateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QuestionDuplicateDialog(QString incomingText, QWidget *parent = nullptr);
};

// What an import did: the four counts and one line per problem row.
class QuestionImportReportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QuestionImportReportDialog(const QuestionImportResult &result, QWidget *parent = nullptr);

    // "• الصف 3: …"
    // A refused cell is named by its place in the sheet, a row by its number.
    static QString errorLine(const QuestionImportError &error, const QString &sheet = {});
    static QString droppedCellLine(const QuestionImportDroppedCell &cell, const QString &sheet);
};

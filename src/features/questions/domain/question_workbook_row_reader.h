#pragma once

#include "features/questions/domain/question.h"
#include "features/questions/domain/question_workbook_language.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Scope texts an imported question takes from the teacher's active subject.
struct QuestionWorkbookScope {
    QString stage;
    QString grade;
    QString period;
    QString subject;
};

// Turns the rows of a teacher question workbook into questions, one row at a time and in sheet order: columns by
// position (unit, type, text, correct answer, options A to D), headers never looked at. A row without a unit
// takes the unit carried from the rows above it.
class QuestionWorkbookRowReader
{
public:
    struct Outcome {
        enum class Kind { empty, question, error } kind = Kind::empty;
        Question question;      // for a question
        QString error;          // for an error
        int errorColumn = -1;   // for an error of one cell: its column, from 0
        // For a question: the option columns whose formula gave empty text, left out of its options.
        QList<int> droppedColumns;
    };

    QuestionWorkbookRowReader(QuestionWorkbookScope scope, WorkbookLanguage language);

    // cells: the texts of A to H (fewer count as empty). rowIndex counts from 0 at the header row, so the sheet row
    // number is rowIndex + 1. now and epochMicroseconds stamp a new question's times and id. unvaluedFormulas: the
    // columns whose cell holds a formula without a stored value (read as empty), which refuse the row;
    // emptyFormulas: the columns whose formula gave empty text, read as empty cells and named when left out.
    Outcome read(const QStringList &cells, int rowIndex, const QDateTime &now, qint64 epochMicroseconds,
                 const QSet<int> &unvaluedFormulas = {}, const QSet<int> &emptyFormulas = {});

private:
    QuestionWorkbookScope m_scope;
    WorkbookLanguage m_language;
    std::optional<QString> m_carriedUnit;
};

// The Arabic title of a question column (A to H, from 0), as the template heads it; empty past them.
QString workbookColumnTitle(int column);

// Where a cell is, in the teacher's words: "الورقة «…»، الصف 4، العمود G («الخيار ج»)" (without the title in
// brackets where the sentence after it names the column already).
QString workbookCellPlace(const QString &sheet, int rowNumber, int column, bool withTitle = true);

// The kind named by a type cell in either language, trimmed and in any letter case; nothing for any other text.
std::optional<QuestionType> parseWorkbookQuestionType(const QString &text);

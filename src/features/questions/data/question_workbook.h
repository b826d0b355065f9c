#pragma once

#include "features/questions/domain/question.h"
#include "features/questions/domain/question_workbook_language.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The teacher question workbook: one sheet of eight columns (unit, type, text, correct answer, options A to D)
// with its headers, styles, widths and drop-down lists, in Arabic (right to left) or English.
namespace QuestionWorkbook {

// Built in memory; throws XlsxError.
QByteArray exportBytes(WorkbookLanguage language, const QList<Question> &questions);
QByteArray templateBytes(WorkbookLanguage language);

// "اسئلتي_2025_03_09_10_04_05.xlsx" or "my_questions_…", from the local time given.
QString exportFileName(WorkbookLanguage language, const QDateTime &now);
QString templateFileName(WorkbookLanguage language);

// Column D of an export: the letter of the first option flagged correct among the first four, else the stored
// answer as it is.
QString correctAnswerExportText(const Question &question, WorkbookLanguage language);

} // namespace QuestionWorkbook

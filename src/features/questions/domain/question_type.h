#pragma once

#include <QString>
#include <QStringView>

// The kind of a question, in this order everywhere (lists, menus, stored values).
enum class QuestionType { multipleChoice, trueFalse, fillBlank };

// "multiple_choice", "true_false" or "fill_blank": the text stored in rows, procedure parameters and workbooks.
QString questionTypeStoredText(QuestionType type);
// Exactly one of the three stored texts gives its kind; anything else, letter case included, is multiple choice.
QuestionType questionTypeFromStoredText(QStringView text);
// The Arabic label teachers see.
QString questionTypeLabel(QuestionType type);

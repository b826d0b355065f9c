#pragma once

#include "features/questions/domain/question.h"
#include "features/questions/domain/question_type.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A multiple-choice question offers this many options.
inline constexpr int questionOptionCount = 4;

// What the teacher has typed into the question editor, as its fields stand.
struct QuestionForm {
    std::optional<QString> unit; // nothing until a unit is chosen
    QString text;
    QuestionType type = QuestionType::multipleChoice;
    QStringList options; // the option fields in order, as typed
    int correctOption = 0; // the option marked correct; -1 when none is
    bool trueAnswer = true; // true/false: "صح" is chosen
    QString fillAnswer;

    friend bool operator==(const QuestionForm &, const QuestionForm &) = default;
};

// The form for editing a stored question. Multiple choice fills the option fields (the last option flagged correct
// is the one marked); true/false marks "صح" when the stored answer is "صح" or "True"; fill-in takes the stored answer.
QuestionForm questionFormFor(const Question &question);

// The first problem that keeps the form from being saved, in the words the teacher is shown; nothing when it can be
// saved. Texts count only once trimmed.
std::optional<QString> questionFormProblem(const QuestionForm &form);

// The options stored for the form: for multiple choice one per field, numbered from "1", trimmed, the marked one
// correct; none for the other types.
QList<QuestionOption> questionFormOptions(const QuestionForm &form);

// The correct answer stored beside the options: the marked option's text (the first when none is marked), "صح" or
// "خطأ", or the fill-in answer, trimmed.
QString questionFormCorrectAnswer(const QuestionForm &form);

// Equal when of the same length and, position by position, of equal trimmed texts and correct flags.
bool sameQuestionOptions(const QList<QuestionOption> &left, const QList<QuestionOption> &right);

// Whether saving the form would change the stored question's unit, text, type, options or correct answer.
bool questionFormChanges(const Question &stored, const QuestionForm &form);

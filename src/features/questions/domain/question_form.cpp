/*
 * Converts a stored question into the editor's form fields and back, checks a form before saving,
 * and tells whether saving would change the question. questionFormFor fills a form from a
 * question. questionFormProblem gates saving. questionFormOptions and questionFormCorrectAnswer
 * build the options and answer that a save writes. questionFormChanges goes through those same two
 * functions, so it compares the stored question with exactly what a save would produce.
 */
#include "features/questions/domain/question_form.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace {

const QString trueAnswer = u"صح"_s;
const QString falseAnswer = u"خطأ"_s;

} // namespace

QuestionForm questionFormFor(const Question &question)
{
    QuestionForm form;
    form.unit = question.unit;
    form.text = question.text;
    form.type = question.type;
    // The form always holds questionOptionCount fields, empty ones included and whatever the type,
    // so the editor and questionFormProblem can index them by position.
    for (int i = 0; i < questionOptionCount; ++i)
        form.options.append(QString());
    switch (question.type) {
    case QuestionType::multipleChoice:
        // Stored options past the fourth are not shown; a stored question with two options leaves
        // fields 2 and 3 empty. With no option flagged, correctOption keeps its default 0.
        for (int i = 0; i < questionOptionCount && i < question.options.size(); ++i) {
            form.options[i] = question.options.at(i).text;
            if (question.options.at(i).isCorrect)
                form.correctOption = i; // the last flagged one wins
        }
        break;
    case QuestionType::trueFalse: {
        const QString stored = question.correct.value_or(QString());
        // Any other stored answer, empty included, leaves false chosen; for example, a lower-case
        // "true" gives false.
        form.trueAnswer = stored == trueAnswer || stored == u"True";
        break;
    }
    case QuestionType::fillBlank:
        form.fillAnswer = question.correct.value_or(QString());
        break;
    }
    return form;
}

std::optional<QString> questionFormProblem(const QuestionForm &form)
{
    if (!form.unit)
        return u"يرجى اختيار الوحدة"_s;
    if (form.text.trimmed().isEmpty())
        return u"يرجى إدخال نص السؤال"_s;
    if (form.type == QuestionType::multipleChoice) {
        // All four fields must be filled, not just two. options.value(i) gives empty text for a
        // missing field, so a short list reports its first missing position: index 2 reports
        // option 3.
        for (int i = 0; i < questionOptionCount; ++i) {
            if (form.options.value(i).trimmed().isEmpty())
                return u"يرجى إدخال الخيار "_s + QString::number(i + 1);
        }
    }
    // True/false needs no check here, because trueAnswer always holds one of its two values.
    if (form.type == QuestionType::fillBlank && form.fillAnswer.trimmed().isEmpty())
        return u"يرجى إدخال الإجابة الصحيحة"_s;
    return std::nullopt;
}

QList<QuestionOption> questionFormOptions(const QuestionForm &form)
{
    if (form.type != QuestionType::multipleChoice)
        return {};
    QList<QuestionOption> options;
    // The result always has four options with ids "1" to "4". A correctOption of -1, or one out of
    // range, marks none of them correct.
    for (int i = 0; i < questionOptionCount; ++i)
        options.append(
            QuestionOption{QString::number(i + 1), form.options.value(i).trimmed(), i == form.correctOption});
    return options;
}

QString questionFormCorrectAnswer(const QuestionForm &form)
{
    switch (form.type) {
    case QuestionType::multipleChoice:
        // qMax turns -1 into 0. value() gives empty text past the end of the list instead of
        // failing.
        return form.options.value(qMax(0, form.correctOption)).trimmed();
    case QuestionType::trueFalse:
        return form.trueAnswer ? trueAnswer : falseAnswer;
    case QuestionType::fillBlank:
        return form.fillAnswer.trimmed();
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

bool sameQuestionOptions(const QList<QuestionOption> &left, const QList<QuestionOption> &right)
{
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        // Both texts are trimmed and the ids are not compared, so options that differ only in
        // numbering count as the same.
        if (left.at(i).text.trimmed() != right.at(i).text.trimmed() || left.at(i).isCorrect != right.at(i).isCorrect)
            return false;
    }
    return true;
}

bool questionFormChanges(const Question &stored, const QuestionForm &form)
{
    // The form side is trimmed the way a save trims it, so spaces typed around the text count as
    // no change. A form with no unit compares as an empty unit.
    return form.unit.value_or(QString()) != stored.unit || form.text.trimmed() != stored.text
        || form.type != stored.type || !sameQuestionOptions(stored.options, questionFormOptions(form))
        || questionFormCorrectAnswer(form) != stored.correct.value_or(QString());
}

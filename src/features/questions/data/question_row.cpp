/*
 * Converts the questions table's JSON rows to and from Question. fromRow reads each column
 * leniently through LenientJson, filling defaults for missing values and turning times into local
 * time. toRow builds a full insert row, while editableRow and correctionRow send only the columns
 * an owner may change directly or propose for review, so the columns they leave out cannot change
 * through them. Every written time goes through dateTimeText, as local time without an offset.
 */
#include "features/questions/data/question_row.h"

#include "platform/json/lenient_json.h"
#include "platform/json/row_format_error.h"

#include <QJsonArray>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

QList<QuestionOption> readOptions(const QJsonValue &value)
{
    QList<QuestionOption> options;
    // A missing, null or non-array options value reads as no options; only a non-record element
    // inside an array throws.
    if (!value.isArray())
        return options;
    const QJsonArray list = value.toArray();
    options.reserve(list.size());
    for (const QJsonValue &element : list) {
        if (!element.isObject())
            throw RowFormatError(u"options"_s, u"an option is not a record"_s);
        const QJsonObject option = element.toObject();
        // An option counts as correct only when is_correct is exactly JSON true; any other value,
        // a string "true" included, reads as false.
        options.append(QuestionOption{LenientJson::text(option.value(u"id")), LenientJson::text(option.value(u"text")),
                                      LenientJson::exactTrue(option.value(u"is_correct"))});
    }
    return options;
}

QDateTime readDateTime(const QJsonValue &value)
{
    const std::optional<QDateTime> time = LenientJson::dateTime(value);
    // A missing or unreadable time becomes the current local time rather than an invalid
    // QDateTime.
    return time ? time->toLocalTime() : QDateTime::currentDateTime();
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    // An absent value is written as an explicit JSON null, so the key is always present and says
    // the column holds nothing.
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonArray optionRows(const QList<QuestionOption> &options)
{
    QJsonArray rows;
    for (const QuestionOption &option : options)
        rows.append(QuestionRow::optionRow(option));
    return rows;
}

} // namespace

namespace QuestionRow {

Question fromRow(const QJsonObject &row)
{
    using namespace LenientJson;
    Question question;
    question.id = text(row.value(u"id"));
    question.ownerId = text(row.value(u"owner_id"));
    // A missing source type reads as "my" and a missing moderation status as "published", while a
    // missing is_active reads as true: only an explicit false deactivates a question.
    question.sourceType = text(row.value(u"source_type"), u"my"_s);
    question.isPublic = exactTrue(row.value(u"is_public"));
    question.stage = text(row.value(u"stage"));
    question.grade = text(row.value(u"grade"));
    question.period = text(row.value(u"period"));
    question.subject = text(row.value(u"subject"));
    question.sourceCategory = text(row.value(u"source_category"));
    question.unit = text(row.value(u"unit"));
    question.text = text(row.value(u"text"));
    const QJsonValue type = row.value(u"type");
    // A missing or non-string type falls back to multiple choice; only a string is handed to
    // questionTypeFromStoredText.
    question.type = type.isString() ? questionTypeFromStoredText(type.toString()) : QuestionType::multipleChoice;
    question.options = readOptions(row.value(u"options"));
    question.correct = optionalText(row.value(u"correct"));
    question.author = text(row.value(u"author"));
    question.imagePath = optionalText(row.value(u"image_path"));
    question.isFavorite = exactTrue(row.value(u"is_favorite"));
    question.isActive = trueUnlessFalse(row.value(u"is_active"));
    question.moderationStatus = text(row.value(u"moderation_status"), u"published"_s);
    question.createdAt = readDateTime(row.value(u"created_at"));
    question.updatedAt = readDateTime(row.value(u"updated_at"));
    return question;
}

QJsonObject toRow(const Question &question, const QString &signedInUserId)
{
    QJsonObject row;
    // An empty owner means the question is still unowned, so the insert is written under the
    // signed-in user.
    row.insert(u"owner_id"_s, question.ownerId.isEmpty() ? signedInUserId : question.ownerId);
    row.insert(u"source_type"_s, question.sourceType);
    row.insert(u"is_public"_s, question.isPublic);
    row.insert(u"stage"_s, question.stage);
    row.insert(u"grade"_s, question.grade);
    row.insert(u"period"_s, question.period);
    row.insert(u"subject"_s, question.subject);
    row.insert(u"unit"_s, question.unit);
    row.insert(u"text"_s, question.text);
    row.insert(u"type"_s, questionTypeStoredText(question.type));
    row.insert(u"options"_s, optionRows(question.options));
    row.insert(u"correct"_s, textOrNull(question.correct));
    row.insert(u"author"_s, question.author);
    row.insert(u"image_path"_s, textOrNull(question.imagePath));
    row.insert(u"is_favorite"_s, question.isFavorite);
    row.insert(u"is_active"_s, question.isActive);
    row.insert(u"moderation_status"_s, question.moderationStatus);
    row.insert(u"created_at"_s, dateTimeText(question.createdAt));
    row.insert(u"updated_at"_s, dateTimeText(question.updatedAt));
    // With no id the key is left out entirely, rather than sent as an empty string.
    if (!question.id.isEmpty())
        row.insert(u"id"_s, question.id);
    return row;
}

// Owner, placement (stage, grade, period, subject), visibility, activity and moderation are
// absent, so an owner's direct edit cannot move a question or change its state.
QJsonObject editableRow(const Question &question)
{
    QJsonObject row;
    row.insert(u"unit"_s, question.unit);
    row.insert(u"text"_s, question.text);
    row.insert(u"type"_s, questionTypeStoredText(question.type));
    row.insert(u"options"_s, optionRows(question.options));
    row.insert(u"correct"_s, textOrNull(question.correct));
    row.insert(u"author"_s, question.author);
    row.insert(u"image_path"_s, textOrNull(question.imagePath));
    row.insert(u"is_favorite"_s, question.isFavorite);
    row.insert(u"updated_at"_s, dateTimeText(question.updatedAt));
    return row;
}

// Unlike editableRow it carries no author, favourite flag or update time: only the question's
// content goes for review.
QJsonObject correctionRow(const Question &question)
{
    QJsonObject row;
    row.insert(u"unit"_s, question.unit);
    row.insert(u"text"_s, question.text);
    row.insert(u"type"_s, questionTypeStoredText(question.type));
    row.insert(u"options"_s, optionRows(question.options));
    row.insert(u"correct"_s, textOrNull(question.correct));
    row.insert(u"image_path"_s, textOrNull(question.imagePath));
    return row;
}

QJsonObject optionRow(const QuestionOption &option)
{
    return QJsonObject{{u"id"_s, option.id}, {u"text"_s, option.text}, {u"is_correct"_s, option.isCorrect}};
}

QJsonObject trimmedOptionRow(const QuestionOption &option)
{
    return QJsonObject{{u"id"_s, option.id}, {u"text"_s, option.text.trimmed()}, {u"is_correct"_s, option.isCorrect}};
}

QString dateTimeText(const QDateTime &time)
{
    // An invalid time is written as the current time; a valid one is converted to local time and
    // printed with three-digit milliseconds and no zone suffix, so the offset is lost.
    const QDateTime local = time.isValid() ? time.toLocalTime() : QDateTime::currentDateTime();
    return local.toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s);
}

} // namespace QuestionRow

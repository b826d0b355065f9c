/*
 * Converts between the JSON records the backend exchanges and the source-bank domain types.
 * fromMap builds an AdminSourceQuestion from a table row, toRpcMap turns one back into the content
 * map the procedures take, and importResultFromMap reads an import procedure's counts and errors.
 * All reading goes through LenientJson, so a missing or ill-typed field gives a default instead of
 * failing the whole row.
 */
#include "features/source_bank/data/admin_source_question_row.h"

#include "platform/json/lenient_json.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace AdminSourceQuestionRow {

namespace {

QDateTime dateTimeOrNow(const QJsonValue &value)
{
    const std::optional<QDateTime> read = LenientJson::dateTime(value);
    return read ? *read : QDateTime::currentDateTime();
}

// A value that is not an array gives no options. Each kept entry gets its id and text through
// LenientJson::text, and is marked correct only where LenientJson::exactTrue accepts its
// is_correct value.
QList<QuestionOption> optionsFromValue(const QJsonValue &value)
{
    QList<QuestionOption> options;
    if (!value.isArray())
        return options;
    const QJsonArray entries = value.toArray();
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            continue;
        const QJsonObject option = entry.toObject();
        options.append(QuestionOption{LenientJson::text(option.value(u"id")), LenientJson::text(option.value(u"text")),
                                      LenientJson::exactTrue(option.value(u"is_correct"))});
    }
    return options;
}

int count(const QJsonValue &value)
{
    const std::optional<qint64> number = LenientJson::integer(value);
    // Counts are clamped to the int range: -3 gives 0, 5000000000 gives 2147483647, and an
    // unreadable value gives 0.
    return number ? int(std::clamp<qint64>(*number, 0, std::numeric_limits<int>::max())) : 0;
}

} // namespace

AdminSourceQuestion fromMap(const QJsonObject &row)
{
    using LenientJson::text;
    AdminSourceQuestion question;
    question.id = text(row.value(u"id"));
    question.sourceType = text(row.value(u"source_type"));
    question.category = text(row.value(u"source_category"));
    question.difficulty = text(row.value(u"source_difficulty"), u"medium"_s);
    question.unit = text(row.value(u"unit"));
    question.text = text(row.value(u"text"));
    question.type = questionTypeFromStoredText(text(row.value(u"type")));
    question.options = optionsFromValue(row.value(u"options"));
    question.correct = text(row.value(u"correct"));
    question.reviewStatus = text(row.value(u"source_review_status"), u"published"_s);
    question.createdAt = dateTimeOrNow(row.value(u"created_at"));
    question.updatedAt = dateTimeOrNow(row.value(u"updated_at"));
    return question;
}

QJsonObject toRpcMap(const AdminSourceQuestion &question)
{
    QJsonArray options;
    for (const QuestionOption &option : question.options) {
        options.append(
            QJsonObject{{u"id"_s, option.id}, {u"text"_s, option.text.trimmed()}, {u"is_correct"_s, option.isCorrect}});
    }
    // Only the free texts are trimmed; difficulty, review status and option ids go out as stored.
    // The id, source type and timestamps are not part of the map.
    return QJsonObject{{u"category"_s, question.category.trimmed()},
                       {u"difficulty"_s, question.difficulty},
                       {u"unit"_s, question.unit.trimmed()},
                       {u"text"_s, question.text.trimmed()},
                       {u"type"_s, questionTypeStoredText(question.type)},
                       {u"options"_s, options},
                       {u"correct"_s, question.correct.trimmed()},
                       {u"review_status"_s, question.reviewStatus}};
}

AdminSourceImportResult importResultFromMap(const QJsonObject &map)
{
    AdminSourceImportResult result;
    result.importedCount = count(map.value(u"imported_count"));
    result.replacedCount = count(map.value(u"replaced_count"));
    result.skippedCount = count(map.value(u"skipped_count"));
    const QJsonValue errors = map.value(u"errors");
    // An errors value that is not an array leaves the list empty rather than failing the result.
    if (errors.isArray()) {
        const QJsonArray entries = errors.toArray();
        for (const QJsonValue &entry : entries)
            result.errors.append(LenientJson::text(entry));
    }
    return result;
}

} // namespace AdminSourceQuestionRow

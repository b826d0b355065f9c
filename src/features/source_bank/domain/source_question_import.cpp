/*
 * Turns parsed workbook rows into the parts of a curated import. prepareImportRows comes first: it
 * forces each row to published and validates it alone into a candidate. Then either unreviewed
 * sends every row as it is, or rows pass to the editor through questionFromImportRow and come back
 * through rowFromQuestion. countImportDuplicates matches new rows against loaded questions by a
 * trimmed, lower-cased category-and-text key. summaryLines and decisionTitle build the result
 * dialog's lines and the per-row decision title. Every JSON field is read through textOf, so a
 * number or boolean cell reads as text instead of as empty.
 */
#include "features/source_bank/domain/source_question_import.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// A value as the row's text: numbers as written without a fraction where they have none.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // A whole number prints without a fraction, so 3.0 gives "3". 2.5 does not survive the
        // round trip through qint64, so it prints with up to 17 significant digits, which is
        // enough to keep the double's value.
        if (number == double(qint64(number)))
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    // Null, missing, array and object values read as empty. Callers treat empty as absent: an
    // empty option id becomes opt_N and an empty difficulty becomes medium.
    return QString();
}

QString duplicateKey(const QString &category, const QString &text)
{
    // The NUL separator keeps category and text apart, so category "ab" with text "c" does not
    // collide with "a" and "bc".
    return category.trimmed().toLower() + QChar(u'\0') + text.trimmed().toLower();
}

} // namespace

int PreparedImportQuality::issueCount() const
{
    // Counts candidates with any issue, warnings included; cleanCount is the rest of the list.
    return int(std::count_if(candidates.cbegin(), candidates.cend(),
                             [](const ImportQualityCandidate &candidate) { return !candidate.report.isClean(); }));
}

int PreparedImportQuality::blockingCount() const
{
    // A candidate with only non-blocking issues counts in issueCount but not here.
    return int(std::count_if(candidates.cbegin(), candidates.cend(), [](const ImportQualityCandidate &candidate) {
        return candidate.report.hasBlockingIssues();
    }));
}

namespace SourceQuestionImport {

QJsonObject forcePublished(QJsonObject row)
{
    // insert overwrites any review_status the row already carried, such as a draft.
    row.insert(u"review_status"_s, u"published"_s);
    return row;
}

PreparedImportQuality prepareImportRows(const QJsonArray &rows)
{
    const QuestionQualityValidator validator;
    PreparedImportQuality prepared;
    prepared.candidates.reserve(rows.size());
    for (const QJsonValue &value : rows) {
        // A non-object entry becomes an empty object, so every array entry still yields one
        // candidate and the candidates stay aligned with the rows.
        QJsonObject row = forcePublished(value.toObject());
        // No existing questions are passed, so the report has no duplicate notes;
        // countImportDuplicates counts those separately.
        QuestionQualityReport report = validator.validate(QuestionQualityInput::fromImportRow(row));
        prepared.candidates.append(ImportQualityCandidate{std::move(row), std::move(report)});
    }
    return prepared;
}

ReviewedImport unreviewed(const PreparedImportQuality &prepared)
{
    ReviewedImport reviewed;
    for (const ImportQualityCandidate &candidate : prepared.candidates)
        reviewed.rows.append(forcePublished(candidate.row));
    return reviewed;
}

AdminSourceQuestion questionFromImportRow(const QJsonObject &row, const QString &sourceCode, const QDateTime &now)
{
    AdminSourceQuestion question;
    const QJsonValue options = row.value(u"options"_s);
    if (options.isArray()) {
        for (const QJsonValue &value : options.toArray()) {
            if (!value.isObject())
                continue;
            const QJsonObject option = value.toObject();
            QString id = textOf(option.value(u"id"_s));
            // An option without an id is named after its place among the kept options: the third
            // kept record becomes opt_3. Skipped non-record entries do not advance the count.
            if (id.isEmpty())
                id = u"opt_"_s + QString::number(question.options.size() + 1);
            // Only a JSON true marks an option correct; a string "true" or the number 1 leaves it
            // not correct.
            const QJsonValue correct = option.value(u"is_correct"_s);
            question.options.append(
                QuestionOption{id, textOf(option.value(u"text"_s)), correct.isBool() && correct.toBool()});
        }
    }
    question.type = questionTypeFromStoredText(textOf(row.value(u"type"_s)));
    question.id = textOf(row.value(u"question_id"_s));
    question.sourceType = sourceCode;
    question.category = textOf(row.value(u"category"_s));
    question.unit = textOf(row.value(u"unit"_s));
    question.text = textOf(row.value(u"text"_s));
    question.correct = textOf(row.value(u"correct"_s));
    const QString difficulty = textOf(row.value(u"difficulty"_s));
    question.difficulty = difficulty.isEmpty() ? u"medium"_s : difficulty;
    question.reviewStatus = u"published"_s;
    question.createdAt = now;
    question.updatedAt = now;
    return question;
}

QJsonObject rowFromQuestion(const AdminSourceQuestion &question, const QJsonValue &rowNumber)
{
    // Texts are trimmed on the way back, but option ids and difficulty pass through unchanged, and
    // review_status is always published.
    QJsonArray options;
    for (const QuestionOption &option : question.options) {
        options.append(
            QJsonObject{{u"id"_s, option.id}, {u"text"_s, option.text.trimmed()}, {u"is_correct"_s, option.isCorrect}});
    }
    return QJsonObject{{u"row_number"_s, rowNumber},
                       {u"question_id"_s, question.id.trimmed()},
                       {u"category"_s, question.category.trimmed()},
                       {u"difficulty"_s, question.difficulty},
                       {u"unit"_s, question.unit.trimmed()},
                       {u"text"_s, question.text.trimmed()},
                       {u"type"_s, questionTypeStoredText(question.type)},
                       {u"options"_s, options},
                       {u"correct"_s, question.correct.trimmed()},
                       {u"review_status"_s, u"published"_s}};
}

ImportDuplicateCount countImportDuplicates(const QJsonArray &rows, const QList<AdminSourceQuestion> &loadedQuestions)
{
    QSet<QString> loaded;
    loaded.reserve(loadedQuestions.size());
    for (const AdminSourceQuestion &question : loadedQuestions)
        loaded.insert(duplicateKey(question.category, question.text));
    QSet<QString> incoming;
    incoming.reserve(rows.size());
    ImportDuplicateCount count;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        // A row with a question_id targets an existing question, so it is never counted as a
        // duplicate.
        if (!textOf(row.value(u"question_id"_s)).trimmed().isEmpty())
            continue;
        const QString key = duplicateKey(textOf(row.value(u"category"_s)), textOf(row.value(u"text"_s)));
        // A key found among loaded questions counts there even if an earlier new row had it too.
        // Only the first new row with a key enters incoming, so three identical new rows absent
        // from the source give withinWorkbook 2.
        if (loaded.contains(key))
            ++count.ofLoaded;
        else if (incoming.contains(key))
            ++count.withinWorkbook;
        else
            incoming.insert(key);
    }
    return count;
}

int countExactImportDuplicates(const QJsonArray &rows, const QList<AdminSourceQuestion> &loadedQuestions)
{
    return countImportDuplicates(rows, loadedQuestions).total();
}

QStringList summaryLines(const AdminSourceImportResult &result, const ReviewedImport &reviewed,
                         const QStringList &parseErrors)
{
    QStringList lines{u"تمت الإضافة: "_s + QString::number(result.importedCount),
                      u"تم التحديث/الاستبدال: "_s + QString::number(result.replacedCount),
                      u"تم تجاهل المكرر: "_s + QString::number(result.skippedCount)};
    if (reviewed.excludedCount > 0)
        lines.append(u"أسئلة استبعدتها أثناء المراجعة: "_s + QString::number(reviewed.excludedCount));
    if (reviewed.editedCount > 0)
        lines.append(u"أسئلة عدلتها قبل الاستيراد: "_s + QString::number(reviewed.editedCount));
    if (reviewed.acceptedCount > 0)
        lines.append(u"أسئلة قبلتها كما هي رغم التنبيهات: "_s + QString::number(reviewed.acceptedCount));
    if (!parseErrors.isEmpty())
        lines.append(u"صفوف تعذر تحليلها تقنيًا: "_s + QString::number(parseErrors.size()));
    if (!result.errors.isEmpty())
        lines.append(u"أخطاء الخادم: "_s + QString::number(result.errors.size()));
    // After the counts come at most eight parse errors and then at most eight server errors, so
    // long lists do not flood the dialog.
    lines.append(parseErrors.mid(0, 8));
    lines.append(result.errors.mid(0, 8));
    return lines;
}

QString decisionTitle(int position, int rowsWithNotes, const QJsonObject &row)
{
    const QString rowNumber = textOf(row.value(u"row_number"_s));
    // A row without row_number shows "?" as its sheet row. For example, position 2 of 5 from sheet
    // row 14 reads as question 2 of 5, row 14.
    return u"مراجعة سؤال "_s + QString::number(position) + u" من "_s + QString::number(rowsWithNotes) + u" — الصف "_s
        + (rowNumber.isEmpty() ? u"?"_s : rowNumber);
}

} // namespace SourceQuestionImport

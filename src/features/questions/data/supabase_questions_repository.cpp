/*
 * Reads and writes questions and per-user favourites through the backend client's REST and
 * procedure calls. Each public method forwards to a free coroutine in run, which holds only the
 * client reference and its own copies of the arguments. List reads build a RestQuery from the
 * scope and the shared filters, order it by created_at then id, and read every page. They then
 * turn rows into questions, skipping rows that fail to parse, and apply any text search locally.
 * Writes that need an owner take the signed-in user's id, and updates and deletes ask for the
 * changed ids back to learn whether row rules let the change through.
 */
#include "features/questions/data/supabase_questions_repository.h"

#include "features/questions/data/in_filter_chunks.h"
#include "features/questions/data/question_row.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/app_error.h"
#include "platform/json/lenient_json.h"
#include "platform/json/row_format_error.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString questionsTable = u"questions"_s;
const QString favoritesTable = u"question_favorites"_s;

// No user, or a user with an empty id, counts as nobody signed in; callers then return empty or
// throw.
std::optional<QString> signedInUserId(const BackendClient &backend)
{
    const std::optional<AuthUser> user = backend.currentUser();
    if (!user || user->id.isEmpty())
        return std::nullopt;
    return user->id;
}

// Newest first; the id breaks ties so that pages and merged slices keep one order.
void orderNewestFirst(RestQuery &query)
{
    query.order(u"created_at"_s).order(u"id"_s);
}

// Empty texts, unset optionals, and an empty subject or unit add no filter, so an all-empty query
// keeps only the scope's own filters. The type is matched by its stored text.
void addCommonFilters(RestQuery &query, const QuestionQuery &request)
{
    if (!request.stage.isEmpty())
        query.eq(u"stage"_s, request.stage);
    if (!request.grade.isEmpty())
        query.eq(u"grade"_s, request.grade);
    if (!request.period.isEmpty())
        query.eq(u"period"_s, request.period);
    if (request.subject && !request.subject->isEmpty())
        query.eq(u"subject"_s, *request.subject);
    if (request.unit && !request.unit->isEmpty())
        query.eq(u"unit"_s, *request.unit);
    if (request.type)
        query.eq(u"type"_s, questionTypeStoredText(*request.type));
}

// One broken row must not make the whole bank unreadable for every teacher of the subject: it is left out.
QList<Question> readQuestions(const QJsonArray &rows)
{
    QList<Question> questions;
    questions.reserve(rows.size());
    for (const QJsonValue &row : rows) {
        try {
            questions.append(QuestionRow::fromRow(row.toObject()));
        } catch (const RowFormatError &) {
        }
    }
    return questions;
}

// Case-insensitive substring match over text, subject, unit, grade and stage. "  Noun " becomes
// "noun", which keeps any question whose text contains "nouns". A missing or blank search returns
// the list untouched.
QList<Question> searched(QList<Question> questions, const std::optional<QString> &search)
{
    if (!search)
        return questions;
    const QString needle = search->trimmed().toLower();
    if (needle.isEmpty())
        return questions;
    const auto matches = [&needle](const Question &question) {
        return question.text.toLower().contains(needle) || question.subject.toLower().contains(needle)
            || question.unit.toLower().contains(needle) || question.grade.toLower().contains(needle)
            || question.stage.toLower().contains(needle);
    };
    questions.removeIf([&matches](const Question &question) { return !matches(question); });
    return questions;
}

} // namespace

SupabaseQuestionsRepository::SupabaseQuestionsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

// Declared ahead because getQuestions and favoriteQuestions call them before their definitions.
QCoro::Task<QSet<QString>> favoriteQuestionIds(BackendClient &backend);
QCoro::Task<QList<Question>> favoriteQuestions(BackendClient &backend, QuestionQuery query);

QCoro::Task<QList<Question>> getQuestions(BackendClient &backend, QuestionQuery query)
{
    // Favourites take their own path, which filters on the server; only the search is applied
    // here.
    if (query.scope == QuestionScope::favorites) {
        QList<Question> favorites = co_await favoriteQuestions(backend, query);
        co_return searched(std::move(favorites), query.search);
    }

    RestQuery request(questionsTable);
    request.select();
    if (query.scope == QuestionScope::mine) {
        const std::optional<QString> userId = signedInUserId(backend);
        if (!userId)
            co_return QList<Question>{};
        request.eq(u"owner_id"_s, *userId);
    } else if (query.scope == QuestionScope::bank) {
        // The bank is limited to public, active, published questions whose source_type is "my".
        request.eq(u"source_type"_s, u"my"_s)
            .eq(u"is_public"_s, true)
            .eq(u"is_active"_s, true)
            .eq(u"moderation_status"_s, u"published"_s);
    } else {
        // An unknown scope would otherwise read every row the user may see, other owners' held questions included.
        co_return QList<Question>{};
    }
    addCommonFilters(request, query);
    orderNewestFirst(request);

    const QJsonArray rows = co_await backend.selectAll(std::move(request));
    co_return searched(readQuestions(rows), query.search);
}

QCoro::Task<QList<Question>> favoriteQuestions(BackendClient &backend, QuestionQuery query)
{
    // Favourite rows may name questions that are now inactive or held. The filters below drop
    // those, so the list can be shorter than the id set.
    const QSet<QString> favoriteIds = co_await favoriteQuestionIds(backend);
    if (favoriteIds.isEmpty())
        co_return QList<Question>{};

    // Sorting fixes the slicing across calls, since a set has no fixed order.
    QList<QString> ids(favoriteIds.begin(), favoriteIds.end());
    std::sort(ids.begin(), ids.end());
    QList<QJsonObject> rows;
    const QList<QList<RestValue>> chunks = inFilterChunks(ids);
    for (const QList<RestValue> &chunk : chunks) {
        RestQuery request(questionsTable);
        request.select()
            .in(u"id"_s, chunk)
            .eq(u"is_active"_s, true)
            .eq(u"moderation_status"_s, u"published"_s);
        addCommonFilters(request, query);
        orderNewestFirst(request);
        const QJsonArray chunkRows = co_await backend.selectAll(std::move(request));
        for (const QJsonValue &row : chunkRows)
            rows.append(row.toObject());
    }

    // Each slice comes back in order; the slices together must be put in order again. The service writes these
    // times in one format, so their texts sort as the times do.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &left, const QJsonObject &right) {
        // Greater strings come first, giving the newest row first. Equal times fall back to the
        // greater id, so the merged list keeps one order across calls.
        const QString leftTime = LenientJson::text(left.value(u"created_at"));
        const QString rightTime = LenientJson::text(right.value(u"created_at"));
        if (leftTime != rightTime)
            return leftTime > rightTime;
        return LenientJson::text(left.value(u"id")) > LenientJson::text(right.value(u"id"));
    });
    QJsonArray ordered;
    for (const QJsonObject &row : std::as_const(rows))
        ordered.append(row);
    co_return readQuestions(ordered);
}

QCoro::Task<QList<Question>> getQuestionsBySourceCode(BackendClient &backend, QString sourceCode, QString stage,
                                                      QString grade, QString period, QString subject)
{
    RestQuery request(questionsTable);
    request.select()
        .eq(u"source_type"_s, sourceCode)
        .eq(u"is_public"_s, true)
        .eq(u"is_active"_s, true)
        .eq(u"moderation_status"_s, u"published"_s)
        .eq(u"source_review_status"_s, u"published"_s);
    // Built only to reuse addCommonFilters; an empty argument adds no filter.
    QuestionQuery scope{std::move(stage), std::move(grade), std::move(period), QString(), std::move(subject),
                        std::nullopt, std::nullopt, std::nullopt};
    addCommonFilters(request, scope);
    orderNewestFirst(request);

    const QJsonArray rows = co_await backend.selectAll(std::move(request));
    co_return readQuestions(rows);
}

QCoro::Task<std::optional<Question>> getQuestionById(BackendClient &backend, QString id)
{
    RestQuery request(questionsTable);
    // maybeSingle gives nothing when no row matches. A row that fromRow rejects is not skipped
    // here as it is in lists, so its error reaches the caller.
    request.select().eq(u"id"_s, id);
    const std::optional<QJsonObject> row = co_await backend.maybeSingle(std::move(request));
    if (!row)
        co_return std::nullopt;
    co_return QuestionRow::fromRow(*row);
}

QCoro::Task<QList<Question>> getQuestionsByIds(BackendClient &backend, QStringList ids)
{
    // Duplicates are dropped so each id is asked for once and its question appears once. An empty
    // list sends no request and gives an empty result.
    ids.removeDuplicates();
    // Every slice is asked for before the first answer is awaited: the wait is the slowest slice's, not the sum.
    std::vector<QCoro::Task<QJsonArray>> reads;
    for (const QList<RestValue> &chunk : inFilterChunks(ids)) {
        RestQuery request(questionsTable);
        request.select().in(u"id"_s, chunk);
        reads.push_back(backend.selectAll(std::move(request)));
    }
    QList<Question> questions;
    std::exception_ptr failure;
    // Every task is awaited, even after a failure. If any slice fails, the questions read from the
    // others are discarded and the first error is raised.
    for (QCoro::Task<QJsonArray> &read : reads) {
        try {
            const QJsonArray rows = co_await read;
            questions.append(readQuestions(rows));
        } catch (...) {
            if (!failure)
                failure = std::current_exception(); // the other slices still end here before it is raised
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return questions;
}

QCoro::Task<> addQuestion(BackendClient &backend, Question question)
{
    const std::optional<QString> userId = signedInUserId(backend);
    if (!userId)
        throw AppError(u"لم يتم العثور على المستخدم الحالي"_s);
    const QJsonObject row = QuestionRow::toRow(question, *userId);
    RestQuery target(questionsTable);
    co_await backend.insert(std::move(target), row);
}

QCoro::Task<> addQuestions(BackendClient &backend, QList<Question> questions)
{
    const std::optional<QString> userId = signedInUserId(backend);
    if (!userId)
        throw AppError(u"لم يتم العثور على المستخدم الحالي"_s);
    // All rows are built before the single request, so a throwing toRow ends the call before
    // anything is sent.
    QJsonArray rows;
    for (const Question &question : std::as_const(questions))
        rows.append(QuestionRow::toRow(question, *userId));
    RestQuery target(questionsTable);
    co_await backend.insert(std::move(target), rows);
}

QCoro::Task<QSet<QString>> ownQuestionIdsAmong(BackendClient &backend, QStringList ids)
{
    QSet<QString> found;
    const std::optional<QString> userId = signedInUserId(backend);
    if (!userId)
        co_return found;
    // A plain select is enough here: a slice names at most 100 ids, so one answer stays under the
    // 1000-row cap of a page.
    for (const QList<RestValue> &chunk : inFilterChunks(ids)) {
        RestQuery query(questionsTable);
        query.select(u"id"_s).eq(u"owner_id"_s, *userId).in(u"id"_s, chunk);
        const QJsonArray rows = co_await backend.select(std::move(query));
        for (const QJsonValue &row : rows)
            found.insert(row.toObject().value(u"id"_s).toString());
    }
    co_return found;
}

QCoro::Task<> updateQuestion(BackendClient &backend, Question question)
{
    // A question that is not published is not updated directly. The proposed values go to the
    // submit_question_correction procedure, and the call ends there.
    if (!question.isPublished()) {
        QJsonObject parameters;
        parameters.insert(u"p_question_id"_s, question.id);
        parameters.insert(u"p_proposed"_s, QuestionRow::correctionRow(question));
        co_await backend.rpc(u"submit_question_correction"_s, parameters);
        co_return;
    }

    RestQuery target(questionsTable);
    // Asking for the id back makes the update return the rows it changed, which the emptiness
    // check below relies on.
    target.eq(u"id"_s, question.id).select(u"id"_s);
    const QJsonObject values = QuestionRow::editableRow(question);
    const QJsonArray updated = co_await backend.update(std::move(target), values);
    // Row rules refuse an update by leaving the row out, not by an error: say so instead of reporting success.
    if (updated.isEmpty())
        throw AppError(u"لم يتم تعديل السؤال: لم يعد متاحًا للتعديل المباشر أو أنه ليس من أسئلتك"_s);
}

QCoro::Task<> deleteQuestion(BackendClient &backend, QString id)
{
    RestQuery target(questionsTable);
    target.eq(u"id"_s, id).select(u"id"_s);
    // An empty answer means no row was deleted, either because the id is gone or because row rules
    // kept it from the caller.
    const QJsonArray deleted = co_await backend.deleteRows(std::move(target));
    if (deleted.isEmpty())
        throw NoRowReached(u"لم يتم حذف السؤال: لم يعد موجودًا أو أنه ليس من أسئلتك"_s);
}

QCoro::Task<QSet<QString>> favoriteQuestionIds(BackendClient &backend)
{
    const std::optional<QString> userId = signedInUserId(backend);
    if (!userId)
        co_return QSet<QString>{};

    RestQuery request(favoritesTable);
    request.select(u"question_id"_s).eq(u"user_id"_s, *userId);
    // The stable order keeps the pages of a long favourites list from skipping or repeating rows;
    // the set then drops that order.
    orderNewestFirst(request);
    const QJsonArray rows = co_await backend.selectAll(std::move(request));
    QSet<QString> ids;
    for (const QJsonValue &row : rows) {
        const QString id = LenientJson::text(row.toObject().value(u"question_id"));
        // Rows with a missing or empty question_id are skipped, and duplicate ids collapse in the
        // set.
        if (!id.isEmpty())
            ids.insert(id);
    }
    co_return ids;
}

QCoro::Task<> addFavoriteQuestion(BackendClient &backend, QString questionId)
{
    const std::optional<QString> userId = signedInUserId(backend);
    if (!userId)
        throw AppError(u"User is not logged in"_s);
    QJsonObject row;
    row.insert(u"user_id"_s, *userId);
    row.insert(u"question_id"_s, questionId);
    RestQuery target(favoritesTable);
    co_await backend.upsert(std::move(target), row);
}

QCoro::Task<> removeFavoriteQuestion(BackendClient &backend, QString questionId)
{
    const std::optional<QString> userId = signedInUserId(backend);
    if (!userId)
        throw AppError(u"User is not logged in"_s);
    RestQuery target(favoritesTable);
    target.eq(u"user_id"_s, *userId).eq(u"question_id"_s, questionId);
    // Both filters are needed so that only this user's favourite of this question is removed.
    // Nothing is read back, so nothing here checks that a row went.
    co_await backend.deleteRows(std::move(target));
}

} // namespace run
} // namespace

// The wrappers are plain functions that return the task, so no coroutine frame holds this. Only
// the client reference and the moved arguments travel with the request.
QCoro::Task<QList<Question>> SupabaseQuestionsRepository::getQuestions(QuestionQuery query)
{
    return run::getQuestions(m_backend, std::move(query));
}

QCoro::Task<QList<Question>> SupabaseQuestionsRepository::getQuestionsBySourceCode(QString sourceCode, QString stage,
                                                                                   QString grade, QString period,
                                                                                   QString subject)
{
    return run::getQuestionsBySourceCode(m_backend, std::move(sourceCode), std::move(stage), std::move(grade),
                                         std::move(period), std::move(subject));
}

QCoro::Task<std::optional<Question>> SupabaseQuestionsRepository::getQuestionById(QString id)
{
    return run::getQuestionById(m_backend, std::move(id));
}

QCoro::Task<QList<Question>> SupabaseQuestionsRepository::getQuestionsByIds(QStringList ids)
{
    return run::getQuestionsByIds(m_backend, std::move(ids));
}

QCoro::Task<> SupabaseQuestionsRepository::addQuestion(Question question)
{
    return run::addQuestion(m_backend, std::move(question));
}

QCoro::Task<> SupabaseQuestionsRepository::addQuestions(QList<Question> questions)
{
    return run::addQuestions(m_backend, std::move(questions));
}

QCoro::Task<QSet<QString>> SupabaseQuestionsRepository::ownQuestionIdsAmong(QStringList ids)
{
    return run::ownQuestionIdsAmong(m_backend, std::move(ids));
}

QCoro::Task<> SupabaseQuestionsRepository::updateQuestion(Question question)
{
    return run::updateQuestion(m_backend, std::move(question));
}

QCoro::Task<> SupabaseQuestionsRepository::deleteQuestion(QString id)
{
    return run::deleteQuestion(m_backend, std::move(id));
}

QCoro::Task<bool> SupabaseQuestionsRepository::isQuestionGone(QString id)
{
    return rowIsGone(m_backend, questionsTable, u"id"_s, std::move(id), RowSight::owner);
}

QCoro::Task<QSet<QString>> SupabaseQuestionsRepository::getFavoriteQuestionIds()
{
    return run::favoriteQuestionIds(m_backend);
}

QCoro::Task<> SupabaseQuestionsRepository::addFavoriteQuestion(QString questionId)
{
    return run::addFavoriteQuestion(m_backend, std::move(questionId));
}

QCoro::Task<> SupabaseQuestionsRepository::removeFavoriteQuestion(QString questionId)
{
    return run::removeFavoriteQuestion(m_backend, std::move(questionId));
}

/*
 * Implements the question-card repository over the backend client. Each public method only
 * forwards to a free coroutine in run, which receives the BackendClient reference and its
 * arguments by value. Reads build a RestQuery with filters and an order made total by id, fetch
 * every page with selectAll, and decode each row with QuestionCardRow, whose errors propagate.
 * Bulk entry inserts are split by body size. A run of cards goes through one RPC that carries a
 * request id, so the run can be repeated.
 */
#include "features/question_cards/data/supabase_question_cards_repository.h"

#include "features/question_cards/data/question_card_row.h"
#include "features/question_cards/domain/question_card_rules.h"
#include "features/questions/data/in_filter_chunks.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/json/lenient_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

const QString cardsTable = u"question_cards"_s;
const QString entriesTable = u"question_card_entries"_s;

// Rows of one list insert, each request's body within the budget; a row alone over it still goes by itself, for
// the service to refuse.
QList<QJsonArray> insertBatches(const QList<QuestionCardEntry> &entries, qsizetype budget)
{
    QList<QJsonArray> batches;
    QJsonArray batch;
    qsizetype batchBytes = 2; // the brackets
    for (const QuestionCardEntry &entry : entries) {
        const QJsonObject row = QuestionCardRow::entryToRow(entry);
        // Each row's size is its compact JSON plus one byte for a comma. With a budget of 100 and
        // rows of 40 bytes, two rows make 2+41+41 = 84; the third would reach 125, so it opens a
        // new batch.
        const qsizetype rowBytes = QJsonDocument(row).toJson(QJsonDocument::Compact).size() + 1; // and a comma
        // The emptiness check keeps an empty array from being flushed when the first row of a
        // batch alone exceeds the budget.
        if (!batch.isEmpty() && batchBytes + rowBytes > budget) {
            batches.append(batch);
            batch = QJsonArray();
            batchBytes = 2;
        }
        batch.append(row);
        batchBytes += rowBytes;
    }
    if (!batch.isEmpty())
        batches.append(batch);
    return batches;
}

} // namespace

QuestionCardsRepository::~QuestionCardsRepository() = default;

// Only a reference is kept; after they suspend, the run coroutines below use the backend and never
// this object.
SupabaseQuestionCardsRepository::SupabaseQuestionCardsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<QList<QuestionCard>> getCards(BackendClient &backend, QuestionCardQuery query)
{
    RestQuery request(cardsTable);
    request.select();
    // With an owner, only that owner's cards are read, public or not; without one, only public
    // cards of any owner are read.
    if (query.ownerId)
        request.eq(u"owner_id"_s, *query.ownerId);
    else
        request.eq(u"is_public"_s, true);
    // An empty scope text adds no filter, so a query with all four empty reads every card the
    // owner or public filter allows.
    if (!query.stage.isEmpty())
        request.eq(u"stage"_s, query.stage);
    if (!query.grade.isEmpty())
        request.eq(u"grade"_s, query.grade);
    if (!query.period.isEmpty())
        request.eq(u"period"_s, query.period);
    if (!query.subject.isEmpty())
        request.eq(u"subject"_s, query.subject);
    // The id makes the order total, so that the pages join up.
    request.order(u"created_at"_s).order(u"id"_s, true);

    // All pages are read before any row is decoded. A single unreadable row throws, so no list is
    // returned, and the text search runs only over the rows already fetched.
    const QJsonArray rows = co_await backend.selectAll(std::move(request));
    QList<QuestionCard> cards;
    cards.reserve(rows.size());
    for (const QJsonValue &row : rows)
        cards.append(QuestionCardRow::cardFromRow(row.toObject()));
    co_return QuestionCardRules::searched(std::move(cards), query.search);
}

QCoro::Task<QList<QuestionCardEntry>> getCardEntries(BackendClient &backend, QString cardId)
{
    RestQuery request(entriesTable);
    request.select().eq(u"card_id"_s, cardId).order(u"sort_order"_s, true).order(u"id"_s, true);

    const QJsonArray rows = co_await backend.selectAll(std::move(request));
    QList<QuestionCardEntry> entries;
    entries.reserve(rows.size());
    for (const QJsonValue &row : rows)
        entries.append(QuestionCardRow::entryFromRow(row.toObject()));
    co_return entries;
}

QCoro::Task<QList<QuestionCardEntry>> getEntriesOfCards(BackendClient &backend, QStringList cardIds)
{
    QList<QuestionCardEntry> entries;
    // Chunks are fetched one after another, not side by side, and appended in chunk order; within
    // a chunk, rows come by card, then sort_order, then id.
    for (const QList<RestValue> &chunk : inFilterChunks(cardIds)) {
        RestQuery request(entriesTable);
        request.select()
            .in(u"card_id"_s, chunk)
            .order(u"card_id"_s, true)
            .order(u"sort_order"_s, true)
            .order(u"id"_s, true);
        const QJsonArray rows = co_await backend.selectAll(std::move(request));
        entries.reserve(entries.size() + rows.size());
        for (const QJsonValue &row : rows)
            entries.append(QuestionCardRow::entryFromRow(row.toObject()));
    }
    co_return entries;
}

QCoro::Task<> addCard(BackendClient &backend, QuestionCard card)
{
    RestQuery target(cardsTable);
    QJsonObject row = QuestionCardRow::cardToRow(card);
    co_await backend.insert(std::move(target), std::move(row));
}

QCoro::Task<> addCardEntry(BackendClient &backend, QuestionCardEntry entry)
{
    RestQuery target(entriesTable);
    QJsonObject row = QuestionCardRow::entryToRow(entry);
    co_await backend.insert(std::move(target), std::move(row));
}

QCoro::Task<> addCardEntries(BackendClient &backend, QList<QuestionCardEntry> entries)
{
    // Batches go one at a time: if one fails, the batches before it stay stored and the exception
    // reaches the caller. An empty list makes no request.
    const QList<QJsonArray> batches = insertBatches(entries, SupabaseQuestionCardsRepository::entriesBodyBudget);
    for (const QJsonArray &batch : batches) {
        RestQuery target(entriesTable);
        co_await backend.insert(std::move(target), batch);
    }
}

QCoro::Task<StoredCardRun> addCardRun(BackendClient &backend, QList<QuestionCardDraft> cards, QString requestId)
{
    QJsonArray run;
    // Each draft becomes one record holding the card row and its list of entry rows, which is the
    // shape the create_my_question_cards call receives as p_cards.
    for (const QuestionCardDraft &draft : std::as_const(cards)) {
        QJsonArray entries;
        for (const QuestionCardEntry &entry : draft.entries)
            entries.append(QuestionCardRow::entryToRow(entry));
        QJsonObject item;
        item.insert(u"card"_s, QuestionCardRow::cardToRow(draft.card));
        item.insert(u"entries"_s, entries);
        run.append(item);
    }
    QJsonObject parameters;
    parameters.insert(u"p_cards"_s, run);
    // An empty request id is replaced with a fresh one, so such a call can never be recognised as
    // a repeat of an earlier call.
    parameters.insert(u"p_request_id"_s, requestId.isEmpty() ? RepeatableWrite::newRequestId() : requestId);
    const QJsonValue result
        = co_await RepeatableWrite::rpcOrReadBack(backend, u"create_my_question_cards"_s, std::move(parameters));
    const QJsonObject record = result.toObject();
    // When the record lacks a numeric cards count, the number of drafts sent is used instead: 3
    // drafts and no count give cards = 3.
    const std::optional<double> stored = LenientJson::number(record.value(u"cards"));
    StoredCardRun made{stored ? int(*stored) : int(cards.size()), std::nullopt};
    // Card ids are taken only from an array; each element is read as text, so an element that is
    // not text becomes an empty id.
    if (record.value(u"card_ids").isArray()) {
        QStringList ids;
        for (const QJsonValue &id : record.value(u"card_ids").toArray())
            ids.append(id.toString());
        made.cardIds = ids;
    }
    co_return made;
}

QCoro::Task<QSet<QString>> ownCardsAmong(BackendClient &backend, QStringList cardIds)
{
    QSet<QString> found;
    const std::optional<AuthUser> user = backend.currentUser();
    // Without a signed-in user, no request is made and the set is empty.
    if (!user)
        co_return found;
    for (const QList<RestValue> &chunk : inFilterChunks(cardIds)) {
        RestQuery request(cardsTable);
        request.select(u"id"_s).eq(u"owner_id"_s, user->id).in(u"id"_s, chunk);
        const QJsonArray rows = co_await backend.selectAll(std::move(request));
        for (const QJsonValue &row : rows)
            found.insert(row.toObject().value(u"id"_s).toString());
    }
    co_return found;
}

QCoro::Task<bool> deleteCard(BackendClient &backend, QString cardId)
{
    RestQuery target(cardsTable);
    // Selecting the id makes the delete return the rows it removed, so an empty answer means
    // nothing was deleted, whether the id is unknown or row rules hide it.
    target.eq(u"id"_s, cardId).select(u"id"_s);
    const QJsonArray deleted = co_await backend.deleteRows(std::move(target));
    co_return !deleted.isEmpty();
}

} // namespace run
} // namespace

QCoro::Task<QList<QuestionCard>> SupabaseQuestionCardsRepository::getCards(QuestionCardQuery query)
{
    return run::getCards(m_backend, std::move(query));
}

QCoro::Task<QList<QuestionCardEntry>> SupabaseQuestionCardsRepository::getCardEntries(QString cardId)
{
    return run::getCardEntries(m_backend, std::move(cardId));
}

QCoro::Task<QList<QuestionCardEntry>> SupabaseQuestionCardsRepository::getEntriesOfCards(QStringList cardIds)
{
    return run::getEntriesOfCards(m_backend, std::move(cardIds));
}

QCoro::Task<> SupabaseQuestionCardsRepository::addCard(QuestionCard card)
{
    return run::addCard(m_backend, std::move(card));
}

QCoro::Task<> SupabaseQuestionCardsRepository::addCardEntry(QuestionCardEntry entry)
{
    return run::addCardEntry(m_backend, std::move(entry));
}

QCoro::Task<> SupabaseQuestionCardsRepository::addCardEntries(QList<QuestionCardEntry> entries)
{
    return run::addCardEntries(m_backend, std::move(entries));
}

QCoro::Task<StoredCardRun> SupabaseQuestionCardsRepository::addCardRun(QList<QuestionCardDraft> cards,
                                                                       QString requestId)
{
    return run::addCardRun(m_backend, std::move(cards), std::move(requestId));
}

QCoro::Task<bool> SupabaseQuestionCardsRepository::deleteCard(QString cardId)
{
    return run::deleteCard(m_backend, std::move(cardId));
}

QCoro::Task<bool> SupabaseQuestionCardsRepository::isCardGone(QString cardId)
{
    return rowIsGone(m_backend, cardsTable, u"id"_s, std::move(cardId), RowSight::owner);
}

QCoro::Task<QSet<QString>> SupabaseQuestionCardsRepository::ownCardsAmong(QStringList cardIds)
{
    return run::ownCardsAmong(m_backend, std::move(cardIds));
}

#include "features/games/data/honeycomb/honeycomb_question_usage_repository.h"

#include "platform/async/keyed_task_queue.h"
#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"
#include "platform/preferences/preferences_store.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <exception>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString usageTable = u"user_question_usage"_s;
const QStringList conflictColumns{u"user_id"_s, u"source_code"_s, u"question_id"_s};
// Well under the gateway's 1 MiB limit on a request body, whatever the ids' lengths.
constexpr qsizetype uploadBudgetBytes = 512 * 1024;
// How long, in pauses of 100 ms, a load waits for the writes queued before its upload.
constexpr int uploadPatiencePauses = 20;

QString escapedKeyPart(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'%')
            escaped += u"%25"_s;   // so that an escaped code never equals another code's plain text
        else if (c == u'/')
            escaped += u"%2F"_s;
        else if (c == u'\\')
            escaped += u"%5C"_s;
        else
            escaped += c;
    }
    return escaped;
}

QStringList readLocal(const PreferencesStore &preferences, const QString &key)
{
    const QStringList stored = preferences.value(key, QStringList());
    QStringList ids;
    QSet<QString> seen;
    for (const QString &entry : stored) {
        const QString id = entry.trimmed();
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        ids.append(id);
    }
    return ids;
}

void writeLocal(PreferencesStore &preferences, const QString &key, QStringList ids)
{
    ids.sort();
    ids.removeDuplicates();
    preferences.setValue(key, ids);
}

QJsonObject usageRow(const QString &userId, const QString &sourceCode, const QString &questionId)
{
    return QJsonObject{
        {u"user_id"_s, userId},
        {u"source_code"_s, sourceCode},
        {u"question_id"_s, questionId},
        {u"used_at"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
}

// Nothing when the read failed for any reason.
QCoro::Task<std::optional<QStringList>> readRemote(BackendClient &backend, QString userId, QString sourceCode)
{
    RestQuery query(usageTable);
    query.select(u"question_id"_s)
        .eq(u"user_id"_s, userId)
        .eq(u"source_code"_s, sourceCode)
        .order(u"created_at"_s, true)
        .order(u"id"_s, true);
    QJsonArray rows;
    bool failed = false;
    try {
        rows = co_await backend.selectAll(std::move(query));
    } catch (const std::exception &) {
        failed = true;
    }
    if (failed)
        co_return std::nullopt;

    QStringList ids;
    for (const QJsonValue &row : std::as_const(rows)) {
        const QString id = LenientJson::text(row.toObject().value(u"question_id")).trimmed();
        if (!id.isEmpty())
            ids.append(id);
    }
    co_return ids;
}

// Rows of one request each, every request's body within the budget.
QList<QJsonArray> uploadChunks(const QString &userId, const QString &sourceCode, const QStringList &questionIds)
{
    QList<QJsonArray> chunks;
    QJsonArray chunk;
    qsizetype chunkBytes = 2;   // the brackets
    for (const QString &questionId : questionIds) {
        const QJsonObject row = usageRow(userId, sourceCode, questionId);
        const qsizetype rowBytes = QJsonDocument(row).toJson(QJsonDocument::Compact).size() + 1;
        if (!chunk.isEmpty() && chunkBytes + rowBytes > uploadBudgetBytes) {
            chunks.append(chunk);
            chunk = QJsonArray();
            chunkBytes = 2;
        }
        chunk.append(row);
        chunkBytes += rowBytes;
    }
    if (!chunk.isEmpty())
        chunks.append(chunk);
    return chunks;
}

QCoro::Task<bool> uploadUses(BackendClient &backend, QString userId, QString sourceCode, QStringList questionIds)
{
    const QList<QJsonArray> chunks = uploadChunks(userId, sourceCode, questionIds);
    bool uploaded = true;
    try {
        for (const QJsonArray &chunk : chunks) {
            RestQuery target(usageTable);
            co_await backend.upsert(std::move(target), chunk, conflictColumns);
        }
    } catch (const std::exception &) {
        uploaded = false;
    }
    co_return uploaded;
}

// A failed write is dropped: the local copy holds the use, and the next load uploads it.
QCoro::Task<> writeUse(BackendClient &backend, QString userId, QString sourceCode, QString questionId)
{
    try {
        RestQuery target(usageTable);
        co_await backend.upsert(std::move(target), usageRow(userId, sourceCode, questionId), conflictColumns);
    } catch (const std::exception &) {
    }
}

QCoro::Task<bool> deleteUses(BackendClient &backend, QString userId, QString sourceCode)
{
    bool deleted = true;
    try {
        RestQuery target(usageTable);
        target.eq(u"user_id"_s, userId).eq(u"source_code"_s, sourceCode);
        co_await backend.deleteRows(std::move(target));
    } catch (const std::exception &) {
        deleted = false;
    }
    co_return deleted;
}

} // namespace

HoneycombQuestionUsageRepository::HoneycombQuestionUsageRepository(BackendClient &backend,
                                                                   PreferencesStore &preferences,
                                                                   KeyedTaskQueue &writes)
    : m_backend(backend)
    , m_preferences(preferences)
    , m_writes(writes)
{
}

HoneycombQuestionUsageRepository::~HoneycombQuestionUsageRepository() = default;

QString HoneycombQuestionUsageRepository::localKey(const QString &userId, const QString &sourceCode)
{
    return u"honeycomb_question_usage_v1::"_s + userId + u"::"_s + escapedKeyPart(sourceCode);
}

std::optional<QString> HoneycombQuestionUsageRepository::signedInUserId() const
{
    const std::optional<AuthUser> user = m_backend.currentUser();
    if (!user)
        return std::nullopt;
    const QString id = user->id.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

std::optional<QString> signedInUserId(const BackendClient &backend)
{
    const std::optional<AuthUser> user = backend.currentUser();
    if (!user)
        return std::nullopt;
    const QString id = user->id.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QCoro::Task<HoneycombQuestionUsageState> load(BackendClient &backend, PreferencesStore &preferences,
                                              KeyedTaskQueue &writes, QString sourceCode)
{
    const std::optional<QString> userId = signedInUserId(backend);
    const QString code = sourceCode.trimmed();
    if (!userId || code.isEmpty())
        co_return HoneycombQuestionUsageState{};
    const QString key = HoneycombQuestionUsageRepository::localKey(*userId, code);

    const QStringList local = readLocal(preferences, key);
    const std::optional<QStringList> remote = co_await readRemote(backend, *userId, code);

    QStringList merged = local;
    QSet<QString> mergedSet(local.begin(), local.end());
    if (remote) {
        for (const QString &id : *remote) {
            if (mergedSet.contains(id))
                continue;
            mergedSet.insert(id);
            merged.append(id);
        }
    }
    QString localWriteFailure;
    try {
        writeLocal(preferences, key, merged);
    } catch (const PreferencesWriteError &error) {
        // The store holds the merge for this run, and a game needs no more than that.
        localWriteFailure = error.text();
        preferences.writeNotice().report(error);
    }

    bool synced = remote.has_value();
    if (synced) {
        const QSet<QString> remoteSet(remote->begin(), remote->end());
        QStringList missing;
        for (const QString &id : std::as_const(merged)) {
            if (!remoteSet.contains(id))
                missing.append(id);
        }
        if (!missing.isEmpty()) {
            std::function<QCoro::Task<bool>()> upload = [&backend, user = *userId, code, missing] {
                return uploadUses(backend, user, code, missing);
            };
            // Behind a write still on its way the upload waits its turn; the page waits for it a moment (a healthy
            // link needs far less), never for a held link: then the upload runs later by itself, and the uses
            // count as local until it has.
            QCoro::Task<bool> turn = writes.run<bool>(key, std::move(upload));
            for (int pause = 0; pause < uploadPatiencePauses && !writes.isIdle(key); ++pause)
                co_await QCoro::sleepFor(std::chrono::milliseconds(100));
            if (writes.isIdle(key))
                synced = co_await std::move(turn);
            else
                synced = false;
        }
    }

    HoneycombQuestionUsageState state;
    state.usedQuestionIds = mergedSet;
    state.cloudSynced = synced;
    state.localWriteFailure = localWriteFailure;
    co_return state;
}

QCoro::Task<bool> resetSource(BackendClient &backend, PreferencesStore &preferences, KeyedTaskQueue &writes,
                              QString sourceCode)
{
    const std::optional<QString> userId = signedInUserId(backend);
    const QString code = sourceCode.trimmed();
    if (!userId || code.isEmpty())
        co_return false;
    const QString key = HoneycombQuestionUsageRepository::localKey(*userId, code);

    // Cleared at once, so that a use recorded while the delete waits its turn opens the new cycle locally too.
    const QStringList cleared = readLocal(preferences, key);
    preferences.writeOrReport([&preferences, &key] { preferences.remove(key); });
    // Queued behind every write of this user and source that any repository recorded before the reset.
    std::function<QCoro::Task<bool>()> remove = [&backend, user = *userId, code] {
        return deleteUses(backend, user, code);
    };
    QCoro::Task<bool> turn = writes.run<bool>(key, std::move(remove));
    const bool deleted = co_await std::move(turn);
    if (!deleted) {
        // The account still holds the old cycle's uses: so does the local copy again, with the uses recorded since,
        // as the two must agree. The next load then finds the cycle complete and starts it anew.
        QStringList kept = readLocal(preferences, key);
        kept += cleared;
        preferences.writeOrReport([&preferences, &key, &kept] { writeLocal(preferences, key, kept); });
    }
    co_return deleted;
}

} // namespace run
} // namespace

QCoro::Task<HoneycombQuestionUsageState> HoneycombQuestionUsageRepository::load(QString sourceCode)
{
    return run::load(m_backend, m_preferences, m_writes, std::move(sourceCode));
}

QCoro::Task<bool> HoneycombQuestionUsageRepository::markUsed(QString questionId, QString sourceCode)
{
    BackendClient &backend = m_backend;
    const std::optional<QString> userId = signedInUserId();
    const QString code = sourceCode.trimmed();
    const QString id = questionId.trimmed();
    if (!userId || code.isEmpty() || id.isEmpty())
        co_return false;
    const QString key = localKey(*userId, code);

    QStringList ids = readLocal(m_preferences, key);
    ids.append(id);
    // Held in memory for this run where it cannot be written; the backend still hears of it.
    PreferencesStore &preferences = m_preferences;
    preferences.writeOrReport([&preferences, &key, &ids] { writeLocal(preferences, key, ids); });

    std::function<QCoro::Task<>()> write = [&backend, user = *userId, code, id] {
        return writeUse(backend, user, code, id);
    };
    // Not awaited: the use counts once it is local. The queue keeps the write running after this returns.
    m_writes.run<void>(key, std::move(write));
    co_return true;
}

QCoro::Task<bool> HoneycombQuestionUsageRepository::resetSource(QString sourceCode)
{
    return run::resetSource(m_backend, m_preferences, m_writes, std::move(sourceCode));
}

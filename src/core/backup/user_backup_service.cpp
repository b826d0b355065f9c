/*
 * Builds a JSON backup of the signed-in user's questions, plus their question cards and card
 * entries when the settings ask for them, and writes it as one file. The run coroutine checks the
 * user, then queries questions, then cards, then card entries in chunks of ids. After that it
 * takes one clock reading that both names the file and fills created_at. Qt JSON rows are
 * converted to nlohmann ordered_json so the document keys keep their insertion order, and the text
 * is written through QSaveFile. The member createBackup passes copies of the clock and folders to
 * the coroutine.
 */
#include "core/backup/user_backup_service.h"

#include "core/backup/backup_file_format.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/rest_query.h"
#include "platform/errors/app_error.h"
#include "platform/json/lenient_json.h"
#include "platform/text/isolated_text.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Card ids per request: keeps the in.(…) list, and so the address, short.
constexpr qsizetype cardIdsPerRequest = 100;

using OrderedJson = nlohmann::ordered_json;

// Converts a Qt JSON value recursively. Object members come out in QJsonObject's iteration order,
// which is sorted by key.
OrderedJson toOrderedJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return nullptr;
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
        const qint64 whole = value.toInteger(notWhole);
        if (whole != notWhole)
            return whole;
        return value.toDouble();
    }
    case QJsonValue::String:
        return value.toString().toStdString();
    case QJsonValue::Array: {
        OrderedJson list = OrderedJson::array();
        const QJsonArray array = value.toArray();
        for (const QJsonValue &item : array)
            list.push_back(toOrderedJson(item));
        return list;
    }
    case QJsonValue::Object: {
        OrderedJson record = OrderedJson::object();
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            record[it.key().toStdString()] = toOrderedJson(it.value());
        return record;
    }
    }
    return nullptr;
}

// Keys appear in the order they are assigned here. The counts repeat the array sizes, so a backup
// without cards shows question_cards as 0 and includes.question_cards as false.
QByteArray backupDocument(const QDateTime &takenAt, const QString &userId, bool includeCards,
                          const QJsonArray &questions, const QJsonArray &cards, const QJsonArray &entries)
{
    OrderedJson document = OrderedJson::object();
    document["schema_version"] = 1;
    document["app_code"] = "zelvora";
    document["created_at"] = BackupFileFormat::createdAtText(takenAt).toStdString();
    document["user_id"] = userId.toStdString();
    document["includes"] = {{"questions", true}, {"question_cards", includeCards}};
    document["counts"] = {{"questions", questions.size()},
                          {"question_cards", cards.size()},
                          {"question_card_entries", entries.size()}};
    document["questions"] = toOrderedJson(questions);
    document["question_cards"] = toOrderedJson(cards);
    document["question_card_entries"] = toOrderedJson(entries);

    // Arabic stays readable; only quotes, backslashes and control characters are escaped.
    const std::string text = document.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}

void writeAtomically(const QString &path, const QByteArray &content)
{
    // The earlier file of this name is replaced only once the new one is complete on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(u"تعذر كتابة ملف النسخة الاحتياطية: "_s + file.errorString());
    // A short write cancels the save before throwing, so commit never publishes partial content.
    // The error text is read before cancelWriting runs.
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw AppError(u"تعذر كتابة ملف النسخة الاحتياطية: "_s + reason);
    }
    if (!file.commit())
        throw AppError(u"تعذر كتابة ملف النسخة الاحتياطية: "_s + file.errorString());
}

void ensureFolder(const QString &folder)
{
    if (!AppFolders::ensureFolder(folder))
        throw AppError(withPathLine(u"تعذر إنشاء مجلد النسخ الاحتياطية: "_s, QDir::toNativeSeparators(folder)));
}

QCoro::Task<QJsonArray> selectCardEntries(BackendClient &backend, QStringList cardIds)
{
    // Chunks in id order, each ordered by card and slot, concatenate to one list in that same order.
    std::sort(cardIds.begin(), cardIds.end());
    cardIds.removeDuplicates();

    QJsonArray entries;
    for (qsizetype start = 0; start < cardIds.size(); start += cardIdsPerRequest) {
        QList<RestValue> chunk;
        const QStringList ids = cardIds.mid(start, cardIdsPerRequest);
        for (const QString &id : ids)
            chunk.append(RestValue(id));
        RestQuery query(u"question_card_entries"_s);
        query.select()
            .in(u"card_id"_s, std::move(chunk))
            .order(u"card_id"_s, true)
            .order(u"sort_order"_s, true)
            .order(u"id"_s, true);
        const QJsonArray rows = co_await backend.selectAll(std::move(query));
        for (const QJsonValue &row : rows)
            entries.append(row);
    }
    co_return entries;
}

// A configured folder is trimmed, created if needed, and used as it is. Otherwise the downloads
// folder is used, and only when a user profile folder exists.
QString backupFolder(const AppFolders &folders, const QString &configuredFolder)
{
    const QString configured = configuredFolder.trimmed();
    if (!configured.isEmpty()) {
        ensureFolder(configured);
        return configured;
    }
    // Both fallbacks return the current directory in native separators, without calling
    // ensureFolder.
    if (!folders.userProfileFolder())
        return QDir::toNativeSeparators(QDir::currentPath());
    const std::optional<QString> downloads = folders.downloadsFolder();
    if (!downloads)
        return QDir::toNativeSeparators(QDir::currentPath());
    ensureFolder(*downloads);
    return *downloads;
}

} // namespace

UserBackupService::UserBackupService(BackendClient &backend, AppFolders folders, Clock clock)
    : m_backend(backend)
    , m_folders(std::move(folders))
    , m_clock(clock ? std::move(clock) : systemClock())
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<UserBackupResult> createBackup(BackendClient &backend, Clock clock, AppFolders folders,
                                           UserBackupSettings settings)
{
    // The user is checked before any request, so a missing user or an empty id throws without
    // querying anything.
    const std::optional<AuthUser> user = backend.currentUser();
    if (!user || user->id.isEmpty())
        throw AppError(u"لم يتم العثور على المستخدم الحالي"_s);
    const QString userId = user->id;

    RestQuery questionsQuery(u"questions"_s);
    questionsQuery.select().eq(u"owner_id"_s, userId).order(u"created_at"_s, true).order(u"id"_s, true);
    const QJsonArray questions = co_await backend.selectAll(std::move(questionsQuery));

    QJsonArray cards;
    QJsonArray entries;
    if (settings.includeQuestionCards) {
        RestQuery cardsQuery(u"question_cards"_s);
        cardsQuery.select().eq(u"owner_id"_s, userId).order(u"created_at"_s, true).order(u"id"_s, true);
        cards = co_await backend.selectAll(std::move(cardsQuery));

        QStringList cardIds;
        // Cards without an id are left out of the entry query, but they are still written and
        // counted.
        for (const QJsonValue &card : std::as_const(cards)) {
            const QString id = LenientJson::text(card.toObject().value(u"id"));
            if (!id.isEmpty())
                cardIds.append(id);
        }
        // No card ids means no entry requests, and entries stays an empty array.
        if (!cardIds.isEmpty())
            entries = co_await selectCardEntries(backend, std::move(cardIds));
    }

    // The clock is read once, after every query has finished. This one value feeds both the file
    // name and created_at.
    const QDateTime takenAt = clock();
    const QString folder = backupFolder(folders, settings.backupDirectory);
    const QString path = folders.join(folder, BackupFileFormat::fileName(takenAt));
    writeAtomically(path, backupDocument(takenAt, userId, settings.includeQuestionCards, questions, cards, entries));

    // Counts are narrowed to int, and the number of entries is not reported.
    co_return UserBackupResult{path, int(questions.size()), int(cards.size()), takenAt};
}

} // namespace run
} // namespace

QCoro::Task<UserBackupResult> UserBackupService::createBackup(UserBackupSettings settings)
{
    return run::createBackup(m_backend, m_clock, m_folders, std::move(settings));
}

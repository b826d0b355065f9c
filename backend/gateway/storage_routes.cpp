// /storage/v1: uploads, removal and public reads. Writes run as the caller's role, so the row
// rules on storage.objects decide who may write where, as on the hosted service.

#include "gateway_internal.h"

#include <QJsonArray>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

constexpr std::size_t kMaxObjectNameBytes = 1024;

void sendStorageError(httplib::Response &response, int status, const QString &error, const QString &message)
{
    const QJsonObject body{
        {u"statusCode"_s, QString::number(status)},
        {u"error"_s, error},
        {u"message"_s, message},
    };
    sendJson(response, status, compactJson(body));
}

void sendObjectNotFound(httplib::Response &response)
{
    sendStorageError(response, 404, u"not_found"_s, u"Object not found"_s);
}

std::optional<Caller> storageCaller(const GatewayConfig &config, const httplib::Request &request,
                                    httplib::Response &response)
{
    const CallerDecision decision = decideCaller(config, request);
    if (decision.caller)
        return decision.caller;
    if (!sendApiKeyFailure(decision, response))
        sendStorageError(response, 403, u"Unauthorized"_s,
                         decision.problem == TokenProblem::Expired ? u"jwt expired"_s : u"invalid signature"_s);
    return std::nullopt;
}

// Object names are slash-separated paths; no empty, "." or ".." segments, no NUL or control bytes.
bool validObjectName(const std::string &name)
{
    if (name.empty() || name.size() > kMaxObjectNameBytes)
        return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    std::size_t start = 0;
    while (true) {
        const auto slash = name.find('/', start);
        const std::string segment = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

bool validBucketId(const std::string &bucket)
{
    return !bucket.empty() && bucket.size() <= 100 && validObjectName(bucket) && bucket.find('/') == std::string::npos;
}

void sendInvalidKey(httplib::Response &response, const std::string &name)
{
    sendStorageError(response, 400, u"InvalidKey"_s, u"Invalid key: "_s + qs(name).left(200));
}

// Maps a refused write to the storage service's answers.
void sendStorageSqlFailure(httplib::Response &response, const SqlFailure &failure)
{
    const std::string state = failure.result.sqlState();
    if (state == "23505") {
        sendStorageError(response, 409, u"Duplicate"_s, u"The resource already exists"_s);
    } else if (state == "42501") {
        sendStorageError(response, 403, u"Unauthorized"_s, u"new row violates row-level security policy"_s);
    } else if (state.empty()) {
        sendStorageError(response, 503, u"DatabaseError"_s, u"Could not connect to the database"_s);
    } else {
        std::cerr << "storage: " << state << " " << failure.result.message() << std::endl;
        const int status = state.rfind("P0", 0) == 0 || state.rfind("22", 0) == 0 || state.rfind("23", 0) == 0 ? 400 : 500;
        sendStorageError(response, status, u"DatabaseError"_s, qs(failure.result.message()));
    }
}

enum class BucketState { Missing, Private, Public };

BucketState lookUpBucket(Db &db, const std::string &bucket)
{
    BucketState state = BucketState::Missing;
    runAsGateway(db, [&] {
        const PgResult found = execChecked(db, "select public from storage.buckets where id = $1", {bucket});
        if (found.rows() == 1)
            state = found.value(0, 0) == "t" ? BucketState::Public : BucketState::Private;
    });
    return state;
}

void handleUpload(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response,
                  bool alwaysUpsert)
{
    const auto caller = storageCaller(config, request, response);
    if (!caller)
        return;
    const std::string bucket = request.matches[1];
    const std::string name = request.matches[2];
    if (!validBucketId(bucket) || !validObjectName(name)) {
        sendInvalidKey(response, name);
        return;
    }

    // Raw bytes are the usual form; a multipart form carries the file part and an optional cacheControl field.
    std::string content = request.body;
    std::string mimeType = request.get_header_value("Content-Type");
    std::string cacheControl = request.get_header_value("Cache-Control");
    if (request.is_multipart_form_data()) {
        const httplib::MultipartFormData *file = nullptr;
        for (const auto &[field, part] : request.files) {
            if (field == "cacheControl" && part.filename.empty())
                cacheControl = "max-age=" + part.content;
            else if (!file && (!part.filename.empty() || field.empty()))
                file = &part;
        }
        if (!file) {
            sendStorageError(response, 400, u"InvalidRequest"_s, u"No file in the upload form"_s);
            return;
        }
        content = file->content;
        mimeType = file->content_type;
    }
    if (content.size() > kUploadBodyLimit) {
        sendStorageError(response, 413, u"Payload too large"_s, u"The object exceeded the maximum allowed size"_s);
        return;
    }
    if (mimeType.empty())
        mimeType = "application/octet-stream";
    if (cacheControl.empty())
        cacheControl = "no-cache";
    std::string upsertHeader = request.get_header_value("x-upsert");
    for (auto &c : upsertHeader)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool upsert = alwaysUpsert || upsertHeader == "true";

    Db &db = Db::forThisThread(config);
    try {
        if (lookUpBucket(db, bucket) == BucketState::Missing) {
            sendStorageError(response, 404, u"Bucket not found"_s, u"Bucket not found"_s);
            return;
        }
        const QJsonObject metadata{
            {u"mimetype"_s, qs(mimeType)},
            {u"size"_s, static_cast<qint64>(content.size())},
            {u"contentLength"_s, static_cast<qint64>(content.size())},
            {u"cacheControl"_s, qs(cacheControl)},
        };
        std::string sql = "insert into storage.objects (bucket_id, name, owner, metadata, content) "
                          "values ($1, $2, nullif($3, '')::uuid, $4::jsonb, decode($5, 'hex'))";
        if (upsert)
            sql += " on conflict (bucket_id, name) do update set owner = excluded.owner, metadata = excluded.metadata, "
                   "content = excluded.content, updated_at = now()";
        sql += " returning id::text";
        std::string objectId;
        runAsCaller(db, *caller, [&] {
            const PgResult stored = execChecked(
                db, sql, {bucket, name, caller->userId, compactJson(metadata).toStdString(), hexEncode(content)});
            objectId = stored.value(0, 0);
        });
        sendJson(response, 200,
                 compactJson(QJsonObject{{u"Key"_s, qs(bucket + "/" + name)}, {u"Id"_s, qs(objectId)}}));
    } catch (const SqlFailure &failure) {
        sendStorageSqlFailure(response, failure);
    }
}

void handleRemove(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response)
{
    const auto caller = storageCaller(config, request, response);
    if (!caller)
        return;
    const std::string bucket = request.matches[1];
    if (!validBucketId(bucket)) {
        sendInvalidKey(response, bucket);
        return;
    }
    if (jsonBodyTooLarge(request)) {
        sendStorageError(response, 413, u"Payload too large"_s, u"Request body is too large"_s);
        return;
    }
    const auto body = parseJsonObject(request.body);
    if (!body || !body->value(u"prefixes"_s).isArray()) {
        sendStorageError(response, 400, u"InvalidRequest"_s, u"body must have required property 'prefixes'"_s);
        return;
    }
    const QJsonArray prefixes = body->value(u"prefixes"_s).toArray();
    if (prefixes.isEmpty() || prefixes.size() > 1000) {
        sendStorageError(response, 400, u"InvalidRequest"_s, u"prefixes must hold between 1 and 1000 paths"_s);
        return;
    }
    for (const auto &prefix : prefixes) {
        if (!prefix.isString()) {
            sendStorageError(response, 400, u"InvalidRequest"_s, u"prefixes must be strings"_s);
            return;
        }
    }

    Db &db = Db::forThisThread(config);
    try {
        QJsonArray removed;
        runAsCaller(db, *caller, [&] {
            // Rows the caller's rules do not let it delete are left alone and not listed.
            const PgResult deleted = execChecked(
                db,
                "delete from storage.objects where bucket_id = $1 "
                "and name in (select jsonb_array_elements_text($2::jsonb)) "
                "returning jsonb_build_object('id', id, 'bucket_id', bucket_id, 'name', name, 'owner', owner, "
                "'metadata', metadata, 'created_at', created_at, 'updated_at', updated_at)::text",
                {bucket, compactJson(prefixes).toStdString()});
            for (int row = 0; row < deleted.rows(); ++row)
                removed.append(parseJsonObjectOrEmpty(deleted.value(row, 0)));
        });
        sendJson(response, 200, compactJson(removed));
    } catch (const SqlFailure &failure) {
        sendStorageSqlFailure(response, failure);
    }
}

void handlePublicRead(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response)
{
    const std::string bucket = request.matches[1];
    const std::string name = request.matches[2];
    if (!validBucketId(bucket) || !validObjectName(name)) {
        sendObjectNotFound(response);
        return;
    }
    Db &db = Db::forThisThread(config);
    try {
        std::string metadataText;
        std::string hexContent;
        bool found = false;
        // Public buckets are readable by anyone, whatever the object rules say.
        runAsCaller(db, serviceCaller(), [&] {
            const PgResult object = execChecked(
                db,
                "select o.metadata::text, encode(o.content, 'hex') from storage.objects o "
                "join storage.buckets b on b.id = o.bucket_id where b.id = $1 and b.public and o.name = $2",
                {bucket, name});
            if (object.rows() == 1) {
                found = true;
                metadataText = object.value(0, 0);
                hexContent = object.value(0, 1);
            }
        });
        if (!found) {
            sendObjectNotFound(response);
            return;
        }
        const auto bytes = hexDecode(hexContent);
        if (!bytes) {
            sendStorageError(response, 500, u"InternalError"_s, u"Stored object could not be read"_s);
            return;
        }
        const QJsonObject metadata = parseJsonObjectOrEmpty(metadataText);
        const QString cacheControl = metadata.value(u"cacheControl"_s).toString(u"no-cache"_s);
        const QString mimeType = metadata.value(u"mimetype"_s).toString(u"application/octet-stream"_s);
        response.status = 200;
        response.set_header("Cache-Control", ss(cacheControl));
        response.set_content(*bytes, ss(mimeType));
    } catch (const SqlFailure &failure) {
        sendStorageSqlFailure(response, failure);
    }
}

} // namespace

void registerStorageRoutes(httplib::Server &server, const GatewayConfig &config)
{
    const GatewayConfig *settings = &config;
    server.Get(R"(/storage/v1/object/public/([^/]+)/(.+))",
               [settings](const httplib::Request &request, httplib::Response &response) {
                   handlePublicRead(*settings, request, response);
               });
    server.Post(R"(/storage/v1/object/([^/]+)/(.+))",
                [settings](const httplib::Request &request, httplib::Response &response) {
                    handleUpload(*settings, request, response, false);
                });
    // Replacing an object: an upload that may overwrite.
    server.Put(R"(/storage/v1/object/([^/]+)/(.+))",
               [settings](const httplib::Request &request, httplib::Response &response) {
                   handleUpload(*settings, request, response, true);
               });
    server.Delete(R"(/storage/v1/object/([^/]+))",
                  [settings](const httplib::Request &request, httplib::Response &response) {
                      handleRemove(*settings, request, response);
                  });
}

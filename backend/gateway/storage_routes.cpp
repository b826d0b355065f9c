// /storage/v1: uploads, removal and public reads. Writes run as the caller's role, so the row
// rules on storage.objects decide who may write where, as on the hosted service.

#include "gateway_internal.h"

#include <QJsonArray>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Limit in bytes for an object name; bucket ids also pass through validObjectName, though their
// own 100-byte cap is tighter.
constexpr std::size_t maxObjectNameBytes = 1024;
// SQLSTATEs raised by the upload's DO block and mapped back to 404, 413 and 415 in
// storageDatabaseError; both sides read these constants, so they stay in step.
constexpr char bucketMissingState[] = "ZR404";
constexpr char objectTooLargeState[] = "ZR413";
constexpr char mimeTypeRefusedState[] = "ZR415";

// Builds the storage-style JSON error with no extra headers; statusCode goes out as a string, so
// 404 is sent as "404".
HttpError storageError(int status, const QString &error, const QString &message)
{
    const QJsonObject body{
        {u"statusCode"_s, QString::number(status)},
        {u"error"_s, error},
        {u"message"_s, message},
    };
    return HttpError{status, compactJson(body), {}};
}

// Used both for absent rows and for names that fail validation on public reads, so an invalid path
// looks the same as a missing object.
HttpError objectNotFound()
{
    return storageError(404, u"not_found"_s, u"Object not found"_s);
}

// The storage service's answers to a refused database step.
HttpError storageDatabaseError(const SqlFailure &failure)
{
    const std::string state = failure.result.sqlState();
    // Unavailability is checked first, so a lost connection answers 503 whatever state the result
    // carries.
    if (failure.unavailable())
        return storageError(503, u"DatabaseError"_s, u"Could not connect to the database"_s);
    if (state == bucketMissingState)
        return storageError(404, u"Bucket not found"_s, u"Bucket not found"_s);
    if (state == objectTooLargeState)
        return storageError(413, u"Payload too large"_s, u"The object exceeded the maximum allowed size"_s);
    if (state == mimeTypeRefusedState)
        return storageError(415, u"invalid_mime_type"_s, QString::fromStdString(failure.result.message()));
    // 23505 is PostgreSQL's unique_violation: a POST onto an existing bucket and name without
    // upsert ends here as 409.
    if (state == "23505")
        return storageError(409, u"Duplicate"_s, u"The resource already exists"_s);
    // 42501 is insufficient_privilege, which PostgreSQL raises when a row-level security policy
    // refuses the new row.
    if (state == "42501")
        return storageError(403, u"Unauthorized"_s, u"new row violates row-level security policy"_s);
    // Unmapped states are logged before answering, so the server log keeps the state even when the
    // reply is generic.
    std::cerr << "storage: " << state << " " << failure.result.message() << std::endl;
    // Classes P0 (raised from PL/pgSQL), 22 (data exceptions) and 23 (integrity constraints) count
    // as the client's fault and answer 400; for example 22P02 gives 400 while XX000 gives 500.
    const int status = state.rfind("P0", 0) == 0 || state.rfind("22", 0) == 0 || state.rfind("23", 0) == 0 ? 400 : 500;
    return storageError(status, u"DatabaseError"_s, QString::fromStdString(failure.result.message()));
}

ErrorStyle storageErrorStyle()
{
    // Pairs the database mapper with a generic 500 for any other failure; registerStorageRoutes
    // gives this style to every storage route.
    return ErrorStyle{storageDatabaseError,
                      [] { return storageError(500, u"InternalError"_s, u"Internal server error"_s); }};
}

Caller storageCaller(const GatewayContext &context, const HttpRequest &request)
{
    // Only a resolved caller is returned; otherwise refuseApiKeyFailure sees the decision first,
    // and if it returns, the token problem becomes a 403 whose message tells an expired token from
    // any other.
    const CallerDecision decision = decideCaller(context, request);
    if (decision.caller)
        return *decision.caller;
    refuseApiKeyFailure(decision);
    throw storageError(403, u"Unauthorized"_s,
                       decision.problem == TokenProblem::Expired ? u"jwt expired"_s : u"invalid signature"_s);
}

// Object names are slash-separated paths; no empty, "." or ".." segments, no NUL or control bytes.
bool validObjectName(const std::string &name)
{
    // The length is counted in bytes, not characters.
    if (name.empty() || name.size() > maxObjectNameBytes)
        return false;
    for (const char c : name) {
        // Bytes below 0x20 and DEL are refused; bytes from 0x80 up pass, so multibyte names are
        // allowed.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    // Walks the name segment by segment: "a/b" passes, while "a//b", "/a", "a/" and "a/../b" each
    // yield an empty or dot segment and fail.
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
    // A bucket id is a single name segment of at most 100 bytes, so "avatars" passes and "a/b" or
    // ".." fail.
    return !bucket.empty() && bucket.size() <= 100 && validObjectName(bucket) && bucket.find('/') == std::string::npos;
}

HttpError invalidKey(const std::string &name)
{
    // The name is cut to 200 characters so a long key cannot swell the error body.
    return storageError(400, u"InvalidKey"_s, u"Invalid key: "_s + QString::fromStdString(name).left(200));
}

// The parts of an upload form that handleUpload uses; cacheControl stays empty unless the form
// carried that field.
struct FormFile {
    std::string content;
    std::string contentType;
    std::optional<std::string> cacheControl;
};

// Header values are padded with spaces and tabs only.
std::string headerTrimmed(std::string_view text)
{
    // Only spaces and tabs are stripped; for "  ab " first is 2 and last is 3, giving "ab", and an
    // all-blank value gives an empty string.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// name="…" (or filename="…") from a part's Content-Disposition; nullopt when absent.
std::optional<std::string> dispositionValue(const std::string &disposition, const std::string &key)
{
    std::size_t at = 0;
    // A match counts only at the start or after a space or semicolon, so looking for "name" skips
    // the inside of "filename=" and still finds a later standalone name=.
    while ((at = disposition.find(key + "=", at)) != std::string::npos) {
        if (at > 0 && disposition[at - 1] != ' ' && disposition[at - 1] != ';') {
            at += key.size();
            continue;
        }
        std::size_t start = at + key.size() + 1;
        // A quoted value runs to the next double quote; an unclosed quote gives nullopt rather
        // than a partial value.
        if (start < disposition.size() && disposition[start] == '"') {
            const std::size_t end = disposition.find('"', start + 1);
            return end == std::string::npos ? std::nullopt
                                            : std::optional(disposition.substr(start + 1, end - start - 1));
        }
        // A bare value runs to the next semicolon or the end and is trimmed, so "boundary=abc;
        // x=1" gives "abc".
        const std::size_t end = disposition.find(';', start);
        return headerTrimmed(disposition.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return std::nullopt;
}

// A multipart upload form: the file part and an optional cacheControl field.
FormFile readUploadForm(const HttpRequest &request)
{
    const std::string type = request.header("Content-Type");
    // The boundary parameter is read with the same parser as Content-Disposition, so
    // "multipart/form-data; boundary=XyZ" gives "XyZ".
    const std::optional<std::string> boundary = dispositionValue(type, "boundary");
    if (!boundary || boundary->empty())
        throw storageError(400, u"InvalidRequest"_s, u"The upload form has no boundary"_s);
    const std::string delimiter = "--" + *boundary;
    const std::string &body = request.body;
    FormFile file;
    bool haveFile = false;
    // Each part opens at a delimiter; a delimiter followed directly by "--" closes the form, and a
    // malformed part stops the scan, keeping whatever was read so far.
    std::size_t at = body.find(delimiter);
    while (at != std::string::npos) {
        std::size_t partStart = at + delimiter.size();
        if (body.compare(partStart, 2, "--") == 0)
            break;
        // Skips the rest of the delimiter line up to the CRLF where the part headers begin.
        partStart = body.find("\r\n", partStart);
        if (partStart == std::string::npos)
            break;
        partStart += 2;
        const std::size_t headersEnd = body.find("\r\n\r\n", partStart);
        // A part's body ends at CRLF plus the next delimiter; its headers must end before that
        // point or the part counts as malformed.
        const std::size_t next = body.find("\r\n" + delimiter, partStart);
        if (headersEnd == std::string::npos || next == std::string::npos || headersEnd > next)
            break;
        std::string disposition;
        std::string partType;
        std::size_t line = partStart;
        while (line < headersEnd) {
            // Header lines are split at CRLF but never past the blank line; names are lowercased
            // so any letter case matches, and lines without a colon are ignored.
            const std::size_t end = std::min(body.find("\r\n", line), headersEnd);
            const std::string header = body.substr(line, end - line);
            const std::size_t colon = header.find(':');
            if (colon != std::string::npos) {
                std::string name = header.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return char(std::tolower(c)); });
                if (name == "content-disposition")
                    disposition = headerTrimmed(header.substr(colon + 1));
                else if (name == "content-type")
                    partType = headerTrimmed(header.substr(colon + 1));
            }
            // end + 2 steps over the CRLF; on the last header line end equals headersEnd, so line
            // passes it and the loop ends.
            line = end + 2;
        }
        // Content lies between the blank line and the CRLF before the next delimiter: with
        // headersEnd 10 and next 25 it is bytes 14 to 24.
        const std::string content = body.substr(headersEnd + 4, next - headersEnd - 4);
        const std::optional<std::string> field = dispositionValue(disposition, "name");
        const std::optional<std::string> filename = dispositionValue(disposition, "filename");
        // A plain field named cacheControl gives the max-age seconds, so 3600 becomes
        // "max-age=3600"; the file is the first part with a filename or with no or empty name, and
        // later such parts are ignored.
        if (field == "cacheControl" && !filename) {
            file.cacheControl = "max-age=" + content;
        } else if (!haveFile && (filename || !field || field->empty())) {
            file.content = content;
            file.contentType = partType;
            haveFile = true;
        }
        // next + 2 lands on the delimiter that closed this part, which the loop then reads as the
        // next part's opening.
        at = next + 2;
    }
    if (!haveFile)
        throw storageError(400, u"InvalidRequest"_s, u"No file in the upload form"_s);
    return file;
}

HttpResponse handleUpload(const GatewayContext &context, const HttpRequest &request, bool alwaysUpsert)
{
    // The caller is resolved first, so a refused token answers 403 even when the key is also
    // invalid.
    const Caller caller = storageCaller(context, request);
    // Route capture 1 is the bucket segment and capture 2 the rest of the path, which may contain
    // slashes.
    const std::string &bucket = request.matches.at(1);
    const std::string &name = request.matches.at(2);
    if (!validBucketId(bucket) || !validObjectName(name))
        throw invalidKey(name);

    // Raw bytes are the usual form; a multipart form carries the file part and an optional cacheControl field.
    std::string content = request.body;
    std::string mimeType = request.header("Content-Type");
    std::string cacheControl = request.header("Cache-Control");
    if (request.isMultipartForm()) {
        FormFile file = readUploadForm(request);
        content = std::move(file.content);
        mimeType = file.contentType;
        if (file.cacheControl)
            cacheControl = *file.cacheControl;
    }
    // The cap applies to the file bytes after form parsing; the bucket's own file_size_limit is
    // checked later in the database.
    if (content.size() > uploadBodyLimit)
        throw storageError(413, u"Payload too large"_s, u"The object exceeded the maximum allowed size"_s);
    // These defaults match what handlePublicRead falls back to when the stored metadata lacks a
    // field.
    if (mimeType.empty())
        mimeType = "application/octet-stream";
    if (cacheControl.empty())
        cacheControl = "no-cache";
    // Only the value "true", in any letter case, asks for upsert; PUT upserts regardless.
    std::string upsertHeader = request.header("x-upsert");
    std::transform(upsertHeader.begin(), upsertHeader.end(), upsertHeader.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const bool upsert = alwaysUpsert || upsertHeader == "true";

    // size and contentLength both hold the byte count; handlePublicRead later reads mimetype and
    // cacheControl from this JSON.
    const QJsonObject metadata{
        {u"mimetype"_s, QString::fromStdString(mimeType)},
        {u"size"_s, static_cast<qint64>(content.size())},
        {u"contentLength"_s, static_cast<qint64>(content.size())},
        {u"cacheControl"_s, QString::fromStdString(cacheControl)},
    };
    // An empty user id becomes a NULL owner, and the content travels hex-encoded and is decoded to
    // bytes in the database.
    std::string insert = "insert into storage.objects (bucket_id, name, owner, metadata, content) "
                         "values ($1, $2, nullif($3, '')::uuid, $4::jsonb, decode($5, 'hex'))";
    // On upsert a clash on bucket and name rewrites owner, metadata and content and stamps
    // updated_at; without it the clash raises 23505, answered as 409.
    if (upsert)
        insert += " on conflict (bucket_id, name) do update set owner = excluded.owner, metadata = excluded.metadata, "
                  "content = excluded.content, updated_at = now()";
    // The row's id is the last statement's single value, read for the response's Id.
    insert += " returning id::text";

    // The bucket's own limits compare the type without its parameters ("image/png; q=1" is image/png).
    std::string bareType = mimeType.substr(0, mimeType.find(';'));
    // "Image/PNG ; charset=x" becomes "image/png" after cutting at the semicolon, lowercasing and
    // trimming.
    std::transform(bareType.begin(), bareType.end(), bareType.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // An all-blank type ends up empty, since a failed search makes either erase clear the string.
    bareType.erase(0, bareType.find_first_not_of(" \t"));
    bareType.erase(bareType.find_last_not_of(" \t") + 1);

    DbPool::Lease db = context.databases.acquire();
    Transaction transaction(*db);
    // The bucket and its limits are looked up as the gateway (clients may not read buckets), then the write runs
    // as the caller under the object rules; all in one round trip. An allowed type may end in "*" (image/*).
    const std::vector<PgResult> results = transaction.run({
        Statement{"select set_config('zelvora.bucket_mime', $3::text, true), "
                  "set_config('zelvora.bucket_check', coalesce(("
                  "select case when b.file_size_limit is not null and $2::bigint > b.file_size_limit then 'size' "
                  "when coalesce(cardinality(b.allowed_mime_types), 0) > 0 and not exists ("
                  "  select 1 from unnest(b.allowed_mime_types) t "
                  "  where $3::text like replace(replace(replace(replace(lower(btrim(t)), '\\', '\\\\'), "
                  "'%', '\\%'), '_', '\\_'), '*', '%')) then 'type' "
                  "else 'ok' end from storage.buckets b where b.id = $1), 'missing'), true)",
                  {bucket, std::to_string(content.size()), bareType}},
        Statement{std::string("DO $check$ BEGIN CASE current_setting('zelvora.bucket_check') "
                              "WHEN 'missing' THEN RAISE EXCEPTION 'Bucket not found' USING ERRCODE = '")
                      + bucketMissingState
                      + "'; WHEN 'size' THEN RAISE EXCEPTION 'The object exceeded the maximum allowed size' "
                        "USING ERRCODE = '"
                      + objectTooLargeState
                      + "'; WHEN 'type' THEN RAISE EXCEPTION 'mime type % is not supported', "
                        "current_setting('zelvora.bucket_mime') USING ERRCODE = '"
                      + mimeTypeRefusedState + "'; ELSE NULL; END CASE; END $check$",
                  {}},
        db->actAs(caller),
        Statement{insert, {bucket, name, caller.userId, compactJson(metadata), hexEncode(content)}},
    });
    // Key joins bucket and name with a slash, as in "avatars/me/face.png"; Id is the inserted or
    // updated row's id.
    return HttpResponse::json(200,
                              compactJson(QJsonObject{{u"Key"_s, QString::fromStdString(bucket + "/" + name)},
                                                      {u"Id"_s, QString::fromStdString(results.back().value(0, 0))}}));
}

HttpResponse handleRemove(const GatewayContext &context, const HttpRequest &request)
{
    const Caller caller = storageCaller(context, request);
    const std::string &bucket = request.matches.at(1);
    // Only the bucket is validated; listed names are matched as exact strings, so a name that
    // could never be stored matches nothing.
    if (!validBucketId(bucket))
        throw invalidKey(bucket);
    // The size is checked before parsing, so an oversized body is refused without building a JSON
    // document.
    if (jsonBodyTooLarge(request))
        throw storageError(413, u"Payload too large"_s, u"Request body is too large"_s);
    const auto body = parseJsonObject(request.body);
    if (!body || !body->value(u"prefixes"_s).isArray())
        throw storageError(400, u"InvalidRequest"_s, u"body must have required property 'prefixes'"_s);
    const QJsonArray prefixes = body->value(u"prefixes"_s).toArray();
    // From 1 to 1000 entries, each a string; one bad entry fails the whole request before any
    // database work.
    if (prefixes.isEmpty() || prefixes.size() > 1000)
        throw storageError(400, u"InvalidRequest"_s, u"prefixes must hold between 1 and 1000 paths"_s);
    for (const auto &prefix : prefixes) {
        if (!prefix.isString())
            throw storageError(400, u"InvalidRequest"_s, u"prefixes must be strings"_s);
    }

    DbPool::Lease db = context.databases.acquire();
    Transaction transaction(*db, &caller);
    // Rows the caller's rules do not let it delete are left alone and not listed.
    const PgResult deleted = transaction.run(
        Statement{"delete from storage.objects where bucket_id = $1 "
                  "and name in (select jsonb_array_elements_text($2::jsonb)) "
                  "returning jsonb_build_object('id', id, 'bucket_id', bucket_id, 'name', name, 'owner', owner, "
                  "'metadata', metadata, 'created_at', created_at, 'updated_at', updated_at)::text",
                  {bucket, compactJson(prefixes)}});
    // Each deleted row arrives as one JSON object; the reply is their array, empty with status 200
    // when nothing matched.
    QJsonArray removed;
    for (int row = 0; row < deleted.rows(); ++row)
        removed.append(parseJsonObjectOrEmpty(deleted.value(row, 0)));
    return HttpResponse::json(200, compactJson(removed));
}

// Both ends are byte offsets into the object, and last is inclusive, so bytes=0-0 is one byte.
struct ByteRange {
    std::size_t first = 0;
    std::size_t last = 0; // inclusive
};

// One "bytes=" range of an object of size bytes. nullopt: answer the whole object (no Range, several
// ranges, or one we cannot read: a server may ignore those). Throws 416 when it lies past the end.
std::optional<ByteRange> requestedRange(const HttpRequest &request, std::size_t size)
{
    // Several Range headers are treated like an unreadable one and the whole object is served.
    if (!request.hasHeader("Range") || request.headerValues("Range").size() != 1)
        return std::nullopt;
    std::string rangeText = request.header("Range");
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
    // Blanks are removed anywhere, so "bytes = 0 - 99" reads as bytes=0-99.
    rangeText.erase(std::remove_if(rangeText.begin(), rangeText.end(), blank), rangeText.end());
    if (rangeText.rfind("bytes=", 0) != 0)
        return std::nullopt;
    rangeText = rangeText.substr(6);
    const std::size_t dash = rangeText.find('-');
    // A list of ranges (a comma) or a text without a dash is served whole.
    if (dash == std::string::npos || rangeText.find(',') != std::string::npos)
        return std::nullopt;
    const std::string from = rangeText.substr(0, dash);
    const std::string to = rangeText.substr(dash + 1);
    const auto number = [](const std::string &text) -> std::optional<std::size_t> {
        // At most 15 digits keeps stoull in range, and any non-digit, such as a sign, rejects the
        // number.
        if (text.empty() || text.size() > 15
            || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        return static_cast<std::size_t>(std::stoull(text));
    };
    const auto unsatisfiable = [size] {
        HttpError error = storageError(416, u"InvalidRange"_s, u"The requested range is not satisfiable"_s);
        error.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        return error;
    };
    ByteRange range;
    // The suffix form asks for the last N bytes: for size 1000, bytes=-200 gives 800-999 and
    // bytes=-5000 gives 0-999; -0 or an empty object is refused with 416.
    if (from.empty()) {
        const std::optional<std::size_t> suffix = number(to);
        if (!suffix)
            return std::nullopt;
        if (*suffix == 0 || size == 0)
            throw unsatisfiable();
        range.first = size - std::min(*suffix, size);
        range.last = size - 1;
        return range;
    }
    const std::optional<std::size_t> first = number(from);
    // An open end reaches to the end: for size 1000, bytes=900- and bytes=900-5000 both give
    // 900-999; a reversed range such as 5-3 is ignored.
    const std::optional<std::size_t> last = to.empty() ? std::optional<std::size_t>(SIZE_MAX) : number(to);
    if (!first || !last || *last < *first)
        return std::nullopt;
    // A start at or past the end, such as bytes=1000- for size 1000, is refused with 416.
    if (*first >= size)
        throw unsatisfiable();
    range.first = *first;
    range.last = std::min(*last, size - 1);
    return range;
}

HttpResponse handlePublicRead(const GatewayContext &context, const HttpRequest &request)
{
    // No caller is resolved: the route is open, and the query finds objects of public buckets
    // only.
    const std::string &bucket = request.matches.at(1);
    const std::string &name = request.matches.at(2);
    // Invalid names answer 404 like absent objects, not 400.
    if (!validBucketId(bucket) || !validObjectName(name))
        throw objectNotFound();
    DbPool::Lease db = context.databases.acquire();
    Transaction transaction(*db);
    // Public buckets are readable by anyone, whatever the object rules say.
    const Caller service = serviceCaller();
    const PgResult object =
        transaction
            .run({
                db->actAs(service),
                Statement{"select o.metadata::text, encode(o.content, 'hex') from storage.objects o "
                          "join storage.buckets b on b.id = o.bucket_id where b.id = $1 and b.public and o.name = $2",
                          {bucket, name}},
            })
            .back();
    // The upload's conflict target implies a unique key on bucket and name, so this is one row or
    // none.
    if (object.rows() != 1)
        throw objectNotFound();
    // Content travels hex-encoded both ways; a failed decode is a server error, not a missing
    // object.
    std::optional<std::string> bytes = hexDecode(object.value(0, 1));
    if (!bytes)
        throw storageError(500, u"InternalError"_s, u"Stored object could not be read"_s);
    const QJsonObject metadata = parseJsonObjectOrEmpty(object.value(0, 0));

    HttpResponse response;
    // Missing or non-string metadata fields fall back to octet-stream and no-cache, the same
    // defaults the upload writes.
    response.contentType = metadata.value(u"mimetype"_s).toString(u"application/octet-stream"_s).toStdString();
    response.setHeader("Cache-Control", metadata.value(u"cacheControl"_s).toString(u"no-cache"_s).toStdString());
    response.setHeader("Accept-Ranges", "bytes");
    const std::size_t size = bytes->size();
    // requestedRange may itself throw the 416; when it returns nothing the whole body goes out
    // with 200.
    if (const std::optional<ByteRange> range = requestedRange(request, size)) {
        response.status = 206;
        response.setHeader("Content-Range",
                           "bytes " + std::to_string(range->first) + "-" + std::to_string(range->last) + "/"
                               + std::to_string(size));
        // Length is last - first + 1, so 800-999 sends 200 bytes.
        response.body = bytes->substr(range->first, range->last - range->first + 1);
    } else {
        response.status = 200;
        response.body = std::move(*bytes);
    }
    return response;
}

} // namespace

// The handlers capture context by reference, so it must outlive every use of these routes.
void registerStorageRoutes(Router &router, const GatewayContext &context)
{
    const ErrorStyle style = storageErrorStyle();
    // The bucket is one path segment and the name takes everything after it, slashes included.
    router.add("GET", R"(/storage/v1/object/public/([^/]+)/(.+))", style,
               [&context](const HttpRequest &request) { return handlePublicRead(context, request); });
    router.add("POST", R"(/storage/v1/object/([^/]+)/(.+))", style,
               [&context](const HttpRequest &request) { return handleUpload(context, request, false); });
    // Replacing an object: an upload that may overwrite.
    router.add("PUT", R"(/storage/v1/object/([^/]+)/(.+))", style,
               [&context](const HttpRequest &request) { return handleUpload(context, request, true); });
    // DELETE takes only the bucket in the path; the names come in the JSON body.
    router.add("DELETE", R"(/storage/v1/object/([^/]+))", style,
               [&context](const HttpRequest &request) { return handleRemove(context, request); });
}

/*
 * Parses manifest bytes into an UpdateManifest, or throws UpdateManifestFormatError with the
 * English reason of the first rule broken. The bytes must be UTF-8 and form a JSON object with
 * schema 1 and platform windows. They must also hold a valid version and build, a minimum build
 * not above the build, a non-negative size, an absolute package address and a 64-digit SHA-256.
 * Members are read leniently: textForm turns a non-string value into its JSON text, so a version
 * written as the number 2 becomes "2". Absent members fall back to defaults, which the checks then
 * reject where a value is required.
 */
#include "features/updates/domain/update_manifest.h"

#include "features/updates/domain/update_exception.h"
#include "platform/json/raw_json.h"

#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::json;

const Json *member(const Json &object, const char *key)
{
    const auto found = object.find(key);
    // A null pointer for an absent key lets every helper below treat absent and null alike.
    return found == object.end() ? nullptr : &*found;
}

// A value as text: strings as they are, other values as JSON writes them, absent or null as the empty text.
QString textForm(const Json *value)
{
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

std::optional<qint64> wholeNumber(const Json *value)
{
    // Absent gives no value; what counts as a whole number is left to RawJson::wholeNumber.
    return value ? RawJson::wholeNumber(*value) : std::nullopt;
}

[[noreturn]] void reject(const char *reason)
{
    throw UpdateManifestFormatError(QString::fromLatin1(reason));
}

bool isLowerHexDigest(const QString &text)
{
    // Only lowercase digits pass, which is why the sha256 member is lowered before this check.
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

QStringList releaseNotesOf(const Json *value)
{
    QStringList notes;
    // A release-notes member that is absent or not an array gives no notes instead of a rejection.
    // For example, [" a ", null, "", 3] gives ["a", "3"].
    if (!value || !value->is_array())
        return notes;
    for (const Json &element : *value) {
        if (element.is_null())
            continue;
        const QString note = textForm(&element).trimmed();
        if (!note.isEmpty())
            notes.append(note);
    }
    return notes;
}

} // namespace

namespace UpdateManifestRules {

bool isValidVersion(QStringView version)
{
    // For example, "1.2.0-beta+7" passes, while ".1", "" or a 65-character text fails. Only ASCII
    // letters and digits count as alphanumeric.
    if (version.isEmpty() || version.size() > 64)
        return false;
    const auto isAlphanumeric = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    if (!isAlphanumeric(version.front()))
        return false;
    for (const QChar c : version) {
        if (!isAlphanumeric(c) && c != u'.' && c != u'+' && c != u'_' && c != u'-')
            return false;
    }
    return true;
}

} // namespace UpdateManifestRules

UpdateManifest UpdateManifest::fromJson(QByteArrayView text)
{
    // The byte-order mark is kept as a character so that exactly one can be dropped below.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString decoded = decoder(text);
    if (decoder.hasError())
        reject("The update manifest is not valid UTF-8.");
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    // With exceptions turned off, malformed JSON yields a discarded value instead of throwing, so
    // it gets this function's own reason.
    const Json document = Json::parse(decoded.toStdString(), nullptr, false);
    if (document.is_discarded())
        reject("The update manifest is not valid JSON.");
    if (!document.is_object())
        reject("The update manifest is not a JSON object.");

    // The -1 fallback makes an absent or non-whole schema fail the same as a wrong one.
    if (wholeNumber(member(document, "schema")).value_or(-1) != 1)
        reject("Unsupported update manifest schema.");
    if (textForm(member(document, "platform")).trimmed().toLower() != u"windows"_s)
        reject("Unsupported update platform.");

    UpdateManifest manifest;
    manifest.version = textForm(member(document, "version")).trimmed();
    const qint64 build = wholeNumber(member(document, "build")).value_or(-1);
    // The build must fit in int because it is narrowed below; for example, 3000000000 is rejected.
    if (manifest.version.isEmpty() || !UpdateManifestRules::isValidVersion(manifest.version) || build < 1
        || build > std::numeric_limits<int>::max())
        reject("Invalid update version.");
    manifest.build = static_cast<int>(build);

    // An absent minimum means 0. A minimum above the build is rejected; for example, build 40 with
    // minimum 41.
    const qint64 minimum = wholeNumber(member(document, "minimumSupportedBuild")).value_or(0);
    if (minimum < 0 || minimum > build)
        reject("Invalid minimum supported build.");
    manifest.minimumSupportedBuild = static_cast<int>(minimum);

    manifest.sizeBytes = wholeNumber(member(document, "sizeBytes")).value_or(0);
    if (manifest.sizeBytes < 0)
        reject("Invalid update package size.");

    // Only the form of the address is checked here: it needs a scheme and a host. The host and
    // HTTPS rules are left to UpdateService::validateManifestPackageUri.
    manifest.packageUri = QUrl(textForm(member(document, "packageUrl")).trimmed(), QUrl::StrictMode);
    if (!manifest.packageUri.isValid() || manifest.packageUri.scheme().isEmpty()
        || manifest.packageUri.host().isEmpty())
        reject("Invalid update package URL.");

    manifest.sha256 = textForm(member(document, "sha256")).trimmed().toLower();
    if (!isLowerHexDigest(manifest.sha256))
        reject("Invalid SHA-256 value.");

    manifest.releaseNotes = releaseNotesOf(member(document, "releaseNotes"));
    const Json *mandatory = member(document, "mandatory");
    // Only a JSON true counts, so the string "true" or the number 1 leaves the update optional.
    manifest.mandatory = mandatory && mandatory->is_boolean() && mandatory->get<bool>();
    return manifest;
}

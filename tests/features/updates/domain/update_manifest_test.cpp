// The manifest's rules in their order, the version pattern, and which addresses may be fetched.

#include "features/updates/domain/update_exception.h"
#include "features/updates/domain/update_manifest.h"
#include "features/updates/domain/update_rules.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Field = std::pair<QByteArray, QByteArray>; // key and raw JSON value

// A 64-character lowercase hexadecimal value that passes the sha256 rule; the sha256 refusal rows
// cut it to 63 characters, extend it to 65, or replace its last character with 'g', so that each
// breaks exactly one rule.
const QByteArray digest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// A complete manifest with some values replaced (raw JSON) and some keys removed (a value of "-").
QByteArray manifestText(const QList<Field> &changes = {})
{
    // The default fields pass every rule: build 62 is above minimumSupportedBuild 0, and the
    // package address is https with a host. Each refusal row changes only the fields it means to
    // break.
    QList<Field> fields{
        {"schema", "1"},
        {"platform", "\"windows\""},
        {"version", "\"1.0.1\""},
        {"build", "62"},
        {"minimumSupportedBuild", "0"},
        {"mandatory", "false"},
        {"packageUrl", "\"https://updates.example.com/zelvora/windows/zelvora_62.zip\""},
        {"sha256", '"' + digest + '"'},
        {"sizeBytes", "1048576"},
        {"releaseNotes", "[\"تحسينات\", \"إصلاحات\"]"},
        {"publishedAt", "\"2025-03-09T10:00:00Z\""},
    };
    // A change to a key that is already present overwrites its value in place, so member order is
    // kept; an unknown key is appended at the end. Values are spliced in as raw JSON, so a text
    // value must carry its own quotes.
    for (const auto &[key, value] : changes) {
        const auto found = std::find_if(fields.begin(), fields.end(), [&](const Field &f) { return f.first == key; });
        if (found != fields.end())
            found->second = value;
        else
            fields.append({key, value});
    }
    QByteArrayList members;
    for (const auto &[key, value] : fields) {
        // Only the exact value "-" drops a key, which is how rows build a manifest with a missing
        // field. Every other value, even an invalid one, is written through unchanged.
        if (value != "-")
            members.append('"' + key + "\":" + value);
    }
    // Members are joined with commas and no spaces, e.g. {"schema":1,"platform":"windows",...},
    // following the order of the list above.
    return '{' + members.join(',') + '}';
}

// Gives the message of the UpdateManifestFormatError that fromJson throws, or nullopt when parsing
// succeeds. An exception of any other type escapes this helper and fails the test.
std::optional<QString> refusalOf(const QByteArray &text)
{
    try {
        UpdateManifest::fromJson(text);
    } catch (const UpdateManifestFormatError &error) {
        return error.message();
    }
    return std::nullopt;
}

} // namespace

class UpdateManifestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryField();
    void acceptsTheWaysMakersWriteValues_data();
    void acceptsTheWaysMakersWriteValues();
    void refusesTheFirstBrokenRule_data();
    void refusesTheFirstBrokenRule();
    void versionPattern_data();
    void versionPattern();
    void allowedAddresses_data();
    void allowedAddresses();
    void manifestAddressComesFromTheBuild_data();
    void manifestAddressComesFromTheBuild();
};

void UpdateManifestTest::readsEveryField()
{
    const UpdateManifest manifest = UpdateManifest::fromJson(manifestText());
    QCOMPARE(manifest.version, u"1.0.1"_s);
    QCOMPARE(manifest.build, 62);
    QCOMPARE(manifest.minimumSupportedBuild, 0);
    QCOMPARE(manifest.mandatory, false);
    QCOMPARE(manifest.packageUri, QUrl(u"https://updates.example.com/zelvora/windows/zelvora_62.zip"_s));
    QCOMPARE(manifest.sha256, QString::fromLatin1(digest));
    QCOMPARE(manifest.sizeBytes, 1048576);
    QCOMPARE(manifest.releaseNotes, QStringList({u"تحسينات"_s, u"إصلاحات"_s}));
    // With mandatory false and a minimum of 0, a running build of 61 is not required to update.
    QVERIFY(!manifest.isRequiredFor(61));
}

void UpdateManifestTest::acceptsTheWaysMakersWriteValues_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("version");
    QTest::addColumn<qint64>("sizeBytes");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<bool>("required");

    const QStringList bothNotes{u"تحسينات"_s, u"إصلاحات"_s};
    // The expected columns are build, version, sizeBytes, notes, mandatory, and whether a running
    // build of 61 must update. Here a quoted number with spaces around it still reads as build 62.
    QTest::newRow("numbers/build as text")
        << manifestText({{"build", "\" 62 \""}}) << 62 << u"1.0.1"_s << qint64(1048576) << bothNotes << false << false;
    QTest::newRow("numbers/schema as text")
        << manifestText({{"schema", "\"1\""}}) << 62 << u"1.0.1"_s << qint64(1048576) << bothNotes << false << false;
    // A missing size and the non-integer 12.5 both read as 0 instead of being refused; only a
    // negative size is refused (see the refusal table).
    QTest::newRow("numbers/size missing is none")
        << manifestText({{"sizeBytes", "-"}}) << 62 << u"1.0.1"_s << qint64(0) << bothNotes << false << false;
    QTest::newRow("numbers/unreadable size is none")
        << manifestText({{"sizeBytes", "12.5"}}) << 62 << u"1.0.1"_s << qint64(0) << bothNotes << false << false;
    // 5000000000 does not fit in 32 bits, so it only survives because sizeBytes is read into a
    // qint64.
    QTest::newRow("numbers/size beyond 4 GiB") << manifestText({{"sizeBytes", "5000000000"}}) << 62 << u"1.0.1"_s
                                               << qint64(5000000000) << bothNotes << false << false;
    // The platform is trimmed and compared without regard to case, so " Windows " is accepted.
    QTest::newRow("text/platform trimmed in any case") << manifestText({{"platform", "\" Windows \""}}) << 62
                                                       << u"1.0.1"_s << qint64(1048576) << bothNotes << false << false;
    // The version is trimmed before the pattern check, and '+', '_' and '-' are allowed after the
    // first character.
    QTest::newRow("text/version trimmed") << manifestText({{"version", "\"  1.0.1+build_7-rc  \""}}) << 62
                                          << u"1.0.1+build_7-rc"_s << qint64(1048576) << bothNotes << false << false;
    // 64 characters is the longest version accepted; versionPattern refuses 65.
    QTest::newRow("text/version of 64 characters")
        << manifestText({{"version", '"' + QByteArray(64, '9') + '"'}}) << 62 << QString(64, u'9') << qint64(1048576)
        << bothNotes << false << false;
    // A UTF-8 byte-order mark in front of the JSON is tolerated.
    QTest::newRow("text/byte-order mark")
        << "\xEF\xBB\xBF" + manifestText() << 62 << u"1.0.1"_s << qint64(1048576) << bothNotes << false << false;
    // Blank strings, empty strings and null are dropped, while the number 3 becomes the note "3".
    QTest::newRow("notes/blank ones dropped")
        << manifestText({{"releaseNotes", "[\" \", \"أسرع\", \"\", null, 3]"}}) << 62 << u"1.0.1"_s << qint64(1048576)
        << QStringList({u"أسرع"_s, u"3"_s}) << false << false;
    // A single string in place of an array yields no notes at all rather than a refusal.
    QTest::newRow("notes/text instead of a list") << manifestText({{"releaseNotes", "\"أسرع\""}}) << 62 << u"1.0.1"_s
                                                  << qint64(1048576) << QStringList() << false << false;
    QTest::newRow("required/mandatory true")
        << manifestText({{"mandatory", "true"}}) << 62 << u"1.0.1"_s << qint64(1048576) << bothNotes << true << true;
    // Only the JSON boolean true sets mandatory; the string "true" reads as false.
    QTest::newRow("required/mandatory as text is not") << manifestText({{"mandatory", "\"true\""}}) << 62 << u"1.0.1"_s
                                                       << qint64(1048576) << bothNotes << false << false;
    // A minimum of 62 is above the running build 61, so isRequiredFor(61) is true even though
    // mandatory is false. The next row, with a minimum equal to 61, is not required, so the
    // running build must be strictly below the minimum.
    QTest::newRow("required/minimum above the running build")
        << manifestText({{"minimumSupportedBuild", "62"}}) << 62 << u"1.0.1"_s << qint64(1048576) << bothNotes << false
        << true;
    QTest::newRow("required/minimum at the running build")
        << manifestText({{"minimumSupportedBuild", "61"}}) << 62 << u"1.0.1"_s << qint64(1048576) << bothNotes << false
        << false;
    // A manifest whose build equals the running build 61 still parses; whether it is newer is not
    // decided by fromJson.
    QTest::newRow("older/build 61 reads like any other")
        << manifestText({{"build", "61"}}) << 61 << u"1.0.1"_s << qint64(1048576) << bothNotes << false << false;
}

void UpdateManifestTest::acceptsTheWaysMakersWriteValues()
{
    QFETCH(QByteArray, text);
    QFETCH(int, build);
    QFETCH(QString, version);
    QFETCH(qint64, sizeBytes);
    QFETCH(QStringList, notes);
    QFETCH(bool, mandatory);
    QFETCH(bool, required);

    // Every row is judged against a running build of 61 in the last comparison.
    const UpdateManifest manifest = UpdateManifest::fromJson(text);
    QCOMPARE(manifest.build, build);
    QCOMPARE(manifest.version, version);
    QCOMPARE(manifest.sizeBytes, sizeBytes);
    QCOMPARE(manifest.releaseNotes, notes);
    QCOMPARE(manifest.mandatory, mandatory);
    QCOMPARE(manifest.isRequiredFor(61), required);
}

// Where a row breaks several rules, only the message of the first rule checked is expected. The
// rows therefore fix the order of checks: document, schema, platform, version and build, minimum,
// size, URL, then sha256.
void UpdateManifestTest::refusesTheFirstBrokenRule_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");

    const QString schema = u"Unsupported update manifest schema."_s;
    const QString platform = u"Unsupported update platform."_s;
    const QString version = u"Invalid update version."_s;
    const QString minimum = u"Invalid minimum supported build."_s;
    const QString size = u"Invalid update package size."_s;
    const QString url = u"Invalid update package URL."_s;
    const QString sha = u"Invalid SHA-256 value."_s;

    // The byte 0xFF never occurs in valid UTF-8, so decoding fails before any JSON parsing.
    QTest::newRow("document/malformed UTF-8")
        << QByteArray("{\"version\":\"\xff\"}") << u"The update manifest is not valid UTF-8."_s;
    QTest::newRow("document/not JSON") << QByteArray("{\"schema\":1,") << u"The update manifest is not valid JSON."_s;
    // A valid manifest wrapped in an array is valid JSON, but it is refused because the top level
    // is not an object.
    QTest::newRow("document/a list") << QByteArray("[" + manifestText() + "]")
                                     << u"The update manifest is not a JSON object."_s;
    QTest::newRow("schema/missing") << manifestText({{"schema", "-"}}) << schema;
    QTest::newRow("schema/2") << manifestText({{"schema", "2"}}) << schema;
    // The number 1.0 is refused as a schema, even though the text "1" is accepted in the table
    // above.
    QTest::newRow("schema/1.0") << manifestText({{"schema", "1.0"}}) << schema;
    // Schema 0 and platform "mac" are both wrong, yet the schema message is expected, so schema is
    // checked before platform.
    QTest::newRow("schema/first of several broken")
        << manifestText({{"schema", "0"}, {"platform", "\"mac\""}}) << schema;
    QTest::newRow("platform/missing") << manifestText({{"platform", "-"}}) << platform;
    // Build 0 is also broken here, yet the platform message is expected, so platform is checked
    // before build.
    QTest::newRow("platform/other") << manifestText({{"platform", "\"linux\""}, {"build", "0"}}) << platform;
    QTest::newRow("version/missing") << manifestText({{"version", "-"}}) << version;
    QTest::newRow("version/blank") << manifestText({{"version", "\"  \""}}) << version;
    QTest::newRow("version/not the pattern") << manifestText({{"version", "\"..\\\\..\\\\x\""}}) << version;
    // A build that is missing or malformed reports the version message, because build is validated
    // under the same rule as version.
    QTest::newRow("build/missing") << manifestText({{"build", "-"}}) << version;
    QTest::newRow("build/0") << manifestText({{"build", "0"}}) << version;
    QTest::newRow("build/62.0") << manifestText({{"build", "62.0"}}) << version;
    QTest::newRow("build/true") << manifestText({{"build", "true"}}) << version;
    QTest::newRow("build/words") << manifestText({{"build", "\"sixty-two\""}}) << version;
    // Only decimal digits count, so hexadecimal text is refused.
    QTest::newRow("build/hexadecimal") << manifestText({{"build", "\"0x3E\""}}) << version;
    // Values beyond 64 bits and beyond the int range are refused rather than wrapped or truncated.
    QTest::newRow("build/beyond 64 bits") << manifestText({{"build", "\"99999999999999999999\""}}) << version;
    QTest::newRow("build/beyond the int range") << manifestText({{"build", "3000000000"}}) << version;
    // A minimum of 63 is above build 62 and is refused. A minimum equal to the build was accepted
    // in the table above.
    QTest::newRow("minimum/above build") << manifestText({{"minimumSupportedBuild", "63"}}) << minimum;
    QTest::newRow("minimum/negative") << manifestText({{"minimumSupportedBuild", "-1"}}) << minimum;
    // Unlike an unreadable size, which reads as 0, a negative size is refused.
    QTest::newRow("size/negative") << manifestText({{"sizeBytes", "-1"}}) << size;
    QTest::newRow("url/missing") << manifestText({{"packageUrl", "-"}}) << url;
    // The package address needs a scheme, a host and no spaces.
    QTest::newRow("url/no scheme") << manifestText({{"packageUrl", "\"/zelvora_62.zip\""}}) << url;
    QTest::newRow("url/no host") << manifestText({{"packageUrl", "\"https:///zelvora_62.zip\""}}) << url;
    QTest::newRow("url/spaces") << manifestText({{"packageUrl", "\"https://exa mple.com/a.zip\""}}) << url;
    QTest::newRow("sha256/missing") << manifestText({{"sha256", "-"}}) << sha;
    // The digest must be exactly 64 hexadecimal characters.
    QTest::newRow("sha256/63 digits") << manifestText({{"sha256", '"' + digest.left(63) + '"'}}) << sha;
    QTest::newRow("sha256/65 digits") << manifestText({{"sha256", '"' + digest + "0\""}}) << sha;
    QTest::newRow("sha256/not hexadecimal") << manifestText({{"sha256", '"' + digest.left(63) + "g\""}}) << sha;
}

void UpdateManifestTest::refusesTheFirstBrokenRule()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);

    // Wrapping reason in an optional makes a manifest that parses fail the comparison too, since
    // nullopt never equals a message.
    QCOMPARE(refusalOf(text), std::optional<QString>(reason));
}

void UpdateManifestTest::versionPattern_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("valid");

    QTest::newRow("plain/dotted") << u"1.0.1"_s << true;
    // A single letter is enough. The first character must not be '.', '-' or '+', as the start
    // rows show.
    QTest::newRow("plain/one letter") << u"v"_s << true;
    QTest::newRow("plain/all signs after the first") << u"2.0.0-rc.1+build_62"_s << true;
    QTest::newRow("length/64") << QString(64, u'a') << true;
    QTest::newRow("length/65") << QString(65, u'a') << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("start/dot") << u".1"_s << false;
    QTest::newRow("start/dash reads as a parameter") << u"-Command"_s << false;
    QTest::newRow("start/plus") << u"+1"_s << false;
    // Path separators, a colon, quotes, spaces, semicolons and Arabic-Indic digits all fall
    // outside the allowed characters.
    QTest::newRow("path/backslashes") << u"1\\..\\..\\x"_s << false;
    QTest::newRow("path/slash") << u"1/2"_s << false;
    QTest::newRow("path/drive colon") << u"1:stream"_s << false;
    QTest::newRow("quote/single") << u"1.0'"_s << false;
    QTest::newRow("quote/right single mark") << u"1.0\u2019"_s << false;
    QTest::newRow("quote/double") << u"1.0\""_s << false;
    QTest::newRow("space/inside") << u"1.0 beta"_s << false;
    QTest::newRow("letters/Arabic") << u"١.٠"_s << false;
    QTest::newRow("letters/semicolon") << u"1;calc"_s << false;
}

void UpdateManifestTest::versionPattern()
{
    QFETCH(QString, version);
    QFETCH(bool, valid);

    // The pattern check is called directly on untrimmed text.
    QCOMPARE(UpdateManifestRules::isValidVersion(version), valid);
}

void UpdateManifestTest::allowedAddresses_data()
{
    QTest::addColumn<QUrl>("uri");
    QTest::addColumn<QString>("manifest"); // empty: no manifest address
    QTest::addColumn<bool>("allowed");

    const QString manifest = u"https://project.example.com/storage/v1/object/public/app-updates/latest.json"_s;
    // With no manifest address, only https with a host is allowed, and the scheme is matched
    // regardless of case.
    QTest::newRow("alone/https") << QUrl(u"https://project.example.com/latest.json"_s) << QString() << true;
    QTest::newRow("alone/upper-case scheme") << QUrl(u"HTTPS://project.example.com/latest.json"_s) << QString() << true;
    QTest::newRow("alone/http") << QUrl(u"http://project.example.com/latest.json"_s) << QString() << false;
    QTest::newRow("alone/no host") << QUrl(u"https:///latest.json"_s) << QString() << false;
    QTest::newRow("alone/file") << QUrl(u"file:///tmp/latest.json"_s) << QString() << false;
    // Given a manifest address, the package host must match its host regardless of case, and a
    // different port is still allowed; https is still required.
    QTest::newRow("package/same host") << QUrl(u"https://project.example.com/z.zip"_s) << manifest << true;
    QTest::newRow("package/host in other case") << QUrl(u"https://Project.EXAMPLE.com/z.zip"_s) << manifest << true;
    QTest::newRow("package/other port") << QUrl(u"https://project.example.com:8443/z.zip"_s) << manifest << true;
    QTest::newRow("package/other host") << QUrl(u"https://cdn.example.com/z.zip"_s) << manifest << false;
    // A host that merely begins with the manifest host, or that carries it as user info before
    // '@', is a different host and is refused.
    QTest::newRow("package/host as a prefix")
        << QUrl(u"https://project.example.com.evil.test/z.zip"_s) << manifest << false;
    QTest::newRow("package/user part naming the host")
        << QUrl(u"https://project.example.com@evil.test/z.zip"_s) << manifest << false;
    QTest::newRow("package/plain http on the same host")
        << QUrl(u"http://project.example.com/z.zip"_s) << manifest << false;
}

void UpdateManifestTest::allowedAddresses()
{
    QFETCH(QUrl, uri);
    QFETCH(QString, manifest);
    QFETCH(bool, allowed);

    // An empty column becomes nullopt rather than an empty QUrl.
    const std::optional<QUrl> manifestUri = manifest.isEmpty() ? std::nullopt : std::optional<QUrl>(QUrl(manifest));
    QCOMPARE(UpdateRules::isAllowedUri(uri, manifestUri), allowed);
}

void UpdateManifestTest::manifestAddressComesFromTheBuild_data()
{
    QTest::addColumn<QString>("override");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QUrl>("expected");

    // With a blank or absent override, a fixed storage path is appended to the backend base, with
    // or without its trailing slash; a non-blank override is trimmed and used as it is.
    const QUrl hosted(
        u"https://project.example.com/storage/v1/object/public/app-updates/zelvora/windows/latest.json"_s);
    QTest::newRow("no override") << QString() << u"https://project.example.com"_s << hosted;
    QTest::newRow("blank override") << u"   "_s << u"https://project.example.com/"_s << hosted;
    QTest::newRow("override") << u" https://127.0.0.1:54323/x/latest.json "_s << u"https://project.example.com"_s
                              << QUrl(u"https://127.0.0.1:54323/x/latest.json"_s);
}

void UpdateManifestTest::manifestAddressComesFromTheBuild()
{
    QFETCH(QString, override);
    QFETCH(QString, backend);
    QFETCH(QUrl, expected);

    QCOMPARE(UpdateRules::manifestUriFor(override, backend), expected);
}

QTEST_GUILESS_MAIN(UpdateManifestTest)
#include "update_manifest_test.moc"

/*
 * Builds update manifests and package bytes for the tests. ManifestFields holds the values a test
 * varies. manifestText turns them into the compact JSON that the scripted server hands to the
 * update service. sha256Hex gives the hash that goes into it.
 */
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUrl>

// Manifests and packages for the update tests: the manifest file's text as a maker writes it.
namespace UpdateTestManifests {

inline QByteArray sha256Hex(const QByteArray &bytes)
{
    // Lowercase hex, the form written into the manifest's sha256 field.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Some bytes standing for a zip package (nothing here opens it).
inline QByteArray packageBytes(qsizetype size = 200 * 1024)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The modulo keeps every value in 0..250: byte 0 is 7 and byte 1 is 138.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

struct ManifestFields {
    int build = 62;
    QString version = QStringLiteral("1.0.1");
    int minimumSupportedBuild = 0;
    bool mandatory = false;
    QUrl packageUrl;
    QByteArray sha256;
    qint64 sizeBytes = 0;
};

inline QByteArray manifestText(const ManifestFields &fields)
{
    // sizeBytes goes in as a double because JSON numbers are held as doubles; the keys
    // ManifestFields lacks are fixed here.
    QJsonObject manifest{
        {QStringLiteral("schema"), 1},
         {QStringLiteral("platform"), QStringLiteral("windows")},
          {QStringLiteral("version"), fields.version},
           {QStringLiteral("build"), fields.build},
            {QStringLiteral("minimumSupportedBuild"), fields.minimumSupportedBuild},
             {QStringLiteral("mandatory"), fields.mandatory},
              {QStringLiteral("packageUrl"), fields.packageUrl.toString()},
               {QStringLiteral("sha256"), QString::fromLatin1(fields.sha256)},
                {QStringLiteral("sizeBytes"), double(fields.sizeBytes)},
                 {QStringLiteral("releaseNotes"), QJsonArray{QStringLiteral("تحسينات في الأداء")}},
                  {QStringLiteral("publishedAt"), QStringLiteral("2025-03-09T10:00:00Z")},
                 };
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

} // namespace UpdateTestManifests

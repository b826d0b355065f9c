#pragma once

#include <QDateTime>
#include <QString>

// Names and types of the login background images kept in the storage bucket app-visuals and in the local cache.
namespace LoginBackgroundFiles {

// The image extension of a storage path, lower-cased: jpg, jpeg, png or webp; jpg for anything else.
QString extensionOf(const QString &storagePath);
// The extension as an upload names it: lower-cased, without dots.
QString uploadExtension(const QString &extension);
// image/png, image/webp, else image/jpeg.
QString contentTypeFor(const QString &uploadExtension);
// "login/background_" + the time in whole milliseconds since 1970 UTC + "." + the extension.
QString storagePathFor(const QDateTime &uploadTime, const QString &uploadExtension);
// The local cache file's name for a storage path: "login_background." + its extension.
QString cacheFileNameFor(const QString &storagePath);

} // namespace LoginBackgroundFiles

/*
 * Maps an image extension to the content type and storage path of an upload. It also maps a stored
 * path back to its extension and to the name of the local cache file.
 */
#include "features/admin/domain/login_background_files.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace LoginBackgroundFiles {

QString extensionOf(const QString &storagePath)
{
    static const QStringList known{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s};
    // The last dot anywhere in the path counts: "login/background_1234.PNG" gives "png", while a
    // path with no dot gives "jpg".
    const qsizetype dot = storagePath.lastIndexOf(u'.');
    if (dot < 0)
        return u"jpg"_s;
    const QString extension = storagePath.mid(dot + 1).toLower();
    return known.contains(extension) ? extension : u"jpg"_s;
}

QString uploadExtension(const QString &extension)
{
    // Every dot is removed, not just a leading one: ".JPG" becomes "jpg".
    return extension.toLower().remove(u'.');
}

QString contentTypeFor(const QString &uploadExtension)
{
    if (uploadExtension == u"png")
        return u"image/png"_s;
    if (uploadExtension == u"webp")
        return u"image/webp"_s;
    // Any other text, including "jpg", "jpeg" and an empty string, is sent as JPEG.
    return u"image/jpeg"_s;
}

QString storagePathFor(const QDateTime &uploadTime, const QString &uploadExtension)
{
    // An upload at 1234 ms with "png" is stored as "login/background_1234.png".
    return u"login/background_"_s + QString::number(uploadTime.toMSecsSinceEpoch()) + u'.' + uploadExtension;
}

QString cacheFileNameFor(const QString &storagePath)
{
    return u"login_background."_s + extensionOf(storagePath);
}

} // namespace LoginBackgroundFiles

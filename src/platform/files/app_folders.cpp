/*
 * Resolves the program's folders from an environment and a system flag given to the constructor,
 * so any environment and either system can be supplied. On Windows the profile, local data and
 * temporary folders come from environment variables read through environmentFolder, which treats
 * blank values as missing; elsewhere they come from QDir and QStandardPaths. appDataFolder falls
 * back to tempFolder, and cacheFolder and preferencesFile build on appDataFolder. All are joined
 * with the separator that m_system selects. Only ensureFolder creates anything on disk.
 */
#include "platform/files/app_folders.h"

#include <QDir>
#include <QStandardPaths>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
const QString productFolder = u"Zelvora"_s;
} // namespace

AppFolders::AppFolders(QProcessEnvironment environment, System system)
    : m_environment(std::move(environment))
    , m_system(system)
{
}

AppFolders AppFolders::forThisSystem()
{
#ifdef Q_OS_WIN
    return AppFolders(QProcessEnvironment::systemEnvironment(), System::windows);
#else
    return AppFolders(QProcessEnvironment::systemEnvironment(), System::other);
#endif
}

std::optional<QString> AppFolders::environmentFolder(const char *name) const
{
    // Trimming makes a variable that holds only spaces count as missing, the same as an unset one.
    const QString value = m_environment.value(QString::fromLatin1(name)).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<QString> AppFolders::userProfileFolder() const
{
    if (m_system == System::windows)
        return environmentFolder("USERPROFILE");
    return QDir::homePath();
}

std::optional<QString> AppFolders::downloadsFolder() const
{
    if (m_system == System::windows) {
        const std::optional<QString> profile = userProfileFolder();
        if (!profile)
            return std::nullopt;
        // On Windows, Downloads is the profile folder plus "Downloads" (C:\Users\a gives
        // C:\Users\a\Downloads), with no other lookup.
        return join(*profile, u"Downloads"_s);
    }
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty())
        return std::nullopt;
    return downloads;
}

QString AppFolders::appDataFolder() const
{
    if (m_system == System::windows)
        return join(environmentFolder("LOCALAPPDATA").value_or(tempFolder()), productFolder);
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString AppFolders::cacheFolder() const
{
    return join(appDataFolder(), u"cache"_s);
}

QString AppFolders::tempFolder() const
{
    if (m_system == System::windows) {
        if (const std::optional<QString> temp = environmentFolder("TEMP"))
            return *temp;
    }
    // On Windows this is reached only when TEMP is missing or blank; QDir::tempPath uses forward
    // slashes, so they are turned into native ones.
    return QDir::toNativeSeparators(QDir::tempPath());
}

QString AppFolders::preferencesFile() const
{
    return join(appDataFolder(), u"preferences.ini"_s);
}

QString AppFolders::join(const QString &folder, const QString &name) const
{
    // The separator follows m_system, not the build platform. Both "C:\A\" and "C:\A" joined with
    // "x" give C:\A\x, but a folder ending in '/' on Windows still gets a backslash added.
    const QChar separator = m_system == System::windows ? u'\\' : u'/';
    if (folder.endsWith(separator))
        return folder + name;
    return folder + separator + name;
}

bool AppFolders::ensureFolder(const QString &path)
{
    return QDir().mkpath(path);
}

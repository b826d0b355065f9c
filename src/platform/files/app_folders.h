#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// Where the program keeps and puts files. On Windows the folders come from the environment (USERPROFILE,
// LOCALAPPDATA, TEMP), as the program's users expect; elsewhere from QStandardPaths.
class AppFolders
{
public:
    enum class System { windows, other };

    AppFolders(QProcessEnvironment environment, System system);
    static AppFolders forThisSystem();

    // The user's profile folder; nothing on Windows when USERPROFILE is missing or blank.
    std::optional<QString> userProfileFolder() const;
    // The Downloads folder in the user's profile (not created); nothing when there is no profile folder.
    std::optional<QString> downloadsFolder() const;
    // The program's own local data folder: LOCALAPPDATA\Zelvora, or the temporary folder's Zelvora when
    // LOCALAPPDATA is missing or blank (not created).
    QString appDataFolder() const;
    // The program's cache folder inside appDataFolder() (not created).
    QString cacheFolder() const;
    // The user's temporary folder.
    QString tempFolder() const;
    // The preferences file inside appDataFolder().
    QString preferencesFile() const;

    // Joins with the system's separator, adding none when the folder already ends with one.
    QString join(const QString &folder, const QString &name) const;

    // Creates the folder with its missing parents; false when that fails.
    static bool ensureFolder(const QString &path);

private:
    std::optional<QString> environmentFolder(const char *name) const;

    QProcessEnvironment m_environment;
    System m_system;
};

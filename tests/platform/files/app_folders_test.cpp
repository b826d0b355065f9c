/*
 * Tests AppFolders, which works out user and application folders from a given process environment
 * (System::windows) or from QStandardPaths and QDir (System::other). It also offers a join that
 * adds a separator only when needed, and a static ensureFolder. Each test builds its environment
 * with the local helper instead of reading the real one, so results do not depend on the machine.
 * initTestCase turns on QStandardPaths test mode before any test runs, so the other-system case
 * reads test locations.
 */
#include "platform/files/app_folders.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a QProcessEnvironment that holds only the given pairs. A later pair with the same name
// replaces an earlier one, as QProcessEnvironment::insert does.
QProcessEnvironment environment(std::initializer_list<std::pair<QString, QString>> variables)
{
    QProcessEnvironment result;
    for (const auto &[name, value] : variables)
        result.insert(name, value);
    return result;
}

} // namespace

class AppFoldersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void takesWindowsFoldersFromTheEnvironment();
    void fallsBackToTheTemporaryFolderWithoutLocalAppData();
    void hasNoProfileOrDownloadsWithoutUserProfile();
    void joinsWithOneSeparator();
    void usesStandardPathsElsewhere();
    void createsFoldersWithTheirParents();
};

void AppFoldersTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void AppFoldersTest::takesWindowsFoldersFromTheEnvironment()
{
    // The profile value has spaces at both ends, and the expected values show it is trimmed before
    // Downloads is appended.
    const AppFolders folders(environment({{u"USERPROFILE"_s, u" C:\\Users\\Huda "_s},
                                          {u"LOCALAPPDATA"_s, u"C:\\Users\\Huda\\AppData\\Local"_s},
                                          {u"TEMP"_s, u"C:\\Temp"_s}}),
                             AppFolders::System::windows);
    QCOMPARE(folders.userProfileFolder(), std::optional<QString>(u"C:\\Users\\Huda"_s));
    QCOMPARE(folders.downloadsFolder(), std::optional<QString>(u"C:\\Users\\Huda\\Downloads"_s));
    QCOMPARE(folders.appDataFolder(), u"C:\\Users\\Huda\\AppData\\Local\\Zelvora"_s);
    QCOMPARE(folders.cacheFolder(), u"C:\\Users\\Huda\\AppData\\Local\\Zelvora\\cache"_s);
    QCOMPARE(folders.preferencesFile(), u"C:\\Users\\Huda\\AppData\\Local\\Zelvora\\preferences.ini"_s);
    QCOMPARE(folders.tempFolder(), u"C:\\Temp"_s);
}

void AppFoldersTest::fallsBackToTheTemporaryFolderWithoutLocalAppData()
{
    // A blank LOCALAPPDATA counts as absent, so the app folder goes under TEMP. TEMP's trailing
    // backslash is not doubled when the folder name is appended.
    const AppFolders folders(environment({{u"LOCALAPPDATA"_s, u"   "_s}, {u"TEMP"_s, u"C:\\Temp\\"_s}}),
                             AppFolders::System::windows);
    QCOMPARE(folders.appDataFolder(), u"C:\\Temp\\Zelvora"_s);
    QCOMPARE(folders.cacheFolder(), u"C:\\Temp\\Zelvora\\cache"_s);
}

void AppFoldersTest::hasNoProfileOrDownloadsWithoutUserProfile()
{
    // An empty USERPROFILE gives no profile folder, and so no downloads folder either, instead of
    // a path built from nothing.
    const AppFolders folders(environment({{u"USERPROFILE"_s, u""_s}}), AppFolders::System::windows);
    QCOMPARE(folders.userProfileFolder(), std::nullopt);
    QCOMPARE(folders.downloadsFolder(), std::nullopt);
}

void AppFoldersTest::joinsWithOneSeparator()
{
    const AppFolders windows(QProcessEnvironment(), AppFolders::System::windows);
    QCOMPARE(windows.join(u"D:\\"_s, u"a.json"_s), u"D:\\a.json"_s);
    QCOMPARE(windows.join(u"D:\\Backups"_s, u"a.json"_s), u"D:\\Backups\\a.json"_s);
    // On the other system join uses a forward slash and, as with the Windows drive root, adds no
    // second separator after one that is already there.
    const AppFolders other(QProcessEnvironment(), AppFolders::System::other);
    QCOMPARE(other.join(u"/home/x/"_s, u"a.json"_s), u"/home/x/a.json"_s);
}

void AppFoldersTest::usesStandardPathsElsewhere()
{
    // USERPROFILE is set only to show that the other system ignores the environment and takes the
    // home path from QDir.
    const AppFolders folders(environment({{u"USERPROFILE"_s, u"C:\\ignored"_s}}), AppFolders::System::other);
    QCOMPARE(folders.userProfileFolder(), std::optional<QString>(QDir::homePath()));
    QCOMPARE(folders.appDataFolder(), QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    QCOMPARE(folders.preferencesFile(), folders.appDataFolder() + u"/preferences.ini"_s);
    QVERIFY(!folders.tempFolder().isEmpty());
}

void AppFoldersTest::createsFoldersWithTheirParents()
{
    QTemporaryDir root;
    const QString nested = root.filePath(u"a/b/c"_s);
    QVERIFY(AppFolders::ensureFolder(nested));
    QVERIFY(QDir(nested).exists());
    // A second call on a folder that already exists must also report success.
    QVERIFY(AppFolders::ensureFolder(nested));
}

QTEST_GUILESS_MAIN(AppFoldersTest)
#include "app_folders_test.moc"

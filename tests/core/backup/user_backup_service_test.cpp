/*
 * Runs the user backup service end to end against the test backend and checks the JSON file it
 * writes. One teacher is seeded once with questions, more than a hundred cards and two entries per
 * card, plus a second user whose rows must stay out of the file. Each test signs in, builds a
 * UserBackupService (optionally with a fixed clock) and calls createBackup with settings naming a
 * folder and whether cards are included. The checks cover key order and escaping in the file,
 * paging through a gateway capped at 5 rows, empty and default-folder cases, replacement within
 * one second, a write that fails on a full disk, and error messages.
 */
#include "core/backup/user_backup_service.h"
#include "platform/errors/app_error.h"
#include "platform/text/isolated_text.h"
#include "support/second_gateway.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using OrderedJson = nlohmann::ordered_json;

namespace {

// More cards than one in.(…) request takes, on a gateway that answers at most 5 rows at a time.
constexpr int questionCount = 12;
// 105 cards through a gateway that answers 5 rows at a time take 21 pages, so a backup holding
// every card shows the service reads page after page.
constexpr int cardCount = 105;
// With 2 entries per card, the file should hold 105 × 2 = 210 entries.
constexpr int entriesPerCard = 2;

// Holds a double quote, a backslash and a newline inside Arabic text, so the file must escape each
// of them and still read back unchanged.
const QString awkwardText = u"ما ناتج \"٣ × ٤\"؟\\ سطر\nثانٍ"_s;

// Returns JSON null when the file cannot be opened; nlohmann's parse throws if the content is not
// valid JSON.
OrderedJson readBackup(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return OrderedJson::parse(file.readAll().toStdString());
}

// Collects one string field from every row, in row order; at() throws if a row lacks the key.
QStringList texts(const OrderedJson &rows, const char *key)
{
    QStringList values;
    for (const OrderedJson &row : rows)
        values.append(QString::fromStdString(row.at(key).get<std::string>()));
    return values;
}

// Makes writes past a size fail for the whole process while it lives, as a full disk would.
class FileSizeLimit
{
public:
    // Lowers only the soft limit and keeps the hard one. SIGXFSZ is ignored first so that a write
    // past the limit fails with an error instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back both the earlier limit and the earlier signal handler when the scope ends.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

class UserBackupServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void writesEveryRowOfTheTeacherAcrossPages();
    void withoutCardsTheListsAreEmptyAndCountedZero();
    void cardsWithoutAnyCardReadNoEntries();
    void withoutAFolderSettingTheFileLandsInDownloads();
    void aLaterBackupInTheSameSecondReplacesTheEarlier();
    void aFailedWriteLeavesTheEarlierBackupWhole();
    void withoutASignedInUserNothingIsWritten();
    void aFolderThatCannotBeMadeIsNamedReadably();

private:
    void seedTeacher();
    QString cardsOnly(const TestUser &user);

    std::unique_ptr<TestBackend> m_backend;
    // A gateway started with --max-rows 5; the tests use it to show that results are read across
    // pages.
    std::unique_ptr<SecondGateway> m_cappedGateway;
    TestUser m_teacher;
    // Question ids from oldest to newest, the order the backup is expected to write them in.
    QStringList m_questionIdsInOrder;
    // Card ids in the order the backend returned them from the insert.
    QStringList m_cardIds;
};

void UserBackupServiceTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_cappedGateway = std::make_unique<SecondGateway>(*m_backend, QStringList{u"--max-rows"_s, u"5"_s});
    seedTeacher();
}

void UserBackupServiceTest::cleanupTestCase()
{
    // Releases the capped gateway explicitly at the end of the run; it was built from the backend
    // object.
    m_cappedGateway.reset();
}

void UserBackupServiceTest::seedTeacher()
{
    m_teacher = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher));

    // Inserted newest first, so only the backup's own ordering can put them oldest first.
    QJsonArray questions;
    // Ids are zero-padded to two digits, so they sort correctly as text. created_at rises by one
    // minute per index, so index 0 is the oldest question.
    for (int i = questionCount - 1; i >= 0; --i) {
        QJsonObject row;
        row.insert(u"id"_s, u"q-"_s + QString::number(i).rightJustified(2, u'0'));
        row.insert(u"stage"_s, u"الابتدائية"_s);
        row.insert(u"grade"_s, u"الرابع"_s);
        row.insert(u"period"_s, u"الفصل الأول"_s);
        row.insert(u"subject"_s, u"الرياضيات"_s);
        // Only question 0 carries the awkward text, so it is the first question in the backup.
        row.insert(u"text"_s, i == 0 ? awkwardText : u"سؤال رقم %1"_s.arg(i));
        row.insert(u"type"_s, u"true_false"_s);
        row.insert(u"options"_s,
                   QJsonArray{QJsonObject{{u"id"_s, u"a"_s}, {u"text"_s, u"صح"_s}, {u"is_correct"_s, true}}});
        row.insert(u"correct"_s, u"صح"_s);
        row.insert(u"created_at"_s, QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(60 * i).toString(Qt::ISODate));
        questions.append(row);
    }
    RestQuery questionsTarget(u"questions"_s);
    awaitTask(session->client().insert(std::move(questionsTarget), questions));
    for (int i = 0; i < questionCount; ++i)
        m_questionIdsInOrder.append(u"q-"_s + QString::number(i).rightJustified(2, u'0'));

    QJsonArray cards;
    for (int i = 0; i < cardCount; ++i) {
        QJsonObject card;
        card.insert(u"stage"_s, u"الابتدائية"_s);
        card.insert(u"grade"_s, u"الرابع"_s);
        card.insert(u"period"_s, u"الفصل الأول"_s);
        card.insert(u"subject"_s, u"الرياضيات"_s);
        card.insert(u"letter"_s, u"أ"_s);
        card.insert(u"title"_s, u"بطاقة %1"_s.arg(i));
        // Card created_at rises by one second per index, so insertion order is also oldest-first
        // order.
        card.insert(u"created_at"_s, QDateTime(QDate(2025, 2, 1), QTime(9, 0)).addSecs(i).toString(Qt::ISODate));
        cards.append(card);
    }
    RestQuery cardsTarget(u"question_cards"_s);
    // Selecting id makes the insert return the new card rows, whose ids the entries need.
    cardsTarget.select(u"id"_s);
    const QJsonArray written = awaitTask(session->client().insert(std::move(cardsTarget), cards));
    // All 105 returned rows confirm every card was stored before any entry refers to one.
    QCOMPARE(written.size(), cardCount);

    QJsonArray entries;
    for (const QJsonValue &card : written) {
        const QString cardId = card.toObject().value(u"id"_s).toString();
        m_cardIds.append(cardId);
        // Slots are written 2 then 1, the reverse of the order the backup must produce, so the
        // backup's sorting by sort_order is what puts them in order.
        for (int slot = entriesPerCard; slot >= 1; --slot) {
            QJsonObject entry;
            entry.insert(u"card_id"_s, cardId);
            entry.insert(u"question_id"_s, u"q-00"_s);
            entry.insert(u"subject"_s, u"الرياضيات"_s);
            entry.insert(u"answer"_s, u"صح"_s);
            entry.insert(u"sort_order"_s, slot);
            entries.append(entry);
        }
    }
    RestQuery entriesTarget(u"question_card_entries"_s);
    awaitTask(session->client().insert(std::move(entriesTarget), entries));

    // Another teacher's rows must stay out of the file.
    const TestUser other = awaitTask(m_backend->createUser());
    // The id that cardsOnly returns is not needed here; only the other user's rows matter.
    cardsOnly(other);
}

// Signs the user in, inserts one card and one question, and returns the new card's id taken from
// the insert's returned row.
QString UserBackupServiceTest::cardsOnly(const TestUser &user)
{
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(user));
    QJsonObject card{{u"stage"_s, u"s"_s},
                     {u"grade"_s, u"g"_s},
                     {u"period"_s, u"p"_s},
                     {u"subject"_s, u"m"_s},
                     {u"title"_s, u"بطاقة أخرى"_s}};
    RestQuery target(u"question_cards"_s);
    target.select(u"id"_s);
    const QJsonArray written = awaitTask(session->client().insert(std::move(target), card));
    QJsonObject question{{u"text"_s, u"سؤال معلم آخر"_s}};
    RestQuery questionTarget(u"questions"_s);
    awaitTask(session->client().insert(std::move(questionTarget), question));
    return written.first().toObject().value(u"id"_s).toString();
}

void UserBackupServiceTest::writesEveryRowOfTheTeacherAcrossPages()
{
    // Signs in through the capped gateway, so every list arrives in pages of at most 5 rows.
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher, m_cappedGateway->url()));
    QTemporaryDir root;
    const QString folder = root.filePath(u"نسخ/احتياطية"_s);
    const QDateTime takenAt(QDate(2025, 3, 5), QTime(14, 7, 9, 250));
    // A fixed clock makes the expected file name and created_at known in advance.
    UserBackupService service(session->client(), AppFolders::forThisSystem(), [takenAt] { return takenAt; });

    UserBackupSettings settings;
    // The spaces around the folder must be trimmed away, and both folder levels, which do not
    // exist yet, must be created.
    settings.backupDirectory = u"  "_s + folder + u" "_s;
    const UserBackupResult result = awaitTask(service.createBackup(settings));

    QCOMPARE(result.file, folder + u"/zelvora_backup_20250305_140709.json"_s);
    QCOMPARE(result.questionCount, questionCount);
    QCOMPARE(result.cardCount, cardCount);
    QVERIFY(QFileInfo(result.file).isFile());

    QFile raw(result.file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // Checks the file's first bytes: two-space indentation, with schema_version and then app_code
    // leading the object.
    QVERIFY(bytes.startsWith("{\n  \"schema_version\": 1,\n  \"app_code\": \"zelvora\",\n"));
    QVERIFY(bytes.contains(u"الرياضيات"_s.toUtf8())); // not \u-escaped
    // The quote, backslash and newline must appear in JSON escape form, while the Arabic around
    // them stays unescaped.
    QVERIFY(bytes.contains(u"ما ناتج \\\"٣ × ٤\\\"؟\\\\ سطر\\nثانٍ"_s.toUtf8()));

    // ordered_json keeps keys in the order they appear in the file, so the key list below checks
    // the order written.
    const OrderedJson backup = OrderedJson::parse(bytes.toStdString());
    QStringList keys;
    for (const auto &[key, value] : backup.items())
        keys.append(QString::fromStdString(key));
    QCOMPARE(keys,
             (QStringList{u"schema_version"_s, u"app_code"_s, u"created_at"_s, u"user_id"_s, u"includes"_s, u"counts"_s,
                          u"questions"_s, u"question_cards"_s, u"question_card_entries"_s}));
    QCOMPARE(backup.at("created_at").get<std::string>(), std::string("2025-03-05T14:07:09.250"));
    QCOMPARE(QString::fromStdString(backup.at("user_id").get<std::string>()), m_teacher.id);
    QCOMPARE(backup.at("includes").dump(), std::string(R"({"questions":true,"question_cards":true})"));
    // The entry count of 210 is 105 cards × 2 entries.
    QCOMPARE(backup.at("counts").dump(),
             std::string(R"({"questions":12,"question_cards":105,"question_card_entries":210})"));

    QCOMPARE(texts(backup.at("questions"), "id"), m_questionIdsInOrder);
    QCOMPARE(QString::fromStdString(backup.at("questions").at(0).at("text").get<std::string>()), awkwardText);
    QCOMPARE(backup.at("questions").at(0).at("options").at(0).at("is_correct").get<bool>(), true);
    QCOMPARE(texts(backup.at("question_cards"), "id"), m_cardIds); // oldest first, as inserted

    const OrderedJson &entries = backup.at("question_card_entries");
    QCOMPARE(int(entries.size()), cardCount * entriesPerCard);
    // Entries are expected grouped by card id in text order, not insertion order, and within each
    // card by sort_order from 1.
    QStringList sortedCardIds = m_cardIds;
    std::sort(sortedCardIds.begin(), sortedCardIds.end());
    // Worked example: entry 3 belongs to sorted card 3 / 2 = 1 and has sort_order 3 % 2 + 1 = 2.
    for (int i = 0; i < int(entries.size()); ++i) {
        QCOMPARE(QString::fromStdString(entries.at(i).at("card_id").get<std::string>()),
                 sortedCardIds.at(i / entriesPerCard));
        QCOMPARE(entries.at(i).at("sort_order").get<int>(), i % entriesPerCard + 1);
    }
}

void UserBackupServiceTest::withoutCardsTheListsAreEmptyAndCountedZero()
{
    // A new user with the one card and one question from cardsOnly; with cards excluded, that card
    // is neither listed nor counted.
    const TestUser newcomer = awaitTask(m_backend->createUser());
    cardsOnly(newcomer);
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(newcomer, m_cappedGateway->url()));
    QTemporaryDir folder;
    // No clock is passed, so the service uses its own time and only the shape of the name is
    // checked, with the regular expression.
    UserBackupService service(session->client());

    UserBackupSettings settings;
    settings.includeQuestionCards = false;
    settings.backupDirectory = folder.path();
    const UserBackupResult result = awaitTask(service.createBackup(settings));

    QCOMPARE(result.questionCount, 1);
    QCOMPARE(result.cardCount, 0);
    const OrderedJson backup = readBackup(result.file);
    QCOMPARE(backup.at("includes").dump(), std::string(R"({"questions":true,"question_cards":false})"));
    QCOMPARE(backup.at("counts").dump(),
             std::string(R"({"questions":1,"question_cards":0,"question_card_entries":0})"));
    QVERIFY(backup.at("question_cards").empty());
    QVERIFY(backup.at("question_card_entries").empty());
    QVERIFY(QRegularExpression(u"/zelvora_backup_\\d{8}_\\d{6}\\.json$"_s).match(result.file).hasMatch());
}

void UserBackupServiceTest::cardsWithoutAnyCardReadNoEntries()
{
    // A user with no rows at all: both lists come out empty even though both are included.
    const TestUser newcomer = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(newcomer));
    QTemporaryDir folder;
    UserBackupService service(session->client());

    UserBackupSettings settings;
    settings.backupDirectory = folder.path();
    const UserBackupResult result = awaitTask(service.createBackup(settings));

    QCOMPARE(result.questionCount, 0);
    QCOMPARE(result.cardCount, 0);
    const OrderedJson backup = readBackup(result.file);
    QCOMPARE(backup.at("counts").dump(),
             std::string(R"({"questions":0,"question_cards":0,"question_card_entries":0})"));
    QCOMPARE(backup.at("includes").dump(), std::string(R"({"questions":true,"question_cards":true})"));
    QCOMPARE(backup.at("questions").dump(), std::string("[]"));
}

void UserBackupServiceTest::withoutAFolderSettingTheFileLandsInDownloads()
{
    // The user's folders come from the home folder; a fresh one has no Downloads folder yet.
    QTemporaryDir home;
    // Saves HOME and XDG_CONFIG_HOME; the scope guard restores them on every exit, including a
    // failed check, so later tests see the real folders.
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", previousHome);
        // A variable that was unset before is unset again, rather than set to an empty value.
        if (previousConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previousConfig);
    });

    const TestUser newcomer = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(newcomer));
    UserBackupService service(session->client());
    // Default settings name no folder, so the file must land in a Downloads folder under the
    // temporary home, created on demand.
    const UserBackupResult result = awaitTask(service.createBackup(UserBackupSettings()));

    QCOMPARE(QFileInfo(result.file).absolutePath(), QDir(home.path()).filePath(u"Downloads"_s));
    QVERIFY(QFileInfo(result.file).isFile());
}

void UserBackupServiceTest::aLaterBackupInTheSameSecondReplacesTheEarlier()
{
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher));
    QTemporaryDir folder;
    const QDateTime first(QDate(2025, 3, 5), QTime(14, 7, 9, 100));
    QDateTime now = first;
    // The clock captures now by reference, so changing now between the two calls changes the
    // second backup's time.
    UserBackupService service(session->client(), AppFolders::forThisSystem(), [&now] { return now; });

    UserBackupSettings settings;
    settings.backupDirectory = folder.path();
    settings.includeQuestionCards = false;
    const UserBackupResult earlier = awaitTask(service.createBackup(settings));
    // 800 ms later is still the same second, so both backups get the same file name, and
    // created_at shows 100 + 800 = 900 ms.
    now = first.addMSecs(800);
    settings.includeQuestionCards = true;
    const UserBackupResult later = awaitTask(service.createBackup(settings));

    QCOMPARE(later.file, earlier.file);
    // Only one file remains in the folder: the later backup, which holds the cards.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(later.file).fileName()});
    QCOMPARE(readBackup(later.file).at("created_at").get<std::string>(), std::string("2025-03-05T14:07:09.900"));
    QCOMPARE(readBackup(later.file).at("counts").at("question_cards").get<int>(), cardCount);
}

void UserBackupServiceTest::aFailedWriteLeavesTheEarlierBackupWhole()
{
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(m_teacher));
    QTemporaryDir folder;
    const QDateTime takenAt(QDate(2025, 3, 5), QTime(14, 7, 9));
    UserBackupService service(session->client(), AppFolders::forThisSystem(), [takenAt] { return takenAt; });
    UserBackupSettings settings;
    settings.backupDirectory = folder.path();
    settings.includeQuestionCards = false;
    const UserBackupResult earlier = awaitTask(service.createBackup(settings));
    QFile earlierFile(earlier.file);
    QVERIFY(earlierFile.open(QIODevice::ReadOnly));
    const QByteArray earlierContent = earlierFile.readAll();
    earlierFile.close();

    settings.includeQuestionCards = true; // a larger file than the disk now takes
    {
        // Caps file writes at 4096 bytes while the larger backup is written; the service must
        // throw an AppError, and the limit lifts when the block ends.
        const FileSizeLimit fullDisk(4096);
        QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(service.createBackup(settings)));
    }

    // The earlier file keeps its exact bytes and no extra file is left in the folder after the
    // failed write.
    QVERIFY(earlierFile.open(QIODevice::ReadOnly));
    QCOMPARE(earlierFile.readAll(), earlierContent);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(earlier.file).fileName()});
}

void UserBackupServiceTest::withoutASignedInUserNothingIsWritten()
{
    // A client with no signed-in user.
    const std::unique_ptr<TestClient> anonymous = awaitTask(m_backend->openClient());
    QTemporaryDir folder;
    UserBackupService service(anonymous->client());
    UserBackupSettings settings;
    settings.backupDirectory = folder.filePath(u"never"_s);

    try {
        awaitTask(service.createBackup(settings));
        QFAIL("a backup without a signed-in user must fail");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), u"لم يتم العثور على المستخدم الحالي"_s);
    }
    // The folder must not exist afterwards, so the missing user is reported before any folder is
    // made.
    QVERIFY(!QFileInfo::exists(settings.backupDirectory));
}

void UserBackupServiceTest::aFolderThatCannotBeMadeIsNamedReadably()
{
    const TestUser newcomer = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(newcomer));
    QTemporaryDir root;
    // A file stands where the folder's parent should be, so the folder cannot be made.
    QFile blocker(root.filePath(u"ملف"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UserBackupService service(session->client());
    UserBackupSettings settings;
    // The parent of this path is the plain file created above.
    settings.backupDirectory = root.filePath(u"ملف/نسخ"_s);

    try {
        awaitTask(service.createBackup(settings));
        QFAIL("a folder under a file cannot be made");
    } catch (const AppError &error) {
        // The path sits between isolates, so the Arabic sentence around it cannot reorder its parts.
        QCOMPARE(error.message(),
                 u"تعذر إنشاء مجلد النسخ الاحتياطية:\n"_s
                     + isolateLeftToRight(QDir::toNativeSeparators(settings.backupDirectory)));
        // 0x2069 is the Unicode pop-directional-isolate mark, which closes the isolate around the
        // path.
        QVERIFY(error.message().endsWith(QChar(0x2069)));
    }
}

QTEST_GUILESS_MAIN(UserBackupServiceTest)
#include "user_backup_service_test.moc"

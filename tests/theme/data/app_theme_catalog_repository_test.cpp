/*
 * Runs the theme catalog repository against a test backend. It covers reading the public catalog,
 * falling back to cached or built-in themes when the backend is down or too slow, saving themes as
 * an administrator, and refusing administrator calls to everyone else. Each repository is built on
 * a client and its preferences store. The cache lives in those preferences under one fixed key, so
 * tests seed it before constructing the repository and inspect it afterwards. Calls return QCoro
 * tasks that awaitTask drives to completion, and one test shows those tasks finish even after
 * their repository is destroyed.
 */
#include "theme/data/app_theme_catalog_repository.h"

#include "platform/backend/backend_errors.h"
#include "support/silent_server.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "theme/data/app_theme_catalog_row.h"

#include <QTest>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Must match the preferences key the repository writes, because the tests both seed and check it
// directly.
const QString cacheKey = u"app_theme_catalog_cache_v1"_s;

QStringList keysOf(const QList<AppThemeCatalogItem> &items)
{
    QStringList keys;
    for (const AppThemeCatalogItem &item : items)
        keys.append(item.themeKey);
    return keys;
}

std::optional<AppThemeCatalogItem> itemWithKey(const QList<AppThemeCatalogItem> &items, const QString &key)
{
    const auto found = std::ranges::find(items, key, &AppThemeCatalogItem::themeKey);
    if (found == items.cend())
        return std::nullopt;
    return *found;
}

// Mirrors the display order the repository is expected to give: ascending sortOrder, with ties
// broken by labelAr.
bool sortedForDisplay(const QList<AppThemeCatalogItem> &items)
{
    return std::ranges::is_sorted(items, [](const AppThemeCatalogItem &a, const AppThemeCatalogItem &b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.labelAr < b.labelAr;
    });
}

// Appends the first 8 hex characters of a fresh UUID, so repeated saves against the same backend
// never collide on a label.
QString uniqueLabel(const QString &prefix)
{
    return prefix + u' ' + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

AppThemeCatalogItem cachedTheme(const QString &key, bool active, int sortOrder)
{
    // The fifth field is isSystem, always false here; the colour is fixed because only keys, flags
    // and sort orders matter to these tests.
    return AppThemeCatalogItem{key, u"ثيم "_s + key, u"#1E3A5F"_s, active, false, sortOrder};
}

} // namespace

class AppThemeCatalogRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void withTheBackendDownAndNothingCachedGivesTheBuiltInThemesInOrder();
    void aFailedReadGivesTheCachedCatalogFilteredToActiveEntries();
    void aBackendSlowerThanTheLimitGivesTheCachedCatalog();
    void readsTheCatalogWithoutASessionAndCachesInactiveEntriesToo();
    void savesAThemeAndRefreshesTheCache();
    void callsRunToTheirEndAfterTheRepositoryIsGone();
    void administratorOperationsAreRefusedToOthers_data();
    void administratorOperationsAreRefusedToOthers();

private:
    std::unique_ptr<TestBackend> m_backend;
};

void AppThemeCatalogRepositoryTest::initTestCase()
{
    // The backend comes from the environment; without one every test here would fail, so the case
    // stops at once.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void AppThemeCatalogRepositoryTest::withTheBackendDownAndNothingCachedGivesTheBuiltInThemesInOrder()
{
    const std::unique_ptr<TestClient> offline = awaitTask(m_backend->openClient(closedPortUrl()));
    AppThemeCatalogRepository repository(offline->client(), offline->preferences());

    // With no cache and no backend, the result is exactly the four built-ins in their sort order,
    // and the failure must not write a cache.
    const QList<AppThemeCatalogItem> themes = awaitTask(repository.getThemes());

    QCOMPARE(keysOf(themes), (QStringList{u"purple"_s, u"blue"_s, u"green"_s, u"orange"_s}));
    QVERIFY(!offline->preferences().contains(cacheKey));
}

void AppThemeCatalogRepositoryTest::aFailedReadGivesTheCachedCatalogFilteredToActiveEntries()
{
    const std::unique_ptr<TestClient> offline = awaitTask(m_backend->openClient(closedPortUrl()));
    // Seeds one active entry at sort order 15 and one inactive entry at 50.
    offline->preferences().setValue(cacheKey, AppThemeCatalogRow::toCacheText({cachedTheme(u"navy"_s, true, 15),
                                                                               cachedTheme(u"grey"_s, false, 50)}));
    AppThemeCatalogRepository repository(offline->client(), offline->preferences());

    const QList<AppThemeCatalogItem> active = awaitTask(repository.getThemes());
    // Cached entries merge with the built-ins: navy at 15 sits after purple, and the inactive grey
    // is dropped.
    QCOMPARE(keysOf(active), (QStringList{u"purple"_s, u"navy"_s, u"blue"_s, u"green"_s, u"orange"_s}));

    const QList<AppThemeCatalogItem> all = awaitTask(repository.getThemes(true));
    // Passing true keeps inactive entries, and grey lands after the built-ins.
    QCOMPARE(keysOf(all), (QStringList{u"purple"_s, u"navy"_s, u"blue"_s, u"green"_s, u"orange"_s, u"grey"_s}));
}

void AppThemeCatalogRepositoryTest::aBackendSlowerThanTheLimitGivesTheCachedCatalog()
{
    // A server that accepts connections and never answers, so only the repository's own time limit
    // ends the read.
    SilentServer silent;
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->openClient(silent.url()));
    client->preferences().setValue(cacheKey, AppThemeCatalogRow::toCacheText({cachedTheme(u"navy"_s, true, 15)}));
    AppThemeCatalogRepository repository(client->client(), client->preferences());

    const QList<AppThemeCatalogItem> themes = awaitTask(repository.getThemes());

    // Exactly one connection: the repository made a single attempt before falling back to the
    // cache.
    QCOMPARE(silent.connectionCount(), 1);
    QCOMPARE(keysOf(themes), (QStringList{u"purple"_s, u"navy"_s, u"blue"_s, u"green"_s, u"orange"_s}));
}

void AppThemeCatalogRepositoryTest::readsTheCatalogWithoutASessionAndCachesInactiveEntriesToo()
{
    const TestUser admin = awaitTask(m_backend->createAdmin());
    const std::unique_ptr<TestClient> adminClient = awaitTask(m_backend->signIn(admin));
    AppThemeCatalogRepository adminRepository(adminClient->client(), adminClient->preferences());
    const QString activeLabel = uniqueLabel(u"كحلي"_s);
    const QString inactiveLabel = uniqueLabel(u"رمادي"_s);
    const QString activeKey =
        awaitTask(adminRepository.saveAdminTheme(std::nullopt, activeLabel, u"#1E3A5F"_s, true, 15));
    const QString inactiveKey =
        awaitTask(adminRepository.saveAdminTheme(std::nullopt, inactiveLabel, u"#6B7280"_s, false, 15));

    // An anonymous client, opened without signing in, still reads the public catalog.
    const std::unique_ptr<TestClient> anon = awaitTask(m_backend->openClient());
    AppThemeCatalogRepository repository(anon->client(), anon->preferences());
    const QList<AppThemeCatalogItem> active = awaitTask(repository.getThemes());

    QVERIFY(itemWithKey(active, activeKey));
    QCOMPARE(itemWithKey(active, activeKey)->labelAr, activeLabel);
    QCOMPARE(itemWithKey(active, activeKey)->colorHex, u"#1E3A5F"_s);
    // The inactive theme is hidden from the default read but appears, with its flag off, when
    // inactive entries are asked for.
    QVERIFY(!itemWithKey(active, inactiveKey));
    QVERIFY(sortedForDisplay(active));
    // Sort order 15 places the new theme between the built-in purple (10) and blue (20).
    const QStringList keys = keysOf(active);
    QVERIFY(keys.indexOf(u"purple"_s) < keys.indexOf(activeKey));
    QVERIFY(keys.indexOf(activeKey) < keys.indexOf(u"blue"_s));

    const QList<AppThemeCatalogItem> all = awaitTask(repository.getThemes(true));
    QVERIFY(itemWithKey(all, inactiveKey));
    QVERIFY(!itemWithKey(all, inactiveKey)->isActive);

    // loadCached returns synchronously from the preferences cache, and the cache holds the
    // inactive entry as well as the active one.
    const QList<AppThemeCatalogItem> cached = repository.loadCached();
    QVERIFY(itemWithKey(cached, inactiveKey));
    QVERIFY(itemWithKey(cached, activeKey));
}

void AppThemeCatalogRepositoryTest::savesAThemeAndRefreshesTheCache()
{
    const TestUser admin = awaitTask(m_backend->createAdmin());
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->signIn(admin));
    AppThemeCatalogRepository repository(client->client(), client->preferences());
    const QString label = uniqueLabel(u"زيتوني"_s);

    // The label is padded and the colour is lower case with spaces, so the saved entry must come
    // back trimmed and upper-cased, e.g. " #4d7c0f " becomes #4D7C0F.
    const QString key = awaitTask(repository.saveAdminTheme(std::nullopt, u"  "_s + label + u" "_s, u" #4d7c0f "_s,
                                                            true, 70));
    QVERIFY(!key.isEmpty());

    // Saving also refreshes the cache, so the new theme is there without another read.
    const std::optional<AppThemeCatalogItem> cached = itemWithKey(repository.loadCached(), key);
    QVERIFY(cached);
    QCOMPARE(cached->labelAr, label);
    QCOMPARE(cached->colorHex, u"#4D7C0F"_s);
    QCOMPARE(cached->sortOrder, 70);

    // Passing the existing key updates that row instead of creating one and returns the same key;
    // the cache follows the change to inactive.
    const QString sameKey = awaitTask(repository.saveAdminTheme(key, label, u"#365314"_s, false, 71));
    QCOMPARE(sameKey, key);
    const QList<AppThemeCatalogItem> listed = awaitTask(repository.getAdminThemes());
    QCOMPARE(itemWithKey(listed, key)->colorHex, u"#365314"_s);
    QVERIFY(!itemWithKey(listed, key)->isActive);
    QVERIFY(!itemWithKey(repository.loadCached(), key)->isActive);
}

void AppThemeCatalogRepositoryTest::callsRunToTheirEndAfterTheRepositoryIsGone()
{
    const TestUser admin = awaitTask(m_backend->createAdmin());
    const std::unique_ptr<TestClient> client = awaitTask(m_backend->signIn(admin));
    // Each call builds a fresh repository on the same signed-in client and preferences, so every
    // repository shares one cache.
    const auto newRepository = [&client] {
        return std::make_unique<AppThemeCatalogRepository>(client->client(), client->preferences());
    };
    const QString label = uniqueLabel(u"رملي"_s);

    // The administrator's section closes while each call is out.
    auto repository = newRepository();
    QCoro::Task<QList<AppThemeCatalogItem>> reading = repository->getThemes(true);
    // Destroying the repository while the task is pending must not break it, and the read still
    // yields a non-empty catalog.
    repository.reset();
    QVERIFY(!awaitTask(std::move(reading)).isEmpty());

    repository = newRepository();
    QCoro::Task<QString> saving = repository->saveAdminTheme(std::nullopt, label, u"#A16207"_s, true, 72);
    repository.reset();
    // The save task likewise completes and returns the new key after its repository is gone.
    const QString key = awaitTask(std::move(saving));

    // The save's second step, reading the catalog again into the cache, ran without the repository.
    const std::optional<AppThemeCatalogItem> cached = itemWithKey(newRepository()->loadCached(), key);
    QVERIFY(cached);
    QCOMPARE(cached->labelAr, label);
}

void AppThemeCatalogRepositoryTest::administratorOperationsAreRefusedToOthers_data()
{
    QTest::addColumn<QString>("caller");

    QTest::newRow("signed out") << u"anon"_s;
    QTest::newRow("teacher") << u"teacher"_s;
    QTest::newRow("user metadata claims admin") << u"user-metadata admin"_s;
}

void AppThemeCatalogRepositoryTest::administratorOperationsAreRefusedToOthers()
{
    QFETCH(QString, caller);

    std::unique_ptr<TestClient> client;
    if (caller == u"anon") {
        client = awaitTask(m_backend->openClient());
    } else {
        // The third caller sets role admin only in its own user metadata, which must not grant
        // administrator rights.
        const QJsonObject userMetadata = caller == u"teacher" ? QJsonObject() : QJsonObject{{u"role"_s, u"admin"_s}};
        const TestUser user = awaitTask(m_backend->createUser({}, userMetadata));
        client = awaitTask(m_backend->signIn(user));
    }
    AppThemeCatalogRepository repository(client->client(), client->preferences());

    // Both administrator calls fail with BackendError, and the failed calls leave no cache behind.
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.getAdminThemes()));
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.saveAdminTheme(std::nullopt, uniqueLabel(u"x"_s),
                                                                               u"#1E3A5F"_s, true, 50)));
    QVERIFY(!client->preferences().contains(cacheKey));
}

QTEST_GUILESS_MAIN(AppThemeCatalogRepositoryTest)
#include "app_theme_catalog_repository_test.moc"

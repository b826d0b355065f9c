/*
 * Pins down how one catalog row is read from JSON into an AppThemeCatalogItem, and how a whole
 * catalog is written to and read back from cache text. Reading is lenient about surrounding spaces
 * and letter case but strict about shape: unreadable colours, sort orders and flags fall back to
 * fixed defaults rather than failing. Reading cache text yields the built-in themes with usable
 * cached entries merged in by sort order, and unusable text gives just the built-ins.
 */
#include "theme/data/app_theme_catalog_row.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList keysOf(const QList<AppThemeCatalogItem> &items)
{
    QStringList keys;
    for (const AppThemeCatalogItem &item : items)
        keys.append(item.themeKey);
    return keys;
}

const QStringList builtInKeys{u"purple"_s, u"blue"_s, u"green"_s, u"orange"_s};

} // namespace

class AppThemeCatalogRowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAFullRow();
    void readsColourTextStrictly_data();
    void readsColourTextStrictly();
    void readsSortOrder_data();
    void readsSortOrder();
    void readsFlags_data();
    void readsFlags();
    void missingTextsAreEmpty();
    void cacheFormRoundTrips();
    void unusableCacheGivesTheBuiltIns_data();
    void unusableCacheGivesTheBuiltIns();
    void cachedEntriesAreFilteredAndCompleted();
};

void AppThemeCatalogRowTest::readsAFullRow()
{
    // Every text is trimmed and the colour upper-cased; updated_at is accepted but has no field in
    // the item.
    const QJsonObject row{{u"theme_key"_s, u" Ramadan "_s},  {u"label_ar"_s, u" رمضان "_s},
                          {u"color_hex"_s, u" #0e7490 "_s},  {u"is_active"_s, false},
                          {u"is_system"_s, true},           {u"sort_order"_s, 15},
                          {u"updated_at"_s, u"2025-03-01T00:00:00Z"_s}};

    const AppThemeCatalogItem item = AppThemeCatalogRow::fromMap(row);

    QCOMPARE(item, (AppThemeCatalogItem{u"Ramadan"_s, u"رمضان"_s, u"#0E7490"_s, false, true, 15}));
}

void AppThemeCatalogRowTest::readsColourTextStrictly_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("colorHex");

    QTest::newRow("lower case without hash") << QJsonValue(u"2563eb"_s) << u"#2563EB"_s;
    QTest::newRow("with hash") << QJsonValue(u"#0B7A55"_s) << u"#0B7A55"_s;
    // Colour text that is not six hex digits, with or without one leading hash, gives the fallback
    // #5B3FD6.
    QTest::newRow("0x prefix is refused") << QJsonValue(u"0x2563EB"_s) << u"#5B3FD6"_s;
    QTest::newRow("alpha pair is refused") << QJsonValue(u"#FF2563EB"_s) << u"#5B3FD6"_s;
    QTest::newRow("inner spaces are refused") << QJsonValue(u"25 63 EB"_s) << u"#5B3FD6"_s;
    QTest::newRow("short") << QJsonValue(u"#FFF"_s) << u"#5B3FD6"_s;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << u"#5B3FD6"_s;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << u"#5B3FD6"_s;
    // A JSON number is read by its decimal digits, so 123456 becomes #123456 rather than the
    // fallback.
    QTest::newRow("number with six digits") << QJsonValue(123456) << u"#123456"_s;
}

void AppThemeCatalogRowTest::readsColourTextStrictly()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, colorHex);

    // A key is set so the row is otherwise valid; for the missing case the colour field is left
    // out entirely.
    QJsonObject row{{u"theme_key"_s, u"x"_s}};
    if (!value.isUndefined())
        row.insert(u"color_hex"_s, value);
    QCOMPARE(AppThemeCatalogRow::fromMap(row).colorHex, colorHex);
}

void AppThemeCatalogRowTest::readsSortOrder_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("sortOrder");

    QTest::newRow("integer") << QJsonValue(40) << 40;
    QTest::newRow("negative") << QJsonValue(-3) << -3;
    QTest::newRow("decimal text") << QJsonValue(u"15"_s) << 15;
    QTest::newRow("decimal text with spaces") << QJsonValue(u" 15 "_s) << 15;
    // Only whole numbers within int range are read; a fraction, non-numeric text, a boolean, null,
    // a missing field or a too-large value gives the default 100.
    QTest::newRow("fraction is unreadable") << QJsonValue(15.5) << 100;
    QTest::newRow("fraction text is unreadable") << QJsonValue(u"15.5"_s) << 100;
    QTest::newRow("word") << QJsonValue(u"first"_s) << 100;
    QTest::newRow("flag") << QJsonValue(true) << 100;
    QTest::newRow("too large") << QJsonValue(1e12) << 100;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 100;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 100;
}

void AppThemeCatalogRowTest::readsSortOrder()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, sortOrder);

    QJsonObject row;
    if (!value.isUndefined())
        row.insert(u"sort_order"_s, value);
    QCOMPARE(AppThemeCatalogRow::fromMap(row).sortOrder, sortOrder);
}

void AppThemeCatalogRowTest::readsFlags_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("isActive");
    QTest::addColumn<bool>("isSystem");

    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << true << false;
    QTest::newRow("true") << QJsonValue(true) << true << true;
    QTest::newRow("false") << QJsonValue(false) << false << false;
    // Only real JSON booleans count; anything else leaves the defaults, active true and system
    // false.
    QTest::newRow("text false") << QJsonValue(u"false"_s) << true << false;
    QTest::newRow("text true") << QJsonValue(u"true"_s) << true << false;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true << false;
}

void AppThemeCatalogRowTest::readsFlags()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, isActive);
    QFETCH(bool, isSystem);

    QJsonObject row;
    if (!value.isUndefined()) {
        row.insert(u"is_active"_s, value);
        row.insert(u"is_system"_s, value);
    }
    const AppThemeCatalogItem item = AppThemeCatalogRow::fromMap(row);
    QCOMPARE(item.isActive, isActive);
    QCOMPARE(item.isSystem, isSystem);
}

void AppThemeCatalogRowTest::missingTextsAreEmpty()
{
    // A null label and an absent key both read as empty strings.
    const AppThemeCatalogItem item = AppThemeCatalogRow::fromMap(QJsonObject{{u"label_ar"_s, QJsonValue::Null}});

    QCOMPARE(item.themeKey, u""_s);
    QCOMPARE(item.labelAr, u""_s);
}

void AppThemeCatalogRowTest::cacheFormRoundTrips()
{
    QList<AppThemeCatalogItem> catalog = builtInThemeCatalogItems();
    catalog.insert(1, AppThemeCatalogItem{u"eid"_s, u"عيد"_s, u"#0E7490"_s, false, false, 15});

    // QJsonObject::keys returns keys in sorted order, so this pins the exact set written: six
    // fields and no updated_at.
    const QJsonObject cached = AppThemeCatalogRow::toCacheMap(catalog[1]);
    QCOMPARE(cached.keys(), (QStringList{u"color_hex"_s, u"is_active"_s, u"is_system"_s, u"label_ar"_s,
                                         u"sort_order"_s, u"theme_key"_s}));
    // An inactive custom entry at index 1 must survive the round trip with its flag and position
    // intact.
    QCOMPARE(AppThemeCatalogRow::fromCacheText(AppThemeCatalogRow::toCacheText(catalog)), catalog);
}

void AppThemeCatalogRowTest::unusableCacheGivesTheBuiltIns_data()
{
    QTest::addColumn<std::optional<QString>>("text");

    QTest::newRow("missing") << std::optional<QString>();
    QTest::newRow("blank") << std::optional<QString>(u"  "_s);
    QTest::newRow("not JSON") << std::optional<QString>(u"[{"_s);
    // Each row fails at a different stage: absent, blank, bad JSON, wrong top-level type, no
    // entries, no objects, or only entries with an empty label.
    QTest::newRow("an object, not a list") << std::optional<QString>(u"{\"theme_key\":\"eid\"}"_s);
    QTest::newRow("empty list") << std::optional<QString>(u"[]"_s);
    QTest::newRow("no object in the list") << std::optional<QString>(u"[1, \"eid\", null]"_s);
    QTest::newRow("only unnamed entries") << std::optional<QString>(u"[{\"theme_key\":\"eid\",\"label_ar\":\"\"}]"_s);
}

void AppThemeCatalogRowTest::unusableCacheGivesTheBuiltIns()
{
    QFETCH(std::optional<QString>, text);

    QCOMPARE(AppThemeCatalogRow::fromCacheText(text), builtInThemeCatalogItems());
}

void AppThemeCatalogRowTest::cachedEntriesAreFilteredAndCompleted()
{
    const QJsonArray cache{
        42,
        QJsonObject{{u"theme_key"_s, u"eid"_s}, {u"label_ar"_s, u"عيد"_s}, {u"sort_order"_s, u"15"_s}},
        QJsonObject{{u"theme_key"_s, u"nolabel"_s}},
        QJsonObject{{u"theme_key"_s, u"night"_s}, {u"label_ar"_s, u"ليلي"_s}, {u"is_active"_s, false}},
    };

    // The number and the entry without a label are dropped. Eid's text sort order 15 places it
    // after purple. Night has no sort order, takes 100 and lands last, keeping its inactive flag.
    const QList<AppThemeCatalogItem> catalog = AppThemeCatalogRow::fromCacheText(
        QString::fromUtf8(QJsonDocument(cache).toJson()));

    QCOMPARE(keysOf(catalog), (QStringList{u"purple"_s, u"eid"_s, u"blue"_s, u"green"_s, u"orange"_s, u"night"_s}));
    QVERIFY(!catalog.last().isActive);
}

QTEST_APPLESS_MAIN(AppThemeCatalogRowTest)
#include "app_theme_catalog_row_test.moc"

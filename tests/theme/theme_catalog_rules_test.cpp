/*
 * Checks the catalog rules. withBuiltInFallbacks merges the given entries with the four built-ins
 * and sorts them, namedThemesOnly and activeThemesOnly filter a list, and themeCatalogTable
 * indexes a list by theme key. The expected orders show sorting by sortOrder, then by the labels'
 * code units. They also show that an entry with the same key replaces a built-in or an earlier
 * entry, and that merging keeps inactive entries.
 */
#include "theme/theme_catalog_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds an item in aggregate order: key, label, colour hex, active flag, a fifth field fixed to
// false, and sort order. Only the key, label, active flag and sort order vary across the tests.
AppThemeCatalogItem entry(const QString &key, const QString &label, int sortOrder, bool active = true)
{
    return {key, label, u"#123456"_s, active, false, sortOrder};
}

QStringList keysOf(const QList<AppThemeCatalogItem> &items)
{
    QStringList keys;
    for (const AppThemeCatalogItem &item : items)
        keys.append(item.themeKey);
    return keys;
}

} // namespace

class ThemeCatalogRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completesAndSortsTheCatalog_data();
    void completesAndSortsTheCatalog();
    void anEntryWithABuiltInKeyReplacesTheBuiltIn();
    void aLaterDuplicateKeyReplacesTheEarlierEntry();
    void dropsUnnamedEntries();
    void keepsActiveEntries();
    void tableIsKeyedByThemeKey();
};

void ThemeCatalogRulesTest::completesAndSortsTheCatalog_data()
{
    QTest::addColumn<QList<AppThemeCatalogItem>>("items");
    QTest::addColumn<QStringList>("keys");

    const QStringList builtIns{u"purple"_s, u"blue"_s, u"green"_s, u"orange"_s};
    QTest::newRow("nothing gives the four built-ins") << QList<AppThemeCatalogItem>() << builtIns;
    // The entry with 15 lands after purple and before blue, and the next row puts 100 after all
    // four, so built-in purple sorts below 15 and the other three between 15 and 100.
    QTest::newRow("sort order 15 sits between purple and blue")
        << QList{entry(u"eid"_s, u"عيد"_s, 15)}
        << QStringList{u"purple"_s, u"eid"_s, u"blue"_s, u"green"_s, u"orange"_s};
    QTest::newRow("default sort order 100 comes after the built-ins")
        << QList{entry(u"night"_s, u"ليلي"_s, 100)} << builtIns + QStringList{u"night"_s};
    // Both entries have sort order 50 and are passed in reverse. The label beginning U+0623 comes
    // before the one beginning U+064A, so ties are broken by raw UTF-16 value, not by locale
    // collation.
    QTest::newRow("equal sort orders follow the labels' code units")
        << QList{entry(u"second"_s, u"ياسمين"_s, 50), entry(u"first"_s, u"أحمر"_s, 50)}
        << builtIns + QStringList{u"first"_s, u"second"_s};
    QTest::newRow("negative sort order comes first")
        << QList{entry(u"top"_s, u"أعلى"_s, -1)} << QStringList{u"top"_s} + builtIns;
    // Merging does not filter on the active flag; that is left to activeThemesOnly.
    QTest::newRow("inactive entries stay") << QList{entry(u"old"_s, u"قديم"_s, 5, false)}
                                           << QStringList{u"old"_s} + builtIns;
}

void ThemeCatalogRulesTest::completesAndSortsTheCatalog()
{
    QFETCH(QList<AppThemeCatalogItem>, items);
    QFETCH(QStringList, keys);

    QCOMPARE(keysOf(withBuiltInFallbacks(items)), keys);
}

void ThemeCatalogRulesTest::anEntryWithABuiltInKeyReplacesTheBuiltIn()
{
    // This entry is inactive and has sort order 25. Replacing built-in blue keeps the count at 4
    // and puts it at index 1, using its own sort order and fields as passed.
    const AppThemeCatalogItem customBlue{u"blue"_s, u"أزرق داكن"_s, u"#1E3A8A"_s, false, false, 25};

    const QList<AppThemeCatalogItem> catalog = withBuiltInFallbacks({customBlue});

    QCOMPARE(catalog.size(), 4);
    QCOMPARE(catalog[1], customBlue);
}

void ThemeCatalogRulesTest::aLaterDuplicateKeyReplacesTheEarlierEntry()
{
    const QList<AppThemeCatalogItem> catalog =
        withBuiltInFallbacks({entry(u"eid"_s, u"عيد"_s, 15), entry(u"eid"_s, u"عيد الفطر"_s, 15)});

    QCOMPARE(catalog.size(), 5);
    QCOMPARE(catalog[1].labelAr, u"عيد الفطر"_s);
}

void ThemeCatalogRulesTest::dropsUnnamedEntries()
{
    // An empty key and an empty label each disqualify an entry.
    const QList<AppThemeCatalogItem> named = namedThemesOnly(
        {entry(u""_s, u"بلا مفتاح"_s, 1), entry(u"nolabel"_s, u""_s, 2), entry(u"ok"_s, u"تمام"_s, 3)});

    QCOMPARE(keysOf(named), QStringList{u"ok"_s});
}

void ThemeCatalogRulesTest::keepsActiveEntries()
{
    const QList<AppThemeCatalogItem> active =
        activeThemesOnly({entry(u"on"_s, u"مفعل"_s, 1), entry(u"off"_s, u"موقوف"_s, 2, false)});

    QCOMPARE(keysOf(active), QStringList{u"on"_s});
}

void ThemeCatalogRulesTest::tableIsKeyedByThemeKey()
{
    // The inactive entry is still indexed; the table keeps whatever list it is given, and the
    // built-in green keeps its preset hex.
    const ThemeCatalogTable table = themeCatalogTable(withBuiltInFallbacks({entry(u"eid"_s, u"عيد"_s, 15, false)}));

    QCOMPARE(table.size(), 5);
    QVERIFY(table.contains(u"eid"_s));
    QVERIFY(!table.value(u"eid"_s).isActive);
    QCOMPARE(table.value(u"green"_s).colorHex, u"#0B7A55"_s);
}

QTEST_APPLESS_MAIN(ThemeCatalogRulesTest)
#include "theme_catalog_rules_test.moc"

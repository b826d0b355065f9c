/*
 * Checks that a catalog item's colour is parsed from its hex text with a purple fallback. Also
 * checks that the built-in catalog holds exactly four active system themes with fixed keys, Arabic
 * labels, colours and sort orders 10, 20, 30 and 40, in that order.
 */
#include "theme/app_theme_catalog_item.h"

#include <QTest>

using namespace Qt::StringLiterals;

class AppThemeCatalogItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colourIsReadFromTheHexText_data();
    void colourIsReadFromTheHexText();
    void builtInThemesAreActiveSystemEntriesInOrder();
};

void AppThemeCatalogItemTest::colourIsReadFromTheHexText_data()
{
    QTest::addColumn<QString>("colorHex");
    QTest::addColumn<QColor>("color");

    QTest::newRow("canonical") << u"#2563EB"_s << QColor(0x25, 0x63, 0xEB);
    QTest::newRow("without hash") << u"0b7a55"_s << QColor(0x0B, 0x7A, 0x55);
    // Eight digits keep only the low 24 bits: the 80 in front of E56B2F is dropped.
    QTest::newRow("more digits keep the low 24 bits") << u"#80E56B2F"_s << QColor(0xE5, 0x6B, 0x2F);
    // Two digits fill only the low byte, so "#FF" is 0x0000FF.
    QTest::newRow("fewer digits") << u"#FF"_s << QColor(0x00, 0x00, 0xFF);
    // The fallback 5B3FD6 is the colour of the first built-in theme, purple.
    QTest::newRow("not hex falls back to purple") << u"#12345G"_s << QColor(0x5B, 0x3F, 0xD6);
    QTest::newRow("empty falls back to purple") << u""_s << QColor(0x5B, 0x3F, 0xD6);
    QTest::newRow("only hash falls back to purple") << u"#"_s << QColor(0x5B, 0x3F, 0xD6);
    // A leading sign is refused like any other non-hex text.
    QTest::newRow("sign falls back to purple") << u"-123456"_s << QColor(0x5B, 0x3F, 0xD6);
}

void AppThemeCatalogItemTest::colourIsReadFromTheHexText()
{
    QFETCH(QString, colorHex);
    QFETCH(QColor, color);

    // A default item with only colorHex set, so the colour depends on the hex text alone.
    AppThemeCatalogItem item;
    item.colorHex = colorHex;
    QCOMPARE(item.color(), color);
}

void AppThemeCatalogItemTest::builtInThemesAreActiveSystemEntriesInOrder()
{
    const QList<AppThemeCatalogItem> builtIns = builtInThemeCatalogItems();

    QCOMPARE(builtIns.size(), 4);
    // The order is part of the contract: keys, labels and colours are compared index by index.
    const QStringList keys{builtIns[0].themeKey, builtIns[1].themeKey, builtIns[2].themeKey, builtIns[3].themeKey};
    QCOMPARE(keys, (QStringList{u"purple"_s, u"blue"_s, u"green"_s, u"orange"_s}));
    const QStringList labels{builtIns[0].labelAr, builtIns[1].labelAr, builtIns[2].labelAr, builtIns[3].labelAr};
    QCOMPARE(labels, (QStringList{u"بنفسجي"_s, u"أزرق"_s, u"أخضر"_s, u"برتقالي"_s}));
    const QStringList colours{builtIns[0].colorHex, builtIns[1].colorHex, builtIns[2].colorHex, builtIns[3].colorHex};
    QCOMPARE(colours, (QStringList{u"#5B3FD6"_s, u"#2563EB"_s, u"#0B7A55"_s, u"#E56B2F"_s}));
    for (qsizetype index = 0; index < builtIns.size(); ++index) {
        QVERIFY(builtIns[index].isActive);
        QVERIFY(builtIns[index].isSystem);
        // The sort order grows in steps of ten: index 0 gives 10, index 3 gives 40.
        QCOMPARE(builtIns[index].sortOrder, 10 * (index + 1));
    }
}

QTEST_APPLESS_MAIN(AppThemeCatalogItemTest)
#include "app_theme_catalog_item_test.moc"

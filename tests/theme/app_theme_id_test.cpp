/*
 * Checks the mapping between theme ids, their text keys and their seed colours, and how a key read
 * from text becomes an id. Each built-in theme must round-trip from id to key and back. Lookups
 * ignore surrounding whitespace and letter case, and anything else, empty text included, yields
 * std::nullopt. The last test pins purple as both the fallback and the first of the four presets.
 */
#include "theme/app_theme_id.h"

#include <QTest>

using namespace Qt::StringLiterals;

class AppThemeIdTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInThemesHaveTheirKeysAndColours_data();
    void builtInThemesHaveTheirKeysAndColours();
    void readsKeysTrimmedAndCaseFolded_data();
    void readsKeysTrimmedAndCaseFolded();
    void unknownOrEmptyKeysGiveNothing_data();
    void unknownOrEmptyKeysGiveNothing();
    void purpleIsTheFallback();
};

// Each row pairs an id with the exact key and seed colour its preset must carry.
void AppThemeIdTest::builtInThemesHaveTheirKeysAndColours_data()
{
    QTest::addColumn<AppThemeId>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QColor>("color");

    QTest::newRow("purple") << AppThemeId::purple << u"purple"_s << QColor(0x5B, 0x3F, 0xD6);
    QTest::newRow("blue") << AppThemeId::blue << u"blue"_s << QColor(0x25, 0x63, 0xEB);
    QTest::newRow("green") << AppThemeId::green << u"green"_s << QColor(0x0B, 0x7A, 0x55);
    QTest::newRow("orange") << AppThemeId::orange << u"orange"_s << QColor(0xE5, 0x6B, 0x2F);
}

void AppThemeIdTest::builtInThemesHaveTheirKeysAndColours()
{
    QFETCH(AppThemeId, id);
    QFETCH(QString, key);
    QFETCH(QColor, color);

    QCOMPARE(appThemeKey(id), key);
    QCOMPARE(appThemePreset(id).id, id);
    QCOMPARE(appThemePreset(id).color, color);
    // Reading the key back must give the same id, so the key table and the lookup cannot drift
    // apart.
    QCOMPARE(appThemeIdFromKey(key), id);
}

void AppThemeIdTest::readsKeysTrimmedAndCaseFolded_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<AppThemeId>("id");

    QTest::newRow("capitalised with spaces around") << u"  Blue "_s << AppThemeId::blue;
    QTest::newRow("upper case") << u"ORANGE"_s << AppThemeId::orange;
    // Tab and newline count as whitespace to trim, not just spaces.
    QTest::newRow("tab and new line") << u"\tgreen\n"_s << AppThemeId::green;
}

void AppThemeIdTest::readsKeysTrimmedAndCaseFolded()
{
    QFETCH(QString, key);
    QFETCH(AppThemeId, id);

    QCOMPARE(appThemeIdFromKey(key), id);
}

void AppThemeIdTest::unknownOrEmptyKeysGiveNothing_data()
{
    QTest::addColumn<QString>("key");

    QTest::newRow("empty") << u""_s;
    QTest::newRow("blank") << u"   "_s;
    QTest::newRow("another word") << u"red"_s;
    // Trimming only touches the ends, so a space inside the word still fails.
    QTest::newRow("space inside") << u"pur ple"_s;
    // A label in a non-Latin script gives nothing; only the key text itself matches.
    QTest::newRow("arabic label") << u"أزرق"_s;
}

void AppThemeIdTest::unknownOrEmptyKeysGiveNothing()
{
    QFETCH(QString, key);

    QCOMPARE(appThemeIdFromKey(key), std::nullopt);
}

void AppThemeIdTest::purpleIsTheFallback()
{
    QCOMPARE(fallbackAppThemeId, AppThemeId::purple);
    // Purple must head the preset list as well as being named the fallback.
    QCOMPARE(appThemePresets().size(), std::size_t(4));
    QCOMPARE(appThemePresets().front().id, AppThemeId::purple);
}

// No application object is created, since these checks need no GUI.
QTEST_APPLESS_MAIN(AppThemeIdTest)
#include "app_theme_id_test.moc"

/*
 * Checks TonalSpotScheme::lightPrimary against expected light-scheme primaries for six seeds, four
 * of them the built-in theme colours. Seeds go in through parseThemeColorHex and results come out
 * through themeColorToHex, so each row compares exact upper-case #RRGGBB text and no channel may
 * drift.
 */
#include "theme/scheme/tonal_spot_scheme.h"

#include "theme/theme_color.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TonalSpotSchemeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lightPrimaryMatchesThePublishedAlgorithm_data();
    void lightPrimaryMatchesThePublishedAlgorithm();
};

void TonalSpotSchemeTest::lightPrimaryMatchesThePublishedAlgorithm_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("primary");

    QTest::newRow("built-in/purple") << u"#5B3FD6"_s << u"#5F5790"_s;
    QTest::newRow("built-in/blue") << u"#2563EB"_s << u"#4B5C92"_s;
    QTest::newRow("built-in/green") << u"#0B7A55"_s << u"#216A4D"_s;
    QTest::newRow("built-in/orange") << u"#E56B2F"_s << u"#8E4D2F"_s;
    QTest::newRow("other/baseline violet") << u"#6750A4"_s << u"#65558F"_s;
    QTest::newRow("other/pure red") << u"#FF0000"_s << u"#904B40"_s;
}

void TonalSpotSchemeTest::lightPrimaryMatchesThePublishedAlgorithm()
{
    QFETCH(QString, seed);
    QFETCH(QString, primary);

    const std::optional<QColor> seedColor = parseThemeColorHex(seed);
    // A seed that does not parse ends the row here, before the dereference on the next line.
    QVERIFY(seedColor);
    QCOMPARE(themeColorToHex(TonalSpotScheme::lightPrimary(*seedColor)), primary);
}

QTEST_APPLESS_MAIN(TonalSpotSchemeTest)
#include "tonal_spot_scheme_test.moc"

/*
 * Checks the hex colour helpers. canonicalThemeColorHex turns typed text into "#RRGGBB" or
 * nullopt, and parseThemeColorHex gives the matching opaque QColor. normalizeThemeColorHex falls
 * back to a given colour when the text is no colour, and themeColorToHex writes any QColor.
 * Accepted text may carry whitespace between and around the pairs, one '#' before or after, an 0x
 * prefix and a leading FF alpha. Both parse functions must reject the same set of inputs.
 */
#include "theme/theme_color.h"

#include <QTest>

using namespace Qt::StringLiterals;

class ThemeColorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptsTheWaysAdministratorsTypeAColour_data();
    void acceptsTheWaysAdministratorsTypeAColour();
    void rejectsTextThatIsNotSixHexDigits_data();
    void rejectsTextThatIsNotSixHexDigits();
    void nothingIsNoColour();
    void parsesToAnOpaqueColour();
    void normalizingFallsBackOnlyForTextThatIsNoColour_data();
    void normalizingFallsBackOnlyForTextThatIsNoColour();
    void writesRoundedZeroPaddedUpperCaseHexWithoutAlpha_data();
    void writesRoundedZeroPaddedUpperCaseHexWithoutAlpha();
};

void ThemeColorTest::acceptsTheWaysAdministratorsTypeAColour_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("canonical");

    QTest::newRow("hash/lower case") << u"#5b3fd6"_s << u"#5B3FD6"_s;
    QTest::newRow("plain/upper case") << u"5B3FD6"_s << u"#5B3FD6"_s;
    QTest::newRow("spaces/between pairs and around") << u"  5B 3F D6  "_s << u"#5B3FD6"_s;
    QTest::newRow("spaces/tabs and new lines") << u"\t5B\n3F D6\r\n"_s << u"#5B3FD6"_s;
    // A single trailing '#' is accepted, but the rejection table below refuses '#' at both ends
    // and '#' twice in front.
    QTest::newRow("hash/trailing") << u"5B3FD6#"_s << u"#5B3FD6"_s;
    QTest::newRow("prefix/0x") << u"0x5B3FD6"_s << u"#5B3FD6"_s;
    QTest::newRow("prefix/0X with lower digits") << u"0X5b3fd6"_s << u"#5B3FD6"_s;
    // Eight digits are read as alpha plus RGB, and only an FF alpha is accepted; the 80 row below
    // is refused.
    QTest::newRow("alpha/FF") << u"FF5B3FD6"_s << u"#5B3FD6"_s;
    QTest::newRow("alpha/hash FF") << u"#FF5B3FD6"_s << u"#5B3FD6"_s;
    QTest::newRow("alpha/0x FF") << u"0xFF5B3FD6"_s << u"#5B3FD6"_s;
    QTest::newRow("alpha/hash 0x ff lower case") << u"#0xff5b3fd6"_s << u"#5B3FD6"_s;
    QTest::newRow("alpha/FF with spaces") << u"FF 5B 3F D6"_s << u"#5B3FD6"_s;
    // All eight digits being F shows the split is exactly two alpha digits plus six colour digits,
    // giving white.
    QTest::newRow("digits/six F after FF alpha") << u"FFFFFFFF"_s << u"#FFFFFF"_s;
    QTest::newRow("digits/black") << u"000000"_s << u"#000000"_s;
}

void ThemeColorTest::acceptsTheWaysAdministratorsTypeAColour()
{
    QFETCH(QString, input);
    QFETCH(QString, canonical);

    const std::optional<QString> result = canonicalThemeColorHex(input);
    QVERIFY(result);
    QCOMPARE(*result, canonical);
}

void ThemeColorTest::rejectsTextThatIsNotSixHexDigits_data()
{
    QTest::addColumn<QString>("input");

    QTest::newRow("empty") << u""_s;
    QTest::newRow("null") << QString();
    QTest::newRow("blank") << u"   \t "_s;
    QTest::newRow("three digits") << u"#5B3"_s;
    QTest::newRow("five digits") << u"5B3FD"_s;
    QTest::newRow("seven digits") << u"5B3FD6A"_s;
    QTest::newRow("word") << u"blue"_s;
    QTest::newRow("not hex") << u"5B3FZ6"_s;
    // A non-opaque alpha makes the whole text invalid rather than being dropped.
    QTest::newRow("alpha/not opaque") << u"805B3FD6"_s;
    QTest::newRow("hash/both ends") << u"#5B3FD6#"_s;
    QTest::newRow("hash/twice in front") << u"##5B3FD6"_s;
    // The 0x prefix is allowed only in front of the digits, never between the alpha and the
    // colour.
    QTest::newRow("prefix/0x after alpha") << u"FF0x5B3FD6"_s;
    // Only ASCII hex digits count; digits from other scripts fail even when their numeric value
    // would fit.
    QTest::newRow("digits/arabic-indic") << u"٥B3FD٦"_s;
    QTest::newRow("digits/full-width") << u"５B3FD６"_s;
    QTest::newRow("only hash") << u"#"_s;
    QTest::newRow("only prefix") << u"0x"_s;
}

void ThemeColorTest::rejectsTextThatIsNotSixHexDigits()
{
    QFETCH(QString, input);

    // Each rejected input must fail in both functions, so the two cannot drift apart.
    QCOMPARE(canonicalThemeColorHex(input), std::nullopt);
    QCOMPARE(parseThemeColorHex(input), std::nullopt);
}

void ThemeColorTest::nothingIsNoColour()
{
    // A missing input is passed through as no colour, not parsed as an empty string.
    QCOMPARE(canonicalThemeColorHex(std::nullopt), std::nullopt);
    QCOMPARE(parseThemeColorHex(std::nullopt), std::nullopt);
}

void ThemeColorTest::parsesToAnOpaqueColour()
{
    const std::optional<QColor> color = parseThemeColorHex(u"#ff5b3fd6"_s);
    QVERIFY(color);
    QCOMPARE(color->red(), 0x5B);
    QCOMPARE(color->green(), 0x3F);
    QCOMPARE(color->blue(), 0xD6);
    // Lower-case digits with a leading ff alpha still give a fully opaque colour.
    QCOMPARE(color->alpha(), 255);
}

void ThemeColorTest::normalizingFallsBackOnlyForTextThatIsNoColour_data()
{
    QTest::addColumn<std::optional<QString>>("input");
    QTest::addColumn<QColor>("fallback");
    QTest::addColumn<QString>("normalized");

    const QColor blue(0x25, 0x63, 0xEB);
    // The fallback is used for unparseable text, for nullopt and for an empty string. Its output
    // goes through the same writer, so the alpha of a translucent fallback is dropped.
    QTest::newRow("no colour") << std::optional<QString>(u"blue"_s) << blue << u"#2563EB"_s;
    QTest::newRow("nothing") << std::optional<QString>() << blue << u"#2563EB"_s;
    // Valid input ignores the fallback entirely, whatever colour it is.
    QTest::newRow("0x lower case, any fallback") << std::optional<QString>(u"0x0b7a55"_s) << QColor(Qt::red)
                                                 << u"#0B7A55"_s;
    QTest::newRow("fallback with alpha drops it") << std::optional<QString>(u""_s) << QColor(0x12, 0x34, 0x56, 0x80)
                                                  << u"#123456"_s;
}

void ThemeColorTest::normalizingFallsBackOnlyForTextThatIsNoColour()
{
    QFETCH(std::optional<QString>, input);
    QFETCH(QColor, fallback);
    QFETCH(QString, normalized);

    QCOMPARE(normalizeThemeColorHex(input, fallback), normalized);
}

void ThemeColorTest::writesRoundedZeroPaddedUpperCaseHexWithoutAlpha_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("hex");

    QTest::newRow("zero padding") << QColor(0x01, 0x0A, 0x00) << u"#010A00"_s;
    QTest::newRow("upper case") << QColor(0xAB, 0xCD, 0xEF) << u"#ABCDEF"_s;
    QTest::newRow("alpha dropped") << QColor(0x5B, 0x3F, 0xD6, 0x10) << u"#5B3FD6"_s;
    // The floats give channels of 44.8, 233.99 and 244.4. Rounding to nearest gives 45 (2D), 234
    // (EA) and 244 (F4), so the writer does not truncate.
    QTest::newRow("fractions rounded") << QColor::fromRgbF(44.8f / 255, 233.99f / 255, 244.4f / 255) << u"#2DEAF4"_s;
    // An HSV colour is written from its RGB equivalent.
    QTest::newRow("other colour model") << QColor::fromHsv(0, 255, 255) << u"#FF0000"_s;
}

void ThemeColorTest::writesRoundedZeroPaddedUpperCaseHexWithoutAlpha()
{
    QFETCH(QColor, color);
    QFETCH(QString, hex);

    QCOMPARE(themeColorToHex(color), hex);
}

QTEST_APPLESS_MAIN(ThemeColorTest)
#include "theme_color_test.moc"

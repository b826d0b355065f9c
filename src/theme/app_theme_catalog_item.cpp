/*
 * Reads a catalog theme's colour from its hexadecimal text, falling back to the purple preset, and
 * lists the four built-in themes as catalog entries with their Arabic labels and colours.
 */
#include "theme/app_theme_catalog_item.h"

#include "theme/app_theme_id.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// -1 marks any character that is not a hexadecimal digit, which makes the whole reading fail.
int hexDigitValue(char16_t code)
{
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    if (code >= u'a' && code <= u'f')
        return code - u'a' + 10;
    if (code >= u'A' && code <= u'F')
        return code - u'A' + 10;
    return -1;
}

// Only the low 24 bits count, so digits beyond the sixth from the right are read and dropped.
std::optional<quint32> low24BitsOfHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    for (const QChar character : digits) {
        const int digit = hexDigitValue(character.unicode());
        if (digit < 0)
            return std::nullopt;
        // The mask keeps the last six digits: "1FF0000" gives 0xFF0000. Three digits are no
        // shorthand: "FFF" reads as 0x000FFF.
        value = ((value << 4) | static_cast<quint32>(digit)) & 0xFFFFFFu;
    }
    return value;
}

} // namespace

QColor AppThemeCatalogItem::color() const
{
    QStringView digits(colorHex);
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    const std::optional<quint32> rgb = low24BitsOfHex(digits);
    // An empty text, a lone "#", or any character that is not a hexadecimal digit.
    if (!rgb)
        return appThemePreset(AppThemeId::purple).color;
    // 0x5B3FD6 splits into red 91, green 63 and blue 214.
    return QColor(static_cast<int>((*rgb >> 16) & 0xFF), static_cast<int>((*rgb >> 8) & 0xFF),
                  static_cast<int>(*rgb & 0xFF));
}

QList<AppThemeCatalogItem> builtInThemeCatalogItems()
{
    return {
        {u"purple"_s, u"بنفسجي"_s, u"#5B3FD6"_s, true, true, 10},
        {u"blue"_s, u"أزرق"_s, u"#2563EB"_s, true, true, 20},
        {u"green"_s, u"أخضر"_s, u"#0B7A55"_s, true, true, 30},
        {u"orange"_s, u"برتقالي"_s, u"#E56B2F"_s, true, true, 40},
    };
}

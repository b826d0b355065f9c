/*
 * Reads colour text leniently into "#RRGGBB" and writes colours back in that form.
 * canonicalThemeColorHex strips the decorations it accepts and validates six hex digits.
 * parseThemeColorHex splits those digits into bytes. themeColorToHex rounds floating-point
 * channels back to bytes, so text and QColor round-trip through the same canonical form.
 */
#include "theme/theme_color.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Compares UTF-16 code units directly, so digits from other scripts and full-width letters are
// rejected before toUInt sees them.
bool isAsciiHexDigit(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f') || (code >= u'A' && code <= u'F');
}

int roundedChannel(float channel)
{
    // For example, 0.5 becomes 127.5, which qRound turns into 128; qBound keeps channels outside
    // 0..1 within a byte.
    return qBound(0, qRound(channel * 255.0), 255);
}

} // namespace

std::optional<QString> canonicalThemeColorHex(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;

    QString digits;
    digits.reserve(text->size());
    // Spaces are dropped anywhere in the text, not just at the ends, so "ff 25 63 eb" becomes
    // "ff2563eb".
    for (const QChar character : *text) {
        if (!character.isSpace())
            digits.append(character);
    }

    // A lone trailing "#" is dropped. With "#" at both ends only the leading one goes, so
    // "#abcdef#" keeps seven characters and fails the check below.
    if (digits.endsWith(u'#') && !digits.startsWith(u'#'))
        digits.chop(1);
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    if (digits.startsWith(u"0x"_s, Qt::CaseInsensitive))
        digits.remove(0, 2);
    // Eight digits led by "ff" are read as opaque ARGB, so "FF2563EB" becomes "2563EB". Any other
    // alpha leaves eight digits and the text is rejected.
    if (digits.size() == 8 && digits.startsWith(u"ff"_s, Qt::CaseInsensitive))
        digits.remove(0, 2);

    if (digits.size() != 6 || !std::ranges::all_of(digits, isAsciiHexDigit))
        return std::nullopt;
    return u'#' + digits.toUpper();
}

std::optional<QColor> parseThemeColorHex(const std::optional<QString> &text)
{
    const std::optional<QString> canonical = canonicalThemeColorHex(text);
    if (!canonical)
        return std::nullopt;
    // The canonical text is "#" followed by six validated hex digits, so parsing after sliced(1)
    // cannot fail and needs no ok flag.
    const uint rgb = QStringView(*canonical).sliced(1).toUInt(nullptr, 16);
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

QString normalizeThemeColorHex(const std::optional<QString> &text, const QColor &fallback)
{
    return themeColorToHex(parseThemeColorHex(text).value_or(fallback));
}

QString themeColorToHex(const QColor &color)
{
    const QColor rgb = color.toRgb();
    const QChar zero(u'0');
    return u"#%1%2%3"_s.arg(roundedChannel(rgb.redF()), 2, 16, zero)
        .arg(roundedChannel(rgb.greenF()), 2, 16, zero)
        .arg(roundedChannel(rgb.blueF()), 2, 16, zero)
        .toUpper();
}

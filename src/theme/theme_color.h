#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Colours are stored and exchanged as "#" and six upper-case hexadecimal digits (red, green, blue), always opaque.

// The lenient reader for colours typed by people or read from stored data: tolerates spaces, a missing or trailing
// "#", a "0x" prefix and an opaque "FF" alpha in front. Nothing when the text is no colour.
std::optional<QString> canonicalThemeColorHex(const std::optional<QString> &text);

// The opaque colour of canonicalThemeColorHex's result; nothing when that is nothing.
std::optional<QColor> parseThemeColorHex(const std::optional<QString> &text);

// The colour text of the parsed colour, or of the fallback when the text does not parse.
QString normalizeThemeColorHex(const std::optional<QString> &text, const QColor &fallback);

// Red, green and blue, each rounded to 8 bits; the alpha is dropped.
QString themeColorToHex(const QColor &color);

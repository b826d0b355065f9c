#pragma once

#include <QColor>

// The Material 3 tonal-spot colour scheme (standard contrast) generated from a seed colour.
namespace TonalSpotScheme {

// The light scheme's primary: the seed's hue at chroma 36 and tone 40.
QColor lightPrimary(const QColor &seed);

} // namespace TonalSpotScheme

/*
 * Keeps only the seed's hue; Hct::from supplies chroma 36 and tone 40 and lowers the chroma where
 * sRGB cannot reach it.
 */
#include "theme/scheme/tonal_spot_scheme.h"

#include "theme/scheme/hct.h"

namespace TonalSpotScheme {

namespace {
constexpr double primaryChroma = 36.0;
constexpr double lightPrimaryTone = 40.0;
} // namespace

QColor lightPrimary(const QColor &seed)
{
    return Hct::from(Hct::fromColor(seed).hue(), primaryChroma, lightPrimaryTone).toColor();
}

} // namespace TonalSpotScheme

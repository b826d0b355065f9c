#include "theme/scheme/hct.h"

#include "theme/scheme/cam16.h"
#include "theme/scheme/color_space.h"

#include <algorithm>
#include <cmath>

namespace {

using ColorSpace::Vector3;

QColor colorFromLinearRgb(const Vector3 &linear)
{
    const auto channel = [](double value) {
        return std::clamp(static_cast<int>(std::lround(ColorSpace::delinearized(value))), 0, 255);
    };
    return QColor(channel(linear[0]), channel(linear[1]), channel(linear[2]));
}

Vector3 linearRgbOf(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return {ColorSpace::linearized(rgb.red()), ColorSpace::linearized(rgb.green()), ColorSpace::linearized(rgb.blue())};
}

// The linear sRGB colour with this CAM16 hue and chroma whose luminance is targetY (the tone fixes Y exactly).
// At a fixed hue and chroma the luminance grows with J, so bisection finds J; sixty halvings of [0, 200] leave it
// exact to the last bits of a double. The colour is thus the exact HCT solution, rounded once to 8-bit channels;
// a solver that stops within a tolerance reaches the same bytes unless a channel lies within it of a half.
Vector3 linearRgbAt(double hue, double chroma, double targetY)
{
    double low = 0.0;
    double high = 200.0;
    for (int step = 0; step < 60; ++step) {
        const double j = (low + high) / 2.0;
        const double y = Cam16::xyzFromJch(j, chroma, hue)[1];
        if (y < targetY)
            low = j;
        else
            high = j;
    }
    return ColorSpace::xyzToLinearRgb(Cam16::xyzFromJch((low + high) / 2.0, chroma, hue));
}

bool inGamut(const Vector3 &linear)
{
    // Linear channels on 0..100; the allowance absorbs rounding in the matrix products only.
    constexpr double allowance = 1e-9;
    return std::ranges::all_of(linear, [](double value) { return value >= -allowance && value <= 100.0 + allowance; });
}

} // namespace

Hct::Hct(const QColor &color)
    : m_color(color)
{
    const Vector3 xyz = ColorSpace::linearRgbToXyz(linearRgbOf(color));
    const Cam16 cam = Cam16::fromXyz(xyz);
    m_hue = cam.hue;
    m_chroma = cam.chroma;
    m_tone = ColorSpace::lstarFromY(xyz[1]);
}

Hct Hct::fromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return Hct(QColor(rgb.red(), rgb.green(), rgb.blue()));
}

Hct Hct::from(double hue, double chroma, double tone)
{
    hue = std::fmod(hue, 360.0);
    if (hue < 0.0)
        hue += 360.0;
    if (tone <= 0.0)
        return Hct(QColor(0, 0, 0));
    if (tone >= 100.0)
        return Hct(QColor(255, 255, 255));

    const double targetY = ColorSpace::yFromLstar(tone);
    if (chroma <= 0.0) {
        // A grey has equal linear channels, each equal to the luminance.
        return Hct(colorFromLinearRgb({targetY, targetY, targetY}));
    }

    Vector3 linear = linearRgbAt(hue, chroma, targetY);
    if (!inGamut(linear)) {
        // Out of gamut: keep hue and tone and bisect on chroma for the edge of the sRGB cube. In the plane of
        // constant luminance the colours of one hue run from the grey outward and leave the cube once, so the
        // in-gamut chromas form one interval from zero to the edge.
        double low = 0.0;
        double high = chroma;
        Vector3 best{targetY, targetY, targetY};
        for (int step = 0; step < 60; ++step) {
            const double middle = (low + high) / 2.0;
            const Vector3 candidate = linearRgbAt(hue, middle, targetY);
            if (inGamut(candidate)) {
                low = middle;
                best = candidate;
            } else {
                high = middle;
            }
        }
        linear = best;
    }
    return Hct(colorFromLinearRgb(linear));
}

/*
 * Implements the forward CAM16 transform from XYZ to hue, chroma and lightness J, and its inverse
 * back to XYZ. Both directions pass through the same stages in opposite order: the M16 adaptation
 * matrix, per-channel rgbD scaling, non-linear compression, then opponent a/b and the achromatic
 * signal. Cam16ViewingConditions holds every constant derived from the environment, computed once
 * for the standard environment, so each colour conversion only multiplies and raises powers.
 */
#include "theme/scheme/cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// CAM16's chromatic adaptation space (M16).
constexpr ColorSpace::Matrix3 m16{{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};

const ColorSpace::Matrix3 &m16Inverse()
{
    // Inverted once on first use and kept for the process.
    static const ColorSpace::Matrix3 inverse = ColorSpace::inverse(m16);
    return inverse;
}

constexpr double degrees = 180.0 / std::numbers::pi;

// Post-adaptation non-linear compression, without CIECAM02's +0.1 offset: the offsets cancel out of
// A (they sum to 0.305 there) and are added back where t's denominator needs them.
double compressed(double adapted, double fl)
{
    const double af = std::pow(fl * std::abs(adapted) / 100.0, 0.42);
    // The power is taken of the magnitude and the sign restored afterwards, so negative adapted
    // values give a negative response instead of NaN.
    return std::copysign(400.0 * af / (af + 27.13), adapted);
}

double uncompressed(double compressedValue, double fl)
{
    const double magnitude = std::abs(compressedValue);
    // Magnitudes above 400, the compression's upper limit, would give a negative base; clamping it
    // to 0 keeps pow from returning NaN.
    const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
    return std::copysign(100.0 / fl * std::pow(base, 1.0 / 0.42), compressedValue);
}

double eccentricity(double hueRadians)
{
    return 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
}

Cam16ViewingConditions makeConditions(const ColorSpace::Vector3 &whitePoint, double adaptingLuminance,
                                      double backgroundLstar, double surround, bool discountingIlluminant)
{
    Cam16ViewingConditions vc;
    // The 0.1 floor keeps backgroundY above zero, so n stays positive and nbb's division by n to
    // the power 0.2 stays finite.
    const double backgroundY = ColorSpace::yFromLstar(std::max(0.1, backgroundLstar));

    // Surround 0 is dark, 1 dim, 2 average; F, c and Nc are interpolated between CIECAM02's tabulated values.
    const double f = 0.8 + surround / 10.0;
    // Example: surround 2 gives f 1.0 and c lerp(0.59, 0.69, 1) = 0.69; surround 0 gives f 0.8 and
    // c 0.525.
    vc.c = surround >= 1.0 ? std::lerp(0.59, 0.69, surround - 1.0) : std::lerp(0.525, 0.59, surround);
    vc.nc = f;

    const ColorSpace::Vector3 rgbW = ColorSpace::multiply(m16, whitePoint);
    double d = discountingIlluminant ? 1.0 : f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    // D is a degree of adaptation, so it is held within 0 to 1 whatever the adapting luminance.
    d = std::clamp(d, 0.0, 1.0);
    // rgbD[i] * rgbW[i] equals d * Yw + (1 - d) * rgbW[i], so at d = 1 all three adapted white
    // channels equal the white's Y.
    for (std::size_t i = 0; i < 3; ++i)
        vc.rgbD[i] = d * (whitePoint[1] / rgbW[i]) + 1.0 - d;

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4f = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::cbrt(5.0 * adaptingLuminance);

    vc.n = backgroundY / whitePoint[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;

    ColorSpace::Vector3 rgbAw{};
    for (std::size_t i = 0; i < 3; ++i)
        rgbAw[i] = compressed(vc.rgbD[i] * rgbW[i], vc.fl);
    // The same weighting as the achromatic signal in fromXyz, so white itself gives achromatic /
    // aw = 1 and J = 100.
    vc.aw = (2.0 * rgbAw[0] + rgbAw[1] + 0.05 * rgbAw[2]) * vc.nbb;
    return vc;
}

} // namespace

const Cam16ViewingConditions &Cam16ViewingConditions::standard()
{
    static const Cam16ViewingConditions conditions = makeConditions(
        ColorSpace::whitePointD65, 200.0 / std::numbers::pi * ColorSpace::yFromLstar(50.0) / 100.0, 50.0, 2.0, false);
    return conditions;
}

Cam16 Cam16::fromXyz(const ColorSpace::Vector3 &xyz, const Cam16ViewingConditions &vc)
{
    const ColorSpace::Vector3 rgb = ColorSpace::multiply(m16, xyz);
    ColorSpace::Vector3 rgbA{};
    for (std::size_t i = 0; i < 3; ++i)
        rgbA[i] = compressed(vc.rgbD[i] * rgb[i], vc.fl);

    // Opponent dimensions.
    const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
    const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;

    // atan2 returns (-180, 180] degrees; negative hues are shifted into 0 to 360.
    double hue = std::atan2(b, a) * degrees;
    if (hue < 0.0)
        hue += 360.0;
    else if (hue >= 360.0)
        hue -= 360.0;

    const double achromatic = p2 * vc.nbb;
    const double j = 100.0 * std::pow(achromatic / vc.aw, vc.c * vc.z);

    // eccentricity takes radians, hence hue / degrees; the + 0.305 restores the offsets the
    // compression leaves out.
    const double t = 50000.0 / 13.0 * eccentricity(hue / degrees) * vc.nc * vc.ncb * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    // Chroma is alpha scaled by the square root of J / 100.
    return Cam16{hue, alpha * std::sqrt(j / 100.0), j};
}

ColorSpace::Vector3 Cam16::xyzFromJch(double j, double chroma, double hue, const Cam16ViewingConditions &vc)
{
    // Zero chroma or zero J gives alpha 0, avoiding division by sqrt(0); t and gamma then become
    // 0, so a = b = 0 and the result is a neutral grey.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hueRadians = hue / degrees;

    // Inverts j = 100 * (A / aw)^(c * z) to recover the achromatic signal.
    const double achromatic = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eccentricity(hueRadians) * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = achromatic / vc.nbb;

    const double hueSin = std::sin(hueRadians);
    const double hueCos = std::cos(hueRadians);
    // Solves for the opponent magnitude from t and the hue's sine and cosine, undoing the a, b and
    // u expressions of fromXyz together.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hueCos + 108.0 * t * hueSin);
    const double a = gamma * hueCos;
    const double b = gamma * hueSin;

    // Inverts the opponent equations to the three compressed channel responses.
    const ColorSpace::Vector3 rgbA{
        (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
        (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0,
    };
    ColorSpace::Vector3 rgb{};
    for (std::size_t i = 0; i < 3; ++i)
        rgb[i] = uncompressed(rgbA[i], vc.fl) / vc.rgbD[i];
    return ColorSpace::multiply(m16Inverse(), rgb);
}

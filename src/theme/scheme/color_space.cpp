/*
 * Provides the colour arithmetic beneath CAM16: sRGB channel encoding to and from linear values on
 * a 0 to 100 scale, linear sRGB to and from XYZ through a matrix derived from the primaries, and
 * CIE L* to and from Y. The derived matrix and its inverse are function-local statics, built once
 * on first use.
 */
#include "theme/scheme/color_space.h"

#include <cmath>

namespace ColorSpace {

Vector3 multiply(const Matrix3 &matrix, const Vector3 &vector)
{
    Vector3 result{};
    for (std::size_t row = 0; row < 3; ++row)
        result[row] = matrix[row][0] * vector[0] + matrix[row][1] * vector[1] + matrix[row][2] * vector[2];
    return result;
}

Matrix3 inverse(const Matrix3 &m)
{
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    // The inverse is the transposed cofactor matrix divided by this determinant.
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return {{
        {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
        {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
        {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det},
    }};
}

namespace {

// Linear sRGB to XYZ, derived from the sRGB (ITU-R BT.709) primaries scaled so that full red, green and blue add
// up to exactly the D65 white that the CAM16 viewing conditions adapt to.
Matrix3 derivedSrgbToXyz()
{
    constexpr double primaries[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    Matrix3 unscaled{};
    for (std::size_t column = 0; column < 3; ++column) {
        const double x = primaries[column][0];
        const double y = primaries[column][1];
        // Each column is a primary's XYZ at Y = 1 from its chromaticity: red (0.64, 0.33) gives X
        // 1.939, Y 1, Z 0.0909.
        unscaled[0][column] = x / y;
        unscaled[1][column] = 1.0;
        unscaled[2][column] = (1.0 - x - y) / y;
    }
    const Vector3 white{whitePointD65[0] / 100.0, whitePointD65[1] / 100.0, whitePointD65[2] / 100.0};
    // scale solves unscaled * scale = white, so the three scaled columns sum to the white;
    // dividing the white by 100 makes linear RGB of 100 per channel map to whitePointD65 itself,
    // matching the 0 to 100 range linearized returns.
    const Vector3 scale = multiply(inverse(unscaled), white);
    Matrix3 matrix{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column)
            matrix[row][column] = unscaled[row][column] * scale[column];
    }
    return matrix;
}

const Matrix3 &srgbToXyz()
{
    static const Matrix3 matrix = derivedSrgbToXyz();
    return matrix;
}

const Matrix3 &xyzToSrgb()
{
    static const Matrix3 matrix = inverse(srgbToXyz());
    return matrix;
}

// CIE constants in their exact rational form: epsilon = 216/24389, kappa = 24389/27.
constexpr double labEpsilon = 216.0 / 24389.0;
constexpr double labKappa = 24389.0 / 27.0;

double labF(double t)
{
    // Below epsilon a linear segment replaces the cube root, keeping L* continuous near black: Y 0
    // gives 16/116 and L* 0.
    return t > labEpsilon ? std::cbrt(t) : (labKappa * t + 16.0) / 116.0;
}

double labInverseF(double ft)
{
    const double cube = ft * ft * ft;
    return cube > labEpsilon ? cube : (116.0 * ft - 16.0) / labKappa;
}

} // namespace

double linearized(int channel)
{
    // Example: 255 gives 100, and 128 gives about 21.6 through the power branch.
    const double normalized = channel / 255.0;
    if (normalized <= 0.04045)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double delinearized(double linear)
{
    const double normalized = linear / 100.0;
    const double encoded = normalized <= 0.0031308 ? normalized * 12.92
                                                   : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    // Neither rounded nor clamped, so inputs outside 0 to 100 give results outside 0 to 255.
    return encoded * 255.0;
}

Vector3 linearRgbToXyz(const Vector3 &linearRgb)
{
    return multiply(srgbToXyz(), linearRgb);
}

Vector3 xyzToLinearRgb(const Vector3 &xyz)
{
    return multiply(xyzToSrgb(), xyz);
}

double lstarFromY(double y)
{
    return 116.0 * labF(y / 100.0) - 16.0;
}

// Example: L* 50 gives (66/116)^3 * 100, about 18.42.
double yFromLstar(double lstar)
{
    return 100.0 * labInverseF((lstar + 16.0) / 116.0);
}

} // namespace ColorSpace

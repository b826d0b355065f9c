#pragma once

#include <array>

// sRGB (IEC 61966-2-1, D65) and CIE L*: the colour spaces that the CAM16 / HCT code stands on.
// Linear channels and XYZ are on a 0..100 scale, as the CAM16 formulas expect.
namespace ColorSpace {

using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;

Vector3 multiply(const Matrix3 &matrix, const Vector3 &vector);
Matrix3 inverse(const Matrix3 &matrix);

// 8-bit sRGB channel (0..255) to a linear channel (0..100).
double linearized(int channel);
// Linear channel (0..100) to an sRGB channel on the 0..255 scale, not rounded and not clamped.
double delinearized(double linear);

Vector3 linearRgbToXyz(const Vector3 &linearRgb);
Vector3 xyzToLinearRgb(const Vector3 &xyz);

// CIE 1976 lightness and relative luminance (Y on 0..100).
double lstarFromY(double y);
double yFromLstar(double lstar);

// D65 reference white (Y = 100).
inline constexpr Vector3 whitePointD65{95.047, 100.0, 108.883};

} // namespace ColorSpace

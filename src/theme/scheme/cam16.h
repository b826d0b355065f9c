#pragma once

#include "theme/scheme/color_space.h"

// CAM16 colour appearance model (Li et al. 2017, built on CIECAM02, CIE 159:2004).
struct Cam16ViewingConditions {
    double n = 0.0;
    double aw = 0.0;
    double nbb = 0.0;
    double ncb = 0.0;
    double c = 0.0;
    double nc = 0.0;
    double fl = 0.0;
    double z = 0.0;
    ColorSpace::Vector3 rgbD{};

    // The environment the dynamic-colour system assumes: sRGB D65 white, a mid-grey background (L* 50),
    // an adapting field of 200/π cd/m² scaled by that background, average surround, illuminant not discounted.
    static const Cam16ViewingConditions &standard();
};

struct Cam16 {
    double hue = 0.0;    // degrees, 0 ≤ hue < 360
    double chroma = 0.0;
    double j = 0.0;      // lightness J

    static Cam16 fromXyz(const ColorSpace::Vector3 &xyz,
                         const Cam16ViewingConditions &conditions = Cam16ViewingConditions::standard());
    // The inverse model: the XYZ that has this lightness, chroma and hue.
    static ColorSpace::Vector3 xyzFromJch(
        double j, double chroma, double hue,
        const Cam16ViewingConditions &conditions = Cam16ViewingConditions::standard());
};

#pragma once

#include <QColor>

// HCT: CAM16 hue and chroma with CIE L* as tone, the colour space of the Material 3 dynamic-colour system.
class Hct
{
public:
    static Hct fromColor(const QColor &color);
    // The opaque sRGB colour of that hue and tone with the requested chroma, or, when sRGB cannot show that
    // chroma at that hue and tone, with the highest chroma it can show there.
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    QColor toColor() const { return m_color; }

private:
    explicit Hct(const QColor &color);

    double m_hue = 0.0;
    double m_chroma = 0.0;
    double m_tone = 0.0;
    QColor m_color;
};

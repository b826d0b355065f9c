#pragma once

#include <QProxyStyle>
#include <QString>

class QStyleOptionSpinBox;

// The application's look apart from its colours: Fusion underneath, the Arial family for all text, and text input
// fields (line edits, text edits, spin boxes, combo boxes) drawn as white fields at 94% opacity with rounded corners
// and a 1 px border outline that becomes 1.6 px of the primary colour while the field has focus; scroll bars as a
// thin rounded thumb on a faint track, without arrow buttons; drop-down lists and menus on the fields' fill and outline,
// the row under the pointer in the theme's light tint; push buttons (Qt's own dialogs) with room for the ink of an
// Arabic label, and an icon set close beside its label.
//
// Every colour is read from the palette of the widget being painted, through AppThemeTokens, at paint time: the style
// carries no colour of its own, so the palette transition moves the fields along with everything else. (A style
// sheet would not: it resolves palette roles once and keeps them.)
class AppThemeStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 14.0;
    static constexpr qreal idleOutlineWidth = 1.0;
    static constexpr qreal focusedOutlineWidth = 1.6;
    static constexpr qreal fillOpacity = 0.94;

    AppThemeStyle();
    ~AppThemeStyle() override;

    static QString fontFamily();
    // Sets the font and installs this style once; later calls change nothing. Apply before the palette: a new style
    // may bring its own standard palette.
    static void applyToApplication();

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    void drawStepIndicator(const QStyleOptionSpinBox &spinBox, SubControl button, QPainter *painter,
                           const QWidget *widget) const;
};

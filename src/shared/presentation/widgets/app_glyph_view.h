#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QColor>
#include <QWidget>

#include <optional>

// One of the kit's glyphs in one colour, filling a square of the given side; AppIcon::none draws a round dot. The
// colour is the theme's primary colour unless one is given, read at paint time so that a theme change reaches it.
class AppGlyphView : public QWidget
{
    Q_OBJECT

public:
    AppGlyphView(AppIcon icon, std::optional<QColor> color, int size, QWidget *parent = nullptr);

    AppIcon appIcon() const { return m_icon; }
    void setAppIcon(AppIcon icon);
    const std::optional<QColor> &color() const { return m_color; }
    // Nothing: the theme's primary colour.
    void setColor(std::optional<QColor> color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppIcon m_icon;
    std::optional<QColor> m_color;
};

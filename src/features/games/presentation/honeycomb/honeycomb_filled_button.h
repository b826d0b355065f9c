#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QPushButton>

#include <optional>

class AppSpinnerTurn;

// The one action of a game card: a filled button with white content, its glyph before the label in reading order.
// While busy a small white spinner takes the glyph's place; the owner decides whether it is enabled.
class HoneycombFilledButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HoneycombFilledButton(const QString &text, AppIcon glyph = AppIcon::none, QWidget *parent = nullptr);

    AppIcon glyph() const { return m_glyph; }
    void setGlyph(AppIcon glyph);
    // None: the theme's primary colour.
    void setFillColor(std::optional<QColor> color);
    std::optional<QColor> fillColor() const { return m_color; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppIcon m_glyph;
    std::optional<QColor> m_color;
    bool m_busy = false;
    AppSpinnerTurn *m_spin;
};

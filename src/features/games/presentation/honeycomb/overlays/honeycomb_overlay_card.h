#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// The white card in the middle of a game overlay. It keeps a margin around its frame for the glow, and its frame
// can be drawn slightly smaller than the card (the victory card breathes this way) while the content stays put.
class HoneycombOverlayCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int glowMargin = 18;
    static constexpr int padding = 28;

    explicit HoneycombOverlayCard(QWidget *parent = nullptr);

    void setBorder(std::optional<QColor> color, qreal width = 1.5);
    void setGlow(std::optional<QColor> color);
    qreal frameScale() const { return m_frameScale; }
    void setFrameScale(qreal scale);
    // The white frame, in the card's coordinates, before scaling.
    QRectF frameRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_border;
    qreal m_borderWidth = 1.5;
    std::optional<QColor> m_glow;
    qreal m_frameScale = 1.0;
};

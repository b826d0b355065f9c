#pragma once

#include "shared/presentation/widgets/app_scale.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPainter;
class QVBoxLayout;

// A rounded white (or given) box with a thin outline and a soft shadow around one child.
class AppSectionCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal radius = AppRadius::panel;

    explicit AppSectionCard(QWidget *child = nullptr, std::optional<QMargins> padding = std::nullopt,
                            std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    // Takes ownership; a previous child is deleted.
    void setChild(QWidget *child);

    std::optional<QMargins> padding() const { return m_padding; }
    void setPadding(std::optional<QMargins> padding);

    std::optional<QColor> color() const { return m_color; }
    // The fill as painted: the given colour, else the surface white.
    QColor effectiveColor() const;
    void setColor(std::optional<QColor> color);

    // The shadow painted by the parent (paintShadow() in its paintEvent) instead of by an effect of the card's own. A
    // card holding a card with an effect must be drawn into a picture of its own at every paint, and each such
    // picture walks every widget of the window first: a list of hundreds of cards of small cards would stall.
    void setShadowPaintedByParent(bool byParent);
    bool isShadowPaintedByParent() const { return !graphicsEffect(); }
    // The card's shadow, in the parent's coordinates, as its effect would have drawn it.
    void paintShadow(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The box alone, without its child: what paintEvent() paints, and the shape its shadow falls from.
    virtual void paintBox(QPainter &painter) const;

private:
    friend class AppSectionCardShadow;

    QVBoxLayout *m_layout;
    QPointer<QWidget> m_child;
    std::optional<QMargins> m_padding;
    std::optional<QColor> m_color;
    QColor m_shadowColor;
};

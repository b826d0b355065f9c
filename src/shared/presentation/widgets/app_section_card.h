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
};

#pragma once

#include <QColor>
#include <QWidget>

// A round or square dot of one colour.
class AdminThemeColorDot : public QWidget
{
public:
    AdminThemeColorDot(int size, bool round, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_round;
    QColor m_color;
};

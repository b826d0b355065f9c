#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QPainter;

// The turn of a busy spinner: one revolution every 900 ms while running. A widget that shows a spinner inside
// itself (a button or chip while it works) keeps one, starts it when it turns busy, and paints with
// paintSpinnerArc() at angle(); the owner is repainted on every step.
class AppSpinnerTurn : public QObject
{
    Q_OBJECT

public:
    explicit AppSpinnerTurn(QWidget *owner);

    void setRunning(bool running);
    bool isRunning() const;
    qreal angle() const;

private:
    QVariantAnimation m_animation;
};

// An open ring, `sweepDegrees` long, turning at `angle` degrees (clockwise).
void paintSpinnerArc(QPainter &painter, const QRectF &ring, const QColor &color, qreal lineWidth, qreal angle,
                     int sweepDegrees = 270);

// A turning ring on its own, while something loads. It turns only while shown, so a hidden one costs nothing.
class AppSpinner : public QWidget
{
    Q_OBJECT

public:
    // The ring is drawn `inset` inside the square of `size` pixels, with lines `lineWidth` wide.
    AppSpinner(int size, qreal lineWidth, qreal inset, QWidget *parent = nullptr);

    // None: the theme's primary colour.
    void setColor(std::optional<QColor> color);
    // A faint full circle under a short arc, instead of a long arc alone.
    void setTracked(bool tracked);

    bool isTurning() const { return m_turn.isRunning(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    AppSpinnerTurn m_turn;
    qreal m_lineWidth;
    qreal m_inset;
    std::optional<QColor> m_color;
    bool m_tracked = false;
};

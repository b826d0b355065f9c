#pragma once

#include "shared/presentation/widgets/app_surface.h"

#include <QColor>
#include <QVariantAnimation>

#include <optional>

class QVBoxLayout;

// The pieces the update dialog and the updates card are drawn from.

// A rounded box filled and outlined in shades of one colour, holding a column.
class UpdateTintedBox : public AppSurface
{
    Q_OBJECT

public:
    UpdateTintedBox(QColor fill, QColor outline, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }

private:
    QVBoxLayout *m_column;
};

// A thin bar with fully rounded ends: the primary colour over its subtle tint, filled to the fraction, or a moving
// stretch while no fraction is known.
class UpdateProgressBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 7;

    explicit UpdateProgressBar(QWidget *parent = nullptr);

    std::optional<double> fraction() const { return m_fraction; }
    void setFraction(std::optional<double> fraction);
    bool isMoving() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateAnimation();

    std::optional<double> m_fraction;
    QVariantAnimation m_sweep;
};

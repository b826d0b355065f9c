#pragma once

#include "shared/presentation/widgets/app_section_card.h"

// A section card that answers a click anywhere on it, as a list entry does: a pointing hand over it, and Enter or
// Space while it has the focus.
class AppTappableCard : public AppSectionCard
{
    Q_OBJECT

public:
    explicit AppTappableCard(QWidget *child = nullptr, std::optional<QMargins> padding = std::nullopt,
                             std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

Q_SIGNALS:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_pressed = false;
};

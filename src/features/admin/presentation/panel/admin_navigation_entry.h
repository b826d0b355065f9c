#pragma once

#include "features/admin/domain/admin_section.h"

#include <QAbstractButton>
#include <QVariantAnimation>

// One entry of the panel's navigation column: the section's icon and title; the chosen one on the theme's soft fill.
class AdminNavigationEntry : public QAbstractButton
{
    Q_OBJECT

public:
    // The width of the navigation column the entries stand in.
    static constexpr int columnWidth = 254;

    AdminNavigationEntry(AdminSection section, QWidget *parent = nullptr);

    AdminSection section() const { return m_section; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AdminSection m_section;
    bool m_current = false;
    QVariantAnimation m_fill{this}; // 0: transparent, 1: the soft fill
};

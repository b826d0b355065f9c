#pragma once

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_tint.h"

#include <QFont>
#include <QWidget>

class QLabel;

// A pill holding a short label that nobody presses (a state, a role, a count), perhaps after an icon: as wide as its
// content, never squeezed.
// Without colours the theme's soft primary fill with the label in the primary colour; an unset border draws no
// outline. Colours given as theme roles follow the theme in force.
class AppBadge : public QWidget
{
    Q_OBJECT

public:
    explicit AppBadge(const QString &text, QWidget *parent = nullptr);
    AppBadge(const QString &text, AppTint fill, AppTint border, AppTint ink, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    void setColors(AppTint fill, AppTint border, AppTint ink);
    // A 16-pixel icon before the text, in its own ink or (unset) the text's.
    void setIcon(AppIcon icon, AppTint ink = AppTint());
    // Extra bold unless set.
    void setTextWeight(QFont::Weight weight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyInk();

    QLabel *m_label;
    QLabel *m_glyph = nullptr;
    AppIcon m_icon = AppIcon::none;
    AppTint m_iconInk;
    AppTint m_fill;
    AppTint m_border;
    AppTint m_ink;
};

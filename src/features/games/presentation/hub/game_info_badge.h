#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QWidget>

// A white pill with an icon and a one-line label, only as wide as its content; the label is cut with an ellipsis
// beyond maxWidth.
class GameInfoBadge : public QWidget
{
    Q_OBJECT

public:
    static constexpr int hubMaxWidth = 260;

    GameInfoBadge(AppIcon icon, QString label, int maxWidth, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    // The label as drawn, elided when it does not fit.
    QString shownLabel() const;
    int maxWidth() const { return m_maxWidth; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    AppIcon m_icon;
    QString m_label;
    int m_maxWidth;
};

#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QAbstractButton>

// One row of the main sidebar, white on the sidebar's gradient: an icon and a label, or in the collapsed
// form the icon alone with the label as its tooltip. A current row is lightly filled and outlined and shows
// the filled icon; a row may carry an unread badge.
class AppSidebarButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 44;

    AppSidebarButton(AppIcon icon, QString label, QWidget *parent = nullptr);

    // "99+" above 99; empty when there is nothing to show.
    static QString badgeTextFor(int count);

    QString label() const { return m_label; }
    void setLabel(QString label);
    void setAppIcon(AppIcon icon);
    // The glyph is flipped in right-to-left layouts (the sign-out arrow).
    void setMirrorIconInRightToLeft(bool mirror);

    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    int badgeCount() const { return m_badgeCount; }
    void setBadgeCount(int count);
    QString badgeText() const { return badgeTextFor(m_badgeCount); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshTexts();

    AppIcon m_icon;
    QString m_label;
    bool m_mirrorIcon = false;
    bool m_current = false;
    bool m_collapsed = false;
    int m_badgeCount = 0;
};

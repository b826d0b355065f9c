#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QPointer>
#include <QWidget>

class AppIconTile;
class AppSecondaryButton;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

// The frame of a full page: a title bar (icon tile, title over subtitle, back button) above the page's
// content in a centred column of limited width, and on wide windows a side rail at the reading-start edge
// with the product's name, the current page and a back button. Both back buttons ask the navigator to
// leave the page, which the page may refuse.
class AppPageShell : public QWidget
{
    Q_OBJECT

public:
    static constexpr int railMinimumWidth = 1080;
    static constexpr int railWidth = 238;

    AppPageShell(QString title, QString subtitle, QWidget *child, AppIcon icon, int maxContentWidth,
                 bool showFeatureRail, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(QString title);
    QString subtitle() const;
    void setSubtitle(QString subtitle);
    AppIcon appIcon() const { return m_icon; }
    void setAppIcon(AppIcon icon);

    QWidget *child() const { return m_child; }
    // Takes ownership; a previous child is deleted. The child gets all the height below the title bar.
    void setChild(QWidget *child);

    int maxContentWidth() const { return m_maxContentWidth; }
    void setMaxContentWidth(int width);

    bool showFeatureRail() const { return m_showFeatureRail; }
    void setShowFeatureRail(bool show);
    // Whether the rail stands now: asked for, and the page at least 1080 px wide.
    bool isFeatureRailShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void leavePage();
    void arrange();

    AppIcon m_icon;
    int m_maxContentWidth;
    bool m_showFeatureRail;
    QPointer<QWidget> m_child;

    QWidget *m_rail;
    AppIconTile *m_railPageIcon;
    QLabel *m_railPageTitle;
    AppSecondaryButton *m_railBackButton;
    QWidget *m_column;
    QVBoxLayout *m_columnLayout;
    AppIconTile *m_titleIcon;
    QLabel *m_titleLabel;
    QLabel *m_subtitleLabel;
    QAbstractButton *m_backButton;
};

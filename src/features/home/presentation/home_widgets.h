#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppBadge;
class AppIconTile;
struct AppThemeTokens;

// The home screen's building blocks. Theme colours are read from the palette when painting, so they follow the
// theme's transition; the fixed status colours are the home screen's own.
namespace HomeColors {
inline const QColor success{0x2F, 0x9E, 0x68};
inline const QColor danger{0xC6, 0x28, 0x28};
inline const QColor badge{0xE5, 0x39, 0x35};
inline const QColor pageBackground{0xF6, 0xF7, 0xFB};
} // namespace HomeColors

// A rounded card: white, or a gradient from the theme's light tint to white, with a border.
class HomeCard : public QWidget
{
    Q_OBJECT

public:
    explicit HomeCard(QWidget *parent = nullptr);

    void setGradient(bool gradient);
    // Nothing: the theme's border colour.
    void setBorderColor(std::function<QColor(const AppThemeTokens &)> color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_gradient = false;
    std::function<QColor(const AppThemeTokens &)> m_borderColor;
};

// The home screen's icon tile: the primary colour on its light tint, the corners rounded in proportion to the side.
AppIconTile *createHomeIconTile(AppIcon icon, int size, QWidget *parent);

// A pill of the home screen: white text on a status colour, or (without one) the dark primary on its light tint.
AppBadge *createHomePill(QWidget *parent);
void setHomePill(AppBadge *pill, const QString &text, AppIcon icon = AppIcon::none,
                 std::optional<QColor> color = std::nullopt);

// One shortcut on the home screen: the area's icon, title and description and a forward arrow; the notifications
// card alone carries the unread badge.
class HomeShortcutCard : public QAbstractButton
{
    Q_OBJECT

public:
    HomeShortcutCard(AppIcon icon, QString title, QString description, QWidget *parent = nullptr);

    // 0 hides the badge; above 99 it reads "99+".
    void setBadgeCount(int count);
    QString badgeText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_description;
    AppBadge *m_badge;
    bool m_hovered = false;
};

// The drawer's menu button, with a red dot while notifications are unread.
class HomeMenuButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit HomeMenuButton(QWidget *parent = nullptr);

    void setUnreadCount(int count);
    bool showsDot() const { return m_unreadCount > 0; }
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_unreadCount = 0;
};

// The unread badge's text: the count, "99+" above 99.
QString homeBadgeText(int count);

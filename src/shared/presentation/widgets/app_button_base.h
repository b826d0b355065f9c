#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

class QPainter;
struct AppThemeTokens;

// What the two action buttons share: an icon before a bold label, an action that enables the button, an
// optional colour (the theme's primary when none) and an optional exact width.
class AppButtonBase : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int buttonHeight = 44;

    ~AppButtonBase() override;

    AppIcon appIcon() const { return m_icon; }
    void setAppIcon(AppIcon icon);

    // A button without an action is shown disabled.
    void setOnPressed(std::function<void()> action);
    bool hasAction() const { return bool(m_onPressed); }

    std::optional<QColor> color() const { return m_color; }
    void setColor(std::optional<QColor> color);

    // Exactly this width when given, else the natural width.
    std::optional<int> buttonWidth() const { return m_width; }
    void setButtonWidth(std::optional<int> width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    AppButtonBase(QString label, AppIcon icon, QWidget *parent);

    QColor accentColor(const AppThemeTokens &tokens) const;
    // Disabled whatever the action while this is true.
    virtual bool isBusy() const { return false; }
    void refreshEnabled();

    // Draws the icon (or the white busy spinner at the given angle) before the label, centred together.
    void paintContent(QPainter &painter, const QColor &content, std::optional<qreal> spinnerAngle) const;

    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

    bool m_hovered = false;

private:
    AppIcon m_icon;
    std::function<void()> m_onPressed;
    std::optional<QColor> m_color;
    std::optional<int> m_width;
};

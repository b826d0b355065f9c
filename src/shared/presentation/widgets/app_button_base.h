#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QAbstractButton>

#include <optional>

class QPainter;
struct AppThemeTokens;

// The colour a button speaks in: the theme's accent, or the danger red of a destructive action (delete, remove,
// report), which stays red whatever the theme.
enum class AppButtonTone { accent, danger };

// What the two action buttons share: an icon before a bold label, a tone (or an exact colour, which wins) and an
// optional exact width. They are Qt buttons: screens connect to clicked() and turn them off with setEnabled().
class AppButtonBase : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int buttonHeight = 44;

    ~AppButtonBase() override;

    AppIcon appIcon() const { return m_icon; }
    void setAppIcon(AppIcon icon);

    AppButtonTone tone() const { return m_tone; }
    void setTone(AppButtonTone tone);

    std::optional<QColor> color() const { return m_color; }
    void setColor(std::optional<QColor> color);

    // Exactly this width when given, else the natural width.
    std::optional<int> buttonWidth() const { return m_width; }
    void setButtonWidth(std::optional<int> width);
    // The width that shows the label whole in this button's font, with or without an icon (or the busy spinner)
    // before it: for a fixed width that must hold a label the button shows later.
    int naturalWidth(const QString &label, bool withIcon) const;
    // The room at each side of the content (20 unless set): a row of buttons that must stay on one line narrows it.
    static constexpr int defaultSidePadding = 20;
    int sidePadding() const { return m_sidePadding; }
    void setSidePadding(int padding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    AppButtonBase(QString label, AppIcon icon, QWidget *parent);

    QColor accentColor(const AppThemeTokens &tokens) const;
    // While busy the button takes no presses and is drawn as disabled, whatever setEnabled() said.
    virtual bool isBusy() const { return false; }
    // Enabled and not busy: drawn in its colours and pressable.
    bool isActive() const { return isEnabled() && !isBusy(); }

    // Draws the icon (or the white busy spinner at the given angle) before the label, centred together.
    void paintContent(QPainter &painter, const QColor &content, std::optional<qreal> spinnerAngle) const;

    bool hitButton(const QPoint &position) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

    bool m_hovered = false;

private:
    AppIcon m_icon;
    AppButtonTone m_tone = AppButtonTone::accent;
    std::optional<QColor> m_color;
    std::optional<int> m_width;
    int m_sidePadding = defaultSidePadding;
};

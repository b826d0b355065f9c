#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QAbstractButton>
#include <QVariantAnimation>

#include <optional>

class AppIconTile;
class QLabel;
struct AppThemeTokens;

// A selectable option: a tile and a title over an optional subtitle. Selected, the card is tinted and
// outlined in the accent and the tile shows a check mark; the change is animated. It is a Qt button: a tap anywhere
// on the card emits clicked() while it is enabled, and the screen decides what selecting means.
class AppSelectionCard : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int animationMilliseconds = 160;
    static constexpr int tileSize = 44;

    explicit AppSelectionCard(QString title, QString subtitle = {}, AppIcon icon = AppIcon::none,
                              QWidget *parent = nullptr);

    QString title() const;
    void setTitle(QString title);

    QString subtitle() const { return m_subtitle; }
    // A subtitle that is blank after trimming is not shown.
    void setSubtitle(QString subtitle);
    AppIcon appIcon() const { return m_icon; }
    void setAppIcon(AppIcon icon);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    std::optional<QColor> accentColor() const { return m_accent; }
    void setAccentColor(std::optional<QColor> color);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor accent(const AppThemeTokens &tokens) const;
    // The texts and the tile in the colours of the selection as it stands.
    void refreshColors();

    AppIconTile *m_tile;
    QLabel *m_titleLabel;
    QLabel *m_subtitleLabel;
    QString m_subtitle;
    AppIcon m_icon;
    bool m_selected = false;
    std::optional<QColor> m_accent;
    qreal m_selection = 0; // 0 not selected, 1 selected; moves while animating
    QVariantAnimation m_animation;
};

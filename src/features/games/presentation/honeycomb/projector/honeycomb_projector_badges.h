#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;
class QRectF;
class QVariantAnimation;

// A pill of the projector's status bar: an icon and a short text in one colour, on a faint wash of it.
class HoneycombProjectorBadge : public QWidget
{
    Q_OBJECT

public:
    using IconPainter = void (*)(QPainter &painter, const QRectF &rect, const QColor &color);

    // leftToRightText: the text runs left to right whatever the page's direction (a clock).
    HoneycombProjectorBadge(IconPainter icon, bool leftToRightText, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    // None: the theme's primary colour.
    void setColor(std::optional<QColor> color);
    QColor color() const;
    // Multiplies every size (a large projector window).
    void setScale(qreal scale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont textFont() const;

    IconPainter m_icon;
    bool m_leftToRightText;
    QString m_text;
    std::optional<QColor> m_color;
    qreal m_scale = 1.0;
};

// One team's rounds won, in the team's colour; the team whose turn it is stands out (180 ms, the
// "activeTransition" QVariantAnimation child).
class HoneycombProjectorTeamBadge : public QWidget
{
    Q_OBJECT

public:
    HoneycombProjectorTeamBadge(const QString &name, const QColor &color, QWidget *parent = nullptr);

    // The name, two spaces and the wins.
    QString text() const;
    void setWins(int wins);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    void setScale(qreal scale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont textFont() const;

    QString m_name;
    QColor m_color;
    int m_wins = 0;
    bool m_active = false;
    qreal m_scale = 1.0;
    qreal m_emphasis = 0; // 0 inactive, 1 active
    QVariantAnimation *m_animation;
};

// The status bar's icons, drawn on a 24-unit grid.
void paintProjectorFlagIcon(QPainter &painter, const QRectF &rect, const QColor &color);
void paintProjectorTimerIcon(QPainter &painter, const QRectF &rect, const QColor &color);
void paintProjectorPersonIcon(QPainter &painter, const QRectF &rect, const QColor &color);

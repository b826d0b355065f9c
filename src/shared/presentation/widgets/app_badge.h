#pragma once

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_tint.h"

#include <QFont>
#include <QWidget>

// A pill holding a short label that nobody presses (a state, a role, a count), perhaps after an icon: as wide as its
// content, never squeezed by a box layout. It paints itself, text and icon alike: a badge whose text changes every
// second costs a repaint and, when its width changes, a new size hint.
// Without colours the theme's soft primary fill with the label in the primary colour; an unset border draws no
// outline. Colours given as theme roles follow the theme in force.
class AppBadge : public QWidget
{
    Q_OBJECT

public:
    // How the text's box is measured and drawn. `label` (the default) sizes the box as a text label would and draws
    // the text in its own direction, the icon from a pixmap; `advance` sizes the box by the text's advance and
    // height and draws the text and the icon straight onto the pill, in the painter's direction; `roomyAdvance`
    // rounds the advance and the height up and adds a pixel for the last letter's ink, and runs the text in the
    // badge's layout direction. They differ by a pixel here and there: each keeps the look of the pills built with it.
    enum class Metrics { label, advance, roomyAdvance };
    Q_ENUM(Metrics)

    explicit AppBadge(const QString &text, QWidget *parent = nullptr);
    AppBadge(const QString &text, AppTint fill, AppTint border, AppTint ink, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The text as drawn at the present size: cut with an ellipsis beyond the maximum text width, or where a squeezed
    // badge cuts it.
    QString shownText() const;

    void setColors(AppTint fill, AppTint border, AppTint ink);
    // The colours in force.
    QColor fill() const;
    QColor ink() const;
    // An icon before the text, in its own ink or (unset) the text's.
    void setIcon(AppIcon icon, AppTint ink = AppTint());
    AppIcon icon() const { return m_icon; }
    // Extra bold unless set.
    void setTextWeight(QFont::Weight weight);
    // Another size than the caption's, with its weight.
    void setTextStyle(int pixelSize, QFont::Weight weight);
    QFont textFont() const { return m_font; }
    void setMetrics(Metrics metrics);
    // Room around the content at each end and above and below (10 and 4 unless set).
    void setPadding(int horizontal, int vertical);
    // Between the icon and the text (6 unless set).
    void setSpacing(int spacing);
    // The icon's side (16 unless set).
    void setIconSize(int size);
    // Unset (negative): half the height, a pill.
    void setRadius(qreal radius);
    // A longer text is cut with an ellipsis; text() still gives the whole. Zero: never cut.
    void setMaximumTextWidth(int width);
    // Room beside the text's measured width (none unless set), shared by both sides of a centred text.
    void setExtraTextWidth(int pixels);
    // Given less width than it asks, the badge cuts its text to the room left (by default it keeps the whole text).
    void setElidesWhenSqueezed(bool elides);
    // Centred unless set; a leading or trailing alignment follows the layout direction.
    void setTextAlignment(Qt::Alignment alignment);
    // The icon painted straight onto the pill rather than drawn from a pixmap (their antialiased edges differ).
    // Measuring by advance paints it.
    void setIconPainted(bool painted);
    // By default the fill stops half a pixel short of the edge, where a hairline border runs; a borderless chip may
    // fill to the edge instead.
    void setFillToEdge(bool toEdge);

    // Where the text and the icon stand at the present size (an empty icon box without an icon).
    QRect textRect() const;
    QRect iconRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QString textWithinMaximum() const;
    QSize textBox() const;
    int iconRoom() const;
    void refit();

    QString m_text;
    QFont m_font;
    AppIcon m_icon = AppIcon::none;
    AppTint m_iconInk;
    AppTint m_fill;
    AppTint m_border;
    AppTint m_ink;
    Metrics m_metrics = Metrics::label;
    Qt::Alignment m_textAlignment = Qt::AlignCenter;
    int m_horizontalPadding = 10;
    int m_verticalPadding = 4;
    int m_spacing = 6;
    int m_iconSize = 16;
    int m_maximumTextWidth = 0;
    int m_extraTextWidth = 0;
    bool m_elidesWhenSqueezed = false;
    qreal m_radius = -1;
    bool m_fillToEdge = false;
    bool m_iconPainted = false;
};

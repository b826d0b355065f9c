/*
 * Gives the support screen its tab widget and its scrolling columns. SupportTabs installs a
 * private tab bar subclass that works out each tab's size itself and paints every tab as a rounded
 * box from the current palette's tokens, honouring right-to-left layout. Hover is found at paint
 * time, and the bar repaints on each mouse move and on leave so that it stays current.
 * supportScrollingColumn wraps a tab's content in the kit's scroll area.
 */
#include "features/support/presentation/support_screen_parts.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "theme/app_theme_tokens.h"

#include <QCursor>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {

// The tab bar in the kit's look: rounded tabs, the chosen one in the theme's soft tint and colour. Painted from the
// palette at paint time, as the kit's buttons are, so that a theme change (and its transition) reaches it; a style
// sheet would keep the colours it was given.
class SupportTabBar : public QTabBar
{
public:
    explicit SupportTabBar(QWidget *parent)
        : QTabBar(parent)
    {
        setObjectName(u"tabBar"_s);
        // No base line is drawn under the tabs; each tab draws its own border instead.
        setDrawBase(false);
        // Tabs keep their hinted width instead of stretching to fill the bar.
        setExpanding(false);
        // Mouse tracking delivers move events with no button held, which the hover repaint needs.
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        setIconSize(QSize(20, 20));
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        const QFontMetrics metrics(tabFont());
        // The width is the text's advance, padding and margin on both sides, the first tab's lead,
        // and the icon with its gap. For a 60-pixel text with an icon on tab 0: 60 + 36 + 8 + 12 +
        // 20 + 8 = 144.
        int width = metrics.horizontalAdvance(tabText(index)) + 2 * paddingX + 2 * marginX + leadOf(index);
        if (!tabIcon(index).isNull())
            width += iconSize().width() + iconGap;
        // The height is the taller of the text line and the icon, plus the vertical padding and
        // margins; a 16-pixel line with the 20-pixel icon gives 20 + 18 + 14 = 52.
        const int height = qMax(metrics.height(), iconSize().height()) + 2 * paddingY + marginTop + marginBottom;
        return {width, height};
    }
    // The minimum equals the hint, so no tab is squeezed below the room its text and icon need.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    void paintEvent(QPaintEvent *) override
    {
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(tabFont());
        // Hover comes from the cursor's global position at paint time; outside the bar it is -1,
        // so no tab gets the hover fill.
        const int hovered = underMouse() ? tabAt(mapFromGlobal(QCursor::pos())) : -1;
        for (int i = 0; i < count(); ++i) {
            const bool chosen = i == currentIndex();
            // The box is the tab rect less its margins, inset a further half pixel so the 1-pixel
            // pen lands on whole pixels.
            QRectF box =
                QRectF(tabRect(i)).adjusted(marginX + 0.5, marginTop + 0.5, -marginX - 0.5, -marginBottom - 0.5);
            const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
            // The lead comes off the tab's leading edge, which is the right edge in right to left.
            if (rightToLeft)
                box.setRight(box.right() - leadOf(i));
            else
                box.setLeft(box.left() + leadOf(i));
            painter.setPen(QPen(chosen ? tokens.primary : tokens.border, 1));
            // The fill is chosen first, then hovered, then plain; only the chosen tab gets the
            // primary border.
            painter.setBrush(chosen ? tokens.primarySubtle : i == hovered ? tokens.surfaceAlt : tokens.surface);
            painter.drawRoundedRect(box, AppRadiusOffScale::inset, AppRadiusOffScale::inset);

            // The icon leads (on the right), the text follows it; both centred in the tab.
            const QIcon icon = tabIcon(i);
            const int textWidth = painter.fontMetrics().horizontalAdvance(tabText(i));
            const int iconWidth = icon.isNull() ? 0 : iconSize().width() + iconGap;
            // start is the right end of the centred icon-and-text group, half the group's width
            // right of the box centre. In right to left the icon begins at start and the text ends
            // iconWidth before it; left to right, both are placed from the group's left end.
            const qreal start = box.center().x() + (iconWidth + textWidth) / 2.0;
            if (!icon.isNull()) {
                const QRectF iconBox(
                    rightToLeft ? start - iconSize().width() : box.center().x() - (iconWidth + textWidth) / 2.0,
                    box.center().y() - iconSize().height() / 2.0, iconSize().width(), iconSize().height());
                icon.paint(&painter, iconBox.toRect());
            }
            QRectF textBox = box;
            if (rightToLeft)
                textBox.setRight(start - iconWidth);
            else
                textBox.setLeft(box.center().x() - (iconWidth + textWidth) / 2.0 + iconWidth);
            painter.setPen(chosen ? tokens.primary : tokens.textPrimary);
            // AlignAbsolute stops the right-to-left layout from mirroring AlignRight and AlignLeft
            // a second time.
            painter.drawText(textBox,
                             Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute,
                             tabText(i));
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        QTabBar::mouseMoveEvent(event);
        // Hover is worked out in paintEvent, so any move may change which tab is lit and calls for
        // a repaint.
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QTabBar::leaveEvent(event);
        update();
    }

private:
    static constexpr int paddingX = 18;
    static constexpr int paddingY = 9;
    static constexpr int marginX = 4;
    static constexpr int marginTop = 6;
    static constexpr int marginBottom = 8;
    static constexpr int iconGap = 8;
    // The first tab stands off the window's edge as far as the title bar's back button does.
    static constexpr int leadingInset = 12;

    // Only the first tab carries the lead, both in its size hint and where its box is painted.
    static int leadOf(int index) { return index == 0 ? leadingInset : 0; }

    QFont tabFont() const
    {
        QFont bold = font();
        // Size hints and painting both use this demi-bold font, so the widths measured are the
        // widths drawn.
        bold.setWeight(QFont::DemiBold);
        return bold;
    }
};

} // namespace

SupportTabs::SupportTabs(QWidget *parent)
    : QTabWidget(parent)
{
    // The bar is set here in the constructor, before any tab is added.
    setTabBar(new SupportTabBar(this));
}

QScrollArea *supportScrollingColumn(QWidget *column, const QString &name)
{
    // The scroll area starts without a parent and gets one from wherever the caller places it;
    // setWidget makes it the owner of the column.
    auto *scroll = new AppScrollArea;
    scroll->setObjectName(name);
    scroll->setWidget(column);
    return scroll;
}

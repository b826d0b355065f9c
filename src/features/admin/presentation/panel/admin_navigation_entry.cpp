/*
 * A custom-painted navigation button for one admin section. It draws a rounded soft fill whose
 * opacity fades from 0 to 1 over 200 ms when the entry becomes current, and back when it stops
 * being current. The section's icon sits at the reading start, with the title beside it, cut to
 * fit. paintEvent reads the animation's value only while the animation runs; otherwise it paints
 * the settled state from m_current.
 */
#include "features/admin/presentation/panel/admin_navigation_entry.h"

#include "features/admin/presentation/shared/admin_widgets.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QPainter>
#include <QStyle>

using namespace Qt::StringLiterals;

AdminNavigationEntry::AdminNavigationEntry(AdminSection section, QWidget *parent)
    : QAbstractButton(parent)
    , m_section(section)
{
    setObjectName(u"adminNavigationEntry"_s);
    setText(AdminSections::text(section).title);
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_fill.setDuration(200);
    m_fill.setStartValue(0.0);
    m_fill.setEndValue(1.0);
    // Each animation step only schedules a repaint; paintEvent reads the current value itself.
    connect(&m_fill, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void AdminNavigationEntry::setCurrent(bool current)
{
    if (m_current == current)
        return;
    m_current = current;
    // Forward fades the fill in from 0 to 1, and Backward fades it out from 1 to 0. Setting the
    // same state twice returns early above, so no fade replays.
    m_fill.stop();
    m_fill.setDirection(current ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_fill.start();
}

QSize AdminNavigationEntry::sizeHint() const
{
    // The hint is 24 px narrower than the column. The Expanding horizontal policy still lets the
    // layout widen the entry.
    return QSize(columnWidth - 24, 46);
}

void AdminNavigationEntry::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // Once the animation has stopped, m_current alone decides the fill. An entry that was never
    // animated therefore paints fully on or fully off.
    const qreal fill = m_fill.state() == QAbstractAnimation::Running ? m_fill.currentValue().toReal()
                                                                     : (m_current ? 1.0 : 0.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(tokens.primarySoft, fill));
    // The 1 px inset keeps the antialiased rounded edge inside the widget's rectangle.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), AppRadius::control, AppRadius::control);

    const QRect inner = rect().adjusted(10, 0, -10, 0);
    // visualRect mirrors the 22 px icon square to the far side in a right-to-left layout. Example:
    // at width 230, inner spans x 10 to 219. The logical icon spans 10 to 31, so the mirrored icon
    // sits at 219 - 31 + 10 = 198, spanning 198 to 219. At height 46 its top is (46 - 22) / 2 =
    // 12.
    const QRect iconRect = QStyle::visualRect(layoutDirection(), inner,
                                              QRect(inner.left(), (height() - 22) / 2, 22, 22));
    paintAppIcon(painter, iconRect, adminSectionIcon(m_section), m_current ? tokens.primary : tokens.textSecondary);
    const QFont font = chromeFont(this, AppType::body, m_current ? QFont::ExtraBold : QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(m_current ? tokens.primary : tokens.textPrimary);
    // The text box starts 30 px in, past the 22 px icon and an 8 px gap. visualRect moves that gap
    // to the same side as the icon.
    const QRect textRect = QStyle::visualRect(layoutDirection(), inner, inner.adjusted(30, 0, 0, 0));
    // AlignAbsolute with the side chosen from the direction places the text against the icon's far
    // side. fittedText trims it to the box width.
    painter.drawText(textRect,
                     Qt::AlignVCenter | Qt::AlignAbsolute
                         | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                     fittedText(font, text(), textRect.width()));
}

/*
 * Shows a labelled, outlined button for one day that opens a popup calendar on press, so the day
 * is picked and never typed. setDate keeps every day within the minimum and maximum, refreshes
 * text() and the day label through showDay, and emits dateChanged only when the kept day differs.
 * openCalendar resets the popup quietly, then sizes and places it on screen. The popup's clicked
 * or activated signal comes back through pick, which hides it and calls setDate. paintEvent draws
 * the outline and fill itself, following hover, press, focus and the enabled state.
 */
#include "features/admin/presentation/academic_calendar/admin_academic_date_button.h"

#include "platform/text/shown_date.h"
#include "shared/presentation/widgets/app_calendar.h"
#include "shared/presentation/widgets/app_glyph_view.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString AdminAcademicDateButton::unsetText = u"اختر التاريخ"_s;

AdminAcademicDateButton::AdminAcademicDateButton(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_minimum(QDate(1, 1, 1))
    , m_maximum(QDate(9999, 12, 31))
{
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *icon = new AppGlyphView(AppIcon::calendar, std::nullopt, 20, this);
    QLabel *name = createPlainLabel(chromeFont(this, AppType::note, QFont::Bold), tokens.primary, this);
    name->setObjectName(u"dateLabel"_s);
    alignToPageDirection(name);
    name->setText(label);
    m_dayLabel = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.textPrimary, this);
    m_dayLabel->setObjectName(u"dateValue"_s);
    alignToPageDirection(m_dayLabel);
    // The icon and both labels let mouse presses through, so a press anywhere on the row reaches
    // the button and opens the calendar.
    for (QWidget *part : {static_cast<QWidget *>(icon), static_cast<QWidget *>(name),
                          static_cast<QWidget *>(m_dayLabel)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(m_dayLabel);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);

    m_calendar = new QCalendarWidget(this);
    // As a popup the calendar is its own top-level window and closes when a click lands outside
    // it.
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setLayoutDirection(Qt::RightToLeft);
    showCalendarInArabic(m_calendar);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->hide();
    connect(m_calendar, &QCalendarWidget::clicked, this, &AdminAcademicDateButton::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &AdminAcademicDateButton::pick);
    connect(this, &QAbstractButton::clicked, this, &AdminAcademicDateButton::openCalendar);
    showDay();
}

void AdminAcademicDateButton::setDate(const QDate &day)
{
    // Example: with the range 01/09/2025 to 30/06/2026, 15/08/2025 is kept as 01/09/2025; an
    // invalid day clears the button.
    const QDate kept = day.isValid() ? qBound(m_minimum, day, m_maximum) : QDate();
    // A repeated day emits nothing; two invalid dates compare equal, so clearing an unset button
    // is silent too.
    if (kept == m_date)
        return;
    m_date = kept;
    showDay();
    Q_EMIT dateChanged(m_date);
}

void AdminAcademicDateButton::setDateRange(const QDate &minimum, const QDate &maximum)
{
    m_minimum = minimum;
    // The maximum is never before the minimum, so qBound always gets ordered bounds.
    m_maximum = qMax(minimum, maximum);
    // Setting the day again moves it into the new range and emits dateChanged if it moved; an
    // unset button stays unset.
    if (m_date.isValid())
        setDate(m_date);
}

// On the chosen day, framed and selected; while none is chosen on the suggested day, so that the calendar never
// frames a day nobody chose.
void AdminAcademicDateButton::openCalendar()
{
    const QDate suggested = m_suggested ? m_suggested() : QDate::currentDate();
    const QDate day = qBound(m_minimum, m_date.isValid() ? m_date : suggested, m_maximum);
    {
        // Signals are blocked while the popup is reset, so its selection and page changes reach no
        // listener.
        const QSignalBlocker quiet(m_calendar);
        m_calendar->setDateRange(m_minimum, m_maximum);
        m_calendar->setSelectedDate(day);
        m_calendar->setCurrentPage(day.year(), day.month());
    }
    m_calendar->adjustSize();
    // Under the button, from its right-hand edge in the right-to-left dialog, kept on the screen.
    const QSize size = m_calendar->sizeHint().expandedTo(QSize(300, 240));
    QPoint at = mapToGlobal(QPoint(isRightToLeft() ? width() - size.width() : 0, height()));
    if (const QScreen *shown = screen()) {
        const QRect room = shown->availableGeometry();
        // Example: a room from x 0 to 1919 with a 300-wide calendar keeps x between 0 and 1619;
        // qMax keeps the bounds ordered on a screen narrower than the calendar.
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - size.width())));
        // A calendar that would pass the bottom edge goes above the button instead, never above
        // the room's top.
        if (at.y() + size.height() > room.bottom())
            at.setY(qMax(room.top(), mapToGlobal(QPoint(0, 0)).y() - size.height()));
    }
    m_calendar->setGeometry(QRect(at, size));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void AdminAcademicDateButton::pick(const QDate &day)
{
    m_calendar->hide();
    setDate(day);
    setFocus(Qt::OtherFocusReason);
}

void AdminAcademicDateButton::showDay()
{
    // text() keeps the dd/MM/yyyy form, while the visible label gets that string through
    // shownDate.
    const QString written = m_date.isValid() ? m_date.toString(u"dd/MM/yyyy"_s) : unsetText;
    setText(written);
    m_dayLabel->setText(shownDate(written));
    update();
}

void AdminAcademicDateButton::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tokens.surface;
    // Hover blends 5% of the primary colour over the surface and a press 10%; a disabled button
    // keeps the plain surface.
    if (isEnabled() && (isDown() || underMouse()))
        fill = blendOver(tokens.primary, isDown() ? 0.10 : 0.05, fill);
    painter.setPen(QPen(hasFocus() ? tokens.primary : tokens.border, 1));
    painter.setBrush(fill);
    // The half-pixel inset keeps the 1-pixel outline inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::control, AppRadius::control);
}

void AdminAcademicDateButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The fill depends on isEnabled, so an enabled change needs a repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
}

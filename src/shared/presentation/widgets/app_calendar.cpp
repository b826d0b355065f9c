#include "shared/presentation/widgets/app_calendar.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QTextCharFormat>

void showCalendarInArabic(QCalendarWidget *calendar)
{
    // The program's default locale keeps its numbers in Latin digits, and so names months and days in English; this
    // Arabic locale names them in Arabic and writes its numbers in Latin digits too.
    calendar->setLocale(QLocale(QLocale::Arabic, QLocale::UnitedArabEmirates));
    // Set after the locale, which would bring its own first day.
    calendar->setFirstDayOfWeek(Qt::Sunday);
    // The school week runs from Sunday to Thursday: Friday and Saturday are the days off, not Qt's Saturday and
    // Sunday.
    const QTextCharFormat workday = calendar->weekdayTextFormat(Qt::Monday);
    const QTextCharFormat dayOff = calendar->weekdayTextFormat(Qt::Saturday);
    calendar->setWeekdayTextFormat(Qt::Sunday, workday);
    calendar->setWeekdayTextFormat(Qt::Friday, dayOff);
    calendar->setWeekdayTextFormat(Qt::Saturday, dayOff);
}

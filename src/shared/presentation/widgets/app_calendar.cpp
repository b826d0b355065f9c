#include "shared/presentation/widgets/app_calendar.h"

#include <QCalendarWidget>
#include <QLocale>

void showCalendarInArabic(QCalendarWidget *calendar)
{
    // The program's default locale keeps its numbers in Latin digits, and so names months and days in English; this
    // Arabic locale names them in Arabic and writes its numbers in Latin digits too.
    calendar->setLocale(QLocale(QLocale::Arabic, QLocale::UnitedArabEmirates));
    // Set after the locale, which would bring its own first day.
    calendar->setFirstDayOfWeek(Qt::Sunday);
}

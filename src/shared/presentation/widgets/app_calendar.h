#pragma once

class QCalendarWidget;

// A calendar as the program shows it, whatever the system's language: months and days named in Arabic, the year and
// the days written in Latin digits as every date of the program is, the week from Sunday.
void showCalendarInArabic(QCalendarWidget *calendar);

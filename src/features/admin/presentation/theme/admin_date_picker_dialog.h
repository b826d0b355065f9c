#pragma once

#include "shared/presentation/widgets/app_form_dialog.h"

#include <QDate>

class QCalendarWidget;

// The day of an occasion's start or end, between the first and the last date offered.
class AdminDatePickerDialog : public AppFormDialog
{
    Q_OBJECT

public:
    AdminDatePickerDialog(QDate initial, QDate first, QDate last, QWidget *parent = nullptr);
    QCalendarWidget *calendar() const { return m_calendar; }
    QDate date() const;

private:
    QCalendarWidget *m_calendar;
};

/*
 * Builds a date dialog around a Qt calendar that is limited to the first and last dates and
 * preselects the initial one. Confirming accepts the dialog, and date() then returns the
 * calendar's current selection.
 */
#include "features/admin/presentation/theme/admin_date_picker_dialog.h"

#include "shared/presentation/widgets/app_calendar.h"
#include "shared/presentation/widgets/app_primary_button.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminDatePickerDialog::AdminDatePickerDialog(QDate initial, QDate first, QDate last, QWidget *parent)
    : AppFormDialog(u"اختر التاريخ"_s, parent)
{
    setObjectName(u"adminDatePickerDialog"_s);
    setMinimumWidth(360);
    QVBoxLayout *layout = column();
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(u"calendar"_s);
    showCalendarInArabic(m_calendar);
    // The range is set before the selection. Qt adjusts the selected date whenever a new minimum
    // or maximum makes it invalid, so setting the initial date last keeps a later range change
    // from moving it.
    m_calendar->setMinimumDate(first);
    m_calendar->setMaximumDate(last);
    m_calendar->setSelectedDate(initial);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(m_calendar);
    actionRow(6);
    AppPrimaryButton *confirm = addCancelAndConfirm(u"تحديد"_s);
    confirm->setObjectName(u"confirmButton"_s);
    connect(confirm, &QAbstractButton::clicked, this, [this] { accept(); });
}

QDate AdminDatePickerDialog::date() const
{
    return m_calendar->selectedDate();
}

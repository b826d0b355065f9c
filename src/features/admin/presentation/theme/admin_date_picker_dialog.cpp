#include "features/admin/presentation/theme/admin_date_picker_dialog.h"

#include "features/admin/presentation/theme/admin_theme_dialog_frame.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminDatePickerDialog::AdminDatePickerDialog(QDate initial, QDate first, QDate last, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"adminDatePickerDialog"_s);
    QVBoxLayout *layout = adminThemeDialogFrame(this, u"اختر التاريخ"_s, 360);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(u"calendar"_s);
    m_calendar->setMinimumDate(first);
    m_calendar->setMaximumDate(last);
    m_calendar->setSelectedDate(initial);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(m_calendar);
    addAdminThemeDialogActions(this, layout, u"تحديد"_s, [this] { accept(); });
}

QDate AdminDatePickerDialog::date() const
{
    return m_calendar->selectedDate();
}

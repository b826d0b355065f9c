/*
 * A form dialog with a single hours-and-minutes field in 24-hour form, starting at the given time;
 * the confirm button accepts the dialog, and time() reads the field afterwards.
 */
#include "features/admin/presentation/theme/admin_time_picker_dialog.h"

#include "shared/presentation/widgets/app_primary_button.h"

#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminTimePickerDialog::AdminTimePickerDialog(QTime initial, QWidget *parent)
    : AppFormDialog(u"اختر الوقت"_s, parent)
{
    setObjectName(u"adminTimePickerDialog"_s);
    setMinimumWidth(300);
    QVBoxLayout *layout = column();
    m_time = new QTimeEdit(initial, this);
    m_time->setObjectName(u"timeField"_s);
    m_time->setDisplayFormat(u"HH:mm"_s);
    // Digits read left to right inside the right-to-left dialog.
    m_time->setLayoutDirection(Qt::LeftToRight);
    m_time->setMinimumHeight(40);
    layout->addWidget(m_time);
    actionRow(6);
    AppPrimaryButton *confirm = addCancelAndConfirm(u"تحديد"_s);
    confirm->setObjectName(u"confirmButton"_s);
    // accept() closes the dialog with the Accepted result, so a caller that checks the result can
    // then read time().
    connect(confirm, &QAbstractButton::clicked, this, [this] { accept(); });
}

QTime AdminTimePickerDialog::time() const
{
    return m_time->time();
}

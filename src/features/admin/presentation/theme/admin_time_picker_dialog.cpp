#include "features/admin/presentation/theme/admin_time_picker_dialog.h"

#include "features/admin/presentation/theme/admin_theme_dialog_frame.h"

#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminTimePickerDialog::AdminTimePickerDialog(QTime initial, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"adminTimePickerDialog"_s);
    QVBoxLayout *layout = adminThemeDialogFrame(this, u"اختر الوقت"_s, 300);
    m_time = new QTimeEdit(initial, this);
    m_time->setObjectName(u"timeField"_s);
    m_time->setDisplayFormat(u"HH:mm"_s);
    // Digits read left to right inside the right-to-left dialog.
    m_time->setLayoutDirection(Qt::LeftToRight);
    m_time->setMinimumHeight(40);
    layout->addWidget(m_time);
    addAdminThemeDialogActions(this, layout, u"تحديد"_s, [this] { accept(); });
}

QTime AdminTimePickerDialog::time() const
{
    return m_time->time();
}

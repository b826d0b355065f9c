#pragma once

#include "shared/presentation/widgets/app_form_dialog.h"

#include <QTime>

class QTimeEdit;

// The hour and minute of an occasion's start or end.
class AdminTimePickerDialog : public AppFormDialog
{
    Q_OBJECT

public:
    explicit AdminTimePickerDialog(QTime initial, QWidget *parent = nullptr);
    QTimeEdit *timeField() const { return m_time; }
    QTime time() const;

private:
    QTimeEdit *m_time;
};

#pragma once

#include <QDialog>
#include <QTime>

class QTimeEdit;

// The hour and minute of an occasion's start or end.
class AdminTimePickerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AdminTimePickerDialog(QTime initial, QWidget *parent = nullptr);
    QTimeEdit *timeField() const { return m_time; }
    QTime time() const;

private:
    QTimeEdit *m_time;
};

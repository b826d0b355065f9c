#pragma once

#include "features/admin/domain/admin_academic_term.h"
#include "shared/presentation/widgets/app_form_dialog.h"

class AdminAcademicDateButton;
class AppSwitch;
class QLabel;
class QLineEdit;

// The term dialog: year label, name, the two days and the switch. "حفظ" closes it only with input that may be
// sent; otherwise the reason shows in the dialog and the input stays.
class AdminAcademicTermDialog : public AppFormDialog
{
    Q_OBJECT

public:
    // today: where the calendar of a day not chosen yet opens.
    AdminAcademicTermDialog(bool isNew, const AdminAcademicTermInput &initial, QDate today = QDate::currentDate(),
                            QWidget *parent = nullptr);

    AdminAcademicTermInput input() const;
    QLineEdit *yearField() const { return m_year; }
    QLineEdit *nameField() const { return m_name; }
    AdminAcademicDateButton *startPicker() const { return m_start; }
    AdminAcademicDateButton *endPicker() const { return m_end; }
    AppSwitch *enabledSwitch() const { return m_enabled; }
    QLabel *problemLabel() const { return m_problem; }
    // What "حفظ" does.
    void trySave();

private:
    void showProblem(const QString &problem);
    void hideProblem();
    QLineEdit *m_year;
    QLineEdit *m_name;
    AdminAcademicDateButton *m_start;
    AdminAcademicDateButton *m_end;
    AppSwitch *m_enabled;
    QLabel *m_problem;
    int m_grownFor = 0; // what the dialog grew by for the problem's line
};

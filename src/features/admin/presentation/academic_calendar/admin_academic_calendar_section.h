#pragma once

#include "features/admin/domain/admin_academic_term.h"
#include "features/admin/presentation/academic_calendar/admin_academic_calendar_controller.h"
#include "features/admin/presentation/shared/admin_pages_services.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class AdminMessages;
class QVBoxLayout;

// The academic calendar section: the current term and every term, each editable in the term dialog.
class AdminAcademicCalendarSection : public QWidget
{
    Q_OBJECT

public:
    // today: the first day a new term starts on (the clock's date in the program).
    AdminAcademicCalendarSection(const AdminPagesServices &services, AdminMessages &messages,
                                 std::function<QDate()> today = {}, QWidget *parent = nullptr);

    AdminAcademicCalendarController &controller() { return m_controller; }
    QWidget *bodyView() const { return m_body; }

    // The dialog for a term (none: a new one), then the save; a failed save opens the dialog again with the input.
    QCoro::Task<> editTerm(std::optional<AdminAcademicTerm> term);

private:
    void render();
    QWidget *buildCalendarCard();
    QWidget *buildTermsCard();

    DialogPresenter &m_dialogs;
    std::function<QDate()> m_today;
    AdminAcademicCalendarController m_controller;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
};

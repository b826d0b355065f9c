#pragma once

#include "features/admin/domain/admin_academic_term.h"
#include "features/admin/presentation/academic_calendar/admin_academic_calendar_controller.h"
#include "features/admin/presentation/shared/admin_pages_services.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AdminMessages;
class AppLoadStateStack;
class AppPrimaryButton;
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
    // The page shown: the progress, the failure card or the calendar with its terms.
    QWidget *bodyView() const;

    // The dialog for a term (none: a new one), then the save; a failed save opens the dialog again with the input.
    QCoro::Task<> editTerm(std::optional<AdminAcademicTerm> term);

private:
    void render();
    void renderCurrentTerm();
    void renderTerms();
    QWidget *buildContent();
    QWidget *buildCalendarCard(QWidget *parent);
    QWidget *buildCurrentTermBox(const std::optional<AdminAcademicTerm> &current, QWidget *parent);
    QWidget *buildTermsCard(QWidget *parent);
    QWidget *buildTermRow(const AdminAcademicTerm &term, QWidget *parent);

    DialogPresenter &m_dialogs;
    std::function<QDate()> m_today;
    AdminAcademicCalendarController m_controller;
    QVBoxLayout *m_layout;
    AppLoadStateStack *m_body = nullptr;
    QVBoxLayout *m_calendarLayout = nullptr;
    QWidget *m_currentTermBox = nullptr;
    // The term the box shows (inner none: no current term); nothing before the first list.
    std::optional<std::optional<AdminAcademicTerm>> m_shownCurrent;
    QVBoxLayout *m_termsLayout = nullptr;
    AppPrimaryButton *m_addTerm = nullptr;
    QList<QWidget *> m_termRows;
    std::optional<QList<AdminAcademicTerm>> m_shownTerms; // what the rows show
};

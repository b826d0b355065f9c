#pragma once

#include "features/admin/data/admin_config_repositories.h"
#include "features/admin/domain/admin_academic_term.h"
#include "features/admin/presentation/admin_message.h"
#include "features/admin/presentation/admin_pages_services.h"

#include <QCoroTask>
#include <QDialog>
#include <QObject>
#include <QWidget>

#include <functional>
#include <optional>

class AdminMessages;
class AppSwitch;
class QDateEdit;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The academic calendar's state: every term, the loading and saving flags and the load's failure.
class AdminAcademicCalendarController : public QObject
{
    Q_OBJECT

public:
    explicit AdminAcademicCalendarController(BackendClient &backend, QObject *parent = nullptr);

    const QList<AdminAcademicTerm> &terms() const { return m_terms; }
    std::optional<AdminAcademicTerm> currentTerm() const;
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorText() const { return m_errorText; }

    // Nothing is thrown.
    QCoro::Task<> load();
    // Adds (no term) or changes a term, then reloads. False when the input was refused or the save failed: the
    // message has been given and the administrator may edit the input again.
    QCoro::Task<bool> saveTerm(std::optional<AdminAcademicTerm> term, AdminAcademicTermInput input);

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    AdminAcademicCalendarRepository m_repository;
    QList<AdminAcademicTerm> m_terms;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_errorText;
};

// The term dialog: year label, name, the two days and the switch. "حفظ" closes it only with input that may be
// sent; otherwise the reason shows in the dialog and the input stays.
class AdminAcademicTermDialog : public QDialog
{
    Q_OBJECT

public:
    AdminAcademicTermDialog(bool isNew, const AdminAcademicTermInput &initial, QWidget *parent = nullptr);

    AdminAcademicTermInput input() const;
    QLineEdit *yearField() const { return m_year; }
    QLineEdit *nameField() const { return m_name; }
    QDateEdit *startPicker() const { return m_start; }
    QDateEdit *endPicker() const { return m_end; }
    AppSwitch *enabledSwitch() const { return m_enabled; }
    QLabel *problemLabel() const { return m_problem; }
    // What "حفظ" does.
    void trySave();

private:
    QLineEdit *m_year;
    QLineEdit *m_name;
    QDateEdit *m_start;
    QDateEdit *m_end;
    AppSwitch *m_enabled;
    QLabel *m_problem;
};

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

#pragma once

#include <QCoroTask>
#include <QWidget>

class AppLimitedTextEdit;
class AppPrimaryButton;
class AppSecondaryButton;
class DialogPresenter;
class QComboBox;
class QLabel;
class QLineEdit;
class SupportController;

// The support screen's first tab: the new-ticket form, sent through the screen's controller, and the further
// channels (the support e-mail and the help centre) with their copy buttons.
class SupportNewTicketForm : public QWidget
{
    Q_OBJECT

public:
    // screen: the support screen, over which the messages and the confirmation show.
    SupportNewTicketForm(SupportController &controller, DialogPresenter &dialogs, QWidget *screen);

    bool isSubmitting() const { return m_submitting; }

    QCoro::Task<> submitTicket();

private:
    void render();
    void copy(const QString &text, const QString &confirmation);
    void setSubmitting(bool submitting);
    void resetForm();

    SupportController &m_controller;
    DialogPresenter &m_dialogs;
    QWidget *m_screen;
    bool m_submitting = false;
    QComboBox *m_category;
    QLineEdit *m_subject;
    QLabel *m_subjectCount;
    AppLimitedTextEdit *m_description;
    QLabel *m_descriptionCount;
    AppPrimaryButton *m_submitButton;
    QLabel *m_supportEmail;
    AppSecondaryButton *m_copyEmailButton;
    QLabel *m_helpCenter;
};

#pragma once

#include "features/admin/domain/admin_administrator_account.h"
#include "shared/presentation/widgets/app_form_dialog.h"

#include <QList>
#include <QString>

class AdminAccountPicker;
class AppPrimaryButton;
class QComboBox;
class QPlainTextEdit;

// Grants administrator rights to a chosen account (with candidates), or changes one administrator's role and note
// (without): the role ("مدير" or "مدير أعلى") and an optional note of several lines.
class AdminRoleDialog : public AppFormDialog
{
    Q_OBJECT

public:
    // Granting: the account picker lists the candidates with none chosen (the grant waits for a choice), the role
    // "admin", the note empty.
    AdminRoleDialog(const QList<AdminAdministratorCandidate> &candidates, QWidget *parent = nullptr);
    // Changing: the administrator's role as this section names it, and its note.
    AdminRoleDialog(const AdminAdministratorAccount &administrator, QWidget *parent = nullptr);

    AdminAccountPicker *accountPicker() const { return m_account; }
    QComboBox *accountChoice() const;
    AppPrimaryButton *confirmButton() const { return m_confirm; }
    QComboBox *roleChoice() const { return m_role; }
    QPlainTextEdit *noteField() const { return m_note; }

    QString chosenUserId() const;
    QString chosenRole() const;
    QString note() const;

private:
    void build(const QString &confirmText, const QString &role, const QString &note);

    AdminAccountPicker *m_account = nullptr;
    AppPrimaryButton *m_confirm = nullptr;
    QComboBox *m_role = nullptr;
    QPlainTextEdit *m_note = nullptr;
};

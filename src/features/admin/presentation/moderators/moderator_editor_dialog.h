#pragma once

#include "features/admin/domain/admin_question_source.h"
#include "features/admin/domain/question_moderator_assignment.h"
#include "shared/presentation/widgets/app_form_dialog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AdminAccountPicker;
class AdminMessages;
class AppPrimaryButton;
class AppSwitch;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QWidget;

// What the moderator editor closes with.
struct ModeratorEditorResult {
    QString userId;
    QString role;
    bool enabled = true;
    QString note;
    QStringList subjectIds; // empty for a general moderator

    friend bool operator==(const ModeratorEditorResult &, const ModeratorEditorResult &) = default;
};

// Appoints a moderator (without an assignment) or edits one: the account (fixed when editing), general or subject
// moderator, the subjects of a subject moderator, a note and the on/off switch. It writes nothing.
class ModeratorEditorDialog : public AppFormDialog
{
    Q_OBJECT

public:
    ModeratorEditorDialog(QList<AdminUserSummary> users, QList<AdminSubjectCatalogItem> subjects,
                          std::optional<QuestionModeratorAssignment> assignment, QWidget *parent = nullptr);
    ~ModeratorEditorDialog() override;

    const std::optional<ModeratorEditorResult> &result() const { return m_result; }

    // The account's drop-down: the picker's, with no account chosen, when appointing; the fixed account when editing.
    QComboBox *userChoice() const { return m_user; }
    AdminAccountPicker *accountPicker() const { return m_picker; }
    AppPrimaryButton *saveButton() const { return m_save; }
    QComboBox *roleChoice() const { return m_roleChoice; }
    QWidget *subjectsBlock() const { return m_subjectsBlock; }
    // One check box per listed subject, in the list's order.
    const QList<QCheckBox *> &subjectChecks() const { return m_subjectChecks; }
    QPlainTextEdit *noteField() const { return m_note; }
    AppSwitch *enabledSwitch() const { return m_enabled; }
    AdminMessages &messages() const { return *m_messages; }

    // What the form holds now, checked or not.
    ModeratorEditorResult shown() const;
    // Closes with the result unless no account is chosen or a subject moderator has no subject.
    void submit();

private:
    void syncRole();

    QString m_userId;
    QString m_role;
    QStringList m_subjectIds; // in the order added; keeps subjects the list no longer offers
    std::optional<ModeratorEditorResult> m_result;

    QComboBox *m_user = nullptr;
    AdminAccountPicker *m_picker = nullptr;
    AppPrimaryButton *m_save = nullptr;
    QComboBox *m_roleChoice = nullptr;
    QWidget *m_subjectsBlock = nullptr;
    QList<QCheckBox *> m_subjectChecks;
    QPlainTextEdit *m_note = nullptr;
    AppSwitch *m_enabled = nullptr;
    AdminMessages *m_messages = nullptr;
};

#pragma once

#include "features/admin/domain/admin_program_settings.h"
#include "features/admin/presentation/program_settings/admin_program_settings_controller.h"
#include "features/admin/presentation/shared/admin_pages_services.h"

#include <QWidget>

class AdminMessages;
class AppLoadStateStack;
class AppPrimaryButton;
class AppSecondaryButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The program settings section: the support address users are shown, and when and by whom it was saved last.
class AdminProgramSettingsSection : public QWidget
{
    Q_OBJECT

public:
    AdminProgramSettingsSection(const AdminPagesServices &services, AdminMessages &messages, QWidget *parent = nullptr);

    AdminProgramSettingsController &controller() { return m_controller; }
    QLineEdit *emailField() const { return m_email; }
    AppPrimaryButton *saveButton() const { return m_save; }
    AppSecondaryButton *restoreButton() const { return m_restore; }
    QLabel *lastUpdateLabel() const { return m_lastUpdate; }
    // The page shown: the progress, the failure card or the settings.
    QWidget *bodyView() const;

    // The text of the last-update card.
    static QString lastUpdateText(const AdminProgramSettings &settings);

private:
    void render();

    AdminProgramSettingsController m_controller;
    QVBoxLayout *m_layout;
    QWidget *m_content;
    QWidget *m_lastUpdateCard;
    QLineEdit *m_email;
    AppPrimaryButton *m_save;
    AppSecondaryButton *m_restore;
    QLabel *m_lastUpdate;
    AppLoadStateStack *m_body = nullptr;
};

#pragma once

#include "features/admin/data/admin_config_repositories.h"
#include "features/admin/domain/admin_program_settings.h"
#include "features/admin/presentation/admin_message.h"
#include "features/admin/presentation/admin_pages_services.h"

#include <QCoroTask>
#include <QObject>
#include <QWidget>

#include <optional>

class AdminMessages;
class AppPrimaryButton;
class AppSecondaryButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The program settings' state: the last loaded record, the loading and saving flags and the load's failure.
class AdminProgramSettingsController : public QObject
{
    Q_OBJECT

public:
    explicit AdminProgramSettingsController(BackendClient &backend, QObject *parent = nullptr);

    const std::optional<AdminProgramSettings> &settings() const { return m_settings; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorText() const { return m_errorText; }

    // Nothing is thrown. loaded() hands the stored address to the field.
    QCoro::Task<> load();
    // Checks the address, saves it and reloads; a refused or failed save is a message.
    QCoro::Task<> save(QString address);

Q_SIGNALS:
    void changed();
    void loaded(const QString &supportEmail);
    void message(const QString &text, AdminMessageKind kind);

private:
    AdminProgramSettingsRepository m_repository;
    std::optional<AdminProgramSettings> m_settings;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_errorText;
};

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
    QWidget *bodyView() const { return m_body; }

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
    QWidget *m_body = nullptr;
};

#pragma once

#include "features/admin/data/admin_program_settings_repository.h"
#include "features/admin/domain/admin_program_settings.h"
#include "features/admin/presentation/shared/admin_message.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class BackendClient;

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

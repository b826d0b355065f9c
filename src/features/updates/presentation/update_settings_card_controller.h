#pragma once

#include "features/updates/data/update_preferences_store.h"
#include "features/updates/presentation/update_dialog_opener.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class PreferencesStore;
class QWidget;
class UpdateService;

// The state and flows of the updates card in the settings: the running version, the switch for automatic checks and
// the manual check, which records itself and opens the update dialog when it finds a newer build. Holds no widgets.
class UpdateSettingsCardController : public QObject
{
    Q_OBJECT

public:
    UpdateSettingsCardController(PreferencesStore &preferences, UpdateDialogOpener openDialog,
                                 std::shared_ptr<UpdateService> service, QObject *parent = nullptr);
    ~UpdateSettingsCardController() override;

    // "الإصدار الحالي 1.0.0 (61)".
    QString currentVersionText() const;
    bool isLoadingPreference() const { return m_loadingPreference; }
    bool isAutoCheckEnabled() const { return m_autoCheckEnabled; }
    bool isChecking() const { return m_checking; }
    const std::optional<QString> &message() const { return m_message; }
    bool messageIsError() const { return m_messageIsError; }

    // Reads the switch; until it has, the switch stays disabled (also when the read fails).
    QCoro::Task<> loadPreference();
    // Shows the new state at once, then stores it; a failed write is not reported.
    QCoro::Task<> setAutoCheck(bool enabled);
    // Does nothing while a check runs. The dialog, when one opens, opens over dialogContext, and the check stays busy
    // until it closes.
    QCoro::Task<> checkNow(QWidget *dialogContext);

Q_SIGNALS:
    void changed();

private:
    void showMessage(const QString &message, bool isError);

    UpdatePreferencesStore m_preferences;
    UpdateDialogOpener m_openDialog;
    std::shared_ptr<UpdateService> m_service; // shared with a check in flight, whose dialog downloads with it
    bool m_loadingPreference = true;
    bool m_autoCheckEnabled = true;
    bool m_checking = false;
    std::optional<QString> m_message;
    bool m_messageIsError = false;
};

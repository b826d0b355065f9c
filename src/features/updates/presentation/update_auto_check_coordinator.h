#pragma once

#include "features/updates/data/update_preferences_store.h"
#include "features/updates/presentation/update_dialog_opener.h"
#include "platform/async/clock.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

class PreferencesStore;
class QWidget;
class UpdateService;

// The automatic update check that the root view starts once, shortly after the first frame: when a check is due it
// checks without a word, records the outcome and, when a newer build exists and the context is still shown, opens the
// update dialog over it; an offer counts as a check only once its dialog is on screen. Process-wide (AppServices owns
// it); its update service is made on first use.
class UpdateAutoCheckCoordinator : public QObject
{
    Q_OBJECT

public:
    using ServiceFactory = std::function<std::unique_ptr<UpdateService>()>;

    UpdateAutoCheckCoordinator(PreferencesStore &preferences, UpdateDialogOpener openDialog,
                               ServiceFactory makeService = {}, Clock clock = systemClock());
    ~UpdateAutoCheckCoordinator();

    // Does nothing while a run is under way or once its dialog was shown in this process. Only a failing read of the
    // preferences (deciding whether a check is due) reaches the caller; every later failure is swallowed after the
    // check is recorded.
    QCoro::Task<> run(QWidget *context);

    bool isRunning() const { return m_running; }
    bool hasShownDialog() const { return m_dialogShown; }

private:
    QCoro::Task<> checkAndOffer(QWidget *context);

    UpdatePreferencesStore m_preferences;
    UpdateDialogOpener m_openDialog;
    ServiceFactory m_makeService;
    // Shared with the check that uses it: the service owns the network access its replies belong to.
    std::shared_ptr<UpdateService> m_service;
    bool m_running = false;
    bool m_dialogShown = false;
};

#pragma once

#include "features/updates/presentation/update_dialog_opener.h"

#include "shared/presentation/widgets/app_section_card.h"

#include <memory>

class AppPrimaryButton;
class AppSwitch;
class PreferencesStore;
class QLabel;
class UpdateService;
class UpdateSettingsCardController;

// The body of the settings' updates section: the running version, the switch for automatic checks and the button that
// checks at once, on a white card. It reads the switch when it is made.
class UpdateSettingsCard : public AppSectionCard
{
    Q_OBJECT

public:
    UpdateSettingsCard(PreferencesStore &preferences, UpdateDialogOpener openDialog,
                       std::shared_ptr<UpdateService> service, QWidget *parent = nullptr);
    ~UpdateSettingsCard() override;

    UpdateSettingsCardController &controller() const { return *m_controller; }
    QLabel *versionLabel() const { return m_version; }
    AppSwitch *autoCheckSwitch() const { return m_switch; }
    QLabel *messageLabel() const { return m_message; }
    AppPrimaryButton *checkButton() const { return m_check; }

private:
    void showState();

    UpdateSettingsCardController *m_controller;
    QLabel *m_version;
    AppSwitch *m_switch;
    QLabel *m_message;
    AppPrimaryButton *m_check;
};

#pragma once

#include "features/updates/domain/update_manifest.h"
#include "features/updates/presentation/update_prompt_services.h"

#include <QCoroTask>
#include <QDialog>

#include <chrono>
#include <memory>

class AppPrimaryButton;
class AppSecondaryButton;
class DialogPresenter;
class QLabel;
class QScrollArea;
class UpdateAvailableDialogController;
class UpdateInstaller;
class UpdateProgressBar;
class UpdateService;
class UpdateTintedBox;

// Offers a newer build with its version, release notes and size; "تحديث الآن" downloads, verifies and installs it
// and ends the program. A required update cannot be put off: neither "لاحقًا", nor Escape, nor the window's close
// button leave it. Nothing closes it while the update runs.
class UpdateAvailableDialog : public QDialog
{
    Q_OBJECT

public:
    UpdateAvailableDialog(UpdateManifest manifest, UpdateService &service, std::shared_ptr<UpdateInstaller> installer,
                          UpdatePromptServices services, QWidget *parent = nullptr);
    ~UpdateAvailableDialog() override;

    UpdateAvailableDialogController &controller() const { return *m_controller; }
    AppPrimaryButton *updateButton() const { return m_update; }
    AppSecondaryButton *laterButton() const { return m_later; }
    UpdateProgressBar *progressBar() const { return m_progress; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *errorLabel() const { return m_error; }
    QWidget *requiredNotice() const { return m_requiredNotice; }

    // Only while the update may be put off and nothing runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showState();
    void fitHeight();

    UpdateAvailableDialogController *m_controller;
    QWidget *m_requiredNotice = nullptr;
    UpdateProgressBar *m_progress;
    QLabel *m_status;
    UpdateTintedBox *m_errorBox;
    QLabel *m_error;
    AppSecondaryButton *m_later;
    AppPrimaryButton *m_update;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
};

// Opens the dialog for the manifest over the context's window with a new installer, modal, and completes when it
// closes (or when the window goes, taking the dialog with it). The page shown may change meanwhile. The service must
// outlive the download it starts.
QCoro::Task<> showUpdateAvailableDialog(QWidget *context, UpdateManifest manifest, UpdateService &service,
                                        UpdatePromptServices services, DialogPresenter &dialogs);

#pragma once

#include "core/backup/user_backup_settings.h"
#include "core/user_settings/user_general_settings.h"
#include "core/user_settings/user_question_io_settings.h"
#include "core/user_settings/user_sound_settings.h"
#include "features/settings/presentation/stored_settings_section.h"
#include "platform/audio/audio_player.h"
#include "theme/app_theme_catalog_item.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppThemeCatalogRepository;
class AppThemeController;
class BackendClient;
class PreferencesStore;
class SubjectSectionController;
class UserBackupService;
class UserBackupSettingsStore;
class UserSoundSettingsController;

// The folder dialog: the chosen folder, or nothing when cancelled. Given the dialog's title.
using FolderPicker = std::function<QCoro::Task<std::optional<QString>>(QString title)>;

// What the settings screen needs of the program: the process-wide objects, the audio for previews and the folder
// dialog (both replaced by fakes in tests).
struct SettingsScreenServices {
    BackendClient &backend;
    PreferencesStore &preferences;
    AppThemeController &theme;
    UserSoundSettingsController &sounds;
    AudioPlayerFactory audio;
    FolderPicker folderPicker;
};

// The settings screen's state: of each locally stored section an edited copy beside the last saved one, the
// loading and saving flags, the theme catalog and the subject section. Operations report their results as
// messages; none throws. The user is always the backend client's current one.
class SettingsScreenState : public QObject
{
    Q_OBJECT

public:
    static const QString soundPreviewEffects;
    static const QString soundPreviewTimer;

    explicit SettingsScreenState(SettingsScreenServices services, QObject *parent = nullptr);
    ~SettingsScreenState() override;

    // Starts every section's load, without waiting for any of them.
    void start();

    SubjectSectionController &subjects() { return *m_subjects; }

    // General.
    bool isLoadingGeneral() const { return m_general.loading; }
    bool isSavingGeneral() const { return m_general.saving; }
    const UserGeneralSettings &generalSettings() const { return m_general.edited; }
    const UserGeneralSettings &savedGeneralSettings() const { return m_general.saved; }
    bool isGeneralDirty() const { return m_general.edited != m_general.saved; }
    void setGeneralSettings(const UserGeneralSettings &settings);
    QCoro::Task<> saveGeneral();
    QCoro::Task<> restoreGeneralDefaults();

    // Appearance.
    bool isLoadingThemeCatalog() const { return m_loadingThemeCatalog; }
    const QList<AppThemeCatalogItem> &themeCatalog() const { return m_themeCatalog; }
    QString effectiveThemeKey() const;
    QCoro::Task<> applyTheme(QString themeKey);

    // Sounds.
    bool isLoadingSounds() const { return m_sounds.loading; }
    bool isSavingSounds() const { return m_sounds.saving; }
    const UserSoundSettings &soundSettings() const { return m_sounds.edited; }
    const UserSoundSettings &savedSoundSettings() const { return m_sounds.saved; }
    bool isSoundsDirty() const { return m_sounds.edited != m_sounds.saved; }
    // Switching sounds off also stops a preview.
    void setSoundsEnabled(bool enabled);
    void setEffectsVolume(double volume);
    void setTimerVolume(double volume);
    // Plays the asset once at the edited (unsaved) volume; best effort.
    QCoro::Task<> previewSound(QString asset, double volume);
    QCoro::Task<> saveSounds();
    QCoro::Task<> restoreSoundDefaults();

    // Question import and export.
    bool isLoadingQuestionIo() const { return m_questionIo.loading; }
    bool isSavingQuestionIo() const { return m_questionIo.saving; }
    const UserQuestionIoSettings &questionIoSettings() const { return m_questionIo.edited; }
    bool isQuestionIoDirty() const { return m_questionIo.edited != m_questionIo.saved; }
    void setQuestionIoSettings(const UserQuestionIoSettings &settings);
    QCoro::Task<> chooseExportDirectory();
    QCoro::Task<> saveQuestionIo();
    QCoro::Task<> restoreQuestionIoDefaults();

    // Data backup.
    bool isLoadingBackup() const { return m_backup.loading; }
    bool isSavingBackup() const { return m_backup.saving; }
    bool isCreatingBackup() const { return m_creatingBackup; }
    const UserBackupSettings &backupSettings() const { return m_backup.edited; }
    const UserBackupSettings &savedBackupSettings() const { return m_backup.saved; }
    // The last backup's path and time are not compared: they change only with a backup or a restore.
    bool isBackupDirty() const;
    void setBackupSettings(const UserBackupSettings &settings);
    QCoro::Task<> chooseBackupDirectory();
    QCoro::Task<> createBackupNow();
    QCoro::Task<> saveBackup();
    QCoro::Task<> restoreBackupDefaults();

    // "2025/03/07 09:05", or the text for no backup yet.
    static QString formatBackupDate(const std::optional<QDateTime> &time);
    // The volume as a whole percentage: 0.16 gives "16٪".
    static QString volumePercentText(double volume);

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);

private:
    std::optional<QString> userId() const;
    void message(const QString &text);
    void stopPreview();

    // Every locally stored section loads, saves and restores its defaults alike. blocked: another operation of
    // the section (a backup being created) keeps it from saving or restoring.
    template <typename Settings>
    QCoro::Task<> loadSection(StoredSettingsSection<Settings> &section);
    template <typename Settings>
    QCoro::Task<> saveSection(StoredSettingsSection<Settings> &section, bool dirty, bool blocked = false);
    template <typename Settings>
    QCoro::Task<> restoreSection(StoredSettingsSection<Settings> &section, bool blocked = false);

    QCoro::Task<> loadThemeCatalog();

    SettingsScreenServices m_services;
    // Shared, so that an operation still running when the screen goes away keeps what it uses alive.
    std::shared_ptr<AppThemeCatalogRepository> m_themeCatalogRepository;
    std::shared_ptr<UserBackupSettingsStore> m_backupStore;
    std::shared_ptr<UserBackupService> m_backupService;
    std::unique_ptr<AudioPlayer> m_previewPlayer;
    SubjectSectionController *m_subjects;

    bool m_creatingBackup = false;
    bool m_loadingThemeCatalog = true;

    StoredSettingsSection<UserGeneralSettings> m_general;
    StoredSettingsSection<UserSoundSettings> m_sounds;
    StoredSettingsSection<UserQuestionIoSettings> m_questionIo;
    StoredSettingsSection<UserBackupSettings> m_backup;
    QList<AppThemeCatalogItem> m_themeCatalog;
};

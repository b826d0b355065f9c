#pragma once

#include "core/backup/user_backup_settings.h"
#include "core/user_settings/user_general_settings.h"
#include "core/user_settings/user_question_io_settings.h"
#include "core/user_settings/user_sound_settings.h"
#include "features/settings/presentation/settings_section.h"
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
#include <utility>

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

// The settings screen's state: the locally stored sections (each an edited copy beside the last saved one, with its
// loading and saving flags, registered through one interface), the theme catalog and the subject section. Operations
// report their results as messages; none throws. The user is always the backend client's current one.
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

    // The locally stored sections, in the order they were registered: general, sounds, question import and export,
    // data backup.
    const QList<std::pair<SettingsSection, StoredSettingsSection *>> &storedSections() const { return m_stored; }
    // The section's stored state, or nothing for a section that is not stored locally.
    StoredSettingsSection *storedSection(SettingsSection section) const;

    StoredSettings<UserGeneralSettings> &general() const { return *m_general; }
    StoredSettings<UserSoundSettings> &sounds() const { return *m_sounds; }
    StoredSettings<UserQuestionIoSettings> &questionIo() const { return *m_questionIo; }
    // The last backup's path and time count for no change: they change only with a backup or a restore.
    StoredSettings<UserBackupSettings> &backup() const { return *m_backup; }

    // Appearance.
    bool isLoadingThemeCatalog() const { return m_loadingThemeCatalog; }
    const QList<AppThemeCatalogItem> &themeCatalog() const { return m_themeCatalog; }
    QString effectiveThemeKey() const;
    QCoro::Task<> applyTheme(QString themeKey);

    // Sounds. Switching sounds off also stops a preview, as restoring their defaults does.
    void setSoundsEnabled(bool enabled);
    void setEffectsVolume(double volume);
    void setTimerVolume(double volume);
    // Plays the asset once at the edited (unsaved) volume; best effort.
    QCoro::Task<> previewSound(QString asset, double volume);

    // Question import and export.
    QCoro::Task<> chooseExportDirectory();

    // Data backup.
    bool isCreatingBackup() const { return m_creatingBackup; }
    QCoro::Task<> chooseBackupDirectory();
    QCoro::Task<> createBackupNow();

    // "2025/03/07 09:05", or the text for no backup yet.
    static QString formatBackupDate(const std::optional<QDateTime> &time);
    // The volume as a whole percentage: 0.16 gives "16٪".
    static QString volumePercentText(double volume);

Q_SIGNALS:
    void changed();
    // staysUntilClosed: whether something was saved is not known, which the teacher must check.
    void messageRequested(const QString &text, bool staysUntilClosed = false);

private:
    std::optional<QString> userId() const;
    void message(const QString &text, bool staysUntilClosed = false);
    void stopPreview();

    // The section joins the screen's changes and messages, in the order of the screen's loads.
    template <typename Settings>
    StoredSettings<Settings> *registerSection(SettingsSection key, StoredSettings<Settings> *section);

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

    QList<std::pair<SettingsSection, StoredSettingsSection *>> m_stored;
    StoredSettings<UserGeneralSettings> *m_general;
    StoredSettings<UserSoundSettings> *m_sounds;
    StoredSettings<UserQuestionIoSettings> *m_questionIo;
    StoredSettings<UserBackupSettings> *m_backup;
    QList<AppThemeCatalogItem> m_themeCatalog;
};

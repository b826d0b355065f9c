/*
 * Holds the settings screen's state for general settings, appearance, sounds, question import and
 * export, backup, and subjects. Most sections keep an edited copy and a saved copy, and the
 * section is dirty while the two differ. Loading sets both copies, saving writes a snapshot that
 * becomes the saved copy only on success, and restoring defaults resets both copies to
 * default-constructed settings. Each coroutine holds a QPointer to this object and returns without
 * touching members if the screen was destroyed while it waited. Busy flags keep operations on the
 * same section from overlapping, and each change emits changed. Store failures are caught and
 * shown through messageRequested.
 */
#include "screens/settings/settings_screen_state.h"

#include "core/user_settings/user_backup_settings_store.h"
#include "core/user_settings/user_general_settings_store.h"
#include "core/user_settings/user_question_io_settings_store.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/backup/data/user_backup_service.h"
#include "platform/backend/backend_client.h"
#include "platform/errors/failure_text.h"
#include "screens/settings/subject_section_controller.h"
#include "theme/app_theme_controller.h"
#include "theme/data/app_theme_catalog_repository.h"

#include <QPointer>

#include <cmath>

using namespace Qt::StringLiterals;

// Asset paths the view passes to previewSound when trying the effects volume and the timer volume.
const QString SettingsScreenState::soundPreviewEffects = u"sounds/correct.mp3"_s;
const QString SettingsScreenState::soundPreviewTimer = u"sounds/timer_tick.mp3"_s;

// The stores are created here over the shared backend and preferences. m_themeCatalog starts with
// the built-in themes until loadThemeCatalog replaces it.
SettingsScreenState::SettingsScreenState(SettingsScreenServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_themeCatalogRepository(
          std::make_shared<AppThemeCatalogRepository>(m_services.backend, m_services.preferences))
    , m_generalStore(std::make_shared<UserGeneralSettingsStore>(m_services.preferences))
    , m_questionIoStore(std::make_shared<UserQuestionIoSettingsStore>(m_services.preferences))
    , m_backupStore(std::make_shared<UserBackupSettingsStore>(m_services.preferences))
    , m_backupService(std::make_shared<UserBackupService>(m_services.backend))
    , m_previewPlayer(m_services.audio())
    , m_subjects(new SubjectSectionController(m_services.backend, this))
    , m_themeCatalog(builtInThemeCatalogItems())
{
    // The subject section's changes and messages are forwarded, so the view listens to this one
    // object.
    connect(m_subjects, &SubjectSectionController::changed, this, &SettingsScreenState::changed);
    connect(m_subjects, &SubjectSectionController::messageRequested, this, &SettingsScreenState::messageRequested);
}

SettingsScreenState::~SettingsScreenState()
{
    // release may throw, and an exception must not leave a destructor, because destructors are
    // noexcept and an escaping exception would terminate the program.
    try {
        m_previewPlayer->release();
    } catch (const std::exception &) {
        // Sound is best effort, also when it ends.
    }
}

void SettingsScreenState::start()
{
    // Each runs to its first wait before the next starts; none throws.
    loadGeneral();
    loadSounds();
    loadQuestionIo();
    loadBackup();
    loadThemeCatalog();
    m_subjects->load();
}

std::optional<QString> SettingsScreenState::userId() const
{
    // A signed-in user with an empty id counts as no user, and every user-bound step is then
    // skipped.
    const std::optional<AuthUser> user = m_services.backend.currentUser();
    if (!user || user->id.isEmpty())
        return std::nullopt;
    return user->id;
}

void SettingsScreenState::message(const QString &text)
{
    Q_EMIT messageRequested(text);
}

// ---- general ----

QCoro::Task<> SettingsScreenState::loadGeneral()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> user = userId();
    // Without a user nothing is loaded and no message is shown. The loading flag is still cleared,
    // so the section shows its default values.
    if (user) {
        // This copy of the shared pointer keeps the store alive through the await, even if the
        // screen is destroyed meanwhile.
        const std::shared_ptr<UserGeneralSettingsStore> store = m_generalStore;
        std::optional<UserGeneralSettings> loaded;
        try {
            // A thrown error is treated the same as a store that returned nothing: loaded stays
            // empty and a message is shown.
            loaded = co_await store->loadForUser(*user);
        } catch (const std::exception &) {
        }
        // The screen was destroyed while waiting, so no member may be touched.
        if (!self)
            co_return;
        if (loaded)
            m_general = m_savedGeneral = *loaded;
        else
            message(u"تعذر تحميل الإعدادات العامة"_s);
    }
    m_loadingGeneral = false;
    Q_EMIT changed();
}

void SettingsScreenState::setGeneralSettings(const UserGeneralSettings &settings)
{
    m_general = settings;
    Q_EMIT changed();
}

QCoro::Task<> SettingsScreenState::saveGeneral()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> user = userId();
    // Nothing happens without a user, while a save is already running, or when there is nothing to
    // save.
    if (!user || m_savingGeneral || !isGeneralDirty())
        co_return;
    m_savingGeneral = true;
    Q_EMIT changed();
    // Only this snapshot becomes the saved copy. An edit made while the save waits therefore
    // leaves the section dirty afterwards.
    const UserGeneralSettings written = m_general;
    const std::shared_ptr<UserGeneralSettingsStore> store = m_generalStore;
    bool saved = false;
    try {
        co_await store->saveForUser(*user, written);
        saved = true;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (saved) {
        m_savedGeneral = written;
        message(u"تم حفظ الإعدادات العامة"_s);
    } else {
        message(u"تعذر حفظ الإعدادات العامة"_s);
    }
    m_savingGeneral = false;
    Q_EMIT changed();
}

QCoro::Task<> SettingsScreenState::restoreGeneralDefaults()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> user = userId();
    // Restoring does not require unsaved changes, but it does wait for any running save.
    if (!user || m_savingGeneral)
        co_return;
    m_savingGeneral = true;
    Q_EMIT changed();
    const std::shared_ptr<UserGeneralSettingsStore> store = m_generalStore;
    bool restored = false;
    try {
        co_await store->restoreDefaultsForUser(*user);
        restored = true;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (restored) {
        // Both copies become default-constructed settings, so unsaved edits are dropped and the
        // section is clean.
        m_general = m_savedGeneral = UserGeneralSettings();
        message(u"تمت استعادة وحفظ الإعدادات العامة الافتراضية"_s);
    } else {
        message(u"تعذر استعادة الإعدادات العامة الافتراضية"_s);
    }
    m_savingGeneral = false;
    Q_EMIT changed();
}

// ---- appearance ----

QCoro::Task<> SettingsScreenState::loadThemeCatalog()
{
    const QPointer<SettingsScreenState> self(this);
    const std::shared_ptr<AppThemeCatalogRepository> repository = m_themeCatalogRepository;
    const QList<AppThemeCatalogItem> themes = co_await repository->getThemes();
    if (!self)
        co_return;
    // The catalog is replaced by the active themes only, built-ins included, even when that list
    // is empty.
    m_themeCatalog.clear();
    for (const AppThemeCatalogItem &theme : themes) {
        if (theme.isActive)
            m_themeCatalog.append(theme);
    }
    m_loadingThemeCatalog = false;
    Q_EMIT changed();
}

QString SettingsScreenState::effectiveThemeKey() const
{
    return m_services.theme.effectiveThemeKey();
}

QCoro::Task<> SettingsScreenState::applyTheme(QString themeKey)
{
    const QPointer<SettingsScreenState> self(this);
    AppThemeController &theme = m_services.theme;   // process-wide: outlives the screen
    bool applied = false;
    try {
        // userId may be empty, and it is passed to the controller as it is.
        co_await theme.setUserThemeKey(themeKey, userId());
        applied = true;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    // changed is emitted on failure too, so the view reads effectiveThemeKey again either way.
    message(applied ? u"تم تطبيق وحفظ الثيم في حسابك"_s : u"تعذر تطبيق الثيم. حدّث الصفحة وحاول مجددًا."_s);
    Q_EMIT changed();
}

// ---- sounds ----

QCoro::Task<> SettingsScreenState::loadSounds()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> user = userId();
    if (user) {
        UserSoundSettingsController &sounds = m_services.sounds;   // process-wide: outlives the screen
        bool loaded = false;
        try {
            // Once setUser succeeds, the controller's settings() are copied into both copies.
            co_await sounds.setUser(*user);
            loaded = true;
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
        if (loaded)
            m_sounds = m_savedSounds = sounds.settings();
        else
            message(u"تعذر تحميل إعدادات الصوت"_s);
    }
    m_loadingSounds = false;
    Q_EMIT changed();
}

void SettingsScreenState::setSoundsEnabled(bool enabled)
{
    // Turning sounds off stops any preview at once, and a failure to stop is ignored. Turning them
    // on starts nothing.
    if (!enabled) {
        try {
            m_previewPlayer->stop();
        } catch (const std::exception &) {
        }
    }
    m_sounds.enabled = enabled;
    Q_EMIT changed();
}

void SettingsScreenState::setEffectsVolume(double volume)
{
    // The value is not clamped or saved here. volumePercentText shows it as a fraction of 100.
    m_sounds.effectsVolume = volume;
    Q_EMIT changed();
}

void SettingsScreenState::setTimerVolume(double volume)
{
    m_sounds.timerVolume = volume;
    Q_EMIT changed();
}

QCoro::Task<> SettingsScreenState::previewSound(QString asset, double volume)
{
    // Uses the edited enabled flag, not the saved one, so a preview works right after sounds are
    // switched on and before they are saved.
    if (!m_sounds.enabled) {
        message(u"فعّل أصوات البرنامج أولًا لتجربة الصوت"_s);
        co_return;
    }
    try {
        // Stopping first keeps previews from overlapping. The preview plays once, at the volume
        // being edited.
        m_previewPlayer->stop();
        m_previewPlayer->setLooping(false);
        m_previewPlayer->setVolume(volume);
        m_previewPlayer->play(asset);
    } catch (const std::exception &) {
        message(u"تعذر تشغيل معاينة الصوت"_s);
    }
}

QCoro::Task<> SettingsScreenState::saveSounds()
{
    const QPointer<SettingsScreenState> self(this);
    // Unlike the other sections there is no user check: the controller works for the user given to
    // it in loadSounds.
    if (m_savingSounds || !isSoundsDirty())
        co_return;
    m_savingSounds = true;
    Q_EMIT changed();
    const UserSoundSettings written = m_sounds;
    UserSoundSettingsController &sounds = m_services.sounds;
    bool saved = false;
    try {
        co_await sounds.update(written);
        saved = true;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (saved) {
        m_savedSounds = written;
        message(u"تم حفظ إعدادات الصوت"_s);
    } else {
        message(u"تعذر حفظ إعدادات الصوت"_s);
    }
    m_savingSounds = false;
    Q_EMIT changed();
}

QCoro::Task<> SettingsScreenState::restoreSoundDefaults()
{
    const QPointer<SettingsScreenState> self(this);
    if (m_savingSounds)
        co_return;
    m_savingSounds = true;
    Q_EMIT changed();
    UserSoundSettingsController &sounds = m_services.sounds;
    bool restored = false;
    try {
        m_previewPlayer->stop();
    } catch (const std::exception &) {
        // A preview that cannot be stopped does not keep the defaults from being restored.
    }
    try {
        co_await sounds.restoreDefaults();
        restored = true;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (restored) {
        // Both copies become default settings, so the view's volumes and switch reset as well.
        m_sounds = m_savedSounds = UserSoundSettings();
        message(u"تمت استعادة وحفظ إعدادات الصوت الافتراضية"_s);
    } else {
        message(u"تعذر استعادة إعدادات الصوت الافتراضية"_s);
    }
    m_savingSounds = false;
    Q_EMIT changed();
}

QString SettingsScreenState::volumePercentText(double volume)
{
    // The volume is rounded to a whole percent, with halves rounded away from zero: 0.125 gives
    // 12.5, then 13, shown with the Arabic percent sign.
    return QString::number(std::lround(volume * 100)) + u"٪"_s;
}

// ---- question import and export ----

QCoro::Task<> SettingsScreenState::loadQuestionIo()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> user = userId();
    if (user) {
        const std::shared_ptr<UserQuestionIoSettingsStore> store = m_questionIoStore;
        std::optional<UserQuestionIoSettings> loaded;
        try {
            loaded = co_await store->loadForUser(*user);
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
        if (loaded)
            m_questionIo = m_savedQuestionIo = *loaded;
        else
            message(u"تعذر تحميل إعدادات الاستيراد والتصدير"_s);
    }
    m_loadingQuestionIo = false;
    Q_EMIT changed();
}

void SettingsScreenState::setQuestionIoSettings(const UserQuestionIoSettings &settings)
{
    m_questionIo = settings;
    Q_EMIT changed();
}

QCoro::Task<> SettingsScreenState::chooseExportDirectory()
{
    const QPointer<SettingsScreenState> self(this);
    // No folder is picked while a save of this section is running.
    if (m_savingQuestionIo)
        co_return;
    const FolderPicker picker = m_services.folderPicker;
    const std::optional<QString> folder = co_await picker(u"اختر مجلد التصدير الافتراضي"_s);
    // A cancelled picker or a blank folder leaves the setting as it is. Otherwise the trimmed path
    // goes into the edited copy only, and saveQuestionIo writes it.
    if (!self || !folder || folder->trimmed().isEmpty())
        co_return;
    m_questionIo.exportDirectory = folder->trimmed();
    Q_EMIT changed();
}

QCoro::Task<> SettingsScreenState::saveQuestionIo()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> user = userId();
    if (!user || m_savingQuestionIo || !isQuestionIoDirty())
        co_return;
    m_savingQuestionIo = true;
    Q_EMIT changed();
    const UserQuestionIoSettings written = m_questionIo;
    const std::shared_ptr<UserQuestionIoSettingsStore> store = m_questionIoStore;
    bool saved = false;
    try {
        co_await store->saveForUser(*user, written);
        saved = true;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (saved) {
        m_savedQuestionIo = written;
        message(u"تم حفظ إعدادات الاستيراد والتصدير"_s);
    } else {
        message(u"تعذر حفظ إعدادات الاستيراد والتصدير"_s);
    }
    m_savingQuestionIo = false;
    Q_EMIT changed();
}

QCoro::Task<> SettingsScreenState::restoreQuestionIoDefaults()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> user = userId();
    if (!user || m_savingQuestionIo)
        co_return;
    m_savingQuestionIo = true;
    Q_EMIT changed();
    const std::shared_ptr<UserQuestionIoSettingsStore> store = m_questionIoStore;
    bool restored = false;
    try {
        co_await store->restoreDefaultsForUser(*user);
        restored = true;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (restored) {
        m_questionIo = m_savedQuestionIo = UserQuestionIoSettings();
        message(u"تمت استعادة إعدادات الاستيراد والتصدير الافتراضية"_s);
    } else {
        message(u"تعذر استعادة إعدادات الاستيراد والتصدير الافتراضية"_s);
    }
    m_savingQuestionIo = false;
    Q_EMIT changed();
}

// ---- data backup ----

QCoro::Task<> SettingsScreenState::loadBackup()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> user = userId();
    if (user) {
        const std::shared_ptr<UserBackupSettingsStore> store = m_backupStore;
        std::optional<UserBackupSettings> loaded;
        try {
            loaded = co_await store->loadForUser(*user);
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
        if (loaded)
            m_backup = m_savedBackup = *loaded;
        else
            message(u"تعذر تحميل إعدادات النسخ الاحتياطي"_s);
    }
    m_loadingBackup = false;
    Q_EMIT changed();
}

bool SettingsScreenState::isBackupDirty() const
{
    // Only these three fields count. lastBackupPath and lastBackupAt do not, so recording a backup
    // never makes the section dirty.
    return m_backup.autoBackupBeforeImport != m_savedBackup.autoBackupBeforeImport
        || m_backup.includeQuestionCards != m_savedBackup.includeQuestionCards
        || m_backup.backupDirectory != m_savedBackup.backupDirectory;
}

void SettingsScreenState::setBackupSettings(const UserBackupSettings &settings)
{
    m_backup = settings;
    Q_EMIT changed();
}

QCoro::Task<> SettingsScreenState::chooseBackupDirectory()
{
    const QPointer<SettingsScreenState> self(this);
    // Blocked while the section is being saved or a backup is being created.
    if (m_savingBackup || m_creatingBackup)
        co_return;
    const FolderPicker picker = m_services.folderPicker;
    const std::optional<QString> folder = co_await picker(u"اختر مجلد النسخ الاحتياطية"_s);
    if (!self || !folder || folder->trimmed().isEmpty())
        co_return;
    m_backup.backupDirectory = folder->trimmed();
    Q_EMIT changed();
}

QCoro::Task<> SettingsScreenState::createBackupNow()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> user = userId();
    if (!user || m_creatingBackup)
        co_return;
    m_creatingBackup = true;
    Q_EMIT changed();

    // The backup and the stored record use the section as it stands, saved or not.
    UserBackupSettings record = m_backup;
    const std::shared_ptr<UserBackupService> service = m_backupService;
    const std::shared_ptr<UserBackupSettingsStore> store = m_backupStore;
    std::optional<UserBackupResult> result;
    QString failure;
    try {
        // The backup is written first, then the record with its file and local time is saved. If
        // that save fails, the backup file remains but only the failure is reported and nothing in
        // the section changes.
        const UserBackupResult written = co_await service->createBackup(record);
        record.lastBackupPath = written.file;
        record.lastBackupAt = QDateTime::currentDateTime();
        co_await store->saveForUser(*user, record);
        result = written;
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر إنشاء النسخة الاحتياطية"_s, error);
    }
    if (!self)
        co_return;
    if (result) {
        // Both copies become the record. An edit made while the backup was being created is
        // replaced by it.
        m_backup = m_savedBackup = record;
        message(u"تم إنشاء النسخة الاحتياطية: %1 سؤال، %2 بطاقة"_s.arg(result->questionCount).arg(result->cardCount));
    } else {
        message(failure);
    }
    m_creatingBackup = false;
    Q_EMIT changed();
}

QCoro::Task<> SettingsScreenState::saveBackup()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> user = userId();
    // Also waits for a running backup, because that backup saves the record itself.
    if (!user || m_savingBackup || m_creatingBackup || !isBackupDirty())
        co_return;
    m_savingBackup = true;
    Q_EMIT changed();
    const UserBackupSettings written = m_backup;
    const std::shared_ptr<UserBackupSettingsStore> store = m_backupStore;
    bool saved = false;
    try {
        co_await store->saveForUser(*user, written);
        saved = true;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (saved) {
        m_savedBackup = written;
        message(u"تم حفظ إعدادات النسخ الاحتياطي"_s);
    } else {
        message(u"تعذر حفظ إعدادات النسخ الاحتياطي"_s);
    }
    m_savingBackup = false;
    Q_EMIT changed();
}

QCoro::Task<> SettingsScreenState::restoreBackupDefaults()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> user = userId();
    if (!user || m_savingBackup || m_creatingBackup)
        co_return;
    m_savingBackup = true;
    Q_EMIT changed();
    const std::shared_ptr<UserBackupSettingsStore> store = m_backupStore;
    bool restored = false;
    try {
        co_await store->restoreDefaultsForUser(*user);
        restored = true;
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    if (restored) {
        m_backup = m_savedBackup = UserBackupSettings();
        message(u"تمت استعادة وحفظ إعدادات النسخ الاحتياطي الافتراضية"_s);
    } else {
        message(u"تعذر استعادة إعدادات النسخ الاحتياطي الافتراضية"_s);
    }
    m_savingBackup = false;
    Q_EMIT changed();
}

QString SettingsScreenState::formatBackupDate(const std::optional<QDateTime> &time)
{
    // No time, or an invalid one, gives the Arabic text for "no backup yet".
    if (!time || !time->isValid())
        return u"لم يتم إنشاء نسخة احتياطية بعد"_s;
    // Converted to local time as year/month/day hour:minute, with every part but the year padded
    // to two digits: month 3 and minute 5 show as 03 and 05.
    const QDateTime local = time->toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    const QChar zero(u'0');
    return u"%1/%2/%3 %4:%5"_s.arg(date.year())
        .arg(date.month(), 2, 10, zero)
        .arg(date.day(), 2, 10, zero)
        .arg(clock.hour(), 2, 10, zero)
        .arg(clock.minute(), 2, 10, zero);
}

/*
 * Holds the settings screen's data and its operations. Four locally stored sections (general,
 * sounds, question import and export, backup) are StoredSettings objects built from load, save and
 * restore callables. Beside them sit the theme catalogue, the subject controller and the sound
 * preview player. registerSection parents each section and forwards its signals, so the screen
 * listens to this object alone, and start() begins every load. The setters copy a section's edited
 * value, change one field and set it back. Each coroutine takes a FlowGuard first and copies what
 * it needs into locals before waiting, then returns without touching members if the state is gone.
 */
#include "features/settings/presentation/settings_screen_state.h"

#include "core/backup/user_backup_service.h"
#include "core/backup/user_backup_settings_store.h"
#include "core/user_settings/user_general_settings_store.h"
#include "core/user_settings/user_question_io_settings_store.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/settings/presentation/subject_section_controller.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/errors/failure_text.h"
#include "platform/preferences/preferences_store.h"
#include "platform/text/arabic_count.h"
#include "theme/app_theme_controller.h"
#include "theme/data/app_theme_catalog_repository.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The per-user stores all speak alike.
template <typename Settings, typename Store>
typename StoredSettings<Settings>::Storage storedIn(std::shared_ptr<Store> store)
{
    // Each callable holds its own copy of the shared pointer, so the store lives as long as the
    // section's storage. `Store` must offer loadForUser, saveForUser and restoreDefaultsForUser
    // taking the user id.
    return {
        .load = [store](QString userId) { return store->loadForUser(userId); },
        .save = [store](QString userId, Settings settings) { return store->saveForUser(userId, settings); },
        .restoreDefaults = [store](QString userId) { return store->restoreDefaultsForUser(userId); },
    };
}

// The messages a section shows after each of its operations: load, save and restore, succeeded or
// failed.
const StoredSettingsSectionTexts generalTexts{
    .loadFailed = u"تعذر تحميل الإعدادات العامة"_s,
    .saved = u"تم حفظ الإعدادات العامة"_s,
    .saveFailed = u"تعذر حفظ الإعدادات العامة"_s,
    .restored = u"تمت استعادة وحفظ الإعدادات العامة الافتراضية"_s,
    .restoreFailed = u"تعذر استعادة الإعدادات العامة الافتراضية"_s,
};

const StoredSettingsSectionTexts questionIoTexts{
    .loadFailed = u"تعذر تحميل إعدادات الاستيراد والتصدير"_s,
    .saved = u"تم حفظ إعدادات الاستيراد والتصدير"_s,
    .saveFailed = u"تعذر حفظ إعدادات الاستيراد والتصدير"_s,
    .restored = u"تمت استعادة إعدادات الاستيراد والتصدير الافتراضية"_s,
    .restoreFailed = u"تعذر استعادة إعدادات الاستيراد والتصدير الافتراضية"_s,
};

const StoredSettingsSectionTexts backupTexts{
    .loadFailed = u"تعذر تحميل إعدادات النسخ الاحتياطي"_s,
    .saved = u"تم حفظ إعدادات النسخ الاحتياطي"_s,
    .saveFailed = u"تعذر حفظ إعدادات النسخ الاحتياطي"_s,
    .restored = u"تمت استعادة وحفظ إعدادات النسخ الاحتياطي الافتراضية"_s,
    .restoreFailed = u"تعذر استعادة إعدادات النسخ الاحتياطي الافتراضية"_s,
};

const StoredSettingsSectionTexts soundTexts{
    .loadFailed = u"تعذر تحميل إعدادات الصوت"_s,
    .saved = u"تم حفظ إعدادات الصوت"_s,
    .saveFailed = u"تعذر حفظ إعدادات الصوت"_s,
    .restored = u"تمت استعادة وحفظ إعدادات الصوت الافتراضية"_s,
    .restoreFailed = u"تعذر استعادة إعدادات الصوت الافتراضية"_s,
};

QCoro::Task<UserSoundSettings> loadSoundSettings(UserSoundSettingsController &sounds, QString userId)
{
    // The controller loads the user's settings itself; they are then read back from it.
    co_await sounds.setUser(userId);
    UserSoundSettings loaded = sounds.settings(); // QCoro moves from what co_return names: copy first
    co_return loaded;
}

// Through the process-wide controller, so that the games hear a change at once.
StoredSettings<UserSoundSettings>::Storage soundStorage(UserSoundSettingsController &sounds)
{
    // The controller is held by reference and must outlive the section. Save and restore ignore
    // the user id, which savesWithoutUser declares.
    return {
        .load = [&sounds](QString userId) { return loadSoundSettings(sounds, userId); },
        .save = [&sounds](QString, UserSoundSettings settings) { return sounds.update(settings); },
        .restoreDefaults = [&sounds](QString) { return sounds.restoreDefaults(); },
        .savesWithoutUser = true,
    };
}

// The last backup's path and time are not compared.
bool backupSettingsDiffer(const UserBackupSettings &edited, const UserBackupSettings &saved)
{
    // Only these three fields decide whether the edited copy differs from the stored one.
    return edited.autoBackupBeforeImport != saved.autoBackupBeforeImport
        || edited.includeQuestionCards != saved.includeQuestionCards || edited.backupDirectory != saved.backupDirectory;
}

} // namespace

// Relative asset paths handed to the preview player: one for the effects volume, one for the timer
// volume.
const QString SettingsScreenState::soundPreviewEffects = u"sounds/correct.mp3"_s;
const QString SettingsScreenState::soundPreviewTimer = u"sounds/timer_tick.mp3"_s;

// Several initialisers use m_services, so it must be declared before them. The catalogue starts
// with the built-in themes until loadThemeCatalog replaces it.
SettingsScreenState::SettingsScreenState(SettingsScreenServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_themeCatalogRepository(std::make_shared<AppThemeCatalogRepository>(m_services.backend, m_services.preferences))
    , m_backupStore(std::make_shared<UserBackupSettingsStore>(m_services.preferences))
    , m_backupService(std::make_shared<UserBackupService>(m_services.backend))
    , m_previewPlayer(m_services.audio())
    , m_subjects(new SubjectSectionController(m_services.backend, this))
    , m_themeCatalog(builtInThemeCatalogItems())
{
    // Asked on each use, so every operation acts for whoever is signed in at that moment.
    const auto user = [this] { return userId(); };
    m_general = registerSection(
        SettingsSection::general,
        new StoredSettings<UserGeneralSettings>(
            storedIn<UserGeneralSettings>(std::make_shared<UserGeneralSettingsStore>(m_services.preferences)),
            generalTexts, user));
    // Restoring the defaults stops any preview first, so a sound does not keep playing at the old
    // volume.
    m_sounds = registerSection(SettingsSection::sounds,
                               new StoredSettings<UserSoundSettings>(soundStorage(m_services.sounds), soundTexts, user,
                                                                     {.beforeRestore = [this] { stopPreview(); }}));
    m_questionIo = registerSection(
        SettingsSection::questionsImportExport,
        new StoredSettings<UserQuestionIoSettings>(
            storedIn<UserQuestionIoSettings>(std::make_shared<UserQuestionIoSettingsStore>(m_services.preferences)),
            questionIoTexts, user));
    // Shared with the backup being created, which stores its record through the same store.
    m_backup = registerSection(SettingsSection::dataBackup,
                               new StoredSettings<UserBackupSettings>(
                                   storedIn<UserBackupSettings>(m_backupStore), backupTexts, user,
                                   {.differs = backupSettingsDiffer, .blocked = [this] { return m_creatingBackup; }}));

    // Changes in the subjects reach the screen through this object's own changed signal.
    connect(m_subjects, &SubjectSectionController::changed, this, &SettingsScreenState::changed);
    // Both arguments are relayed, so the subjects can ask for a message that stays until closed;
    // the stored sections' messages take the default.
    connect(m_subjects, &SubjectSectionController::messageRequested, this,
            [this](const QString &text, bool staysUntilClosed) { Q_EMIT messageRequested(text, staysUntilClosed); });
}

template <typename Settings>
StoredSettings<Settings> *SettingsScreenState::registerSection(SettingsSection key, StoredSettings<Settings> *section)
{
    // The state owns each section from here and deletes it with itself.
    section->setParent(this);
    connect(section, &StoredSettingsSection::changed, this, &SettingsScreenState::changed);
    connect(section, &StoredSettingsSection::messageRequested, this,
            [this](const QString &text) { Q_EMIT messageRequested(text); });
    // Registration order (general, sounds, question import and export, backup) is the order
    // start() loads them in; storedSection returns the first match.
    m_stored.append({key, section});
    return section;
}

// Returns null for the sections that are not stored locally (appearance, subject, updates), which
// the screen reads as never unsaved.
StoredSettingsSection *SettingsScreenState::storedSection(SettingsSection section) const
{
    for (const auto &[key, stored] : m_stored) {
        if (key == section)
            return stored;
    }
    return nullptr;
}

SettingsScreenState::~SettingsScreenState()
{
    // Destructors are noexcept, so a throwing release would end the program; it is caught here
    // instead.
    try {
        m_previewPlayer->release();
    } catch (const std::exception &) {
        // Sound is best effort, also when it ends.
    }
}

void SettingsScreenState::start()
{
    // Each runs to its first wait before the next starts; none throws.
    for (const auto &[key, section] : std::as_const(m_stored))
        detach(this, section->load());
    detach(this, loadThemeCatalog());
    detach(this, m_subjects->load());
}

// An empty id counts as no user, so no store is ever asked for the user "".
std::optional<QString> SettingsScreenState::userId() const
{
    const std::optional<AuthUser> user = m_services.backend.currentUser();
    if (!user || user->id.isEmpty())
        return std::nullopt;
    return user->id;
}

void SettingsScreenState::message(const QString &text, bool staysUntilClosed)
{
    Q_EMIT messageRequested(text, staysUntilClosed);
}

// ---- appearance ----

QCoro::Task<> SettingsScreenState::loadThemeCatalog()
{
    const FlowGuard guard(this);
    // The local copy keeps the repository alive through the wait even if the state is destroyed
    // meanwhile.
    const std::shared_ptr<AppThemeCatalogRepository> repository = m_themeCatalogRepository;
    const QList<AppThemeCatalogItem> themes = co_await repository->getThemes();
    if (!guard.alive())
        co_return;
    // The built-in list is replaced outright by the active themes, so an empty reply leaves an
    // empty catalogue.
    m_themeCatalog.clear();
    for (const AppThemeCatalogItem &theme : themes) {
        if (theme.isActive)
            m_themeCatalog.append(theme);
    }
    // Cleared only here, after a load has come back.
    m_loadingThemeCatalog = false;
    Q_EMIT changed();
}

QString SettingsScreenState::effectiveThemeKey() const
{
    return m_services.theme.effectiveThemeKey();
}

QCoro::Task<> SettingsScreenState::applyTheme(QString themeKey)
{
    const FlowGuard guard(this);
    // Read through this reference after the wait, the controller is the one part still used when
    // the state may be gone.
    AppThemeController &theme = m_services.theme; // process-wide: outlives the screen
    // A throw leaves applied false, and stored is false unless the call returned true, which gives
    // the four outcomes below.
    bool applied = false;
    bool stored = false;
    try {
        // userId() may be empty; the controller receives it as given.
        stored = co_await theme.setUserThemeKey(themeKey, userId());
        applied = true;
    } catch (const std::exception &) {
    }
    if (!guard.alive())
        co_return;
    if (!applied)
        message(u"تعذر تطبيق الثيم. حدّث الصفحة وحاول مجددًا."_s);
    else if (!stored && theme.uploadMayHaveLanded(userId().value_or(QString())))
        message(u"ربما حُفظ الثيم في حسابك: تم تطبيقه على هذا الجهاز، ولم يصل رد الخادم وتعذر التحقق من الحفظ. سيُحفظ "
                u"في حسابك عند تشغيل البرنامج القادم، أو اختره مرة أخرى للتحقق الآن."_s,
                true);
    else if (!stored)
        message(u"تم تطبيق الثيم على هذا الجهاز، وتعذر حفظه في حسابك الآن. سيُحفظ في حسابك عند تشغيل البرنامج القادم، أو اختره مرة أخرى لإعادة المحاولة الآن."_s);
    else
        message(u"تم تطبيق وحفظ الثيم في حسابك"_s);
    // Emitted after every outcome, so the appearance view picks up the effective theme.
    Q_EMIT changed();
}

// ---- sounds ----

void SettingsScreenState::stopPreview()
{
    try {
        m_previewPlayer->stop();
    } catch (const std::exception &) {
        // A preview that cannot be stopped keeps nothing else from happening.
    }
}

void SettingsScreenState::setSoundsEnabled(bool enabled)
{
    // Turning sounds off silences a preview that is still playing.
    if (!enabled)
        stopPreview();
    // The volume setters below follow the same pattern and pass the value through without
    // clamping.
    UserSoundSettings edited = m_sounds->edited();
    edited.enabled = enabled;
    m_sounds->setEdited(edited);
}

void SettingsScreenState::setEffectsVolume(double volume)
{
    UserSoundSettings edited = m_sounds->edited();
    edited.effectsVolume = volume;
    m_sounds->setEdited(edited);
}

void SettingsScreenState::setTimerVolume(double volume)
{
    UserSoundSettings edited = m_sounds->edited();
    edited.timerVolume = volume;
    m_sounds->setEdited(edited);
}

QCoro::Task<> SettingsScreenState::previewSound(QString asset, double volume)
{
    // The edited switch decides, not the saved one, so an unsaved "off" already blocks previews.
    if (!m_sounds->edited().enabled) {
        message(u"فعّل أصوات البرنامج أولًا لتجربة الصوت"_s);
        co_return;
    }
    try {
        // Stopping first means a new preview cuts off the last one, and looping is turned off so
        // it plays once.
        m_previewPlayer->stop();
        m_previewPlayer->setLooping(false);
        m_previewPlayer->setVolume(volume);
        m_previewPlayer->play(asset);
    } catch (const std::exception &) {
        message(u"تعذر تشغيل معاينة الصوت"_s);
    }
}

QString SettingsScreenState::volumePercentText(double volume)
{
    // Rounded half away from zero, then followed by the Arabic percent sign: 0.456 gives 46.
    return QString::number(std::lround(volume * 100)) + u"٪"_s;
}

// ---- question import and export ----

QCoro::Task<> SettingsScreenState::chooseExportDirectory()
{
    const FlowGuard guard(this);
    // Ignored while the section saves, so the chosen folder cannot race the save.
    if (m_questionIo->isSaving())
        co_return;
    // A copy of the picker, so the wait does not depend on m_services once the state is gone.
    const FolderPicker picker = m_services.folderPicker;
    const std::optional<QString> folder = co_await picker(u"اختر مجلد التصدير الافتراضي"_s);
    // A cancelled dialog or a blank folder leaves the edited settings as they were; a kept folder
    // is stored trimmed.
    if (!guard.alive() || !folder || folder->trimmed().isEmpty())
        co_return;
    UserQuestionIoSettings edited = m_questionIo->edited();
    edited.exportDirectory = folder->trimmed();
    m_questionIo->setEdited(edited);
}

// ---- data backup ----

QCoro::Task<> SettingsScreenState::chooseBackupDirectory()
{
    const FlowGuard guard(this);
    // Also ignored while a backup is being made, since that writes the same section's record.
    if (m_backup->isSaving() || m_creatingBackup)
        co_return;
    const FolderPicker picker = m_services.folderPicker;
    const std::optional<QString> folder = co_await picker(u"اختر مجلد النسخ الاحتياطية"_s);
    if (!guard.alive() || !folder || folder->trimmed().isEmpty())
        co_return;
    UserBackupSettings edited = m_backup->edited();
    edited.backupDirectory = folder->trimmed();
    m_backup->setEdited(edited);
}

QCoro::Task<> SettingsScreenState::createBackupNow()
{
    const FlowGuard guard(this);
    const std::optional<QString> user = userId();
    // With no user, or with a backup already under way, the call returns at once and shows no
    // message.
    if (!user || m_creatingBackup)
        co_return;
    // The flag feeds the section's blocked check, and announcing the change greys out its save and
    // restore buttons until it is cleared below.
    m_creatingBackup = true;
    m_backup->announceChange();

    // The backup and the stored record use the section as it stands, saved or not.
    UserBackupSettings record = m_backup->edited();
    const std::shared_ptr<UserBackupService> service = m_backupService;
    const std::shared_ptr<UserBackupSettingsStore> store = m_backupStore;
    PreferencesStore &preferences = m_services.preferences; // process-wide: outlives the screen
    std::optional<UserBackupResult> result;
    QString failure;
    try {
        const UserBackupResult written = co_await service->createBackup(record);
        // The stored record gains the new file and time while the rest stays as edited.
        record.lastBackupPath = written.file;
        record.lastBackupAt = written.takenAt;
        result = written;
        // Only PreferencesWriteError is handled here; any other exception from the save reaches
        // the outer catch, which resets result and reports a failure.
        try {
            co_await store->saveForUser(*user, record);
        } catch (const PreferencesWriteError &error) {
            // The backup is made: its record is held for this run, and the folder told once.
            preferences.writeNotice().report(error);
        }
    } catch (const std::exception &error) {
        result.reset();
        failure = failureText(u"تعذر إنشاء النسخة الاحتياطية"_s, error);
    }
    // If the state is gone, nothing below runs, and the flag goes with the object.
    if (!guard.alive())
        co_return;
    if (result) {
        // The record, including the edits it was built from, becomes the section's stored value.
        m_backup->setStored(record);
        message(u"تم إنشاء النسخة الاحتياطية: "_s + arabicCount(result->questionCount, ArabicNouns::question())
                + u"، "_s + arabicCount(result->cardCount, ArabicNouns::card()));
    } else {
        message(failure);
    }
    m_creatingBackup = false;
    m_backup->announceChange();
}

QString SettingsScreenState::formatBackupDate(const std::optional<QDateTime> &time)
{
    // A missing or invalid time gives the not-yet-backed-up text.
    if (!time || !time->isValid())
        return u"لم يتم إنشاء نسخة احتياطية بعد"_s;
    const QDateTime local = time->toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    const QChar zero(u'0');
    // Year/month/day hour:minute in local time and 24-hour form; month 3 becomes 03 and hour 9
    // becomes 09.
    return u"%1/%2/%3 %4:%5"_s.arg(date.year())
        .arg(date.month(), 2, 10, zero)
        .arg(date.day(), 2, 10, zero)
        .arg(clock.hour(), 2, 10, zero)
        .arg(clock.minute(), 2, 10, zero);
}

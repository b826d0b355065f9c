/*
 * Exercises SettingsScreenState against a live test backend: saving and restoring backup, sound,
 * general and import/export settings, creating backups, previewing sounds, choosing folders and
 * reporting failures. Each test builds a ScreenTestFixture, prepares it with openForSettings and
 * usually signs in a new teacher. It then constructs the state, calls start and polls until every
 * section and the theme catalog have loaded. Asynchronous actions are awaited with awaitTask, and
 * text for the user is read through a QSignalSpy on messageRequested. Stored values are read back
 * through a fresh store over the fixture's preferences, and some cases use preferences whose
 * folder cannot be written.
 */
#include "core/backup/user_backup_settings_store.h"
#include "core/user_settings/user_general_settings_store.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/settings/presentation/settings_screen_state.h"
#include "features/settings/presentation/subject_section_controller.h"
#include "features/settings/settings_test_services.h"
#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"
#include "platform/preferences/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Takes the first argument of each recorded emission, so messages can be compared as a list in the
// order they were sent.
QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &call : spy)
        texts.append(call.at(0).toString());
    return texts;
}

bool loaded(const SettingsScreenState &state)
{
    // True only once all four setting sections and the theme catalog have stopped loading; the
    // tests poll it with QTRY_VERIFY because loading after start is asynchronous.
    return !state.general().isLoading() && !state.sounds().isLoading() && !state.questionIo().isLoading()
        && !state.backup().isLoading() && !state.isLoadingThemeCatalog();
}

} // namespace

class SettingsScreenStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void creatingABackupStoresEveryPendingEditWithItsPathAndTime();
    void aBackupThatCannotBeWrittenKeepsTheLastRecord();
    void restoringTheBackupDefaultsForgetsTheLastBackup();
    void formatsTheLastBackupTime_data();
    void formatsTheLastBackupTime();
    void aPreviewWithSoundsSwitchedOffOnlyHints();
    void restoringTheSoundDefaultsStopsAPreview();
    void nobodySignedInShowsTheDefaultsAndActsSilently();
    void aCancelledFolderDialogChangesNothing();
    void anUnwritableSettingsFolderIsNamedWhenASaveFails();
    void whatIsNoSaveOfTheTeachersGoesOnWithAnUnwritableFolder_data();
    void whatIsNoSaveOfTheTeachersGoesOnWithAnUnwritableFolder();

private:
    // Shared by every test, created once in initTestCase and kept for the whole run.
    std::unique_ptr<TestBackend> m_backend;
};

void SettingsScreenStateTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    // Without a backend from the environment, the whole test case stops here with the notStarted
    // text.
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void SettingsScreenStateTest::creatingABackupStoresEveryPendingEditWithItsPathAndTime()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    const QString teacherId = fixture.signInNewTeacher(*m_backend).id;
    SettingsScreenState state(settingsStateServices(fixture));
    QSignalSpy messages(&state, &SettingsScreenState::messageRequested);
    state.start();
    QTRY_VERIFY(loaded(state));

    UserBackupSettings edited = state.backup().edited();
    edited.autoBackupBeforeImport = false;
    edited.includeQuestionCards = false;
    // The Arabic folder name also sends a non-Latin path through the backup and the store.
    edited.backupDirectory = fixture.folder() + u"/نسخ"_s;
    state.backup().setEdited(edited);
    // All three edits are still pending, not saved, when the backup is asked for.
    QVERIFY(state.backup().isDirty());

    // The window is widened by one second on each side, so small differences in time precision
    // cannot fail the check.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    awaitTask(state.createBackupNow());
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    // The message counts zero questions and zero cards because the new teacher has none.
    QVERIFY(messagesOf(messages).contains(u"تم إنشاء النسخة الاحتياطية: 0 سؤال، 0 بطاقة"_s));
    QVERIFY(!state.backup().isDirty());
    QVERIFY(!state.isCreatingBackup());
    const UserBackupSettings shown = state.backup().edited();
    // After the backup, edited and saved agree and nothing is dirty, so creating a backup also
    // saved the pending edits.
    QCOMPARE(shown, state.backup().saved());
    QCOMPARE(QFileInfo(shown.lastBackupPath).absolutePath(), edited.backupDirectory);
    QVERIFY(QFile::exists(shown.lastBackupPath));
    QVERIFY(shown.lastBackupAt && *shown.lastBackupAt >= before && *shown.lastBackupAt <= after);

    // A separate store over the same preferences reads back what was persisted, apart from the
    // state's own copy.
    UserBackupSettingsStore store(fixture.services().preferences());
    const UserBackupSettings stored = awaitTask(store.loadForUser(teacherId));
    QCOMPARE(stored.autoBackupBeforeImport, false);
    QCOMPARE(stored.includeQuestionCards, false);
    QCOMPARE(stored.backupDirectory, edited.backupDirectory);
    QCOMPARE(stored.lastBackupPath, shown.lastBackupPath);
}

void SettingsScreenStateTest::aBackupThatCannotBeWrittenKeepsTheLastRecord()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    SettingsScreenState state(settingsStateServices(fixture));
    QSignalSpy messages(&state, &SettingsScreenState::messageRequested);
    state.start();
    QTRY_VERIFY(loaded(state));
    UserBackupSettings edited = state.backup().edited();
    // A first, successful backup gives a last-backup record to compare against.
    edited.backupDirectory = fixture.folder();
    state.backup().setEdited(edited);
    awaitTask(state.createBackupNow());
    const UserBackupSettings record = state.backup().saved();
    QVERIFY(!record.lastBackupPath.isEmpty());

    // Tests run as root: a folder below a regular file is one that cannot be made.
    QFile blocker(fixture.folder() + u"/ملف"_s);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    edited = state.backup().edited();
    // The new target lies beneath a regular file, so its folder cannot be created.
    edited.backupDirectory = blocker.fileName() + u"/نسخ"_s;
    state.backup().setEdited(edited);
    // Only the messages from the failing attempt are counted.
    messages.clear();
    awaitTask(state.createBackupNow());

    QCOMPARE(messages.size(), 1);
    QVERIFY2(messagesOf(messages).first().startsWith(u"تعذر إنشاء النسخة الاحتياطية: "_s),
             qPrintable(messagesOf(messages).first()));
    // The failure text must carry a cause after the fixed prefix, not the prefix alone.
    QVERIFY(messagesOf(messages).first().size() > u"تعذر إنشاء النسخة الاحتياطية: "_s.size());
    // A failed backup leaves the saved record and the shown last path and time untouched.
    QCOMPARE(state.backup().saved(), record);
    QCOMPARE(state.backup().edited().lastBackupPath, record.lastBackupPath);
    QCOMPARE(state.backup().edited().lastBackupAt, record.lastBackupAt);
    QCOMPARE(state.backup().edited().backupDirectory, edited.backupDirectory); // the edit stays, unsaved
    QVERIFY(state.backup().isDirty());
    QVERIFY(!state.isCreatingBackup());
}

void SettingsScreenStateTest::restoringTheBackupDefaultsForgetsTheLastBackup()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    SettingsScreenState state(settingsStateServices(fixture));
    QSignalSpy messages(&state, &SettingsScreenState::messageRequested);
    state.start();
    QTRY_VERIFY(loaded(state));
    UserBackupSettings edited = state.backup().edited();
    edited.backupDirectory = fixture.folder();
    state.backup().setEdited(edited);
    // A backup first gives a non-empty last path and time for restoring the defaults to clear.
    awaitTask(state.createBackupNow());

    messages.clear();
    awaitTask(state.backup().restoreDefaults());
    QCOMPARE(messagesOf(messages), QStringList{u"تمت استعادة وحفظ إعدادات النسخ الاحتياطي الافتراضية"_s});
    // Both edited and saved equal default-constructed settings, so the last path and time are
    // cleared as well, and an empty time formats as the not-yet text.
    QCOMPARE(state.backup().edited(), UserBackupSettings());
    QCOMPARE(state.backup().saved(), UserBackupSettings());
    QCOMPARE(SettingsScreenState::formatBackupDate(state.backup().edited().lastBackupAt),
             u"لم يتم إنشاء نسخة احتياطية بعد"_s);
}

void SettingsScreenStateTest::formatsTheLastBackupTime_data()
{
    QTest::addColumn<std::optional<QDateTime>>("time");
    QTest::addColumn<QString>("text");

    // The rows cover a missing time, zero padding of month, day, hour and minute, a 24-hour
    // evening time whose seconds are dropped, midnight, and a three-digit year left unpadded.
    QTest::newRow("none") << std::optional<QDateTime>() << u"لم يتم إنشاء نسخة احتياطية بعد"_s;
    QTest::newRow("padded month, day, hour and minute")
        << std::optional<QDateTime>(QDateTime(QDate(2025, 3, 7), QTime(9, 5))) << u"2025/03/07 09:05"_s;
    QTest::newRow("afternoon, 24-hour clock")
        << std::optional<QDateTime>(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))) << u"2025/12/31 23:59"_s;
    QTest::newRow("midnight") << std::optional<QDateTime>(QDateTime(QDate(2026, 1, 1), QTime(0, 0)))
                              << u"2026/01/01 00:00"_s;
    QTest::newRow("year unpadded") << std::optional<QDateTime>(QDateTime(QDate(987, 6, 5), QTime(4, 3)))
                                   << u"987/06/05 04:03"_s;
}

void SettingsScreenStateTest::formatsTheLastBackupTime()
{
    QFETCH(std::optional<QDateTime>, time);
    QFETCH(QString, text);
    QCOMPARE(SettingsScreenState::formatBackupDate(time), text);
}

void SettingsScreenStateTest::aPreviewWithSoundsSwitchedOffOnlyHints()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    SettingsScreenState state(settingsStateServices(fixture));
    QSignalSpy messages(&state, &SettingsScreenState::messageRequested);
    state.start();
    QTRY_VERIFY(loaded(state));
    // Sounds are on in the stored settings, so only the edit below turns them off.
    QVERIFY(fixture.services().soundSettings().settings().enabled); // stored: on

    // The edit is not applied; a preview with sounds off emits one hint, and player 0 neither
    // plays the effects sound nor holds anything playing.
    state.setSoundsEnabled(false);
    awaitTask(state.previewSound(SettingsScreenState::soundPreviewEffects, 0.5));
    QCOMPARE(messagesOf(messages), QStringList{u"فعّل أصوات البرنامج أولًا لتجربة الصوت"_s});
    const RecordedAudioPlayer &player = fixture.audio().player(0);
    QVERIFY(!player.calls.contains(u"play(sounds/correct.mp3)"_s));
    QVERIFY(player.playing.isEmpty());

    // Back on, the preview plays the edited volume once, not the stored one.
    state.setSoundsEnabled(true);
    // A timer volume of 0.35 is edited but not applied: the player must get 0.35, not looping,
    // while the stored volume stays at its default.
    state.setTimerVolume(0.35);
    awaitTask(state.previewSound(SettingsScreenState::soundPreviewTimer, state.sounds().edited().timerVolume));
    QCOMPARE(player.playing, u"sounds/timer_tick.mp3"_s);
    QCOMPARE(player.volume, 0.35);
    QCOMPARE(player.looping, false);
    QCOMPARE(fixture.services().soundSettings().settings().timerVolume, UserSoundSettings::defaultTimerVolume);

    // Switching off stops what plays.
    state.setSoundsEnabled(false);
    QVERIFY(player.playing.isEmpty());
}

void SettingsScreenStateTest::restoringTheSoundDefaultsStopsAPreview()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    SettingsScreenState state(settingsStateServices(fixture));
    QSignalSpy messages(&state, &SettingsScreenState::messageRequested);
    state.start();
    QTRY_VERIFY(loaded(state));
    state.setEffectsVolume(0.4);
    // Applying saves the volume and also updates the shared sound settings, which then read back
    // 0.4.
    awaitTask(state.sounds().apply());
    QCOMPARE(fixture.services().soundSettings().settings().effectsVolume, 0.4);
    awaitTask(state.previewSound(SettingsScreenState::soundPreviewEffects, 0.4));
    const RecordedAudioPlayer &player = fixture.audio().player(0);
    QCOMPARE(player.playing, u"sounds/correct.mp3"_s);

    messages.clear();
    // Restoring the defaults stops the preview, emits one message and leaves nothing dirty, and
    // the shared settings return to their defaults as well.
    awaitTask(state.sounds().restoreDefaults());
    QVERIFY(player.playing.isEmpty());
    QCOMPARE(messagesOf(messages), QStringList{u"تمت استعادة وحفظ إعدادات الصوت الافتراضية"_s});
    QCOMPARE(state.sounds().edited(), UserSoundSettings());
    QVERIFY(!state.sounds().isDirty());
    QCOMPARE(fixture.services().soundSettings().settings(), UserSoundSettings()); // the games hear it at once
}

void SettingsScreenStateTest::nobodySignedInShowsTheDefaultsAndActsSilently()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    // No teacher is signed in, so no section has a current user.
    SettingsScreenState state(settingsStateServices(fixture));
    QSignalSpy messages(&state, &SettingsScreenState::messageRequested);
    state.start();
    QTRY_VERIFY(loaded(state));
    QTRY_VERIFY(!state.subjects().isLoading());
    // The subjects section finishes loading on its own and reports the missing user as its error,
    // without sending a message.
    QCOMPARE(state.subjects().error().value_or(QString()), u"لم يتم العثور على المستخدم الحالي"_s);
    QVERIFY(messages.isEmpty());
    QCOMPARE(state.general().edited(), UserGeneralSettings());
    QCOMPARE(state.backup().edited(), UserBackupSettings());

    UserGeneralSettings general;
    general.showClock = false;
    state.general().setEdited(general);
    awaitTask(state.general().apply());
    awaitTask(state.general().restoreDefaults());
    UserBackupSettings backup;
    backup.includeQuestionCards = false;
    state.backup().setEdited(backup);
    awaitTask(state.backup().apply());
    // Every save, restore and backup above is awaited; none emits a message or saves, so the edits
    // stay dirty and no busy flag stays set.
    awaitTask(state.createBackupNow());
    awaitTask(state.questionIo().restoreDefaults());
    QVERIFY(messages.isEmpty());
    QVERIFY(state.general().isDirty());
    QVERIFY(state.backup().isDirty());
    QVERIFY(!state.general().isSaving() && !state.backup().isSaving() && !state.isCreatingBackup());
}

void SettingsScreenStateTest::aCancelledFolderDialogChangesNothing()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    SettingsScreenState state(settingsStateServices(fixture));
    state.start();
    QTRY_VERIFY(loaded(state));

    // Queued answers feed the fixture's folder dialog in order: both no answer and a blank answer
    // must count as cancelled.
    fixture.files().queueAnswer(std::nullopt);
    awaitTask(state.chooseExportDirectory());
    fixture.files().queueAnswer(u"   "_s);
    awaitTask(state.chooseBackupDirectory());
    QVERIFY(!state.questionIo().isDirty());
    QVERIFY(!state.backup().isDirty());

    // The surrounding spaces are trimmed before the path becomes the edited export folder.
    fixture.files().queueAnswer(u"  /srv/تصدير  "_s);
    awaitTask(state.chooseExportDirectory());
    QCOMPARE(state.questionIo().edited().exportDirectory, u"/srv/تصدير"_s);
    QVERIFY(state.questionIo().isDirty());
    // Three dialogs opened, each with its own title, in the order they were asked for, the
    // cancelled ones included.
    QCOMPARE(folderDialogTitles(fixture),
             QStringList({u"اختر مجلد التصدير الافتراضي"_s, u"اختر مجلد النسخ الاحتياطية"_s,
                          u"اختر مجلد التصدير الافتراضي"_s}));
}

// The program's data folder cannot be written: the teacher is told that, and where, not only that the save failed.
void SettingsScreenStateTest::anUnwritableSettingsFolderIsNamedWhenASaveFails()
{
    // Unwritable preferences make every local save fail, and the fixture's blocked folder is named
    // in the errors.
    ScreenTestFixture fixture(nullptr, ScreenTestFixture::Preferences::unwritable);
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    SettingsScreenState state(settingsStateServices(fixture));
    QSignalSpy messages(&state, &SettingsScreenState::messageRequested);
    state.start();
    QTRY_VERIFY(loaded(state));
    // Messages sent while loading are dropped, so only the three failures are compared.
    messages.clear();
    // The path is wrapped in the Unicode left-to-right isolate and pop-isolate marks so it reads
    // in order inside right-to-left text, and it uses native separators.
    const QString cause = u"تعذر كتابة الإعدادات المحلية لهذا الجهاز في المجلد:\n"_s + QChar(0x2066)
        + QDir::toNativeSeparators(fixture.folder() + u"/blocker"_s) + QChar(0x2069);

    UserGeneralSettings general;
    general.showClock = false;
    state.general().setEdited(general);
    awaitTask(state.general().apply());
    awaitTask(state.general().restoreDefaults());
    UserQuestionIoSettings questionIo = state.questionIo().edited();
    questionIo.exportDirectory = u"/srv/تصدير"_s;
    state.questionIo().setEdited(questionIo);
    awaitTask(state.questionIo().apply());

    // Each failure has its own prefix and the same cause, in the order the actions ran.
    QCOMPARE(messagesOf(messages), QStringList({u"تعذر حفظ الإعدادات العامة: "_s + cause,
                                                u"تعذر استعادة الإعدادات العامة الافتراضية: "_s + cause,
                                                u"تعذر حفظ إعدادات الاستيراد والتصدير: "_s + cause}));
    QVERIFY(state.general().isDirty()); // the edits stay, to be saved once the folder can be written
    QVERIFY(state.questionIo().isDirty());
    QVERIFY(!state.general().isSaving() && !state.questionIo().isSaving());
}

void SettingsScreenStateTest::whatIsNoSaveOfTheTeachersGoesOnWithAnUnwritableFolder_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("told");

    // Each row names the action to take and the one message it must produce.
    QTest::newRow("picking a theme") << u"theme"_s << u"تم تطبيق وحفظ الثيم في حسابك"_s;
    QTest::newRow("a backup now") << u"backup"_s << u"تم إنشاء النسخة الاحتياطية: 0 سؤال، 0 بطاقة"_s;
}

// A theme's purpose is the look and the account, a backup's the file: neither stops where this machine's settings
// cannot be written. What they keep there is held for this run, and the folder is the program's to tell, once.
void SettingsScreenStateTest::whatIsNoSaveOfTheTeachersGoesOnWithAnUnwritableFolder()
{
    QFETCH(QString, action);
    QFETCH(QString, told);
    // Local preferences cannot be written, yet both actions must succeed.
    ScreenTestFixture fixture(nullptr, ScreenTestFixture::Preferences::unwritable);
    openForSettings(fixture, *m_backend);
    const QString teacherId = fixture.signInNewTeacher(*m_backend).id;
    SettingsScreenState state(settingsStateServices(fixture));
    QSignalSpy messages(&state, &SettingsScreenState::messageRequested);
    state.start();
    QTRY_VERIFY(loaded(state));
    messages.clear();
    AppServices &services = fixture.services();

    if (action == u"theme") {
        // The theme takes effect in the theme controller and is stored on the backend for this
        // teacher, read back from user_visual_preferences.
        awaitTask(state.applyTheme(u"green"_s));
        QCOMPARE(services.themeController().effectiveThemeKey(), u"green"_s);
        RestQuery query(u"user_visual_preferences"_s);
        query.select(u"theme_id"_s).eq(u"user_id"_s, teacherId);
        const std::optional<QJsonObject> stored = awaitTask(services.backend().maybeSingle(std::move(query)));
        QVERIFY(stored);
        QCOMPARE(LenientJson::text(stored->value(u"theme_id"_s)), u"green"_s);
    } else {
        UserBackupSettings edited = state.backup().edited();
        edited.backupDirectory = fixture.folder() + u"/نسخ"_s;
        state.backup().setEdited(edited);
        // The backup file is written even though the preferences folder is not.
        awaitTask(state.createBackupNow());
        const UserBackupSettings shown = state.backup().saved();
        QVERIFY(QFile::exists(shown.lastBackupPath));
        // Held for this run, as it would be stored.
        UserBackupSettingsStore store(services.preferences());
        // A fresh store over the same preferences returns the last path and folder held in memory.
        const UserBackupSettings held = awaitTask(store.loadForUser(teacherId));
        QCOMPARE(held.lastBackupPath, shown.lastBackupPath);
        QCOMPARE(held.backupDirectory, edited.backupDirectory);
    }
    // Only the success message comes through messageRequested; the unwritable folder is reported
    // instead through the preferences' write notice.
    QCOMPARE(messagesOf(messages), QStringList{told});
    QVERIFY(services.preferences().writeNotice().hasReport());
}

// QTEST_MAIN creates the application and runs the private slots, starting with initTestCase.
QTEST_MAIN(SettingsScreenStateTest)
#include "settings_screen_state_test.moc"

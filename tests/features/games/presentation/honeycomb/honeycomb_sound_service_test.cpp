/*
 * Checks HoneycombSoundService against RecordingAudio, which logs every call each player receives,
 * in order. Every test gets a fresh preferences file in a temporary folder and a
 * UserSoundSettingsController over it. The service reads enabled and volumes from that controller
 * at each call. The tests compare the recorded call lists for the effects player and the tick
 * player. Those lists cover play and stop, switching sounds off, volume clamping, dispose, and
 * audio that throws or is missing.
 */
#include "features/games/presentation/honeycomb/honeycomb_sound_service.h"

#include "core/user_settings/user_sound_settings_controller.h"
#include "platform/audio/recording_audio.h"
#include "platform/preferences/preferences_store.h"
#include "support/test_await.h"

#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The service makes its effects player first, then its tick player.
constexpr int effects = 0;
constexpr int tick = 1;
// The file the tick player is expected to play whenever ticking starts.
const QString tickAsset = u"sounds/timer_tick.mp3"_s;
// A NaN volume is stored to check that the defaults replace it.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The three ways audio is broken: every player call throws, creating a player throws, or the
// factory returns a null player.
enum class BrokenAudio { playersThrow, factoryThrows, factoryGivesNothing };

} // namespace

class HoneycombSoundServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void eachEventPlaysItsOwnFileAtTheEffectsVolume_data();
    void eachEventPlaysItsOwnFileAtTheEffectsVolume();
    void aNewEffectCutsThePreviousOneShort();
    void theTickLoopsOnItsOwnPlayerWhileEffectsPlay();
    void withSoundsOffNothingStartsButStoppingStillActs();
    void switchingSoundsOffLeavesARunningTickToItsStop();
    void volumesAreTheSettingsAtEachCall();
    void volumesOutsideTheRangeAreBroughtIntoIt_data();
    void volumesOutsideTheRangeAreBroughtIntoIt();
    void disposeStopsTheTickAndReleasesBothPlayers();
    void brokenAudioNeverReachesTheGame_data();
    void brokenAudioNeverReachesTheGame();

private:
    void setSettings(bool enabled, double effectsVolume = 1.0, double timerVolume = 0.16);
    QStringList callsAfterSetUp(int player) const;

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<UserSoundSettingsController> m_settings;
    std::unique_ptr<RecordingAudio> m_audio;
};

// A new temporary folder per test keeps one test's stored settings from reaching the next.
void HoneycombSoundServiceTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
    m_settings = std::make_unique<UserSoundSettingsController>(*m_preferences);
    m_audio = std::make_unique<RecordingAudio>();
}

void HoneycombSoundServiceTest::cleanup()
{
    // Released in reverse order of creation: audio first, then the settings controller before the
    // store it was built on, then the store before its folder.
    m_audio.reset();
    m_settings.reset();
    m_preferences.reset();
    m_folder.reset();
}

void HoneycombSoundServiceTest::setSettings(bool enabled, double effectsVolume, double timerVolume)
{
    // awaitTask waits until the update completes, so the next service call already sees the new
    // values.
    awaitTask(m_settings->update(UserSoundSettings{enabled, effectsVolume, timerVolume}));
}

// Each player's first call sets its looping; what follows is what the test did.
QStringList HoneycombSoundServiceTest::callsAfterSetUp(int player) const
{
    // For example, effects calls [setLooping(false), stop(), setVolume(1), play(x)] become
    // [stop(), setVolume(1), play(x)].
    return m_audio->player(player).calls.mid(1);
}

void HoneycombSoundServiceTest::eachEventPlaysItsOwnFileAtTheEffectsVolume_data()
{
    QTest::addColumn<HoneycombSoundEvent>("event");
    QTest::addColumn<QString>("asset");

    QTest::newRow("portal") << HoneycombSoundEvent::portal << u"sounds/honeycomb_portal.wav"_s;
    QTest::newRow("cell tap") << HoneycombSoundEvent::cellTap << u"sounds/click.mp3"_s;
    QTest::newRow("question") << HoneycombSoundEvent::question << u"sounds/question.mp3"_s;
    QTest::newRow("correct") << HoneycombSoundEvent::correct << u"sounds/correct.mp3"_s;
    QTest::newRow("wrong") << HoneycombSoundEvent::wrong << u"sounds/wrong.mp3"_s;
    QTest::newRow("time up") << HoneycombSoundEvent::timeUp << u"sounds/time_up.mp3"_s;
    QTest::newRow("golden sequence") << HoneycombSoundEvent::goldenSequence << u"sounds/gold_cell_1.mp3"_s;
    QTest::newRow("shield break") << HoneycombSoundEvent::shieldBreak << u"sounds/shield_break.wav"_s;
    QTest::newRow("win") << HoneycombSoundEvent::win << u"sounds/win.mp3"_s;
}

void HoneycombSoundServiceTest::eachEventPlaysItsOwnFileAtTheEffectsVolume()
{
    QFETCH(HoneycombSoundEvent, event);
    QFETCH(QString, asset);
    // Timer volume is set to 0.2 so that only the effects volume, 0.35, can appear on the effects
    // player.
    setSettings(true, 0.35, 0.2);
    HoneycombSoundService sounds(*m_settings, m_audio->factory());

    sounds.play(event);

    // A single play has already created both players; the tick player shows nothing beyond its
    // looping setup.
    QCOMPARE(m_audio->playerCount(), 2);
    QCOMPARE(m_audio->player(effects).calls,
             (QStringList{u"setLooping(false)"_s, u"stop()"_s, u"setVolume(0.35)"_s, u"play("_s + asset + u')'}));
    QCOMPARE(m_audio->player(tick).calls, QStringList{u"setLooping(true)"_s});
}

void HoneycombSoundServiceTest::aNewEffectCutsThePreviousOneShort()
{
    // No settings are written, so the defaults apply; the effects volume 1 is logged as
    // setVolume(1).
    HoneycombSoundService sounds(*m_settings, m_audio->factory());

    sounds.play(HoneycombSoundEvent::question);
    sounds.play(HoneycombSoundEvent::correct);

    QCOMPARE(callsAfterSetUp(effects),
             (QStringList{u"stop()"_s, u"setVolume(1)"_s, u"play(sounds/question.mp3)"_s, u"stop()"_s,
                          u"setVolume(1)"_s, u"play(sounds/correct.mp3)"_s}));
    // Each play first stops the player, so only the latest effect is still playing.
    QCOMPARE(m_audio->player(effects).playing, u"sounds/correct.mp3"_s);
}

void HoneycombSoundServiceTest::theTickLoopsOnItsOwnPlayerWhileEffectsPlay()
{
    HoneycombSoundService sounds(*m_settings, m_audio->factory());

    sounds.startTimerTicking();
    sounds.play(HoneycombSoundEvent::correct);
    // stop() acts on the effects player only; the tick keeps looping until stopTimerTicking.
    sounds.stop();

    const RecordedAudioPlayer &ticking = m_audio->player(tick);
    QVERIFY(ticking.looping);
    QCOMPARE(ticking.playing, tickAsset);
    QCOMPARE(callsAfterSetUp(tick), (QStringList{u"stop()"_s, u"setVolume(0.16)"_s, u"play("_s + tickAsset + u')'}));
    QVERIFY(!m_audio->player(effects).looping);

    sounds.stopTimerTicking();
    QCOMPARE(ticking.playing, QString());
}

void HoneycombSoundServiceTest::withSoundsOffNothingStartsButStoppingStillActs()
{
    setSettings(false);
    HoneycombSoundService sounds(*m_settings, m_audio->factory());

    sounds.play(HoneycombSoundEvent::win);
    sounds.startTimerTicking();
    sounds.stop();
    sounds.stopTimerTicking();
    sounds.dispose();

    // Traced: play and startTimerTicking log nothing, stop() logs an effects stop(),
    // stopTimerTicking logs a tick stop(), and dispose logs stop() on the tick and release() on
    // both players.
    QCOMPARE(callsAfterSetUp(effects), (QStringList{u"stop()"_s, u"release()"_s}));
    QCOMPARE(callsAfterSetUp(tick), (QStringList{u"stop()"_s, u"stop()"_s, u"release()"_s}));
}

void HoneycombSoundServiceTest::switchingSoundsOffLeavesARunningTickToItsStop()
{
    HoneycombSoundService sounds(*m_settings, m_audio->factory());
    sounds.startTimerTicking();

    // Switching off after the tick has started refuses only new starts; the running tick plays on
    // and the correct sound logs nothing.
    setSettings(false);
    sounds.play(HoneycombSoundEvent::correct);
    QCOMPARE(m_audio->player(tick).playing, tickAsset);
    QCOMPARE(callsAfterSetUp(effects), QStringList());

    sounds.stopTimerTicking();
    QCOMPARE(m_audio->player(tick).playing, QString());
}

void HoneycombSoundServiceTest::volumesAreTheSettingsAtEachCall()
{
    HoneycombSoundService sounds(*m_settings, m_audio->factory());

    setSettings(true, 0.4, 0.3);
    sounds.play(HoneycombSoundEvent::cellTap);
    sounds.startTimerTicking();
    setSettings(true, 0.7, 0.05);
    // The tick player keeps the 0.3 it got at its start; 0.05 appears only when the tick is
    // started again below.
    QCOMPARE(m_audio->player(tick).volume, 0.3); // a change waits for the next call
    sounds.play(HoneycombSoundEvent::question);
    sounds.startTimerTicking();

    // filter keeps only the setVolume entries, so each player shows one volume per start.
    QCOMPARE(callsAfterSetUp(effects).filter(u"setVolume"_s), (QStringList{u"setVolume(0.4)"_s, u"setVolume(0.7)"_s}));
    QCOMPARE(callsAfterSetUp(tick).filter(u"setVolume"_s), (QStringList{u"setVolume(0.3)"_s, u"setVolume(0.05)"_s}));
}

void HoneycombSoundServiceTest::volumesOutsideTheRangeAreBroughtIntoIt_data()
{
    QTest::addColumn<double>("held");
    QTest::addColumn<double>("effectsVolume");
    QTest::addColumn<double>("timerVolume");

    // Traced: 1.7 is clamped to 1 for both volumes, -0.2 is clamped to 0, and NaN gives the
    // defaults 1 for effects and 0.16 for the tick.
    QTest::newRow("above one") << 1.7 << 1.0 << 1.0;
    QTest::newRow("below zero") << -0.2 << 0.0 << 0.0;
    QTest::newRow("not a number: the defaults") << notANumber << 1.0 << 0.16;
}

// The settings screen may hold a record as typed; only the stored copy is brought into range.
void HoneycombSoundServiceTest::volumesOutsideTheRangeAreBroughtIntoIt()
{
    QFETCH(double, held);
    QFETCH(double, effectsVolume);
    QFETCH(double, timerVolume);
    setSettings(true, held, held);
    HoneycombSoundService sounds(*m_settings, m_audio->factory());

    sounds.play(HoneycombSoundEvent::win);
    sounds.startTimerTicking();

    QCOMPARE(m_audio->player(effects).volume, effectsVolume);
    QCOMPARE(m_audio->player(tick).volume, timerVolume);
}

void HoneycombSoundServiceTest::disposeStopsTheTickAndReleasesBothPlayers()
{
    // Held in a unique_ptr, so the destructor runs inside the test at sounds.reset().
    auto sounds = std::make_unique<HoneycombSoundService>(*m_settings, m_audio->factory());
    sounds->startTimerTicking();
    sounds->play(HoneycombSoundEvent::portal);

    sounds->dispose();
    sounds->play(HoneycombSoundEvent::win);
    sounds->startTimerTicking();
    sounds.reset();

    // mid(4) skips setLooping plus the stop, setVolume and play of each start; after dispose,
    // neither the later calls nor the destructor add anything.
    QCOMPARE(m_audio->player(tick).calls.mid(4), (QStringList{u"stop()"_s, u"release()"_s}));
    QCOMPARE(m_audio->player(effects).calls.mid(4), QStringList{u"release()"_s});
    QVERIFY(m_audio->player(tick).released);
    QVERIFY(m_audio->player(effects).released);
}

void HoneycombSoundServiceTest::brokenAudioNeverReachesTheGame_data()
{
    QTest::addColumn<BrokenAudio>("broken");

    QTest::newRow("players throw") << BrokenAudio::playersThrow;
    QTest::newRow("factory throws") << BrokenAudio::factoryThrows;
    QTest::newRow("factory gives nothing") << BrokenAudio::factoryGivesNothing;
}

void HoneycombSoundServiceTest::brokenAudioNeverReachesTheGame()
{
    QFETCH(BrokenAudio, broken);
    // The working factory is copied, so the cases below can replace it without touching m_audio.
    AudioPlayerFactory factory = m_audio->factory();
    if (broken == BrokenAudio::playersThrow)
        m_audio->setFailing(true);
    if (broken == BrokenAudio::factoryThrows)
        factory = []() -> std::unique_ptr<AudioPlayer> { throw std::runtime_error("no audio back end"); };
    if (broken == BrokenAudio::factoryGivesNothing)
        factory = [] { return std::unique_ptr<AudioPlayer>(); };

    // Any exception escaping these calls would fail the test, so reaching the end is itself the
    // check.
    HoneycombSoundService sounds(*m_settings, factory);
    sounds.play(HoneycombSoundEvent::correct);
    sounds.startTimerTicking();
    sounds.stop();
    sounds.stopTimerTicking();
    sounds.dispose();

    // Only with failing players are there recorded players to inspect; the other two cases never
    // get a working player.
    if (broken == BrokenAudio::playersThrow) {
        // Each failing call ends its step alone; a failed play does not keep the tick from stopping later.
        QCOMPARE(callsAfterSetUp(effects), (QStringList{u"stop()"_s, u"stop()"_s, u"release()"_s}));
        // Tick traced: the start's stop() throws before setVolume and play, stopTimerTicking logs
        // stop(), and dispose logs stop() and release().
        QCOMPARE(callsAfterSetUp(tick), (QStringList{u"stop()"_s, u"stop()"_s, u"stop()"_s, u"release()"_s}));
    }
}

QTEST_MAIN(HoneycombSoundServiceTest)
#include "honeycomb_sound_service_test.moc"

/*
 * Checks CardGameSoundService against RecordingAudio, a fake whose players record each call as
 * text such as "setVolume(0.35)". A play waits for the player's set-up, which runs from the event
 * loop, then reads the user's sound settings at that moment, stops what was playing, sets the
 * volume and plays the event's asset. The tests compare the recorded calls in order: one set-up
 * call, then stop, volume and play for each effect, and stop then release when the service is
 * disposed or destroyed. Every test gets its own temporary preferences file, so sound settings
 * never carry over between tests.
 */
#include "features/games/presentation/cards/card_game_sound_service.h"

#include "core/user_settings/user_sound_settings_controller.h"
#include "platform/audio/recording_audio.h"
#include "platform/preferences/preferences_store.h"
#include "support/test_await.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The first call recorded by a player whose set-up has run.
const QString setUpCall = u"setLooping(false)"_s;

// Three ways the audio can fail: each player call throws, the factory throws, or the factory
// returns no player.
enum class BrokenAudio { playersThrow, factoryThrows, factoryGivesNothing };

} // namespace

class CardGameSoundServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void eachEventPlaysItsOwnFileOnceTheSetUpHasRun_data();
    void eachEventPlaysItsOwnFileOnceTheSetUpHasRun();
    void theSettingsAtEachPlayDecide();
    void aNewEffectCutsThePreviousOneShort();
    void aPlayWaitingForTheSetUpEndsSilentlyAfterDispose();
    void aPlayWaitingForTheSetUpEndsSilentlyWhenTheServiceIsGone();
    void disposeStopsAndReleasesThePlayerOnce();
    void brokenAudioNeverReachesTheGame_data();
    void brokenAudioNeverReachesTheGame();

private:
    void setSettings(bool enabled, double effectsVolume = 1.0);
    // The tests use a single player, so only the first one's calls are checked.
    const QStringList &calls() const { return m_audio->player(0).calls; }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<UserSoundSettingsController> m_settings;
    std::unique_ptr<RecordingAudio> m_audio;
};

// Built in dependency order: the preferences need the folder and the settings controller needs the
// preferences.
void CardGameSoundServiceTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
    m_settings = std::make_unique<UserSoundSettingsController>(*m_preferences);
    m_audio = std::make_unique<RecordingAudio>();
}

void CardGameSoundServiceTest::cleanup()
{
    // Torn down in the reverse order, so nothing outlives what it refers to.
    m_audio.reset();
    m_settings.reset();
    m_preferences.reset();
    m_folder.reset();
}

void CardGameSoundServiceTest::setSettings(bool enabled, double effectsVolume)
{
    // Only the enabled flag and the effects volume vary in these tests; the third value is the
    // same every time.
    awaitTask(m_settings->update(UserSoundSettings{enabled, effectsVolume, 0.16}));
}

void CardGameSoundServiceTest::eachEventPlaysItsOwnFileOnceTheSetUpHasRun_data()
{
    QTest::addColumn<CardGameSoundEvent>("event");
    QTest::addColumn<QString>("asset");

    QTest::newRow("open") << CardGameSoundEvent::open << u"sounds/cards_open.mp3"_s;
    QTest::newRow("correct") << CardGameSoundEvent::correct << u"sounds/cards_correct.mp3"_s;
    QTest::newRow("wrong") << CardGameSoundEvent::wrong << u"sounds/cards_wrong.mp3"_s;
    QTest::newRow("sequential correct") << CardGameSoundEvent::sequentialCorrect
                                        << u"sounds/cards_sequential_correct.mp3"_s;
    QTest::newRow("sequential wrong") << CardGameSoundEvent::sequentialWrong << u"sounds/cards_sequential_wrong.mp3"_s;
}

void CardGameSoundServiceTest::eachEventPlaysItsOwnFileOnceTheSetUpHasRun()
{
    QFETCH(CardGameSoundEvent, event);
    QFETCH(QString, asset);
    setSettings(true, 0.35);
    CardGameSoundService sounds(*m_settings, m_audio->factory());

    QCoro::Task<> playing = sounds.play(event);
    // The player already exists as soon as the play is asked for, before any of its calls run.
    QCOMPARE(m_audio->playerCount(), 1);
    QCOMPARE(calls(), QStringList()); // the set-up runs from the event loop, and the play waits for it
    awaitTask(std::move(playing));

    // A stop comes before the volume even on the first play, when nothing has yet been playing.
    QCOMPARE(calls(), (QStringList{setUpCall, u"stop()"_s, u"setVolume(0.35)"_s, u"play("_s + asset + u')'}));
    QCOMPARE(CardGameSoundService::assetFor(event), asset);
    // The asset path is looked up among the Qt resources under ":/".
    QVERIFY2(QFile::exists(u":/"_s + asset), qPrintable(asset)); // one of the program's own sounds
}

void CardGameSoundServiceTest::theSettingsAtEachPlayDecide()
{
    CardGameSoundService sounds(*m_settings, m_audio->factory());

    // With sound off, nothing is recorded, not even the set-up; the set-up call appears first only
    // at the enabled play below.
    setSettings(false);
    awaitTask(sounds.play(CardGameSoundEvent::open)); // ends at once, without waiting for the set-up
    QCOMPARE(calls(), QStringList());

    setSettings(true, 0.4);
    awaitTask(sounds.play(CardGameSoundEvent::correct));
    setSettings(true, 0.7);
    // The player keeps 0.4 until the next play reads the settings again.
    QCOMPARE(m_audio->player(0).volume, 0.4); // a change waits for the next play
    awaitTask(sounds.play(CardGameSoundEvent::wrong));

    QCOMPARE(calls(),
             (QStringList{setUpCall, u"stop()"_s, u"setVolume(0.4)"_s, u"play(sounds/cards_correct.mp3)"_s, u"stop()"_s,
                          u"setVolume(0.7)"_s, u"play(sounds/cards_wrong.mp3)"_s}));
}

void CardGameSoundServiceTest::aNewEffectCutsThePreviousOneShort()
{
    CardGameSoundService sounds(*m_settings, m_audio->factory());

    // Both plays are started before either is awaited; the second one's stop cuts the first effect
    // short.
    QCoro::Task<> opening = sounds.play(CardGameSoundEvent::open);
    QCoro::Task<> judging = sounds.play(CardGameSoundEvent::correct);
    awaitTask(std::move(opening));
    awaitTask(std::move(judging));

    QCOMPARE(calls(),
             (QStringList{setUpCall, u"stop()"_s, u"setVolume(1)"_s, u"play(sounds/cards_open.mp3)"_s, u"stop()"_s,
                          u"setVolume(1)"_s, u"play(sounds/cards_correct.mp3)"_s}));
    // Only the later effect is left playing.
    QCOMPARE(m_audio->player(0).playing, u"sounds/cards_correct.mp3"_s);
}

void CardGameSoundServiceTest::aPlayWaitingForTheSetUpEndsSilentlyAfterDispose()
{
    CardGameSoundService sounds(*m_settings, m_audio->factory());
    QCoro::Task<> playing = sounds.play(CardGameSoundEvent::open);

    // Disposed before the set-up could run: the only calls recorded are the dispose's stop and
    // release, and the later play records nothing.
    sounds.dispose();
    awaitTask(std::move(playing));
    awaitTask(sounds.play(CardGameSoundEvent::wrong));

    QCOMPARE(calls(), (QStringList{u"stop()"_s, u"release()"_s}));
}

void CardGameSoundServiceTest::aPlayWaitingForTheSetUpEndsSilentlyWhenTheServiceIsGone()
{
    auto sounds = std::make_unique<CardGameSoundService>(*m_settings, m_audio->factory());
    QCoro::Task<> playing = sounds->play(CardGameSoundEvent::correct);

    sounds.reset(); // the page went away first
    awaitTask(std::move(playing));

    QCOMPARE(calls(), (QStringList{u"stop()"_s, u"release()"_s}));
    QVERIFY(m_audio->player(0).released);
}

void CardGameSoundServiceTest::disposeStopsAndReleasesThePlayerOnce()
{
    auto sounds = std::make_unique<CardGameSoundService>(*m_settings, m_audio->factory());
    awaitTask(sounds->play(CardGameSoundEvent::open));

    sounds->dispose();
    sounds->dispose();
    sounds.reset();

    // The first four calls are the set-up, stop, volume and play of the one effect; the second
    // dispose and the destruction add nothing after the release.
    QCOMPARE(calls().mid(4), (QStringList{u"stop()"_s, u"release()"_s}));
    QCOMPARE(m_audio->player(0).playing, QString());
}

void CardGameSoundServiceTest::brokenAudioNeverReachesTheGame_data()
{
    QTest::addColumn<BrokenAudio>("broken");

    QTest::newRow("players throw") << BrokenAudio::playersThrow;
    QTest::newRow("factory throws") << BrokenAudio::factoryThrows;
    QTest::newRow("factory gives nothing") << BrokenAudio::factoryGivesNothing;
}

void CardGameSoundServiceTest::brokenAudioNeverReachesTheGame()
{
    QFETCH(BrokenAudio, broken);
    AudioPlayerFactory factory = m_audio->factory();
    if (broken == BrokenAudio::playersThrow)
        m_audio->setFailing(true);
    if (broken == BrokenAudio::factoryThrows)
        factory = []() -> std::unique_ptr<AudioPlayer> { throw std::runtime_error("no audio back end"); };
    if (broken == BrokenAudio::factoryGivesNothing)
        factory = [] { return std::unique_ptr<AudioPlayer>(); };

    CardGameSoundService sounds(*m_settings, factory);
    awaitTask(sounds.play(CardGameSoundEvent::open));
    awaitTask(sounds.play(CardGameSoundEvent::wrong));
    sounds.dispose();

    // Only this row has a recording player to check; for the two factory rows the test passes if
    // no exception reaches the plays or the dispose.
    if (broken == BrokenAudio::playersThrow) {
        // Each failing call ends its own step: a play that failed does not keep the player from being released.
        QCOMPARE(calls(), (QStringList{setUpCall, u"stop()"_s, u"stop()"_s, u"stop()"_s, u"release()"_s}));
    }
}

QTEST_MAIN(CardGameSoundServiceTest)
#include "card_game_sound_service_test.moc"

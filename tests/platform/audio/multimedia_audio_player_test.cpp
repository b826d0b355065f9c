/*
 * Checks that every game sound is built into the Qt resources, stays under 100 KiB and can be
 * decoded by Qt Multimedia with a duration inside a set window. It then drives
 * MultimediaAudioPlayer through looping, rapid stop and play, a missing asset, out-of-range
 * volumes, release and destruction while playing. That second test passes if it simply returns, so
 * the test also runs on machines with no audio device.
 */
#include "platform/audio/multimedia_audio_player.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QMediaPlayer>
#include <QTest>
#include <QUrl>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The same list supplies the data rows of the decode test and the playback loop; each path is
// resolved under ":/" for QFile and "qrc:/" for QMediaPlayer.
const QStringList gameSounds{
    u"sounds/honeycomb_portal.wav"_s,
    u"sounds/click.mp3"_s,
    u"sounds/question.mp3"_s,
    u"sounds/correct.mp3"_s,
    u"sounds/wrong.mp3"_s,
    u"sounds/time_up.mp3"_s,
    u"sounds/gold_cell_1.mp3"_s,
    u"sounds/shield_break.wav"_s,
    u"sounds/win.mp3"_s,
    u"sounds/timer_tick.mp3"_s,
    u"sounds/cards_open.mp3"_s,
    u"sounds/cards_correct.mp3"_s,
    u"sounds/cards_wrong.mp3"_s,
    u"sounds/cards_sequential_correct.mp3"_s,
    u"sounds/cards_sequential_wrong.mp3"_s,
};

} // namespace

class MultimediaAudioPlayerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyGameSoundIsCompiledInAndDecodes_data();
    void everyGameSoundIsCompiledInAndDecodes();
    void playsOnThisMachineWithoutHangingOrCrashing();
};

void MultimediaAudioPlayerTest::everyGameSoundIsCompiledInAndDecodes_data()
{
    QTest::addColumn<QString>("asset");
    QTest::addColumn<int>("shortestMs");
    QTest::addColumn<int>("longestMs");

    // Each asset gets a wide 50 to 3000 ms window, and the tick then gets a second, tighter row,
    // so timer_tick.mp3 is checked twice. The row name is the asset path, so a failure shows which
    // file broke.
    for (const QString &asset : gameSounds)
        QTest::newRow(qPrintable(asset)) << asset << 50 << 3000;
    // The tick loops with the one-second game clock.
    QTest::newRow("tick/one second") << u"sounds/timer_tick.mp3"_s << 950 << 1080;
}

void MultimediaAudioPlayerTest::everyGameSoundIsCompiledInAndDecodes()
{
    QFETCH(QString, asset);
    QFETCH(int, shortestMs);
    QFETCH(int, longestMs);
    QFile file(u":/"_s + asset);
    QVERIFY(file.exists());
    // 100 * 1024 = 102400 bytes is the upper bound on each compiled-in asset.
    QVERIFY(file.size() < 100 * 1024);

    // The media back end itself (its plugins), not our player: it must read our files, device or not.
    QAudioOutput silent;
    // Volume zero keeps the check silent when a device exists.
    silent.setVolume(0.0f);
    QMediaPlayer decoder;
    decoder.setAudioOutput(&silent);
    decoder.setSource(QUrl(u"qrc:/"_s + asset));
    // duration() stays 0 until the media is loaded, so this waits up to 10 s for either a duration
    // or an error. The error is compared first so that a decode failure reports the error and not
    // a zero duration.
    QTRY_VERIFY_WITH_TIMEOUT(decoder.duration() > 0 || decoder.error() != QMediaPlayer::NoError, 10000);
    QCOMPARE(decoder.error(), QMediaPlayer::NoError);
    QVERIFY2(decoder.duration() >= shortestMs && decoder.duration() <= longestMs,
             qPrintable(QString::number(decoder.duration()) + u" ms"_s));
}

// No assertion beyond returning: the machine running the tests may have no sound output at all.
void MultimediaAudioPlayerTest::playsOnThisMachineWithoutHangingOrCrashing()
{
    MultimediaAudioPlayer player;
    // Looping is switched on before the first play and off right after, which exercises a change
    // of looping while a sound is playing.
    player.setLooping(true);
    player.setVolume(0.16);
    player.play(u"sounds/timer_tick.mp3"_s);
    player.setLooping(false);
    for (const QString &asset : gameSounds) {
        player.stop();
        player.play(asset);
    }
    // A missing asset and the volumes NaN and 7.0 are out-of-range inputs that must neither throw
    // nor crash.
    player.play(u"sounds/no_such_sound.mp3"_s);
    player.setVolume(std::numeric_limits<double>::quiet_NaN());
    player.setVolume(7.0);
    player.play(u"sounds/win.mp3"_s);
    // Lets queued media events run so that release() happens while the back end is active.
    QCoreApplication::processEvents();
    player.release();
    // Playing after release() and then stopping must also return normally.
    player.play(u"sounds/click.mp3"_s);
    player.stop();

    MultimediaAudioPlayer dropped;              // destroyed while playing, never released
    dropped.play(u"sounds/gold_cell_1.mp3"_s);
}

QTEST_MAIN(MultimediaAudioPlayerTest)
#include "multimedia_audio_player_test.moc"

/*
 * Wraps a QMediaPlayer and QAudioOutput pair that createPlayer builds on the first play that can
 * be heard and that release destroys. Volume and looping are kept in members, so values set before
 * the pair exists are applied when it is built, and values set later go straight to it. Once
 * release has run, the released flag stops play before it could build the pair again.
 */
#include "platform/audio/multimedia_audio_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

AudioPlayer::~AudioPlayer() = default;

MultimediaAudioPlayer::MultimediaAudioPlayer() = default;

MultimediaAudioPlayer::~MultimediaAudioPlayer() = default;

AudioPlayerFactory MultimediaAudioPlayer::factory()
{
    return [] { return std::make_unique<MultimediaAudioPlayer>(); };
}

void MultimediaAudioPlayer::setVolume(double volume)
{
    // A NaN or infinite volume is ignored and the previous one stays; finite values are clamped,
    // so 1.5 becomes 1.0 and -0.2 becomes 0.0.
    if (!std::isfinite(volume))
        return;
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_output)
        m_output->setVolume(static_cast<float>(m_volume));
}

void MultimediaAudioPlayer::setLooping(bool looping)
{
    m_looping = looping;
    if (m_player)
        m_player->setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void MultimediaAudioPlayer::play(const QString &asset)
{
    if (m_released || !QFile::exists(u":/"_s + asset))
        return;
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    if (!m_player)
        createPlayer();

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (m_output->device() != device)
        m_output->setDevice(device);      // follows a device plugged in or chosen after the first play
    const QUrl source(u"qrc:/"_s + asset);
    // The same source is not set again, so playing an asset that is still sounding rewinds it to
    // position 0 instead.
    if (m_player->source() != source)
        m_player->setSource(source);
    else if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->setPosition(0);
    m_player->play();
}

void MultimediaAudioPlayer::stop()
{
    if (m_player)
        m_player->stop();
}

void MultimediaAudioPlayer::release()
{
    m_released = true;
    m_player.reset();
    m_output.reset();
}

void MultimediaAudioPlayer::createPlayer()
{
    // Created at the first play that can be heard, so a machine without sound never builds a media pipeline.
    m_output = std::make_unique<QAudioOutput>();
    m_output->setVolume(static_cast<float>(m_volume));
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    m_player->setLoops(m_looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

#pragma once

#include "platform/audio/audio_player.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

// The real player, over Qt Multimedia. Nothing is started while the machine has no audio output: a media player
// without a device may never report an end.
class MultimediaAudioPlayer : public AudioPlayer
{
public:
    MultimediaAudioPlayer();
    ~MultimediaAudioPlayer() override;

    void setVolume(double volume) override;
    void setLooping(bool looping) override;
    void play(const QString &asset) override;
    void stop() override;
    void release() override;

    static AudioPlayerFactory factory();

private:
    void createPlayer();

    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    double m_volume = 1.0;
    bool m_looping = false;
    bool m_released = false;
};

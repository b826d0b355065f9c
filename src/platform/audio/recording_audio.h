#pragma once

#include "platform/audio/audio_player.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// What one fake player was told, kept after the player itself is gone. Calls read as
// "setVolume(0.16)", "setLooping(true)", "play(sounds/click.mp3)", "stop()" and "release()".
struct RecordedAudioPlayer {
    QStringList calls;
    QString playing;            // the asset sounding now: set by play, cleared by stop and release
    double volume = 1.0;
    bool looping = false;
    bool released = false;
};

// Audio for tests: factory() makes players that record every call instead of sounding.
class RecordingAudio
{
public:
    RecordingAudio();
    ~RecordingAudio();

    AudioPlayerFactory factory();

    // In order of creation.
    int playerCount() const;
    const RecordedAudioPlayer &player(int index) const;

    // From now on every call of every player is recorded and then throws, as a broken back end might.
    void setFailing(bool failing);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

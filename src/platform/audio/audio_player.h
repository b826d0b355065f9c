#pragma once

#include <QString>

#include <functional>
#include <memory>

// Plays the program's own sound files, compiled in as Qt resources. An asset is named by its path under the
// resource root, as the games name them: "sounds/click.mp3" is the file ":/sounds/click.mp3".
//
// Sound is best effort: a missing file, no output device or a failing back end leaves the player silent, and no
// call blocks or throws.
class AudioPlayer
{
public:
    virtual ~AudioPlayer();

    // 0 … 1; applies to what plays now and to later plays.
    virtual void setVolume(double volume) = 0;
    // Looping plays the asset again from its start each time it ends, until stop().
    virtual void setLooping(bool looping) = 0;
    virtual void play(const QString &asset) = 0;
    virtual void stop() = 0;
    // Frees what the player holds; it stays silent afterwards.
    virtual void release() = 0;
};

using AudioPlayerFactory = std::function<std::unique_ptr<AudioPlayer>()>;

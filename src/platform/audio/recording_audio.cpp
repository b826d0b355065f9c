/*
 * Test audio: each player the factory makes writes one text line per call into its own
 * RecordedAudioPlayer and mirrors the call's effect in that record's fields. The records and the
 * failing switch sit in one State shared by the RecordingAudio, every copy of the factory and
 * every player, so tests can read records after the players are gone, and one setFailing call
 * reaches every player.
 */
#include "platform/audio/recording_audio.h"

#include <stdexcept>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

struct RecordingAudio::State {
    std::vector<std::shared_ptr<RecordedAudioPlayer>> players;
    bool failing = false;
};

namespace {

class RecordingAudioPlayer : public AudioPlayer
{
public:
    RecordingAudioPlayer(std::shared_ptr<RecordedAudioPlayer> record, std::shared_ptr<const bool> failing)
        : m_record(std::move(record))
        , m_failing(std::move(failing))
    {
    }

    void setVolume(double volume) override
    {
        note(u"setVolume("_s + QString::number(volume) + u')');
        m_record->volume = volume;
    }

    void setLooping(bool looping) override
    {
        note(u"setLooping("_s + (looping ? u"true"_s : u"false"_s) + u')');
        m_record->looping = looping;
    }

    void play(const QString &asset) override
    {
        note(u"play("_s + asset + u')');
        m_record->playing = asset;
    }

    void stop() override
    {
        note(u"stop()"_s);
        m_record->playing.clear();
    }

    void release() override
    {
        note(u"release()"_s);
        m_record->playing.clear();
        m_record->released = true;
    }

private:
    // The call is recorded before the throw, so a failing call still shows in calls while the
    // field it would have changed keeps its old value.
    void note(QString call)
    {
        m_record->calls.append(std::move(call));
        if (*m_failing)
            throw std::runtime_error("the recording audio player was told to fail");
    }

    std::shared_ptr<RecordedAudioPlayer> m_record;
    std::shared_ptr<const bool> m_failing;
};

} // namespace

RecordingAudio::RecordingAudio()
    : m_state(std::make_shared<State>())
{
}

RecordingAudio::~RecordingAudio() = default;

AudioPlayerFactory RecordingAudio::factory()
{
    return [state = m_state] {
        auto record = std::make_shared<RecordedAudioPlayer>();
        state->players.push_back(record);
        // An aliasing pointer: the players read the shared failing switch and keep the whole state alive.
        return std::make_unique<RecordingAudioPlayer>(record, std::shared_ptr<const bool>(state, &state->failing));
    };
}

int RecordingAudio::playerCount() const
{
    return static_cast<int>(m_state->players.size());
}

const RecordedAudioPlayer &RecordingAudio::player(int index) const
{
    // at() throws std::out_of_range for an index past the last player; a negative index turns into
    // a huge size_t and throws as well.
    return *m_state->players.at(static_cast<std::size_t>(index));
}

void RecordingAudio::setFailing(bool failing)
{
    m_state->failing = failing;
}

#include "features/games/domain/shared/game_random.h"

#include "platform/async/clock.h"

namespace {

// QRandomGenerator takes 32-bit seed words; both halves of the seed count.
QRandomGenerator generatorFor(quint64 seed)
{
    const quint32 words[] = {quint32(seed), quint32(seed >> 32)};
    return QRandomGenerator(words, 2);
}

} // namespace

SeededGameRandom::SeededGameRandom(quint64 seed)
    : m_generator(generatorFor(seed))
{
}

quint64 SeededGameRandom::clockSeed()
{
    return quint64(epochMicroseconds());
}

int SeededGameRandom::below(int bound)
{
    if (bound < 2)
        return 0;
    return int(m_generator.bounded(quint32(bound)));
}

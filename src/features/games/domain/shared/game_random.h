#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QtGlobal>

#include <utility>

// Every random choice of a game is drawn from one of these, handed in by the caller: a seeded generator makes a
// run reproducible, and a test can script the draws or see their order.
class GameRandom
{
public:
    virtual ~GameRandom() = default;

    // Uniform in 0 .. bound − 1; 0 when bound is below 2.
    virtual int below(int bound) = 0;
};

class SeededGameRandom final : public GameRandom
{
public:
    explicit SeededGameRandom(quint64 seed);

    // Microseconds since the epoch, the seed of a game that nobody asked to reproduce.
    static quint64 clockSeed();

    int below(int bound) override;

private:
    QRandomGenerator m_generator;
};

// A uniform random permutation, drawing below(n), below(n − 1), …, below(2).
template <typename T>
void shuffleWith(QList<T> &items, GameRandom &random)
{
    for (qsizetype last = items.size() - 1; last > 0; --last) {
        const qsizetype other = random.below(int(last + 1));
        if (other != last)
            std::swap(items[last], items[other]);
    }
}

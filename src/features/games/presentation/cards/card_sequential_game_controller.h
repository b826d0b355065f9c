#pragma once

#include "features/games/domain/cards/card_sequential_round.h"
#include "features/games/presentation/cards/card_game_play_dependencies.h"
#include "features/games/presentation/cards/card_game_sound_service.h"

#include <QObject>
#include <QStringList>

#include <memory>

class ClockTimer;

// The sequential game without a widget: one round at a time, its clock ticking once a second from "start" across
// every question, the judgements with their sounds, and the wide view. The page shows the state and calls the
// handlers; every change is one changed(). A judgement that arrives while no round runs is ignored.
class CardSequentialGameController : public QObject
{
    Q_OBJECT

public:
    // Draws the first round at once; its clock waits for startRound().
    CardSequentialGameController(CardGameSettings settings, QList<Question> questions,
                                 CardGamePlayDependencies dependencies, QObject *parent = nullptr);
    ~CardSequentialGameController() override;

    const CardSequentialRound &round() const { return m_round; }
    bool isWideLayout() const { return m_wideLayout; }
    // The current question's option texts; none for a kind without options or while no question shows.
    QStringList options() const;
    // While the options show, the teacher judges by tapping the student's option instead.
    bool judgeButtonsVisible() const { return !m_round.showOptions(); }
    QString correctAnswer() const;

    void startRound();
    void judge(CardGameOutcome outcome);
    void selectOption(const QString &text);
    // A new draw in a new order; the clock waits for startRound() again. The wide view stays as it is.
    void restart();
    void toggleOptions();
    void toggleAnswer();
    void toggleWideLayout();

Q_SIGNALS:
    void changed();

private:
    void tick();

    CardGamePlayDependencies m_dependencies;
    CardSequentialRound m_round;
    CardGameSoundService m_sounds;
    std::unique_ptr<ClockTimer> m_timer;
    bool m_wideLayout = false;
};

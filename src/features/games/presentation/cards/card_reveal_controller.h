#pragma once

#include "features/games/domain/cards/card_game_outcome.h"
#include "features/questions/domain/question.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ClockTimer;
class TimerClock;

// What one opened flip card shows.
struct CardRevealRequest {
    int cardNumber = 1; // the card's place in its batch, from 1
    Question question;
    int answerTimeSeconds = 60;
    bool showOptionsInitially = false;
    // The time the card had left when its dialog last closed without a judgement; none: the whole answer time.
    std::optional<int> secondsLeft;
};

// How an opened card's dialog closed: the judgement, if any, and the time the card had left then.
struct CardRevealAnswer {
    std::optional<CardGameOutcome> outcome;
    int secondsLeft = 0;
};

// The dialog of one opened flip card, without a widget: its countdown, the options and answer it shows, and its
// judgement. The countdown starts when the dialog is first shown, from the time the card has left (a card closed
// unjudged and opened again goes on where it stopped); running out changes nothing but the timer chip.
// The first judgement is the card's; later ones are ignored.
class CardRevealController : public QObject
{
    Q_OBJECT

public:
    CardRevealController(CardRevealRequest request, TimerClock &clock, QObject *parent = nullptr);
    ~CardRevealController() override;

    const CardRevealRequest &request() const { return m_request; }
    const Question &question() const { return m_request.question; }
    int secondsLeft() const { return m_secondsLeft; }
    bool isTimerRunning() const { return m_timer != nullptr; }
    // Multiple choice or true/false: the kinds with an options button.
    bool questionHasOptions() const;
    bool showOptions() const { return m_showOptions; }
    bool answerVisible() const { return m_answerVisible; }
    // While the options show, the teacher judges by tapping the student's option instead.
    bool judgeButtonsVisible() const { return !m_showOptions; }
    QStringList options() const;
    QString correctAnswer() const;
    // "N ث", or "انتهى الوقت" at 0.
    QString timerText() const;
    const std::optional<CardGameOutcome> &outcome() const { return m_outcome; }

    // Only when stopped with time left.
    void startTimer();
    // Back to the full time and running, also after the time has run out.
    void resetTimer();
    void toggleOptions();
    void toggleAnswer();
    void selectOption(const QString &text);
    void judge(CardGameOutcome outcome);

Q_SIGNALS:
    void changed();
    void judged(CardGameOutcome outcome);

private:
    void tick();

    const CardRevealRequest m_request;
    TimerClock &m_clock;
    std::unique_ptr<ClockTimer> m_timer;
    int m_secondsLeft;
    bool m_showOptions;
    bool m_answerVisible = false;
    std::optional<CardGameOutcome> m_outcome;
};

#pragma once

#include "features/question_cards/presentation/question_cards_message.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class BackendClient;
class QuestionCardsRepository;

// The runs whose outcome the teacher was told is unknown ("ربما…"), by request id: the ids of the cards each send of
// the run carried (a repeat sends other ids than the first send, whose cards are those stored), and the letter of a
// letter card (empty: numbered cards). Shared with the runs, which outlive the list.
struct UnsettledCardRuns {
    struct Run {
        QString letter;
        QList<QStringList> sends;
    };
    QHash<QString, Run> byRequest;
};

// The making of numbered and letter cards from the teacher's own questions, which the creation pages ask for, and
// the list's ear for a creation whose page the teacher left while it saved. The list's controller owns it.
//
// A creation changes nothing here (the list reloads after it) and runs to its end even when this object, or the
// page that started it, is gone. A run of cards is stored in one call, all of it or nothing, under a request id that
// stands for the run asked for (the subject, the units and the teacher's choices) until its outcome is known: asked
// for again after every answer was lost, from this page or one opened anew, also after signing in again, it gives the
// first run's outcome and stores nothing twice, unless the cards it made are gone by then. Once a read of the list
// shows the cards of a run, its outcome is known: the same run asked for again is a new set of cards.
class QuestionCardCreations : public QObject
{
    Q_OBJECT

public:
    QuestionCardCreations(BackendClient &backend, std::shared_ptr<QuestionCardsRepository> cards,
                          QObject *parent = nullptr);
    ~QuestionCardCreations() override;

    // The questions of the units, 12 to a card in order (shuffled when asked); the number of cards made.
    QCoro::Task<int> createNumberCardsFromMyQuestions(bool shuffle, QStringList units) const;
    // One card of the questions of the units whose answers begin with the letter.
    QCoro::Task<> createLetterCardFromMyQuestions(QString letter, QStringList units) const;

    // What the teacher is told of a run made.
    static QuestionCardsMessage numberCardsMade(int count);
    static QuestionCardsMessage letterCardMade(const QString &letter);

    // A read of the list shows these cards: a run whose outcome was unknown and that one of them comes from is
    // known to be made, and told (madeRunShown).
    void noteShownCards(const QStringList &cardIds);

    // A creation page that the teacher left while it saved hands its outcome here, for the list to show and reload.
    void reportCreationAfterLeaving(const QuestionCardsMessage &outcome);

    // A creation page ended a run whose outcome is unknown: the cards may have been made.
    void noteOutcomeUnknown() { m_outcomeUnknown = true; }
    // Whether a run's outcome was unknown since the last call: the list then reads its cards again.
    bool takeOutcomeUnknown() { return std::exchange(m_outcomeUnknown, false); }

Q_SIGNALS:
    void creationEndedAfterLeaving(const QuestionCardsMessage &outcome);
    // A run the teacher was told may have been made shows on the list: what it made, as a run made says it.
    void madeRunShown(const QuestionCardsMessage &outcome);

private:
    BackendClient &m_backend;
    std::shared_ptr<QuestionCardsRepository> m_cards;
    std::shared_ptr<UnsettledCardRuns> m_unsettled;
    bool m_outcomeUnknown = false;
};

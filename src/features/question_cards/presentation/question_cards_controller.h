#pragma once

#include "features/question_cards/data/question_cards_repository.h"
#include "features/question_cards/domain/question_card.h"
#include "features/question_cards/presentation/question_card_creations.h"
#include "features/questions/domain/question.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class BackendClient;

// The one observable object behind the question cards screens: the cards of the active subject, each card's
// entries and questions once loaded, and the making of numbered and letter cards from the teacher's own questions
// (creations()). The list screen owns it and lends it to the pages it opens. changed() announces every change.
//
// A newer loadCards supersedes an older one still running: the older one's result is dropped, and so is that of
// every entries read that started before the newer loadCards, so a slow earlier load never shows the cards (or
// the entries) of the list the teacher has left.
//
// A failed read of entries belongs to its cards (entriesFailure()); errorMessage is the list's own failure alone,
// so one card that cannot be read never hides the others.
class QuestionCardsController : public QObject
{
    Q_OBJECT

public:
    QuestionCardsController(std::shared_ptr<QuestionCardsRepository> cards, BackendClient &backend,
                            QObject *parent = nullptr);
    ~QuestionCardsController() override;

    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The error is a failed read (reading again may mend it), not a missing active subject.
    bool isReadFailure() const { return m_readFailed; }
    const QList<QuestionCard> &cards() const { return m_cards; }
    // Changes whenever cards() does, so that what is worked out from the cards is worked out once for each list.
    quint64 cardsRevision() const { return m_cardsRevision; }
    const QHash<QString, QList<QuestionCardEntry>> &entriesByCardId() const { return m_entriesByCardId; }
    // The questions of a card's entries in entry order, without those no longer found.
    const QHash<QString, QList<Question>> &questionsByCardId() const { return m_questionsByCardId; }
    // Why the last read of the card's entries (or their questions) failed; nothing once one succeeds.
    std::optional<QString> entriesFailure(const QString &cardId) const;

    // The active subject's own or public cards; failures end in errorMessage, nothing is thrown. The runs whose
    // cards it reads are known to be made (creations().noteShownCards).
    QCoro::Task<> loadCards(QString search, QuestionCardsTab scope);
    // What a read of one card's entries and their questions came to.
    enum class CardRead {
        complete,         // both are in the caches now
        questionsUnread,  // the entries are, read now; their questions could not be read (entriesFailure says why)
        failed,           // the entries could not be read (entriesFailure says why), or a newer loadCards made the
                          // answer stale
    };
    // Reads the card's entries, then their questions in slices of ids, side by side. Nothing is thrown.
    QCoro::Task<CardRead> loadCardEntries(QString cardId);
    // Reads the entries of many cards (not their questions) in a few requests: slices of cards side by side. A slice
    // that fails marks its own cards with entriesFailure and the others keep what they read. Nothing is thrown.
    QCoro::Task<> loadEntriesOfCards(QStringList cardIds);
    // Throws QuestionCardsError for a blank id, and backend failures; on failure nothing local changes. A delete that
    // failed reads whether the card is gone: then it is done; when that read fails too after a lost answer,
    // RepeatableWrite::OutcomeUnknown is thrown.
    QCoro::Task<> deleteCard(QString cardId);

    // The making of cards, which the creation pages borrow.
    QuestionCardCreations &creations() { return m_creations; }

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<QuestionCardsRepository> m_repository;
    BackendClient &m_backend;
    bool m_loading = false;
    std::optional<QString> m_errorMessage;
    bool m_readFailed = false;
    QList<QuestionCard> m_cards;
    quint64 m_cardsRevision = 0;
    QHash<QString, QList<QuestionCardEntry>> m_entriesByCardId;
    QHash<QString, QList<Question>> m_questionsByCardId;
    QHash<QString, QString> m_entriesFailures;
    LatestRequest m_cardLoads; // a new ticket for every loadCards
    QuestionCardCreations m_creations;
};

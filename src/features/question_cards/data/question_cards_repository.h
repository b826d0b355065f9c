#pragma once

#include "features/question_cards/domain/question_card.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Which cards a list holds: those of the scope texts that are not empty, and either the public cards (no owner)
// or one owner's cards. The search runs on the client over the list read.
struct QuestionCardQuery {
    QString stage;
    QString grade;
    QString period;
    QString subject;
    std::optional<QString> ownerId; // nothing: the public cards only
    QString search;
};

// A card and its entries, as one run of cards stores them.
struct QuestionCardDraft {
    QuestionCard card;
    QList<QuestionCardEntry> entries;
};

// What a run of cards stored, as the backend recorded it: the call's own outcome, or, for a repeat of its request
// id, the first call's.
struct StoredCardRun {
    int cards = 0;
    // The ids of the cards the run made; nothing when the record does not name them.
    std::optional<QStringList> cardIds;
};

// The backend access of question cards. Every operation raises any backend failure, and any row that cannot be
// read, unchanged to its caller; the repository keeps no state, retries nothing and shows nothing.
class QuestionCardsRepository
{
public:
    virtual ~QuestionCardsRepository();

    // A numbered card holds at most 12 entries: this many of them fill less than one page of the service's row cap.
    static constexpr qsizetype cardsPerEntriesRead = 80;

    // Newest first.
    virtual QCoro::Task<QList<QuestionCard>> getCards(QuestionCardQuery query) = 0;
    // In sort_order.
    virtual QCoro::Task<QList<QuestionCardEntry>> getCardEntries(QString cardId) = 0;
    // The entries of several cards, each card's in sort_order. Up to cardsPerEntriesRead cards cost one read of the
    // entries' pages; a list of many cards is best read in slices of that size side by side.
    virtual QCoro::Task<QList<QuestionCardEntry>> getEntriesOfCards(QStringList cardIds) = 0;
    virtual QCoro::Task<> addCard(QuestionCard card) = 0;
    virtual QCoro::Task<> addCardEntry(QuestionCardEntry entry) = 0;
    // As few list inserts as the service's body limit allows.
    virtual QCoro::Task<> addCardEntries(QList<QuestionCardEntry> entries) = 0;
    // Every card with its entries in one call: all of them are stored or none. The backend stores one run per
    // requestId (uuid text) and answers a repeat with the first run's outcome, so a run whose answer was lost may be
    // sent again. What the run stored (a repeat: what the first run stored, under the ids it sent).
    virtual QCoro::Task<StoredCardRun> addCardRun(QList<QuestionCardDraft> cards, QString requestId) = 0;
    // The card and its entries; whether a card was deleted. An id without rows the caller may delete (none, or row
    // rules keep them from the caller) changes nothing and succeeds with false.
    virtual QCoro::Task<bool> deleteCard(QString cardId) = 0;
    // Whether the caller, the cards' owner, reads no such card (a delete's read-back).
    virtual QCoro::Task<bool> isCardGone(QString cardId) = 0;
    // Those of the cards the caller owns and can still read.
    virtual QCoro::Task<QSet<QString>> ownCardsAmong(QStringList cardIds) = 0;
};

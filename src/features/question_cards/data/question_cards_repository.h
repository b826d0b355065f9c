#pragma once

#include "features/question_cards/domain/question_card.h"

#include <QCoroTask>
#include <QList>
#include <QString>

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

// The backend access of question cards. Every operation raises any backend failure, and any row that cannot be
// read, unchanged to its caller; the repository keeps no state, retries nothing and shows nothing.
class QuestionCardsRepository
{
public:
    virtual ~QuestionCardsRepository();

    // Newest first.
    virtual QCoro::Task<QList<QuestionCard>> getCards(QuestionCardQuery query) = 0;
    // In sort_order.
    virtual QCoro::Task<QList<QuestionCardEntry>> getCardEntries(QString cardId) = 0;
    virtual QCoro::Task<> addCard(QuestionCard card) = 0;
    virtual QCoro::Task<> addCardEntry(QuestionCardEntry entry) = 0;
    // As few list inserts as the service's body limit allows.
    virtual QCoro::Task<> addCardEntries(QList<QuestionCardEntry> entries) = 0;
    // The card and its entries; an id without rows changes nothing and succeeds.
    virtual QCoro::Task<> deleteCard(QString cardId) = 0;
};

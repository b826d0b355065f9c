#pragma once

#include "features/question_cards/data/question_cards_repository.h"

class BackendClient;

// Question cards in the backend's question_cards and question_card_entries tables, over the process-wide client.
// Lists are read whole, page after page. Row rules decide what a teacher may read, insert and delete.
class SupabaseQuestionCardsRepository : public QuestionCardsRepository
{
public:
    explicit SupabaseQuestionCardsRepository(BackendClient &backend);

    QCoro::Task<QList<QuestionCard>> getCards(QuestionCardQuery query) override;
    QCoro::Task<QList<QuestionCardEntry>> getCardEntries(QString cardId) override;
    QCoro::Task<QList<QuestionCardEntry>> getEntriesOfCards(QStringList cardIds) override;
    QCoro::Task<> addCard(QuestionCard card) override;
    QCoro::Task<> addCardEntry(QuestionCardEntry entry) override;
    QCoro::Task<> addCardEntries(QList<QuestionCardEntry> entries) override;
    // Sent again by itself when the connection breaks or the answer is late (the request id makes that safe); when
    // every answer was lost, the backend's record of the request id tells (RepeatableWrite::OutcomeUnknown when that
    // read fails too).
    QCoro::Task<StoredCardRun> addCardRun(QList<QuestionCardDraft> cards, QString requestId) override;
    // One request: the card's row goes and its entries with it (the table cascades), so a failure never leaves a
    // card without its entries.
    QCoro::Task<bool> deleteCard(QString cardId) override;
    QCoro::Task<bool> isCardGone(QString cardId) override;
    QCoro::Task<QSet<QString>> ownCardsAmong(QStringList cardIds) override;

    // The most a list insert of entries sends, well under the service's 1 MiB limit on a request's body.
    static constexpr qsizetype entriesBodyBudget = 768 * 1024;

private:
    BackendClient &m_backend;
};

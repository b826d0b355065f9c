#pragma once

#include "features/question_cards/domain/question_card.h"
#include "features/question_cards/presentation/card_question_count.h"
#include "features/question_cards/presentation/question_cards_message.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class BackendClient;
class QuestionCardsController;

// The state of the question cards list: the tab, the search text and the one controller that the list lends to
// every page it opens. changed() announces every change, the controller's included.
//
// A load reads the cards, then the entries of all of them in a few requests (their questions are read where a card
// is opened). A newer load supersedes an older one, whose results are dropped, so the cards of a tab the teacher has
// left never come back on screen.
class QuestionCardsPageState : public QObject
{
    Q_OBJECT

public:
    explicit QuestionCardsPageState(BackendClient &backend, QObject *parent = nullptr);
    ~QuestionCardsPageState() override;

    QuestionCardsController &controller() { return *m_controller; }
    const QuestionCardsController &controller() const { return *m_controller; }

    QuestionCardsTab tab() const { return m_tab; }
    const QString &searchText() const { return m_searchText; }
    // Typing alone loads nothing.
    void setSearchText(QString text);

    // The loaded cards in their order on screen.
    QList<QuestionCard> cardsOnScreen() const;
    // The number of the card's entries once they are read; until then, that they are being read or could not be.
    CardQuestionCount questionCount(const QString &cardId) const;
    // Creating and deleting are for the teacher's own cards only.
    bool offersOwnCardActions() const { return m_tab == QuestionCardsTab::mine; }
    QString emptyText() const;

    QCoro::Task<> load();
    // Switches to another tab and loads it, keeping the search text; the current tab does nothing.
    QCoro::Task<> selectTab(QuestionCardsTab tab);
    QCoro::Task<> clearSearch();
    // After the teacher confirmed it: deletes the card, says how it went and, when it went, loads again.
    QCoro::Task<> deleteCard(QString cardId);

Q_SIGNALS:
    void changed();
    void messageRequested(const QuestionCardsMessage &message);

private:
    std::unique_ptr<QuestionCardsController> m_controller;
    QuestionCardsTab m_tab = QuestionCardsTab::mine;
    QString m_searchText;
    LatestRequest m_loads; // a new ticket for every load
    // The cards in their order on screen, sorted once for each list rather than at every count that arrives.
    mutable std::optional<std::pair<quint64, QList<QuestionCard>>> m_cardsOnScreen;
};

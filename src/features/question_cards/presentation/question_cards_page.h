#pragma once

#include "features/question_cards/presentation/question_card_pages_services.h"
#include "features/question_cards/presentation/question_cards_page_state.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

class AppSectionCard;
class AppSpinner;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QTimer;
class QuestionCardsCreationPanel;
class QuestionCardsTabBar;
class QuestionCardTile;
class AppColumnGrid;

// The entry screen of question cards: the teacher's own or the public cards of the active subject, searched on the
// client, with their details, printing and deleting, and the two creation pages. It owns the controller (through
// its state) and lends it to every page it opens; a creation page that made cards answers true and the list loads
// again.
class QuestionCardsPage : public QWidget
{
    Q_OBJECT

public:
    explicit QuestionCardsPage(QuestionCardPagesServices services, QWidget *parent = nullptr);
    ~QuestionCardsPage() override;

    QuestionCardsPageState &state() { return m_state; }

    // Two tiles to a row from this width of the card area, else one.
    static constexpr int twoColumnsFrom = 760;

private:
    void render();
    void renderCardArea();
    QList<QuestionCard> cardsShown() const;
    void rebuildTiles(const QList<QuestionCard> &cards, QStringList key);
    QuestionCardTile *makeTile(const QuestionCard &card);
    void scheduleWaitingTiles();
    void addWaitingTiles();
    // A creation's outcome, told on the page the teacher is on now (a creation page may be over the list).
    void tellOnPageShown(const QuestionCardsMessage &outcome);

    QCoro::Task<> load();
    QCoro::Task<> confirmDelete(QuestionCard card);
    QCoro::Task<> openCard(QuestionCard card, bool printOnOpen);
    QCoro::Task<> openCreation(bool numbered);

    QuestionCardPagesServices m_services;
    QuestionCardsPageState m_state;
    QuestionCardsCreationPanel *m_creationPanel;
    QuestionCardsTabBar *m_tabs;
    QLineEdit *m_searchField;
    QWidget *m_header;
    QLabel *m_countLabel;
    AppSpinner *m_spinner;
    AppSectionCard *m_errorCard;
    QLabel *m_errorLabel;
    QAbstractButton *m_retryButton;
    QWidget *m_emptyState;
    QLabel *m_emptyLabel;
    AppColumnGrid *m_grid;
    QList<QuestionCardTile *> m_tiles;
    QStringList m_tileKey; // the tab and the card ids the tiles were built for
    QList<QuestionCard> m_cardsWaiting; // below the first screenful, their tiles built a few at each turn
    QTimer *m_rebuildTimer;
    QTimer *m_waitingTilesTimer;
};

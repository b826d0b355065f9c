/*
 * Builds question cards lazily, a batch of batchSize at a time, inserting each just before the
 * layout's trailing stretch. setQuestions drops every built card, keeps the whole question list
 * with its tab, user and favourites, and builds the first batch at once. Later batches come from
 * the followed scroll area's value and range changes, or from ensureBuilt when a caller needs a
 * given position. setFavoriteIds updates the built cards, and cards built later read the stored
 * set.
 */
#include "features/questions/presentation/question_card_list.h"

#include "features/questions/presentation/question_card.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// How close to the end (in pixels) the next batch is built.
constexpr int buildAhead = 600;

} // namespace

QuestionCardList::QuestionCardList(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(12);
    // The stretch stays the last item so the cards stack at the top; buildMore inserts at count()
    // - 1 to keep every card above it.
    m_layout->addStretch(1);
}

void QuestionCardList::followScrolling(QScrollArea *area)
{
    m_area = area;
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &QuestionCardList::buildMoreWhenNearTheEnd);
    // rangeChanged reruns the check when the content height changes without any scrolling, for
    // instance once a new batch has been laid out.
    connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, &QuestionCardList::buildMoreWhenNearTheEnd);
}

void QuestionCardList::setQuestions(QList<Question> questions, QuestionsTab tab, QString userId,
                                    QSet<QString> favoriteIds)
{
    // Deleting a widget also takes it out of its layout, so only the trailing stretch remains
    // before the new list is built.
    for (QuestionListCard *card : std::as_const(m_cards))
        delete card;
    m_cards.clear();
    m_questions = std::move(questions);
    m_tab = tab;
    m_userId = std::move(userId);
    m_favoriteIds = std::move(favoriteIds);
    buildMore();
}

void QuestionCardList::setFavoriteIds(QSet<QString> favoriteIds)
{
    m_favoriteIds = std::move(favoriteIds);
    for (QuestionListCard *card : std::as_const(m_cards))
        card->setFavorite(m_favoriteIds.contains(card->question().id));
}

void QuestionCardList::ensureBuilt(int index)
{
    // Each buildMore adds up to batchSize cards. For example, with none built and index 25, three
    // passes build 30 cards. An index past the end builds every card and then stops.
    while (m_cards.size() <= index && m_cards.size() < m_questions.size())
        buildMore();
}

void QuestionCardList::buildMore()
{
    // With 23 questions and 20 cards built, end is 23 and only 3 cards are made.
    const qsizetype end = qMin(m_questions.size(), m_cards.size() + batchSize);
    for (qsizetype i = m_cards.size(); i < end; ++i) {
        const Question &question = m_questions.at(i);
        // With no signed-in user no card is own, even for a question whose ownerId is empty too.
        const bool own = !m_userId.isEmpty() && question.ownerId == m_userId;
        auto *card = new QuestionListCard(question, m_tab, own, m_favoriteIds.contains(question.id), this);
        m_layout->insertWidget(m_layout->count() - 1, card);
        m_cards.append(card);
        Q_EMIT cardCreated(card);
    }
}

void QuestionCardList::buildMoreWhenNearTheEnd()
{
    // Everything is built, so scrolling has nothing left to add.
    if (m_cards.size() >= m_questions.size())
        return;
    // The area is unset or deleted (the QPointer is then null), or the list is not inside its
    // viewport, where the mapping below would mean nothing.
    if (!m_area || !m_area->viewport()->isAncestorOf(this))
        return;
    // How far the list's end lies below what the area shows.
    const int below = mapTo(m_area->viewport(), QPoint(0, height())).y() - m_area->viewport()->height();
    if (below < buildAhead)
        buildMore();
}

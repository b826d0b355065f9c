#pragma once

#include "features/questions/domain/question.h"
#include "features/questions/presentation/questions_tab.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;
class QuestionListCard;

// The list of question cards, scrolled by the page around it (one scroll for the whole page). A bank can hold thousands
// of questions: cards are built a batch at a time, as the teacher scrolls toward the end, so that a long list shows as
// fast as a short one.
class QuestionCardList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int batchSize = 10;

    explicit QuestionCardList(QWidget *parent = nullptr);

    // The scroll area the list lies in: its scrolling builds the next cards.
    void followScrolling(QScrollArea *area);
    // userId: the signed-in teacher, whose questions are their own.
    void setQuestions(QList<Question> questions, QuestionsTab tab, QString userId, QSet<QString> favoriteIds);
    void setFavoriteIds(QSet<QString> favoriteIds);

    int questionCount() const { return int(m_questions.size()); }
    // The cards built so far, in list order.
    const QList<QuestionListCard *> &cards() const { return m_cards; }
    // Builds the cards up to and including this position.
    void ensureBuilt(int index);

Q_SIGNALS:
    void cardCreated(QuestionListCard *card);

private:
    void buildMore();
    void buildMoreWhenNearTheEnd();

    QVBoxLayout *m_layout;
    QPointer<QScrollArea> m_area;
    QList<Question> m_questions;
    QList<QuestionListCard *> m_cards;
    QuestionsTab m_tab = QuestionsTab::mine;
    QString m_userId;
    QSet<QString> m_favoriteIds;
};

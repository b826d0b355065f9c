#pragma once

#include "features/questions/domain/question.h"
#include "features/questions/presentation/questions_tab.h"
#include "shared/presentation/widgets/app_scroll_area.h"

#include <QList>
#include <QSet>
#include <QString>

class QVBoxLayout;
class QuestionListCard;

// The scrolling list of question cards. A bank can hold thousands of questions: cards are built a batch at a time,
// as the teacher scrolls toward the end, so that a long list shows as fast as a short one.
class QuestionCardList : public AppScrollArea
{
    Q_OBJECT

public:
    static constexpr int batchSize = 10;

    explicit QuestionCardList(QWidget *parent = nullptr);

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

    QWidget *m_container;
    QVBoxLayout *m_layout;
    QList<Question> m_questions;
    QList<QuestionListCard *> m_cards;
    QuestionsTab m_tab = QuestionsTab::mine;
    QString m_userId;
    QSet<QString> m_favoriteIds;
};

#pragma once

#include "features/question_cards/domain/question_card.h"
#include "features/question_cards/presentation/card_question_count.h"
#include "shared/presentation/widgets/app_section_card.h"

#include <QWidget>

class AppSecondaryButton;
class QLabel;

// One card of the list: its badge, title and scope, four chips (questions, type, units, subject) and its actions.
// The question count changes in place as the card's entries arrive (or fail to).
class QuestionCardTile : public AppSectionCard
{
    Q_OBJECT

public:
    QuestionCardTile(const QuestionCard &card, const CardQuestionCount &questionCount, bool offersDelete,
                     QWidget *parent = nullptr);

    const QString &cardId() const { return m_cardId; }
    void setQuestionCount(const CardQuestionCount &count);

Q_SIGNALS:
    void detailsRequested();
    void printRequested();
    void deleteRequested();

private:
    QString m_cardId;
    QLabel *m_countLabel;
};

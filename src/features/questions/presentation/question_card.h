#pragma once

#include "features/questions/domain/question.h"
#include "features/questions/presentation/questions_tab.h"
#include "shared/presentation/widgets/app_surface.h"

class AppSecondaryButton;

// One question of the list: its text, options and answer, then the actions of the tab it is listed on. Every text
// comes from teachers and is shown as plain text.
class QuestionListCard : public AppSurface
{
    Q_OBJECT

public:
    // own: the signed-in teacher owns the question. favorite: its id is in the teacher's favourites.
    QuestionListCard(Question question, QuestionsTab tab, bool own, bool favorite, QWidget *parent = nullptr);

    const Question &question() const { return m_question; }
    void setFavorite(bool favorite);

    // What the mine tab says of a question held for moderation; empty for a status it does not name.
    static QString moderationNote(const QString &status);

Q_SIGNALS:
    void reportRequested(const Question &question);
    void addFavoriteRequested(const Question &question);
    void removeFavoriteRequested(const Question &question);
    void deleteRequested(const Question &question);
    void editRequested(const Question &question);

private:
    QWidget *buildFooter(QuestionsTab tab, bool own);

    Question m_question;
    AppSecondaryButton *m_favoriteButton = nullptr;
};

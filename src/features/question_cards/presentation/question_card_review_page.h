#pragma once

#include "features/question_cards/presentation/question_card_review_page_state.h"
#include "shared/presentation/widgets/app_icon.h"

#include <QList>
#include <QWidget>

class AppLoadStateStack;
class AppPrimaryButton;
class AppSecondaryButton;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;

// Reviews one card with the class, a question at a time: the question and its options, and the answer when the
// teacher asks for it. It keeps no score.
class QuestionCardReviewPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxContentWidth = 900;
    static constexpr int answerFadeMs = 180;

    // The controller is the list's, which outlives the page.
    QuestionCardReviewPage(QuestionCard card, QuestionCardsController &controller, QWidget *parent = nullptr);
    ~QuestionCardReviewPage() override;

    QuestionCardReviewPageState &state() { return m_state; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The card of a failure or of a card without questions.
    struct MessageCard {
        QLabel *icon = nullptr;
        QLabel *title = nullptr;
        QLabel *text = nullptr;
    };
    struct OptionTile {
        QWidget *tile;
        QLabel *mark;
        QLabel *text;
    };

    QWidget *messagePage(MessageCard &card);
    void showMessage(const MessageCard &card, AppIcon icon, const QColor &color, const QString &title);
    void render();
    void renderOption(const OptionTile &option, const QString &text, bool correct);
    void fadeIn(QWidget *widget);
    void leave();

    QuestionCardReviewPageState m_state;
    bool m_started = false;
    AppLoadStateStack *m_body;
    QStackedWidget *m_content; // the review, or its completion
    MessageCard m_failureMessage;
    MessageCard m_emptyMessage;
    QLabel *m_progressTitle;
    QLabel *m_position;
    QProgressBar *m_progress;
    QLabel *m_typeBadge;
    QWidget *m_unitBadge;
    QLabel *m_unitBadgeText;
    QLabel *m_subjectBadge;
    QLabel *m_number;
    QLabel *m_questionText;
    QVBoxLayout *m_optionsColumn;
    QList<OptionTile> m_options;
    QStackedWidget *m_answerArea;
    QLabel *m_answerText;
    AppPrimaryButton *m_nextButton;
    AppSecondaryButton *m_previousButton;
    QLabel *m_completedText;
    int m_shownEntry = -1;
    bool m_shownAnswer = false;
};

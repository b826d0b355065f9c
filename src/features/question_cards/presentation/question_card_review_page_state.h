#pragma once

#include "features/question_cards/domain/question_card.h"
#include "features/questions/domain/question.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QuestionCardsController;

// The state of a card's review: one entry at a time, its answer hidden until asked for, then the completion. It keeps
// the card's entries and questions as they were when its load ended; nothing is scored or stored.
class QuestionCardReviewPageState : public QObject
{
    Q_OBJECT

public:
    // The controller is the list's; it outlives the page.
    QuestionCardReviewPageState(QuestionCard card, QuestionCardsController &controller, QObject *parent = nullptr);
    ~QuestionCardReviewPageState() override;

    const QuestionCard &card() const { return m_card; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const QList<QuestionCardEntry> &entries() const { return m_entries; }
    int entryCount() const { return int(m_entries.size()); }
    int entryIndex() const { return m_entryIndex; }
    bool isAnswerVisible() const { return m_answerVisible; }
    bool isCompleted() const { return m_completed; }
    bool isLastEntry() const { return m_entryIndex >= entryCount() - 1; }

    // The current entry and its question; none without entries.
    std::optional<QuestionCardEntry> currentEntry() const;
    std::optional<Question> currentQuestion() const;
    // The answer text A of the current entry.
    QString answerText() const;

    // Uses the controller's caches when they hold the card's entries and questions, else reads them.
    QCoro::Task<> load();
    void showCurrentAnswer();
    void nextQuestion();
    void previousQuestion();
    void restartReview();

Q_SIGNALS:
    void changed();
    // A failure the review is shown despite.
    void messageRequested(const QString &failure);

private:
    QuestionCard m_card;
    QuestionCardsController &m_controller;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<QuestionCardEntry> m_entries;
    QList<Question> m_questions;
    int m_entryIndex = 0;
    bool m_answerVisible = false;
    bool m_completed = false;
};

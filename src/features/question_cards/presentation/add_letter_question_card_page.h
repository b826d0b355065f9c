#pragma once

#include "features/question_cards/presentation/add_letter_question_card_page_state.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class AppChoiceChip;
class AppPrimaryButton;
class AppSecondaryButton;
class QComboBox;
class QuestionCardsController;

// Makes one letter card from the teacher's questions of the chosen units whose answers begin with the chosen letter.
// It has its own frame and green palette. It closes with true after a card was made, false on "إلغاء", and without
// an answer by its back arrow.
class AddLetterQuestionCardPage : public QWidget
{
    Q_OBJECT

public:
    static const QColor accent;
    static constexpr int maxPanelWidth = 700;

    // The controller is the list's, which outlives the page.
    explicit AddLetterQuestionCardPage(QuestionCardsController &controller, QWidget *parent = nullptr);
    ~AddLetterQuestionCardPage() override;

    AddLetterQuestionCardPageState &state() { return m_state; }

private:
    void render();
    void leave(std::optional<bool> answer);
    QCoro::Task<> create();

    AddLetterQuestionCardPageState m_state;
    QComboBox *m_letterBox;
    QList<AppChoiceChip *> m_unitChips;
    AppPrimaryButton *m_createButton;
    AppSecondaryButton *m_cancelButton;
    std::optional<QuestionCardsMessage> m_success; // shown on the list once the page has closed
};

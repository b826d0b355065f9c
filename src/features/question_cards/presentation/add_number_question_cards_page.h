#pragma once

#include "features/question_cards/presentation/add_number_question_cards_page_state.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class AppPrimaryButton;
class AppSecondaryButton;
class AppSelectionCard;
class AppStepIndicator;
class DialogPresenter;
class QBoxLayout;
class QLabel;
class QScrollArea;
class QuestionCardsController;

// The four-step wizard that makes a set of numbered cards from the teacher's questions of the chosen units: units,
// order, the fixed settings, then a review and the creation. It closes with true when cards were made, and without
// an answer when the teacher cancels on the first step. Left while the cards are being made, it asks first; the
// making goes on, and its outcome is told on the page shown when it ends.
class AddNumberQuestionCardsPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fadeMilliseconds = 180;
    // Below this width of the buttons' area the buttons stand one above the other.
    static constexpr int stackedButtonsBelow = 500;

    // The controller is the list's, which outlives the wizard.
    AddNumberQuestionCardsPage(QuestionCardsController &controller, DialogPresenter &dialogs, QWidget *parent = nullptr);
    ~AddNumberQuestionCardsPage() override;

    AddNumberQuestionCardsPageState &state() { return m_state; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildUnitsStep();
    QWidget *buildOrderStep();
    QWidget *buildSettingsStep();
    QWidget *buildReviewStep();
    void render();
    void fadeOutStepShown();
    void arrangeButtons(int width);

    void goForward();
    void goBack();
    QCoro::Task<> create();
    // Asked by the navigator before the page leaves: while the cards are being made, the teacher confirms.
    QCoro::Task<bool> mayLeave();

    DialogPresenter &m_dialogs;
    AddNumberQuestionCardsPageState m_state;
    AppStepIndicator *m_indicator;
    QScrollArea *m_scroll;
    QWidget *m_stepHolder;
    QList<QWidget *> m_steps;
    QList<AppSelectionCard *> m_unitCards;
    QLabel *m_selectionBand;
    AppSelectionCard *m_byUnitsCard;
    AppSelectionCard *m_shuffledCard;
    QBoxLayout *m_orderLayout;
    QWidget *m_orderOptions;
    QLabel *m_reviewUnits;
    QLabel *m_reviewOrder;
    QLabel *m_reviewOrderIcon;
    QWidget *m_buttons;
    QBoxLayout *m_buttonsLayout;
    AppPrimaryButton *m_primaryButton;
    AppSecondaryButton *m_secondaryButton;
    int m_shownStep = -1;
    bool m_askingToLeave = false;
    std::optional<QuestionCardsMessage> m_success; // shown on the list once the wizard has closed
};

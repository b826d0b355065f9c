#pragma once

#include "features/question_cards/presentation/question_card_details_page_state.h"
#include "features/question_cards/presentation/question_card_print_service.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

class AppLoadStateStack;
class AppPrimaryButton;
class AppScrollArea;
class AppSecondaryButton;
class DialogPresenter;
class PrintableCardView;
class QLabel;

// One card as it will be printed, with the doors to printing it on A4 and to reviewing it question by question.
// With printOnOpen the print run starts by itself once the card's questions are loaded.
class QuestionCardDetailsPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxContentWidth = 960;

    // The controller is the list's, which outlives the page.
    QuestionCardDetailsPage(QuestionCard card, QuestionCardsController &controller, bool printOnOpen,
                            DialogPresenter &dialogs, QWidget *parent = nullptr);
    ~QuestionCardDetailsPage() override;

    QuestionCardDetailsPageState &state() { return m_state; }
    PrintableCardView *printableCard() const { return m_card; }
    void printCard();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The page is the navigator's current one (or, outside a navigator, visible).
    bool isShown() const;
    // The printable card as drawn now; throws QuestionCardsError.
    QImage captureShownSlice() const;

    void render();
    QCoro::Task<> load();
    QCoro::Task<> openReview();
    // The print run: failures end in a message. Only the page's end ends it silently: a page opened over this one
    // meanwhile does not.
    QCoro::Task<> print();

    QuestionCardDetailsPageState m_state;
    DialogPresenter &m_dialogs;
    QuestionCardPrintService m_printService;
    bool m_started = false;
    AppLoadStateStack *m_body;
    AppScrollArea *m_scroll;
    AppPrimaryButton *m_printButton;
    AppSecondaryButton *m_reviewButton;
    PrintableCardView *m_card;
};

#pragma once

#include "features/question_cards/domain/question_card.h"
#include "features/question_cards/presentation/printable_card_layout.h"
#include "features/question_cards/presentation/question_cards_message.h"
#include "features/questions/domain/question.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QuestionCardsController;

// What a print run asks of the screen: the layout, the printable card drawn and captured, and the printing itself.
// The host is the page that owns the state, so it lives exactly as long as the run may touch it.
class QuestionCardPrintHost
{
public:
    virtual ~QuestionCardPrintHost();

    // 1, 2 or 4 cards to a sheet, or nothing when the teacher dismissed the choice.
    virtual QCoro::Task<std::optional<int>> chooseCardsPerSheet() = 0;
    // The printable card as drawn once the current state is on screen; throws QuestionCardsError.
    virtual QCoro::Task<QImage> captureShownSlice() = 0;
    // True once the sheets went to the printer; false when the teacher closed the print dialog.
    virtual QCoro::Task<bool> printSheets(QList<QImage> images, int cardsPerSheet) = 0;
};

// The state of one card's details page: its load, then the card's entries and questions as they were when it ended
// (the list may reload the shared controller meanwhile), and the print runs, which show the card slice by slice.
class QuestionCardDetailsPageState : public QObject
{
    Q_OBJECT

public:
    // The controller is the list's; it outlives the page.
    QuestionCardDetailsPageState(QuestionCard card, QuestionCardsController &controller, bool printOnOpen,
                                 QObject *parent = nullptr);
    ~QuestionCardDetailsPageState() override;

    const QuestionCard &card() const { return m_card; }
    QuestionCardsController &controller() const { return m_controller; }
    bool isLoading() const { return m_loading; }
    bool isPrinting() const { return m_printing; }
    bool isPrintMode() const { return m_printMode; }
    int printPageIndex() const { return m_printPageIndex; }
    const std::optional<QString> &error() const { return m_error; }
    // Sorted by their order.
    const QList<QuestionCardEntry> &entries() const { return m_entries; }
    const QList<Question> &questions() const { return m_questions; }
    int sliceCount() const;
    PrintableCardData printableCard() const;

    // Reads the card's entries and questions afresh. True when the page should now start printing by itself.
    QCoro::Task<bool> load();
    // The print run: nothing while one runs or without entries; failures end in a message. Only the page's end
    // ends it silently: a page opened over this one meanwhile does not, and every other ending gives the print
    // button back.
    QCoro::Task<> printCard(QuestionCardPrintHost &host);

Q_SIGNALS:
    void changed();
    void messageRequested(const QuestionCardsMessage &message);

private:
    QuestionCard m_card;
    QuestionCardsController &m_controller;
    bool m_printOnOpen;
    bool m_loading = true;
    bool m_printing = false;
    bool m_printMode = false;
    int m_printPageIndex = 0;
    std::optional<QString> m_error;
    QList<QuestionCardEntry> m_entries;
    QList<Question> m_questions;
};

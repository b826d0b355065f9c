#pragma once

#include "features/question_cards/domain/question_card.h"
#include "features/question_cards/presentation/printable_card_layout.h"
#include "features/question_cards/presentation/question_cards_message.h"
#include "features/questions/domain/question.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QuestionCardsController;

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
    // The print run, which the page drives. It starts neither while one runs nor without entries: false then.
    bool startPrint();
    // The slice of twelve that the printable card shows for its capture; the first one turns the print mode on.
    void showPrintSlice(int index);
    // Every ending gives the print button back: printed says so, a failure (not empty) says why it stopped.
    void endPrint(bool printed, const QString &failure);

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

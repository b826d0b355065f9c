#include "features/question_cards/presentation/question_card_details_page_state.h"

#include "features/question_cards/domain/question_card_content.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "platform/async/flow_guard.h"
#include "platform/errors/failure_text.h"

using namespace Qt::StringLiterals;

QuestionCardDetailsPageState::QuestionCardDetailsPageState(QuestionCard card, QuestionCardsController &controller,
                                                           bool printOnOpen, QObject *parent)
    : QObject(parent)
    , m_card(std::move(card))
    , m_controller(controller)
    , m_printOnOpen(printOnOpen)
{
}

QuestionCardDetailsPageState::~QuestionCardDetailsPageState() = default;

int QuestionCardDetailsPageState::sliceCount() const
{
    return QuestionCardContent::sliceCount(int(m_entries.size()));
}

PrintableCardData QuestionCardDetailsPageState::printableCard() const
{
    return printableCardData(m_card, m_entries, m_questions, m_printMode, m_printPageIndex);
}

QCoro::Task<bool> QuestionCardDetailsPageState::load()
{
    const FlowGuard guard(this);
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();

    const QuestionCardsController::CardRead read = co_await m_controller.loadCardEntries(m_card.id);
    if (!guard.alive())
        co_return false;
    if (read == QuestionCardsController::CardRead::failed) {
        // The controller keeps its failures to itself; without one, a newer list load overtook this read.
        m_error = failureText(
            u"تعذر تحميل تفاصيل البطاقة"_s,
            m_controller.entriesFailure(m_card.id).value_or(u"تعذر قراءة أسئلة البطاقة، أعد فتحها"_s));
    } else {
        // Questions that could not be read leave their rows with the fallback text and the stored answer, and the
        // card is shown; the failure is told beside it.
        m_entries = QuestionCardContent::sortedEntries(m_controller.entriesByCardId().value(m_card.id));
        m_questions = m_controller.questionsByCardId().value(m_card.id);
        if (read == QuestionCardsController::CardRead::questionsUnread)
            Q_EMIT messageRequested({m_controller.entriesFailure(m_card.id).value_or(QString()),
                                     QuestionCardsMessage::Kind::error, std::chrono::seconds(6)});
    }
    m_loading = false;
    Q_EMIT changed();
    // A card whose questions could not be read is not printed by itself.
    co_return m_printOnOpen && read == QuestionCardsController::CardRead::complete && !m_entries.isEmpty();
}

bool QuestionCardDetailsPageState::startPrint()
{
    if (m_printing || m_loading || m_error || m_entries.isEmpty())
        return false;
    m_printing = true; // the choice is open: a second press waits for it
    return true;
}

void QuestionCardDetailsPageState::showPrintSlice(int index)
{
    if (m_printMode && m_printPageIndex == index)
        return;
    m_printMode = true;
    m_printPageIndex = index;
    Q_EMIT changed();
}

void QuestionCardDetailsPageState::endPrint(bool printed, const QString &failure)
{
    if (!failure.isEmpty())
        Q_EMIT messageRequested(QuestionCardsMessage{failure, QuestionCardsMessage::Kind::error});
    else if (printed)
        Q_EMIT messageRequested(QuestionCardsMessage{u"اكتملت طباعة البطاقة."_s, QuestionCardsMessage::Kind::success});
    m_printing = false;
    m_printMode = false;
    m_printPageIndex = 0;
    Q_EMIT changed();
}

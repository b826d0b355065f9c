/*
 * Holds one card's review as the page walks it. load fills the entries and questions once, either
 * from the controller's caches or by asking the controller to read them. The navigation calls then
 * move an index and the answer's visibility, and each change emits changed so the page redraws
 * from the getters. A read that found the entries but not their questions still opens the review
 * and emits messageRequested with the failure.
 */
#include "features/question_cards/presentation/question_card_review_page_state.h"

#include "features/question_cards/domain/question_card_content.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "platform/async/flow_guard.h"
#include "platform/errors/failure_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QuestionCardReviewPageState::QuestionCardReviewPageState(QuestionCard card, QuestionCardsController &controller,
                                                         QObject *parent)
    : QObject(parent)
    , m_card(std::move(card))
    , m_controller(controller)
{
}

QuestionCardReviewPageState::~QuestionCardReviewPageState() = default;

std::optional<QuestionCardEntry> QuestionCardReviewPageState::currentEntry() const
{
    if (m_entries.isEmpty())
        return std::nullopt;
    // The clamp keeps the index in range: with 3 entries an index of 5 reads entry 2 and -1 reads
    // entry 0. The empty case returns before it, because a high bound of -1 would be below the low
    // bound.
    return m_entries.at(std::clamp(m_entryIndex, 0, entryCount() - 1));
}

std::optional<Question> QuestionCardReviewPageState::currentQuestion() const
{
    const std::optional<QuestionCardEntry> entry = currentEntry();
    if (!entry)
        return std::nullopt;
    return QuestionCardContent::questionFor(*entry, m_questions);
}

QString QuestionCardReviewPageState::answerText() const
{
    const std::optional<QuestionCardEntry> entry = currentEntry();
    if (!entry)
        return QString();
    // The question may be absent here (its read failed or it was not found), so reviewAnswer gets
    // it as an optional alongside the entry.
    return QuestionCardContent::reviewAnswer(*entry, currentQuestion());
}

QCoro::Task<> QuestionCardReviewPageState::load()
{
    // The guard is checked after the await: if the state is destroyed while the read is pending,
    // nothing below touches it.
    const FlowGuard guard(this);
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();

    const QString id = m_card.id;
    // Both caches must hold the card. Entries alone, as the list's bulk entry read leaves them,
    // still need the questions to be read.
    const bool cached = !m_controller.entriesByCardId().value(id).isEmpty()
        && !m_controller.questionsByCardId().value(id).isEmpty();
    QuestionCardsController::CardRead read = QuestionCardsController::CardRead::complete;
    if (!cached)
        read = co_await m_controller.loadCardEntries(id);
    if (!guard.alive())
        co_return;
    if (read == QuestionCardsController::CardRead::failed) {
        m_error = failureText(u"تعذر تحميل أسئلة المراجعة"_s,
                              m_controller.entriesFailure(id).value_or(u"تعذر قراءة أسئلة البطاقة، أعد فتحها"_s));
    } else {
        // Questions that could not be read show the fallback text with their stored answers; the failure is told.
        m_entries = QuestionCardContent::sortedEntries(m_controller.entriesByCardId().value(id));
        m_questions = m_controller.questionsByCardId().value(id);
        if (read == QuestionCardsController::CardRead::questionsUnread)
            Q_EMIT messageRequested(m_controller.entriesFailure(id).value_or(QString()));
    }
    // The index returns to the first entry after every load, failed or not.
    m_entryIndex = 0;
    m_loading = false;
    Q_EMIT changed();
}

void QuestionCardReviewPageState::showCurrentAnswer()
{
    m_answerVisible = true;
    Q_EMIT changed();
}

void QuestionCardReviewPageState::nextQuestion()
{
    // On the last entry the index stays and the review is marked complete. With no entries,
    // entryCount() - 1 is -1, so the first call completes at once.
    if (m_entryIndex < entryCount() - 1)
        ++m_entryIndex;
    else
        m_completed = true;
    m_answerVisible = false;
    Q_EMIT changed();
}

void QuestionCardReviewPageState::previousQuestion()
{
    // At the first entry this returns without emitting changed.
    if (m_entryIndex <= 0)
        return;
    --m_entryIndex;
    m_answerVisible = false;
    Q_EMIT changed();
}

void QuestionCardReviewPageState::restartReview()
{
    m_entryIndex = 0;
    m_answerVisible = false;
    m_completed = false;
    Q_EMIT changed();
}

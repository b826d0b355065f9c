/*
 * Keeps the letter card page's choice and makes the card from it. setLetter and toggleUnit change
 * the choice and emit changed(). create() takes a copy of the letter and the sorted units, marks
 * the state as saving, and awaits the creations' letter card request. It then turns the result or
 * the thrown error into one message. If this object was destroyed during the wait, that message
 * goes to the creations object, if it still exists; otherwise messageRequested carries it and
 * saving ends.
 */
#include "features/question_cards/presentation/add_letter_question_card_page_state.h"

#include "features/question_cards/presentation/question_card_creations.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "shared/presentation/widgets/app_message_bar.h"

#include <algorithm>

#include <QPointer>

using namespace Qt::StringLiterals;

AddLetterQuestionCardPageState::AddLetterQuestionCardPageState(QuestionCardCreations &creations, QObject *parent)
    : QObject(parent)
    , m_creations(creations)
{
}

AddLetterQuestionCardPageState::~AddLetterQuestionCardPageState() = default;

QStringList AddLetterQuestionCardPageState::requestUnits() const
{
    // A copy, so the chosen units keep the order they were ticked in; {"2", "10", "1"} is sent as
    // {"1", "10", "2"}.
    QStringList units = m_selectedUnits;
    std::sort(units.begin(), units.end());
    return units;
}

void AddLetterQuestionCardPageState::setLetter(const QString &letter)
{
    // Choosing the letter already chosen emits nothing, so the page does not redraw for nothing.
    if (m_selectedLetter == letter)
        return;
    m_selectedLetter = letter;
    Q_EMIT changed();
}

void AddLetterQuestionCardPageState::toggleUnit(const QString &unit)
{
    // removeOne is false only when the unit was not chosen, so one call adds it and the next takes
    // it out again.
    if (!m_selectedUnits.removeOne(unit))
        m_selectedUnits.append(unit);
    Q_EMIT changed();
}

QCoro::Task<bool> AddLetterQuestionCardPageState::create()
{
    // A second press while a card is being made returns false, with no message and no second
    // request.
    if (m_saving)
        co_return false;
    if (m_selectedUnits.isEmpty()) {
        Q_EMIT messageRequested(QuestionCardsMessage(u"يرجى اختيار وحدة واحدة على الأقل"_s, QuestionCardsMessage::Kind::error));
        co_return false;
    }
    // After the await, the guard tells whether this object still exists before any member is
    // touched.
    const FlowGuard guard(this);
    // Copied before the await, so the letter and units chosen during the save do not change this
    // request.
    const QString letter = m_selectedLetter;
    const QStringList units = requestUnits();
    setSaving(true);

    bool made = false;
    QString failure;
    bool unknown = false; // the teacher must check whether the cards were made: the message stays until closed
    const QPointer<QuestionCardCreations> creations(&m_creations); // the list's, which may go first
    try {
        co_await m_creations.createLetterCardFromMyQuestions(letter, units);
        made = true;
    } catch (const std::exception &error) {
        // An unknown outcome is told apart from a plain failure, and only the unknown case is
        // noted on the creations.
        unknown = RepeatableWrite::isOutcomeUnknown(error);
        if (unknown && creations)
            creations->noteOutcomeUnknown();
        failure = unknown ? mayHaveBeenSavedText({.name = u"البطاقة"_s, .feminine = true},
                                                 u"أعد الإنشاء للتحقق: لن تُنشأ البطاقة مرتين."_s)
                          : backendFailureText(u"تعذر إنشاء البطاقة"_s, error);
    }
    const QuestionCardsMessage outcome = made
        ? QuestionCardCreations::letterCardMade(letter)
        : QuestionCardsMessage(failure, QuestionCardsMessage::Kind::error,
                               unknown ? AppMessageBar::untilClosed : QuestionCardsMessage().duration);
    if (!guard.alive()) {
        // The teacher left the page while it saved: the list that opened it tells them and shows the card.
        if (creations)
            creations->reportCreationAfterLeaving(outcome);
        co_return made;
    }

    // The message comes before saving ends, so the page sees the outcome while its controls are
    // still locked.
    Q_EMIT messageRequested(outcome);
    setSaving(false);
    co_return made;
}

void AddLetterQuestionCardPageState::setSaving(bool saving)
{
    m_saving = saving;
    Q_EMIT changed();
}

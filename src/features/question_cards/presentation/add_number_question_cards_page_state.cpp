/*
 * Keeps the wizard's step, its chosen units, the order choice and whether cards are being made.
 * Each change emits changed(), and every setter refuses to act while saving. next() and previous()
 * walk the steps by their integer values. create() sorts the units, awaits the creations' numbered
 * cards request and turns the count or the error into one message. If this object is gone by then,
 * the message goes to the creations object, or to the callback set for that case when the
 * creations are gone too.
 */
#include "features/question_cards/presentation/add_number_question_cards_page_state.h"

#include "features/question_cards/domain/question_card_rules.h"
#include "features/question_cards/presentation/question_card_creations.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_message_bar.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QString noUnitMessage = u"يرجى اختيار وحدة واحدة على الأقل"_s;

} // namespace

AddNumberQuestionCardsPageState::AddNumberQuestionCardsPageState(QuestionCardCreations &creations, QObject *parent)
    : QObject(parent)
    , m_creations(creations)
{
}

AddNumberQuestionCardsPageState::~AddNumberQuestionCardsPageState() = default;

QString AddNumberQuestionCardsPageState::selectionText() const
{
    const qsizetype count = m_selectedUnits.size();
    // The text counts the chosen units with the Arabic noun put in the genitive case.
    return u"تم اختيار "_s + arabicCount(count, ArabicNouns::unit(), ArabicCase::genitive);
}

QString AddNumberQuestionCardsPageState::reviewUnitsText() const
{
    // The units are shown in sorted order, whatever order they were ticked in.
    return QuestionCardRules::formatUnitsLabel(QuestionCardRules::sortedUnits(m_selectedUnits));
}

void AddNumberQuestionCardsPageState::toggleUnit(const QString &unit)
{
    if (m_saving)
        return;
    if (!m_selectedUnits.removeOne(unit))
        m_selectedUnits.append(unit);
    Q_EMIT changed();
}

void AddNumberQuestionCardsPageState::setShuffle(bool shuffle)
{
    if (m_saving || m_shuffle == shuffle)
        return;
    m_shuffle = shuffle;
    Q_EMIT changed();
}

void AddNumberQuestionCardsPageState::next()
{
    if (m_saving)
        return;
    // Only the first step checks the selection; with no unit chosen it asks for one and stays.
    if (m_step == Step::units && m_selectedUnits.isEmpty()) {
        Q_EMIT messageRequested(QuestionCardsMessage(noUnitMessage, QuestionCardsMessage::Kind::error));
        return;
    }
    // Review is the last step, so next() does nothing there.
    if (m_step == Step::review)
        return;
    // Steps follow each other by integer value, the same value the page uses to pick the step
    // card.
    m_step = Step(int(m_step) + 1);
    Q_EMIT changed();
}

// True only on the first step when not saving, which tells the page to close; every other case
// stays on the page.
bool AddNumberQuestionCardsPageState::previous()
{
    if (m_saving)
        return false;
    if (m_step == Step::units)
        return true;
    m_step = Step(int(m_step) - 1);
    Q_EMIT changed();
    return false;
}

QCoro::Task<bool> AddNumberQuestionCardsPageState::create()
{
    if (m_saving)
        co_return false;
    if (m_selectedUnits.isEmpty()) {
        Q_EMIT messageRequested(QuestionCardsMessage(noUnitMessage, QuestionCardsMessage::Kind::error));
        co_return false;
    }
    const FlowGuard guard(this);
    setSaving(true);

    std::optional<int> made;
    QString failure;
    bool unknown = false; // the teacher must check whether the cards were made: the message stays until closed
    const QPointer<QuestionCardCreations> creations(&m_creations); // the list's, which may go first
    // Copied before the await, because this object, and so its member, may be gone when the
    // outcome arrives.
    const auto reportWhenNobodyListens = m_reportWhenNobodyListens;
    // Ticked in another order, the units are the same cards and the same run.
    const QStringList units = QuestionCardRules::sortUnits(m_selectedUnits);
    try {
        // made holds the count of cards made and stays empty when the request throws.
        made = co_await m_creations.createNumberCardsFromMyQuestions(m_shuffle, units);
    } catch (const std::exception &error) {
        unknown = RepeatableWrite::isOutcomeUnknown(error);
        if (unknown && creations)
            creations->noteOutcomeUnknown();
        failure = unknown ? mayHaveBeenSavedText({.name = u"البطاقات المرقمة"_s, .feminine = true},
                                                 u"أعد الإنشاء للتحقق: لن تُنشأ البطاقات مرتين."_s)
                          : backendFailureText(u"تعذر إنشاء البطاقات المرقمة"_s, error);
    }
    // The test is has_value, so a count of 0 is still a success and gives a success message.
    const QuestionCardsMessage outcome = made
        ? QuestionCardCreations::numberCardsMade(*made)
        : QuestionCardsMessage(failure, QuestionCardsMessage::Kind::error,
                               unknown ? AppMessageBar::untilClosed : QuestionCardsMessage().duration);
    if (!guard.alive()) {
        // The teacher left the wizard while it saved: the list that opened it tells them and shows the cards.
        if (creations)
            creations->reportCreationAfterLeaving(outcome);
        else if (reportWhenNobodyListens)
            reportWhenNobodyListens(outcome);
        co_return made.has_value();
    }

    Q_EMIT messageRequested(outcome);
    setSaving(false);
    co_return made.has_value();
}

void AddNumberQuestionCardsPageState::setSaving(bool saving)
{
    // changed() is emitted even when the flag keeps its value, so the page always redraws its
    // buttons.
    m_saving = saving;
    Q_EMIT changed();
}

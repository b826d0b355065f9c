/*
 * Keeps the tab and the search text next to one controller built over a Supabase repository, and
 * re-emits the controller's changed() as its own so that a view listens to one object. Selecting a
 * tab, clearing the search and deleting all end in load(), which reads the cards and then their
 * entries. Each load takes a new ticket from m_loads, and one overtaken after its cards arrive
 * stops before it asks for entries. cardsOnScreen() keeps its sorted list keyed by the
 * controller's cards revision.
 */
#include "features/question_cards/presentation/question_cards_page_state.h"

#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/domain/question_card_rules.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/failure_text.h"
#include "shared/presentation/widgets/app_message_bar.h"

using namespace Qt::StringLiterals;

QuestionCardsPageState::QuestionCardsPageState(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_controller(std::make_unique<QuestionCardsController>(std::make_shared<SupabaseQuestionCardsRepository>(backend),
                                                             backend))
{
    connect(m_controller.get(), &QuestionCardsController::changed, this, &QuestionCardsPageState::changed);
}

QuestionCardsPageState::~QuestionCardsPageState() = default;

void QuestionCardsPageState::setSearchText(QString text)
{
    // An unchanged text returns without emitting, so setting the same text again repaints nothing.
    if (m_searchText == text)
        return;
    m_searchText = std::move(text);
    Q_EMIT changed();
}

QList<QuestionCard> QuestionCardsPageState::cardsOnScreen() const
{
    const quint64 revision = m_controller->cardsRevision();
    // The list is sorted again only when nothing is kept or the controller's revision differs from
    // the kept one; calls under the same revision return the kept copy.
    if (!m_cardsOnScreen || m_cardsOnScreen->first != revision)
        m_cardsOnScreen.emplace(revision, QuestionCardRules::inDisplayOrder(m_controller->cards()));
    return m_cardsOnScreen->second;
}

CardQuestionCount QuestionCardsPageState::questionCount(const QString &cardId) const
{
    // A card whose entries were read counts as known even with none, giving a known count of 0.
    const auto entries = m_controller->entriesByCardId().constFind(cardId);
    if (entries != m_controller->entriesByCardId().cend())
        return {CardQuestionCount::Status::known, int(entries->size())};
    // A failure is consulted only when no entries are held; with neither, the default-constructed
    // count is returned.
    if (m_controller->entriesFailure(cardId))
        return {CardQuestionCount::Status::failed, 0};
    return {};
}

QString QuestionCardsPageState::emptyText() const
{
    if (m_tab == QuestionCardsTab::mine)
        return u"لا توجد بطاقات خاصة بك مطابقة للبحث الحالي."_s;
    return u"لا توجد بطاقات عامة متاحة لهذه المادة حاليًا."_s;
}

QCoro::Task<> QuestionCardsPageState::load()
{
    const FlowGuard guard(this, m_loads.next());

    co_await m_controller->loadCards(m_searchText.trimmed(), m_tab);
    if (!guard.alive())
        co_return;
    QStringList cardIds;
    for (const QuestionCard &card : cardsOnScreen())
        cardIds.append(card.id); // the top of the list first
    co_await m_controller->loadEntriesOfCards(std::move(cardIds));
}

QCoro::Task<> QuestionCardsPageState::selectTab(QuestionCardsTab tab)
{
    if (m_tab == tab)
        co_return;
    m_tab = tab;
    // Emitted before the load, so the new tab shows while its cards are still being read.
    Q_EMIT changed();
    co_await load();
}

QCoro::Task<> QuestionCardsPageState::clearSearch()
{
    // This emits only if some text was there, but the load runs either way.
    setSearchText(QString());
    co_await load();
}

QCoro::Task<> QuestionCardsPageState::deleteCard(QString cardId)
{
    // No ticket here: only this object's lifetime matters, so a load started meanwhile does not
    // silence the outcome.
    const FlowGuard guard(this);
    QString failure;
    bool deleted = false;
    // A delete whose outcome is unknown is the teacher's to check: its sentence stays until closed.
    std::chrono::milliseconds failureShown = std::chrono::seconds(3);
    // OutcomeUnknown is caught first, so a delete that may have gone through gets its own sentence
    // shown until closed, rather than the plain failure text.
    try {
        co_await m_controller->deleteCard(std::move(cardId));
        deleted = true;
    } catch (const RepeatableWrite::OutcomeUnknown &) {
        failure = mayHaveBeenDeletedText({.name = u"البطاقة"_s, .feminine = true}, u"حدّث القائمة للتحقق من حذفها."_s);
        failureShown = AppMessageBar::untilClosed;
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر حذف البطاقة"_s, error);
    }
    // Once this object is gone, no message is sent and no reload starts.
    if (!guard.alive())
        co_return;
    if (deleted)
        Q_EMIT messageRequested(
            {u"تم حذف البطاقة بنجاح"_s, QuestionCardsMessage::Kind::success, std::chrono::seconds(2)});
    else
        Q_EMIT messageRequested({failure, QuestionCardsMessage::Kind::error, failureShown});
    // After a failure too: the list shows what is left.
    co_await load();
}

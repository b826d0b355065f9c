/*
 * Keeps the question-cards list and three per-card caches (entries, questions and entry-read
 * failures), fills them through the repository in coroutines and announces each change with
 * changed. loadCards replaces the list and empties the caches. loadEntriesOfCards and
 * loadCardEntries then fill those caches under a guard tied to the current list load, so a read
 * that ends after a newer loadCards began is dropped. deleteCard removes one card and its cache
 * entries once the checked delete returns, and m_cardsRevision grows whenever the list is replaced
 * or shortened.
 */
#include "features/question_cards/presentation/question_cards_controller.h"

#include "core/user/app_user_profile_repository.h"
#include "features/question_cards/presentation/question_cards_error.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/failure_text.h"

#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString noActiveSubjectMessage = u"يرجى اختيار مادة نشطة من الإعدادات أولًا."_s;

// The delete, failing when it reached no card: row rules leave out a card that is not the caller's, and every card of
// a suspended account, without a word.
QCoro::Task<> deleteReachingCard(std::shared_ptr<QuestionCardsRepository> repository, QString cardId)
{
    // A false answer, meaning no row was removed, becomes a thrown NoRowReached rather than a
    // silent success.
    const bool deleted = co_await repository->deleteCard(cardId);
    if (!deleted)
        throw NoRowReached(u"لم تعد البطاقة موجودة أو لم تعد لديك صلاحية حذفها"_s);
}

// What one read of the cards found.
struct CardsRead {
    // noActiveSubject and nobodySignedIn both come back with an empty card list.
    enum class Outcome { cards, noActiveSubject, nobodySignedIn };
    Outcome outcome = Outcome::cards;
    QList<QuestionCard> cards;
};

QCoro::Task<CardsRead> readCards(BackendClient &backend, std::shared_ptr<QuestionCardsRepository> repository,
                                 QString search, QuestionCardsTab scope)
{
    AppUserProfileRepository profiles(backend);
    // Both reads go out at once: on a slow link each one waited for costs a round trip.
    QCoro::Task<std::optional<ActiveUserSubject>> subjectRead = profiles.getActiveSubject();
    // The profile is read only for the mine tab, where the query is limited to the signed-in
    // user's cards.
    std::optional<QCoro::Task<std::optional<AppUserProfile>>> profileRead;
    if (scope == QuestionCardsTab::mine)
        profileRead.emplace(profiles.getCurrentUserProfile());

    const std::optional<ActiveUserSubject> subject = co_await subjectRead;
    if (!subject)
        co_return CardsRead{CardsRead::Outcome::noActiveSubject, {}}; // the profile's answer is not needed

    QuestionCardQuery query{subject->stage,   subject->grade, subject->period,
                            subject->subject, std::nullopt,   std::move(search)};
    if (profileRead) {
        const std::optional<AppUserProfile> profile = co_await *profileRead;
        // A missing profile, or one with an empty id, is taken as nobody signed in rather than as
        // a failure.
        if (!profile || profile->id.isEmpty())
            co_return CardsRead{CardsRead::Outcome::nobodySignedIn, {}};
        query.ownerId = profile->id;
    }
    QList<QuestionCard> cards = co_await repository->getCards(std::move(query));
    co_return CardsRead{CardsRead::Outcome::cards, std::move(cards)};
}

} // namespace

QuestionCardsController::QuestionCardsController(std::shared_ptr<QuestionCardsRepository> cards, BackendClient &backend,
                                                 QObject *parent)
    : QObject(parent)
    , m_repository(std::move(cards))
    , m_backend(backend)
    , m_creations(backend, m_repository)
{
}

QuestionCardsController::~QuestionCardsController() = default;

std::optional<QString> QuestionCardsController::entriesFailure(const QString &cardId) const
{
    const auto failure = m_entriesFailures.constFind(cardId);
    if (failure == m_entriesFailures.cend())
        return std::nullopt;
    return *failure;
}

QCoro::Task<> QuestionCardsController::loadCards(QString search, QuestionCardsTab scope)
{
    // next() starts a new load generation, so the guards of earlier loads, and of entry reads tied
    // to them through current(), stop being alive.
    const FlowGuard guard(this, m_cardLoads.next());
    m_loading = true;
    m_errorMessage.reset();
    m_readFailed = false;
    Q_EMIT changed();

    // read stays empty only when readCards threw, which is what tells a failure apart from an
    // empty list.
    std::optional<CardsRead> read;
    QString failure;
    try {
        read = co_await readCards(m_backend, m_repository, std::move(search), scope);
    } catch (const std::exception &error) {
        failure = backendFailureText(u"فشل في تحميل البطاقات"_s, error);
    }
    if (!guard.alive())
        co_return; // gone, or a newer load owns the state now

    if (!read) {
        m_errorMessage = failure; // the earlier cards stay
        m_readFailed = true;
    } else {
        // Any successful read, even noActiveSubject with no cards, replaces the list and clears
        // every per-card cache, since those caches belong to the old cards.
        m_cards = std::move(read->cards);
        ++m_cardsRevision;
        m_entriesByCardId.clear();
        m_questionsByCardId.clear();
        m_entriesFailures.clear();
        if (read->outcome == CardsRead::Outcome::noActiveSubject)
            m_errorMessage = noActiveSubjectMessage;
    }
    m_loading = false;
    if (read) {
        // A card on the list is known to be stored: the run that made it is done (the same run asked for again is a
        // new set of cards), and one the teacher was told may have been made is told made.
        QStringList shown;
        shown.reserve(m_cards.size());
        for (const QuestionCard &card : std::as_const(m_cards))
            shown.append(card.id);
        creationRequestsOf(m_backend).endShown(shown);
        m_creations.noteShownCards(shown);
    }
    Q_EMIT changed();
}

QCoro::Task<QuestionCardsController::CardRead> QuestionCardsController::loadCardEntries(QString cardId)
{
    // current() ties this read to the latest list load. If a loadCards starts meanwhile, the guard
    // dies and the result is reported as failed without touching the caches.
    const FlowGuard guard(this, m_cardLoads.current());
    // The local copy of the repository keeps it alive across the awaits below.
    const std::shared_ptr<QuestionCardsRepository> repository = m_repository;
    SupabaseQuestionsRepository questionsRepository(m_backend);

    QString failure;
    std::optional<QList<QuestionCardEntry>> entries;
    try {
        entries = co_await repository->getCardEntries(cardId);
    } catch (const std::exception &error) {
        failure = backendFailureText(u"فشل في تحميل عناصر البطاقة"_s, error);
    }
    if (!guard.alive())
        co_return CardRead::failed;
    std::optional<QList<Question>> found;
    if (entries) {
        // The entries are cached before their questions are read, so the card's count shows even
        // if the question read then fails.
        m_entriesByCardId.insert(cardId, *entries);
        Q_EMIT changed(); // the card's question count is known now

        QStringList questionIds;
        for (const QuestionCardEntry &entry : std::as_const(*entries))
            questionIds.append(entry.questionId);
        try {
            found = co_await questionsRepository.getQuestionsByIds(std::move(questionIds));
        } catch (const std::exception &error) {
            failure = backendFailureText(u"فشل في تحميل عناصر البطاقة"_s, error);
        }
        if (!guard.alive())
            co_return CardRead::failed;
    }
    // found is empty when either read threw, and failure holds that read's text. The returned
    // value tells the cases apart: questionsUnread means the entries are cached, failed means they
    // are not.
    if (!found) {
        m_entriesFailures.insert(cardId, failure);
        Q_EMIT changed();
        co_return entries ? CardRead::questionsUnread : CardRead::failed;
    }

    QHash<QString, Question> byId;
    for (Question &question : *found)
        byId.insert(question.id, std::move(question));
    // The questions are rebuilt in entry order. For entries q1, q2, q3 and found questions q3, q1,
    // the result is q1, q3.
    QList<Question> questions;
    for (const QuestionCardEntry &entry : std::as_const(*entries)) {
        const auto question = byId.constFind(entry.questionId);
        if (question != byId.cend())
            questions.append(*question); // in entry order; one no longer found is left out
    }
    m_questionsByCardId.insert(cardId, std::move(questions));
    // Success clears any failure an earlier read left for this card.
    m_entriesFailures.remove(cardId);
    Q_EMIT changed();
    co_return CardRead::complete;
}

QCoro::Task<> QuestionCardsController::loadEntriesOfCards(QStringList cardIds)
{
    const FlowGuard guard(this, m_cardLoads.current());
    const std::shared_ptr<QuestionCardsRepository> repository = m_repository;

    struct SliceRead {
        QStringList cardIds;
        QCoro::Task<QList<QuestionCardEntry>> entries;
    };
    // Every slice is asked for before the first answer is awaited: the wait is the slowest slice's, not the sum.
    std::vector<SliceRead> reads;
    constexpr qsizetype sliceSize = QuestionCardsRepository::cardsPerEntriesRead;
    // With a slice size of s, 2s + 1 ids make three slices, and the last slice holds one id.
    for (qsizetype start = 0; start < cardIds.size(); start += sliceSize) {
        QStringList slice = cardIds.mid(start, sliceSize);
        QCoro::Task<QList<QuestionCardEntry>> entries = repository->getEntriesOfCards(slice);
        reads.push_back(SliceRead{std::move(slice), std::move(entries)});
    }

    // The slices are awaited in order, and each one emits changed as its answer is stored.
    for (SliceRead &read : reads) {
        std::optional<QList<QuestionCardEntry>> entries;
        QString failure;
        try {
            entries = co_await read.entries;
        } catch (const std::exception &error) {
            failure = backendFailureText(u"فشل في تحميل عناصر البطاقة"_s, error);
        }
        if (!guard.alive())
            continue; // gone, or a newer list owns the caches; the other slices still end here, unheard
        if (!entries) {
            // Every card of a failed slice gets the same failure text.
            for (const QString &cardId : std::as_const(read.cardIds))
                m_entriesFailures.insert(cardId, failure);
        } else {
            QHash<QString, QList<QuestionCardEntry>> byCard;
            for (const QString &cardId : std::as_const(read.cardIds))
                byCard.insert(cardId, {}); // a card without entries is read too
            // An entry whose card id is not in this slice is dropped.
            for (QuestionCardEntry &entry : *entries) {
                const auto card = byCard.find(entry.cardId);
                if (card != byCard.end())
                    card->append(std::move(entry));
            }
            for (auto card = byCard.cbegin(); card != byCard.cend(); ++card) {
                // This overwrites any entries cached earlier for the card and clears its failure.
                m_entriesByCardId.insert(card.key(), card.value());
                m_entriesFailures.remove(card.key());
            }
        }
        Q_EMIT changed();
    }
}

QCoro::Task<> QuestionCardsController::deleteCard(QString cardId)
{
    // A blank id is rejected before any request is made.
    if (cardId.trimmed().isEmpty())
        throw QuestionCardsError(u"تعذر تحديد البطاقة المطلوب حذفها"_s);
    const FlowGuard guard(this);
    const std::shared_ptr<QuestionCardsRepository> repository = m_repository;
    CheckedDelete steps;
    // The steps capture the repository and the id by value, so they do not reach back into the
    // controller while they run.
    steps.remove = [repository, cardId] { return deleteReachingCard(repository, cardId); };
    steps.isGone = [repository, cardId] { return repository->isCardGone(cardId); };
    // If the checked delete throws, the exception leaves this coroutine before the list is
    // touched, so the card stays listed.
    co_await deleteCheckingOutcome(*this, std::move(steps));
    if (!guard.alive())
        co_return;
    // The card and all its cache entries go together, so no cache keeps data for a card that is no
    // longer listed.
    m_cards.removeIf([&cardId](const QuestionCard &card) { return card.id == cardId; });
    ++m_cardsRevision;
    m_entriesByCardId.remove(cardId);
    m_questionsByCardId.remove(cardId);
    m_entriesFailures.remove(cardId);
    Q_EMIT changed();
}

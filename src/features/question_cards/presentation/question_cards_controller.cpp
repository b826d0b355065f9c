#include "features/question_cards/presentation/question_cards_controller.h"

#include "core/user/app_user_profile_repository.h"
#include "features/question_cards/domain/question_card_rules.h"
#include "features/question_cards/presentation/question_cards_error.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "platform/async/clock.h"
#include "platform/async/flow_guard.h"
#include "platform/errors/failure_text.h"

#include <QSet>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QString noActiveSubjectMessage = u"يرجى اختيار مادة نشطة من الإعدادات أولًا."_s;

// What one read of the cards found.
struct CardsRead {
    enum class Outcome { cards, noActiveSubject, nobodySignedIn };
    Outcome outcome = Outcome::cards;
    QList<QuestionCard> cards;
};

QCoro::Task<CardsRead> readCards(BackendClient &backend, std::shared_ptr<QuestionCardsRepository> repository,
                                 QString search, QuestionCardsTab scope)
{
    AppUserProfileRepository profiles(backend);
    const std::optional<ActiveUserSubject> subject = co_await profiles.getActiveSubject();
    if (!subject)
        co_return CardsRead{CardsRead::Outcome::noActiveSubject, {}};

    QuestionCardQuery query{subject->stage,   subject->grade, subject->period,
                            subject->subject, std::nullopt,   std::move(search)};
    if (scope == QuestionCardsTab::mine) {
        const std::optional<AppUserProfile> profile = co_await profiles.getCurrentUserProfile();
        if (!profile || profile->id.isEmpty())
            co_return CardsRead{CardsRead::Outcome::nobodySignedIn, {}};
        query.ownerId = profile->id;
    }
    QList<QuestionCard> cards = co_await repository->getCards(std::move(query));
    co_return CardsRead{CardsRead::Outcome::cards, std::move(cards)};
}

// What both creations start from: the teacher, the active subject, the cleaned units and the teacher's questions
// of those units, by unit and newest first within a unit, each once.
struct CreationSource {
    ActiveUserSubject subject;
    QString ownerId;
    QStringList units;
    QList<Question> questions;
};

QCoro::Task<CreationSource> collectMyQuestions(BackendClient &backend, QStringList units)
{
    AppUserProfileRepository profiles(backend);
    const std::optional<ActiveUserSubject> subject = co_await profiles.getActiveSubject();
    const std::optional<AppUserProfile> profile = co_await profiles.getCurrentUserProfile();
    if (!subject)
        throw QuestionCardsError(noActiveSubjectMessage);
    if (!profile || profile->id.isEmpty())
        throw QuestionCardsError(u"تعذر تحديد المستخدم الحالي"_s);
    CreationSource source{*subject, profile->id, QuestionCardRules::sortUnits(units), {}};
    if (source.units.isEmpty())
        throw QuestionCardsError(u"يرجى اختيار وحدة واحدة على الأقل"_s);

    SupabaseQuestionsRepository questions(backend);
    QSet<QString> collected;
    for (const QString &unit : std::as_const(source.units)) {
        QuestionQuery query{subject->stage,   subject->grade, subject->period, QuestionScope::mine,
                            subject->subject, unit,           std::nullopt,    std::nullopt};
        const QList<Question> ofUnit = co_await questions.getQuestions(std::move(query));
        for (const Question &question : ofUnit) {
            if (collected.contains(question.id))
                continue;
            collected.insert(question.id);
            source.questions.append(question);
        }
    }
    co_return source;
}

QuestionCard newCard(const CreationSource &source, qint64 stamp)
{
    QuestionCard card;
    card.ownerId = source.ownerId;
    card.stage = source.subject.stage;
    card.grade = source.subject.grade;
    card.period = source.subject.period;
    card.subject = source.subject.subject;
    card.units = source.units;
    card.isPublic = false;
    card.createdAt = PreciseDateTime::fromEpochMicroseconds(stamp);
    card.updatedAt = card.createdAt;
    return card;
}

QuestionCardEntry newEntry(QString id, const QString &cardId, const Question &question, int sortOrder)
{
    return QuestionCardEntry{std::move(id), cardId, question.id, question.subject, question.correct.value_or(QString()),
                             sortOrder};
}

} // namespace

QuestionCardsController::QuestionCardsController(std::shared_ptr<QuestionCardsRepository> cards, BackendClient &backend,
                                                 QObject *parent)
    : QObject(parent)
    , m_repository(std::move(cards))
    , m_backend(backend)
{
}

QuestionCardsController::~QuestionCardsController() = default;

QCoro::Task<> QuestionCardsController::loadCards(QString search, QuestionCardsTab scope)
{
    const FlowGuard guard(this, m_cardLoads.next());
    m_loading = true;
    m_errorMessage.reset();
    Q_EMIT changed();

    std::optional<CardsRead> read;
    QString failure;
    try {
        read = co_await readCards(m_backend, m_repository, std::move(search), scope);
    } catch (const std::exception &error) {
        failure = failureText(u"فشل في تحميل البطاقات"_s, error);
    }
    if (!guard.alive())
        co_return; // gone, or a newer load owns the state now

    if (!read) {
        m_errorMessage = failure; // the earlier cards stay
    } else {
        m_cards = std::move(read->cards);
        m_entriesByCardId.clear();
        m_questionsByCardId.clear();
        if (read->outcome == CardsRead::Outcome::noActiveSubject)
            m_errorMessage = noActiveSubjectMessage;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<bool> QuestionCardsController::loadCardEntries(QString cardId)
{
    const FlowGuard guard(this, m_cardLoads.current());
    const std::shared_ptr<QuestionCardsRepository> repository = m_repository;
    SupabaseQuestionsRepository questionsRepository(m_backend);

    QString failure;
    QList<QuestionCardEntry> entries;
    try {
        entries = co_await repository->getCardEntries(cardId);
    } catch (const std::exception &error) {
        failure = failureText(u"فشل في تحميل عناصر البطاقة"_s, error);
    }
    if (!guard.alive())
        co_return false;
    if (failure.isEmpty()) {
        m_entriesByCardId.insert(cardId, entries);
        Q_EMIT changed(); // the card's question count is known now

        QList<Question> questions;
        try {
            for (const QuestionCardEntry &entry : std::as_const(entries)) {
                const std::optional<Question> question = co_await questionsRepository.getQuestionById(entry.questionId);
                if (!guard.alive())
                    co_return false;
                if (question)
                    questions.append(*question);
            }
        } catch (const std::exception &error) {
            failure = failureText(u"فشل في تحميل عناصر البطاقة"_s, error);
        }
        if (!guard.alive())
            co_return false;
        if (failure.isEmpty()) {
            m_questionsByCardId.insert(cardId, questions);
            Q_EMIT changed();
            co_return true;
        }
    }
    m_errorMessage = failure;
    Q_EMIT changed();
    co_return false;
}

QCoro::Task<> QuestionCardsController::deleteCard(QString cardId)
{
    if (cardId.trimmed().isEmpty())
        throw QuestionCardsError(u"تعذر تحديد البطاقة المطلوب حذفها"_s);
    const FlowGuard guard(this);
    const std::shared_ptr<QuestionCardsRepository> repository = m_repository;
    co_await repository->deleteCard(cardId);
    if (!guard.alive())
        co_return;
    m_cards.removeIf([&cardId](const QuestionCard &card) { return card.id == cardId; });
    m_entriesByCardId.remove(cardId);
    m_questionsByCardId.remove(cardId);
    Q_EMIT changed();
}

QCoro::Task<int> QuestionCardsController::createNumberCardsFromMyQuestions(bool shuffle, QStringList units,
                                                                          QString requestId)
{
    const std::shared_ptr<QuestionCardsRepository> repository = m_repository;
    CreationSource source = co_await collectMyQuestions(m_backend, std::move(units));
    if (source.questions.isEmpty())
        throw QuestionCardsError(u"لا توجد أسئلة في الوحدات المختارة"_s);

    const qint64 stamp = epochMicroseconds();
    QList<Question> ordered = source.questions;
    if (shuffle) {
        std::mt19937_64 generator(static_cast<std::uint64_t>(stamp));
        std::shuffle(ordered.begin(), ordered.end(), generator);
    }

    const QString stampText = QString::number(stamp);
    const int count = QuestionCardRules::numberCardCount(int(ordered.size()));
    QList<QuestionCardDraft> cards;
    for (int j = 0; j < count; ++j) {
        QuestionCard card = newCard(source, stamp);
        card.id = u"card_%1_%2"_s.arg(stampText).arg(j);
        card.letter = QString::number(j + 1);
        card.targetValue = card.letter;
        card.cardType = QuestionCardType::number;
        card.title = QuestionCardRules::numberCardTitle(j + 1, source.units);

        QList<QuestionCardEntry> entries;
        const qsizetype first = qsizetype(j) * QuestionCardRules::questionsPerNumberCard;
        const qsizetype end = std::min(first + QuestionCardRules::questionsPerNumberCard, ordered.size());
        for (qsizetype position = first; position < end; ++position) {
            const int k = int(position - first);
            entries.append(
                newEntry(u"entry_%1_%2_%3"_s.arg(stampText).arg(j).arg(k), card.id, ordered.at(position), k + 1));
        }
        cards.append({std::move(card), std::move(entries)});
    }
    const int stored = co_await repository->addCardRun(std::move(cards), std::move(requestId));
    co_return stored;
}

QCoro::Task<> QuestionCardsController::createLetterCardFromMyQuestions(QString letter, QStringList units,
                                                                       QString requestId)
{
    const std::shared_ptr<QuestionCardsRepository> repository = m_repository;
    CreationSource source = co_await collectMyQuestions(m_backend, std::move(units));
    QList<Question> matching;
    for (const Question &question : std::as_const(source.questions)) {
        if (QuestionCardRules::answerStartsWithLetter(question.correct.value_or(QString()), letter))
            matching.append(question);
    }
    if (matching.isEmpty())
        throw QuestionCardsError(u"لا توجد أسئلة تبدأ إجاباتها بحرف "_s + letter + u" في الوحدات المختارة"_s);

    const qint64 stamp = epochMicroseconds();
    const QString stampText = QString::number(stamp);
    QuestionCard card = newCard(source, stamp);
    card.id = u"card_"_s + stampText;
    card.letter = letter;
    card.targetValue = letter;
    card.cardType = QuestionCardType::letter;
    card.title = QuestionCardRules::letterCardTitle(letter, source.units);

    QList<QuestionCardEntry> entries;
    for (qsizetype k = 0; k < matching.size(); ++k)
        entries.append(newEntry(u"entry_%1_%2"_s.arg(stampText).arg(k), card.id, matching.at(k), int(k) + 1));
    QList<QuestionCardDraft> cards;
    cards.append({std::move(card), std::move(entries)});
    co_await repository->addCardRun(std::move(cards), std::move(requestId));
}

void QuestionCardsController::reportCreationAfterLeaving(const QuestionCardsMessage &outcome)
{
    Q_EMIT creationEndedAfterLeaving(outcome);
}

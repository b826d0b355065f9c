#include "features/question_cards/presentation/question_card_creations.h"

#include "core/user/app_user_profile_repository.h"
#include "features/question_cards/data/question_cards_repository.h"
#include "features/question_cards/domain/question_card_rules.h"
#include "features/question_cards/presentation/question_cards_error.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "platform/async/clock.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/repeatable_write.h"
#include "platform/text/arabic_count.h"

#include <QSet>

#include <algorithm>
#include <cstdint>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const ArabicWord numberedWord{u"مرقمة"_s, u"مرقمتان"_s, u"مرقمتين"_s, u"مرقمة"_s, u"مرقمة"_s};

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
        throw QuestionCardsError(u"يرجى اختيار مادة نشطة من الإعدادات أولًا."_s);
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

// What a run depends on: the subject it is made in, the units and what the teacher chose (a shuffle, a letter); never
// the order a shuffle gave or the ids and times the run was stamped with.
QString runContent(const CreationSource &source, const QString &choice)
{
    const ActiveUserSubject &subject = source.subject;
    const QStringList parts{subject.stage, subject.grade, subject.period, subject.subject, choice};
    return parts.join(u'\x1F') + u'\x1F' + source.units.join(u'\n');
}

// The run's outcome is unknown after this send: what it carried is kept, for the list to tell once it shows them.
void noteUnsettled(UnsettledCardRuns &runs, const QString &requestId, const QString &letter, const QStringList &cardIds)
{
    UnsettledCardRuns::Run &run = runs.byRequest[requestId];
    run.letter = letter;
    if (!run.sends.contains(cardIds))
        run.sends.append(cardIds);
}

// Stores the run under the request and ends the request once its outcome is known. A repeat of the request may be
// answered with what an earlier send of the same run stored: when those cards no longer all stand (the teacher
// deleted them), the run is asked for anew and made again under a new request. Every send's cards are rows the
// request expects (a repeat carries other ids than the send that was stored), so a read of the list that shows them
// ends it. The number of cards stored.
QCoro::Task<int> storeRun(std::shared_ptr<QuestionCardsRepository> repository, CreationRequest request,
                          QList<QuestionCardDraft> cards, std::shared_ptr<UnsettledCardRuns> unsettled, QString letter)
{
    QStringList sent;
    for (const QuestionCardDraft &draft : std::as_const(cards))
        sent.append(draft.card.id);
    while (true) {
        request.expectRows(sent);
        StoredCardRun stored;
        try {
            stored = co_await repository->addCardRun(cards, request.id());
        } catch (const std::exception &error) {
            if (RepeatableWrite::isOutcomeUnknown(error)) {
                noteUnsettled(*unsettled, request.id(), letter, sent);
            } else if (!RepeatableWrite::isTransportFailure(error)) {
                request.end();
                unsettled->byRequest.remove(request.id());
            }
            throw;
        }
        const bool earlierSend = request.isRepeat() && stored.cardIds
            && std::any_of(stored.cardIds->begin(), stored.cardIds->end(),
                           [&sent](const QString &id) { return !sent.contains(id); });
        if (earlierSend) {
            request.expectRows(*stored.cardIds);
            QSet<QString> standing;
            try {
                standing = co_await repository->ownCardsAmong(*stored.cardIds);
            } catch (const std::exception &) {
                // The earlier cards may stand or not: the run stays asked for, as it was.
                noteUnsettled(*unsettled, request.id(), letter, *stored.cardIds);
                throw RepeatableWrite::OutcomeUnknown();
            }
            if (standing.size() < QSet<QString>(stored.cardIds->begin(), stored.cardIds->end()).size()) {
                unsettled->byRequest.remove(request.id());
                request = request.renewed();
                continue;
            }
        }
        unsettled->byRequest.remove(request.id());
        request.end();
        co_return stored.cards;
    }
}

QuestionCardEntry newEntry(QString id, const QString &cardId, const Question &question, int sortOrder)
{
    return QuestionCardEntry{std::move(id), cardId, question.id, question.subject, question.correct.value_or(QString()),
                             sortOrder};
}

// The creations are writes that end what they started when their page, or the list, is gone: they work with the
// backend client and the repository they were given, never with the object that started them.
QCoro::Task<int> createNumberCards(BackendClient &backend, std::shared_ptr<QuestionCardsRepository> repository,
                                   std::shared_ptr<UnsettledCardRuns> unsettled, bool shuffle, QStringList units)
{
    CreationSource source = co_await collectMyQuestions(backend, std::move(units));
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
    const CreationRequest request = creationRequestsOf(backend).requestFor(
        u"numberCards"_s, runContent(source, shuffle ? u"shuffled"_s : u"in order"_s));
    const int stored = co_await storeRun(std::move(repository), request, std::move(cards), std::move(unsettled),
                                         QString());
    co_return stored;
}

QCoro::Task<> createLetterCard(BackendClient &backend, std::shared_ptr<QuestionCardsRepository> repository,
                               std::shared_ptr<UnsettledCardRuns> unsettled, QString letter, QStringList units)
{
    CreationSource source = co_await collectMyQuestions(backend, std::move(units));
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
    const CreationRequest request = creationRequestsOf(backend).requestFor(u"letterCard"_s, runContent(source, letter));
    co_await storeRun(std::move(repository), request, std::move(cards), std::move(unsettled), letter);
}

} // namespace

QuestionCardCreations::QuestionCardCreations(BackendClient &backend, std::shared_ptr<QuestionCardsRepository> cards,
                                             QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_cards(std::move(cards))
    , m_unsettled(std::make_shared<UnsettledCardRuns>())
{
}

QuestionCardCreations::~QuestionCardCreations() = default;

QCoro::Task<int> QuestionCardCreations::createNumberCardsFromMyQuestions(bool shuffle, QStringList units) const
{
    return createNumberCards(m_backend, m_cards, m_unsettled, shuffle, std::move(units));
}

QCoro::Task<> QuestionCardCreations::createLetterCardFromMyQuestions(QString letter, QStringList units) const
{
    return createLetterCard(m_backend, m_cards, m_unsettled, std::move(letter), std::move(units));
}

QuestionCardsMessage QuestionCardCreations::numberCardsMade(int count)
{
    return QuestionCardsMessage(
        u"تم إنشاء "_s + arabicCount(count, ArabicNouns::card(), numberedWord, ArabicCase::genitive) + u" بنجاح"_s,
        QuestionCardsMessage::Kind::success);
}

QuestionCardsMessage QuestionCardCreations::letterCardMade(const QString &letter)
{
    return QuestionCardsMessage(u"تم إنشاء بطاقة حرف "_s + letter + u" بنجاح"_s, QuestionCardsMessage::Kind::success);
}

void QuestionCardCreations::noteShownCards(const QStringList &cardIds)
{
    if (m_unsettled->byRequest.isEmpty())
        return;
    const QSet<QString> shown(cardIds.begin(), cardIds.end());
    const auto isShown = [&shown](const QStringList &sent) {
        return std::any_of(sent.cbegin(), sent.cend(), [&shown](const QString &id) { return shown.contains(id); });
    };
    QList<QuestionCardsMessage> made;
    for (auto run = m_unsettled->byRequest.begin(); run != m_unsettled->byRequest.end();) {
        const auto stored = std::find_if(run->sends.cbegin(), run->sends.cend(), isShown);
        if (stored == run->sends.cend()) {
            ++run;
            continue;
        }
        // A run is stored whole or not at all: the send one of whose cards shows is the one stored.
        made.append(run->letter.isEmpty() ? numberCardsMade(int(stored->size())) : letterCardMade(run->letter));
        run = m_unsettled->byRequest.erase(run);
    }
    for (const QuestionCardsMessage &outcome : std::as_const(made))
        Q_EMIT madeRunShown(outcome);
}

void QuestionCardCreations::reportCreationAfterLeaving(const QuestionCardsMessage &outcome)
{
    Q_EMIT creationEndedAfterLeaving(outcome);
}

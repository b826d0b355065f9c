#pragma once

#include "features/question_cards/data/question_card_row.h"
#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/domain/question_card.h"
#include "features/question_cards/domain/question_card_rules.h"
#include "features/questions/question_test_rows.h"
#include "platform/backend/rest_query.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_client.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// A teacher's own question, private, written by the service; newer by the minute.
struct OwnQuestion {
    QString id;
    QString unit = QStringLiteral("1");
    std::optional<QString> correct = QStringLiteral("صح");
    int minute = 0;
};

inline void seedOwnQuestions(TestBackend &backend, const QString &ownerId, const TestScope &scope,
                             const QList<OwnQuestion> &questions)
{
    QJsonArray rows;
    for (const OwnQuestion &question : questions) {
        SeedQuestion seed;
        seed.id = question.id;
        seed.ownerId = ownerId;
        seed.scope = scope;
        seed.text = QStringLiteral("سؤال ") + question.id;
        seed.unit = question.unit;
        seed.type = QStringLiteral("fill_blank");
        seed.isPublic = false;
        seed.createdAt = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(60 * question.minute);
        QJsonObject row = seed.row();
        row.insert(QStringLiteral("correct"), question.correct ? QJsonValue(*question.correct) : QJsonValue());
        rows.append(row);
    }
    RestQuery target(QStringLiteral("questions"));
    awaitTask(backend.service().insert(std::move(target), rows));
}

// A private card of the scope, made at the given microsecond.
inline QuestionCard scopeCard(const TestScope &scope, const QString &ownerId, const QString &id, qint64 microseconds)
{
    QuestionCard card;
    card.id = id;
    card.ownerId = ownerId;
    card.stage = scope.stage;
    card.grade = scope.grade;
    card.period = scope.period;
    card.subject = scope.subject;
    card.letter = QStringLiteral("أ");
    card.targetValue = card.letter;
    card.units = {QStringLiteral("1")};
    card.title = QStringLiteral("بطاقة ") + id;
    card.createdAt = PreciseDateTime::fromEpochMicroseconds(microseconds);
    card.updatedAt = card.createdAt;
    return card;
}

// Cards written by the service, which row rules do not bind: public ones, or many at once.
inline void seedCards(TestBackend &backend, const QList<QuestionCard> &cards)
{
    QJsonArray rows;
    for (const QuestionCard &card : cards)
        rows.append(QuestionCardRow::cardToRow(card));
    RestQuery target(QStringLiteral("question_cards"));
    awaitTask(backend.service().insert(std::move(target), rows));
}

inline void seedEntries(TestBackend &backend, const QList<QuestionCardEntry> &entries)
{
    QJsonArray rows;
    for (const QuestionCardEntry &entry : entries)
        rows.append(QuestionCardRow::entryToRow(entry));
    RestQuery target(QStringLiteral("question_card_entries"));
    awaitTask(backend.service().insert(std::move(target), rows));
}

inline QStringList cardIds(const QList<QuestionCard> &cards)
{
    QStringList ids;
    for (const QuestionCard &card : cards)
        ids.append(card.id);
    return ids;
}

// A fresh prefix for ids, so that tests never collide on the primary keys.
inline QString uniqueCardPrefix()
{
    return uniqueQuestionId(QStringLiteral("card"));
}

// A new teacher of a subject of its own, signed in on the test backend, with the cards' repository over that session:
// a test class takes it as a base after QObject, sets m_backend in initTestCase and calls startTeacher in init.
class QuestionCardsTeacherFixture
{
protected:
    // Without an active subject the teacher has chosen none.
    void startTeacher(bool withActiveSubject = true)
    {
        m_scope = TestScope::unique();
        m_prefix = uniqueQuestionId();
        m_teacher = awaitTask(m_backend->createUser());
        m_session = awaitTask(m_backend->signIn(m_teacher));
        if (withActiveSubject)
            awaitTask(m_backend->chooseActiveSubject(m_teacher.id, m_scope));
        m_repository = std::make_shared<SupabaseQuestionCardsRepository>(m_session->client());
    }

    // The teacher's own cards of the subject, in the order the list shows them.
    QList<QuestionCard> ownCards()
    {
        QuestionCardQuery query{m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject, m_teacher.id, {}};
        return QuestionCardRules::inDisplayOrder(awaitTask(m_repository->getCards(std::move(query))));
    }

    QList<QuestionCardEntry> entriesOf(const QString &cardId)
    {
        return awaitTask(m_repository->getCardEntries(cardId));
    }

    std::unique_ptr<TestBackend> m_backend;
    TestScope m_scope;
    QString m_prefix;
    TestUser m_teacher;
    std::unique_ptr<TestClient> m_session;
    std::shared_ptr<SupabaseQuestionCardsRepository> m_repository;
};

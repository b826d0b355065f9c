#pragma once

#include "features/question_cards/data/question_card_row.h"
#include "features/question_cards/domain/question_card.h"
#include "features/questions/question_test_rows.h"
#include "platform/backend/rest_query.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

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

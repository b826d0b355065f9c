/*
 * Builds rows for the questions table and inserts them through the backend's service client, so
 * they skip the checks that bind teachers' own writes. SeedQuestion's defaults describe a
 * published, public, active multiple-choice question, and row() maps its fields to the table's
 * column names. seedQuestions sends all rows in one insert. uniqueQuestionId gives each seed its
 * own id, so rows from different tests do not collide.
 */
#pragma once

#include "platform/backend/backend_client.h"
#include "platform/backend/rest_query.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_scope.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A questions row as the service writes it: neither the row rules nor the guard on teachers' writes bind it.
struct SeedQuestion {
    QString id;
    QString ownerId;
    TestScope scope;
    QString text = QStringLiteral("سؤال");
    QString unit = QStringLiteral("1");
    QString type = QStringLiteral("multiple_choice");
    QString sourceType = QStringLiteral("my");
    bool isPublic = true;
    bool isActive = true;
    QString moderationStatus = QStringLiteral("published");
    // When this is left empty, the row carries an explicit JSON null for the column.
    std::optional<QString> sourceReviewStatus;
    QDateTime createdAt = QDateTime(QDate(2025, 1, 1), QTime(8, 0));
    // Defaults to an empty JSON array; a test can set any JSON value here.
    QJsonValue options = QJsonArray{};

    QJsonObject row() const
    {
        QJsonObject row;
        row.insert(QStringLiteral("id"), id);
        row.insert(QStringLiteral("owner_id"), ownerId);
        row.insert(QStringLiteral("source_type"), sourceType);
        row.insert(QStringLiteral("is_public"), isPublic);
        row.insert(QStringLiteral("stage"), scope.stage);
        row.insert(QStringLiteral("grade"), scope.grade);
        row.insert(QStringLiteral("period"), scope.period);
        row.insert(QStringLiteral("subject"), scope.subject);
        row.insert(QStringLiteral("unit"), unit);
        row.insert(QStringLiteral("text"), text);
        row.insert(QStringLiteral("type"), type);
        row.insert(QStringLiteral("options"), options);
        // Every seeded row gets the same correct answer and author, whatever the other fields
        // hold.
        row.insert(QStringLiteral("correct"), QStringLiteral("صح"));
        row.insert(QStringLiteral("author"), QStringLiteral("المستخدم"));
        row.insert(QStringLiteral("is_active"), isActive);
        row.insert(QStringLiteral("moderation_status"), moderationStatus);
        row.insert(QStringLiteral("source_review_status"),
                                  sourceReviewStatus ? QJsonValue(*sourceReviewStatus) : QJsonValue(QJsonValue::Null));
        // Written in ISO form with milliseconds, for example 2025-01-01T08:00:00.000, so questions
        // seeded a minute apart sort by creation.
        row.insert(QStringLiteral("created_at"), createdAt.toString(Qt::ISODateWithMs));
        // updated_at always equals created_at, as for a row that was never edited.
        row.insert(QStringLiteral("updated_at"), createdAt.toString(Qt::ISODateWithMs));
        return row;
    }
};

inline void seedQuestions(TestBackend &backend, const QList<SeedQuestion> &questions)
{
    QJsonArray rows;
    for (const SeedQuestion &question : questions)
        rows.append(question.row());
    RestQuery target(QStringLiteral("questions"));
    // One request inserts all rows together.
    awaitTask(backend.service().insert(std::move(target), rows));
}

inline QString uniqueQuestionId(const QString &prefix = QStringLiteral("q"))
{
    // Id128 renders the UUID as 32 hex digits without braces or dashes. left(12) keeps the first
    // 12, so the default prefix gives ids like q_ followed by 12 hex digits.
    return prefix + u'_' + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

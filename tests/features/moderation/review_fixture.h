#pragma once

#include "features/questions/question_test_rows.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

// A subject of its own with a moderator of it, a question owner and a reporter, so that the moderator's queue holds
// exactly the reports a test files. Reports are filed by the service in the reporter's name (the backend fills in the
// rest as for a teacher's report); proposals and statuses are set as the owner's correction and the review leave them.
struct ReviewFixture {
    TestBackend &backend;
    TestDatabase database;
    TestScope scope = TestScope::unique();
    TestUser owner;
    TestUser reporter;
    TestUser moderator;

    explicit ReviewFixture(TestBackend &testBackend)
        : backend(testBackend)
        , database(testBackend.databaseUrl())
    {
        owner = awaitTask(backend.createUser());
        reporter = awaitTask(backend.createUser());
        moderator = awaitTask(backend.createUser());
        const QString entry = awaitTask(
            backend.createCatalogEntry(scope.stage, scope.grade, scope.period, scope.subject));
        RestQuery moderators(QStringLiteral("question_moderators"));
        awaitTask(backend.service().insert(std::move(moderators),
                                           QJsonObject{{QStringLiteral("user_id"), moderator.id},
                                                        {QStringLiteral("role"), QStringLiteral("subject")}}));
        RestQuery subjects(QStringLiteral("question_moderator_subjects"));
        awaitTask(backend.service().insert(
            std::move(subjects),
            QJsonObject{{QStringLiteral("user_id"), moderator.id}, {QStringLiteral("subject_catalog_id"), entry}}));
    }

    // Files one report per text on new questions of the owner, the first text the newest report (a minute apart);
    // their ids in that order.
    QStringList fileReports(const QStringList &texts,
                            const QString &status = QStringLiteral("reported"), const QString &ownerId = {})
    {
        QList<SeedQuestion> questions;
        QJsonArray reports;
        for (const QString &text : texts) {
            SeedQuestion question;
            question.id = uniqueQuestionId();
            question.ownerId = ownerId.isEmpty() ? owner.id : ownerId;
            question.scope = scope;
            question.text = text;
            questions.append(question);
            reports.append(QJsonObject{{QStringLiteral("question_id"), question.id},
                                        {QStringLiteral("reporter_id"), reporter.id},
                                         {QStringLiteral("reason"), QStringLiteral("wrong_answer")},
                                          {QStringLiteral("details"), QStringLiteral("الإجابة خطأ")}});
        }
        seedQuestions(backend, questions);
        RestQuery target(QStringLiteral("question_reports"));
        target.select(QStringLiteral("id,question_id"));
        const QJsonArray written = awaitTask(backend.service().insert(std::move(target), reports));
        QStringList ids;
        for (const SeedQuestion &question : questions) {
            for (const QJsonValue &row : written) {
                if (row.toObject().value(QStringLiteral("question_id")).toString() == question.id)
                    ids.append(row.toObject().value(QStringLiteral("id")).toString());
            }
        }
        for (qsizetype i = 0; i < ids.size(); ++i) {
            database.execute(QStringLiteral("UPDATE public.question_reports SET created_at = now() - interval '%1 "
                                            "minutes', status = '%2' WHERE id = '%3'")
                                                .arg(QString::number(i + 1), status, ids.at(i)));
        }
        if (status == QStringLiteral("awaiting_review"))
            propose(ids);
        return ids;
    }

    // The owner's proposal as submit_question_correction stores it.
    void propose(const QStringList &reportIds)
    {
        for (const QString &id : reportIds) {
            database.execute(QStringLiteral("UPDATE public.question_reports SET proposed_snapshot = "
                                            "original_snapshot || '{\"text\": \"نص مصحح\", \"correct\": \"ب\"}'::jsonb "
                                            "WHERE id = '%1'")
                                                .arg(id));
        }
    }

    QString status(const QString &reportId)
    {
        const auto rows = database.query(
            QStringLiteral("SELECT status FROM public.question_reports WHERE id = $1::uuid"), {reportId});
        return rows.isEmpty() ? QString() : rows.first().first().value_or(QString());
    }
};

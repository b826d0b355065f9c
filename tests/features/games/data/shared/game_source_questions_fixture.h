#pragma once

#include "features/games/data/shared/game_question_source_row.h"
#include "features/games/domain/shared/game_question_source.h"
#include "features/questions/question_test_rows.h"
#include "platform/backend/backend_client.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_client.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

// Two teachers of a scope of their own, the one signed in and a colleague, and the questions that tell the question
// sources' rules (GameSourceQuestions::read) apart: a games' source test takes it as a base after QObject, sets
// m_backend in initTestCase and calls startTeachers in init.
class GameSourceQuestionsFixture
{
protected:
    // The ids of the questions and curated sources start with a prefix made of the tag.
    void startTeachers(const QString &idTag)
    {
        m_scope = TestScope::unique();
        m_catalogId = awaitTask(
            m_backend->createCatalogEntry(m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject));
        m_prefix = uniqueQuestionId(idTag) + u'_';
        m_teacher = awaitTask(m_backend->createUser());
        m_colleague = awaitTask(m_backend->createUser());
        m_session = awaitTask(m_backend->signIn(m_teacher));
    }

    QString questionId(const QString &name) const { return m_prefix + name; }

    // A source as the backend's row gives it; a linked one belongs to the scope's catalog entry.
    GameQuestionSource source(const QString &code, const QString &type = QStringLiteral("custom"), bool linked = false,
                              bool lockUnits = false) const
    {
        QJsonObject row{{QStringLiteral("code"), code},
                        {QStringLiteral("source_type"), type},
                        {QStringLiteral("lock_units"), lockUnits}};
        if (linked)
            row.insert(QStringLiteral("subject_catalog_id"), m_catalogId);
        if (type == QStringLiteral("aggregate")) {
            row.insert(QStringLiteral("scope_stage"), m_scope.stage);
            row.insert(QStringLiteral("scope_grade"), m_scope.grade);
            row.insert(QStringLiteral("scope_period"), m_scope.period);
        }
        return GameQuestionSourceRow::fromRow(row);
    }

    // A built-in source's code as it is, a curated source's under the prefix.
    GameQuestionSource sourceOf(const QString &code, const QString &type, bool linked) const
    {
        const bool builtIn = code == u"bank" || code == u"my" || code == u"my_fav";
        return source(builtIn ? code : questionId(code), type, linked);
    }

    QStringList namesOf(const QList<Question> &questions) const
    {
        QStringList names;
        for (const Question &question : questions)
            names.append(question.id.startsWith(m_prefix) ? question.id.mid(m_prefix.size()) : question.id);
        return names;
    }

    // A public, active question of the scope; the minute orders them, newest first.
    SeedQuestion seed(const QString &name, const TestUser &owner, int minute) const
    {
        SeedQuestion question;
        question.id = questionId(name);
        question.ownerId = owner.id;
        question.scope = m_scope;
        question.createdAt = QDateTime(QDate(2025, 1, 1), QTime(8, minute));
        return question;
    }

    // A colleague's published question of the curated source of that code, of the scope's subject or another one.
    SeedQuestion curated(const QString &name, const QString &code, int minute, bool sameSubject) const
    {
        SeedQuestion question = seed(name, m_colleague, minute);
        question.sourceType = code;
        question.sourceReviewStatus = QStringLiteral("published");
        if (!sameSubject)
            question.scope.subject = QStringLiteral("الرياضيات");
        return question;
    }

    // The teacher's own questions in several states, a colleague's bank questions, questions of another subject and
    // another period of the stage, and the curated questions of a linked and a free source.
    QList<SeedQuestion> kindsOfQuestions() const
    {
        SeedQuestion ownPrivate = seed(QStringLiteral("own_private"), m_teacher, 6);
        ownPrivate.isPublic = false;
        SeedQuestion ownInactive = seed(QStringLiteral("own_inactive"), m_teacher, 7);
        ownInactive.isActive = false;
        SeedQuestion otherSubject = seed(QStringLiteral("other_subject"), m_colleague, 3);
        otherSubject.scope.subject = QStringLiteral("الرياضيات");
        SeedQuestion otherPeriod = seed(QStringLiteral("other_period"), m_colleague, 2);
        otherPeriod.scope.period = QStringLiteral("الفصل الثاني");
        return {seed(QStringLiteral("own_new"), m_teacher, 9),
                seed(QStringLiteral("own_old"), m_teacher, 5),
                ownPrivate,
                ownInactive,
                seed(QStringLiteral("colleague_fav"), m_colleague, 8),
                seed(QStringLiteral("colleague_bank"), m_colleague, 4),
                otherSubject,
                otherPeriod,
                curated(QStringLiteral("linked_same"), questionId(QStringLiteral("linked")), 10, true),
                curated(QStringLiteral("linked_other_subject"), questionId(QStringLiteral("linked")), 11, false),
                curated(QStringLiteral("free_same"), questionId(QStringLiteral("free")), 12, true),
                curated(QStringLiteral("free_other_subject"), questionId(QStringLiteral("free")), 13, false)};
    }

    void addFavorites(const QStringList &names)
    {
        QJsonArray favorites;
        for (const QString &name : names)
            favorites.append(QJsonObject{{QStringLiteral("user_id"), m_teacher.id},
                                         {QStringLiteral("question_id"), questionId(name)}});
        RestQuery target(QStringLiteral("question_favorites"));
        awaitTask(m_backend->service().insert(std::move(target), favorites));
    }

    // What each kind of source reads of kindsOfQuestions(), with the colleague's question a favourite, the active
    // subject the scope's: the columns code, type, linked and expected (the names, in the order read).
    static void addReadRows()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QStringList>("expected");

        const QStringList bank{QStringLiteral("own_new"), QStringLiteral("colleague_fav"), QStringLiteral("own_old"),
                               QStringLiteral("colleague_bank")};
        QTest::newRow("bank/published public questions of the subject")
            << QStringLiteral("bank") << QStringLiteral("bank") << false << bank;
        QTest::newRow("my/own questions, inactive left out")
            << QStringLiteral("my") << QStringLiteral("personal") << false
            << QStringList{QStringLiteral("own_new"), QStringLiteral("own_private"), QStringLiteral("own_old")};
        QTest::newRow("my_fav/own first, a favourite once at its own place")
            << QStringLiteral("my_fav") << QStringLiteral("favorites") << false
            << QStringList{QStringLiteral("own_new"), QStringLiteral("own_private"), QStringLiteral("own_old"),
                           QStringLiteral("colleague_fav")};
        QTest::newRow("aggregate/the scope's bank across subjects")
            << QStringLiteral("aggregate") << QStringLiteral("aggregate") << false
            << bank + QStringList{QStringLiteral("other_subject")};
        QTest::newRow("curated/linked reads the active subject's")
            << QStringLiteral("linked") << QStringLiteral("custom") << true << QStringList{QStringLiteral("linked_same")};
        QTest::newRow("curated/unlinked reads every subject's")
            << QStringLiteral("free") << QStringLiteral("general") << false
            << QStringList{QStringLiteral("free_other_subject"), QStringLiteral("free_same")};
    }

    std::unique_ptr<TestBackend> m_backend;
    TestScope m_scope;
    QString m_catalogId;
    QString m_prefix;
    TestUser m_teacher;
    TestUser m_colleague;
    std::unique_ptr<TestClient> m_session;
};

/*
 * Test fixture that creates a teacher on the test backend, signs them in and optionally chooses an
 * active subject for this test's scope. It also stores that teacher's question I/O and backup
 * settings so both point into a temporary folder. Call start first: services(),
 * chooseActiveSubject(), rows() and ownQuestions() all use the backend and session it sets.
 * services() hands pages the session's client and preferences, the fake dialogs and file picker,
 * and a clock fixed at now. question() builds seed rows in the same scope, and rows() reads back
 * what a page wrote. namedChild and labelText find widgets by object name.
 */
#pragma once

#include "core/backup/user_backup_settings_store.h"
#include "core/user_settings/user_question_io_settings_store.h"
#include "features/questions/presentation/question_pages_services.h"
#include "features/questions/question_test_rows.h"
#include "support/fake_dialog_presenter.h"
#include "support/fake_file_picker.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

// One teacher signed in for a page test, with fake dialogs and file picker, a temporary folder for workbooks and
// backups, and the page's services pointed at all of them.
struct QuestionPagesFixture {
    TestBackend *backend = nullptr;
    // The scope passed to the backend when choosing the active subject, and copied into every seed
    // question().
    TestScope scope = TestScope::unique();
    TestUser teacher;
    std::unique_ptr<TestClient> session;
    FakeDialogPresenter dialogs;
    FakeFilePicker files;
    QTemporaryDir folder;
    // The time the pages read from services(). Change it before calling services(), because each
    // call copies the value it sees then.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 30));

    void start(TestBackend &testBackend, bool withActiveSubject = true, const QUrl &url = {})
    {
        backend = &testBackend;
        teacher = awaitTask(backend->createUser());
        session = awaitTask(backend->signIn(teacher, url));
        if (withActiveSubject)
            chooseActiveSubject(teacher);
        // Workbooks and backups go to this test's folder, never to the user's Downloads.
        UserQuestionIoSettingsStore io(session->preferences());
        // Duplicates are skipped, and the folder's path is stored as the place for workbooks.
        awaitTask(io.saveForUser(teacher.id, UserQuestionIoSettings{DuplicateQuestionPolicy::skip, folder.path()}));
        UserBackupSettings backup;
        // Imports write no backup first unless a test turns this back on.
        backup.autoBackupBeforeImport = false;
        backup.backupDirectory = folder.filePath(QStringLiteral("backups"));
        awaitTask(UserBackupSettingsStore(session->preferences()).saveForUser(teacher.id, backup));
    }

    QuestionPagesServices services()
    {
        // The clock lambda captures this copy, so later edits to now leave services already built
        // unchanged.
        const QDateTime fixed = now;
        return QuestionPagesServices{session->client(),           session->preferences(),   dialogs, files,
                                     AppFolders::forThisSystem(), [fixed] { return fixed; }};
    }

    void chooseActiveSubject(const TestUser &user) { awaitTask(backend->chooseActiveSubject(user.id, scope)); }

    // A question of this test's subject, created newest last by the minute.
    SeedQuestion question(const QString &ownerId, const QString &text, int minute = 0)
    {
        SeedQuestion seed;
        seed.id = uniqueQuestionId();
        seed.ownerId = ownerId;
        seed.scope = scope;
        seed.text = text;
        // minute becomes the minute of 08:mm on 2025-01-01; for example, minute 5 gives 08:05.
        // Values outside 0–59 make the QTime, and so the QDateTime, invalid.
        seed.createdAt = QDateTime(QDate(2025, 1, 1), QTime(8, minute));
        return seed;
    }

    QJsonArray rows(const QString &table, const QString &column, const QString &value)
    {
        RestQuery query(table);
        // Selects every column of the rows whose column equals value.
        query.select().eq(column, value);
        return awaitTask(backend->service().select(std::move(query)));
    }

    QJsonArray ownQuestions() { return rows(QStringLiteral("questions"), QStringLiteral("owner_id"), teacher.id); }
};

template <typename T = QWidget>
T *namedChild(const QObject *parent, const QString &name)
{
    // findChild searches all descendants, not only direct children, and returns nullptr when no
    // child of type T has that name.
    return parent->findChild<T *>(name);
}

inline QString labelText(const QObject *parent, const QString &name)
{
    const QLabel *label = parent->findChild<QLabel *>(name);
    // An empty string stands for a missing label, so a test comparing texts fails instead of
    // dereferencing null.
    return label ? label->text() : QString();
}

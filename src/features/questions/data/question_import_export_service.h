#pragma once

#include "core/user_settings/duplicate_question_policy.h"
#include "features/questions/domain/question.h"
#include "features/questions/domain/question_import_result.h"
#include "platform/files/app_folders.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class BackendClient;

// Moves the teacher's questions in and out of the teacher question workbook: the export of a list, the empty
// template with examples, and the import into the active subject.
class QuestionImportExportService
{
public:
    using Clock = std::function<QDateTime()>;   // local time now
    // Asked about each duplicate in turn: the teacher's existing question and the incoming one; answers replace or
    // skip.
    using DuplicateCallback = std::function<QCoro::Task<DuplicateQuestionPolicy>(Question existing, Question incoming)>;
    // Asked before each row is stored; false ends the import there with AbandonedError (its caller has gone).
    using KeepGoing = std::function<bool()>;
    // Told how many of the file's rows are done (stored, replaced, skipped or failed) of how many it holds.
    using Progress = std::function<void(int done, int total)>;

    explicit QuestionImportExportService(BackendClient &backend, AppFolders folders = AppFolders::forThisSystem(),
                                         Clock clock = {});

    // Both return the written file's path and replace a file of the same name; a failed write leaves the earlier
    // file whole. The folder is the setting when it names an existing folder, else Downloads, else the current
    // folder.
    QCoro::Task<QString> exportUserQuestions(QString exportDirectorySetting, QList<Question> questions);
    QCoro::Task<QString> exportUserQuestionsTemplate(QString exportDirectorySetting);

    // A bad row is reported with its row number and the import goes on; a problem of the whole file throws and
    // stores nothing. The new questions between two duplicates go in one insert; what is stored and reported is
    // exactly what storing them one by one would give. A row whose answer was lost is looked up before it counts
    // as failed.
    QCoro::Task<QuestionImportResult> importUserQuestionsFromExcel(QString path, DuplicateQuestionPolicy policy,
                                                                   DuplicateCallback onDuplicate = {},
                                                                   KeepGoing keepGoing = {}, Progress progress = {});

private:
    QString outputFolder(const QString &exportDirectorySetting) const;

    BackendClient &m_backend;     // outlives every service
    AppFolders m_folders;
    Clock m_clock;
};

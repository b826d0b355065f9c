#pragma once

#include "core/user_settings/duplicate_question_policy.h"
#include "features/questions/domain/question.h"
#include "features/questions/domain/question_import_result.h"
#include "features/questions/domain/question_workbook_import.h"
#include "platform/async/flow_guard.h"
#include "platform/files/app_folders.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class BackendClient;

// How whoever runs an import follows and steers it; each part may be left out.
struct QuestionImportSteering {
    // The runner's own: once it is no longer alive, the import sends nothing more and calls none of the parts below.
    std::optional<FlowGuard> guard;
    // Asked before each step: the import ends there, with what it stored so far.
    std::function<bool()> stopRequested;
    // Asked about each duplicate in turn when the policy is to ask (the teacher's existing question, the incoming
    // one): replace or skip, or nothing to end the import there. Without it such a duplicate is skipped.
    std::function<QCoro::Task<std::optional<DuplicateQuestionPolicy>>(Question existing, Question incoming)>
        askDuplicate;
    // The rows settled of the file's rows: once the file is read (none yet), then after each step.
    std::function<void(int done, int total)> progressed;
};

// Moves the teacher's questions in and out of the teacher question workbook: the export of a list, the empty
// template with examples, and the import into the active subject.
class QuestionImportExportService
{
public:
    using Clock = std::function<QDateTime()>;   // local time now

    explicit QuestionImportExportService(BackendClient &backend, AppFolders folders = AppFolders::forThisSystem(),
                                         Clock clock = {});

    // Both return the written file's path and replace a file of the same name; a failed write leaves the earlier
    // file whole. The folder is the setting when it names an existing folder, else Downloads, else the current
    // folder.
    QCoro::Task<QString> exportUserQuestions(QString exportDirectorySetting, QList<Question> questions);
    QCoro::Task<QString> exportUserQuestionsTemplate(QString exportDirectorySetting);

    // openImport reads the file against the active subject and the teacher's own questions; a problem of the whole
    // file throws and stores nothing. importRows then stores its rows: new ones a batch per insert (a batch the
    // backend refuses goes row by row, so one bad row fails alone; a row whose answer was lost is looked up before it
    // counts as failed, and one whose look-up fails too is reported as possibly stored), each duplicate as the policy
    // or the steering says; a bad row is reported with its row number and the import goes on.
    QCoro::Task<QuestionWorkbookImport> openImport(QString path);
    QCoro::Task<QuestionImportResult> importRows(QuestionWorkbookImport import, DuplicateQuestionPolicy policy,
                                                 QuestionImportSteering steering = {});
    // Both of them.
    QCoro::Task<QuestionImportResult> importUserQuestionsFromExcel(QString path, DuplicateQuestionPolicy policy,
                                                                   QuestionImportSteering steering = {});

private:
    QString outputFolder(const QString &exportDirectorySetting) const;

    BackendClient &m_backend;     // outlives every service
    AppFolders m_folders;
    Clock m_clock;
};

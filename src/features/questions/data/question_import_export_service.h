#pragma once

#include "core/user_settings/duplicate_question_policy.h"
#include "features/questions/domain/question.h"
#include "features/questions/domain/question_import_result.h"
#include "features/questions/domain/question_workbook_import.h"
#include "platform/files/app_folders.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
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

    explicit QuestionImportExportService(BackendClient &backend, AppFolders folders = AppFolders::forThisSystem(),
                                         Clock clock = {});

    // Both return the written file's path and replace a file of the same name; a failed write leaves the earlier
    // file whole. The folder is the setting when it names an existing folder, else Downloads, else the current
    // folder.
    QCoro::Task<QString> exportUserQuestions(QString exportDirectorySetting, QList<Question> questions);
    QCoro::Task<QString> exportUserQuestionsTemplate(QString exportDirectorySetting);

    // The import's steps, for a flow that drives a QuestionWorkbookImport itself. openImport reads the file against
    // the active subject and the teacher's own questions; a problem of the whole file throws and stores nothing.
    QCoro::Task<QuestionWorkbookImport> openImport(QString path);
    // New questions in one insert (a batch the backend refuses is stored row by row, so one bad row fails alone):
    // the failure sentence of each row not stored, by row number. A row whose answer was lost is looked up before it
    // counts as failed; one whose look-up fails too may be stored, and is reported so.
    QCoro::Task<QuestionWorkbookImport::StoreOutcome> storeNew(QList<QuestionWorkbookImport::NumberedQuestion> batch);
    QCoro::Task<> replaceQuestion(Question replacement);
    QDateTime now() const;

    // The whole import without a page: a bad row is reported with its row number and the import goes on; each
    // duplicate follows the policy, or onDuplicate when it is to ask (skipped without one).
    QCoro::Task<QuestionImportResult> importUserQuestionsFromExcel(QString path, DuplicateQuestionPolicy policy,
                                                                   DuplicateCallback onDuplicate = {});

private:
    QString outputFolder(const QString &exportDirectorySetting) const;

    BackendClient &m_backend;     // outlives every service
    AppFolders m_folders;
    Clock m_clock;
};

#pragma once

#include "core/user_settings/duplicate_question_policy.h"
#include "features/questions/domain/question.h"
#include "features/questions/domain/question_import_result.h"
#include "features/questions/domain/question_workbook_import.h"
#include "platform/async/flow_guard.h"
#include "platform/async/pending_result.h"
#include "platform/files/app_folders.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BackendClient;

// All that a running import tells whoever runs it, in the order it happens. The runner asks through
// QuestionImportControl; the import reaches it through this alone, and only while the control's guard is alive.
class QuestionImportObserver
{
public:
    // The rows settled (stored, replaced, skipped or failed, or sent with no word of their fate), of them those stored
    // and those whose fate is unknown (every answer about them was lost), of the file's rows: once the file is read
    // (none yet), then after each step.
    virtual void importProgressed(int done, int stored, int unknown, int total) = 0;
    // A row repeats one of the teacher's questions (the existing one, the incoming one) and the policy is to ask: the
    // import waits until QuestionImportControl::answerDuplicate() gives the answer, or stop() ends it there.
    virtual void importAskedDuplicate(const Question &existing, const Question &incoming) = 0;

protected:
    ~QuestionImportObserver() = default;
};

// The runner's calls on one import, and what the import reports through. Copies share the one import: the runner
// keeps one and hands one to importRows. Without an observer the import reports nothing and skips each duplicate it
// would ask about.
class QuestionImportControl
{
public:
    QuestionImportControl();
    // The observer is told while the guard (its owner's) is alive; once it is not, the import sends nothing more.
    QuestionImportControl(QuestionImportObserver &observer, std::optional<FlowGuard> guard);

    // Ends the import before its next request, with what it stored so far: the request on its way ends (a row sent on
    // its own included) and nothing more is sent; a duplicate's question still open is answered with nothing.
    void stop();
    bool isStopping() const;
    // The answer for the duplicate asked, nothing to end the import there; ignored when none is asked.
    void answerDuplicate(std::optional<DuplicateQuestionPolicy> answer);
    bool isAskingDuplicate() const;

private:
    friend class QuestionImportReports; // the import's side of it

    struct State {
        QuestionImportObserver *observer = nullptr;
        std::optional<FlowGuard> guard;
        bool stopping = false;
        std::optional<PendingResult<std::optional<DuplicateQuestionPolicy>>> duplicateAnswer;
    };
    std::shared_ptr<State> m_state;
};

// What importing the same file again does, under the duplicate policy, with its questions that an import stored or may
// have stored (each found as a duplicate of itself) and with the rest: for one question whose fate is unknown, or for
// the file's questions as a whole.
QString reimportOneQuestionText(DuplicateQuestionPolicy policy);
QString reimportFileText(DuplicateQuestionPolicy policy);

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
    // or the control's answer says; a bad row is reported with its row number and the import goes on.
    QCoro::Task<QuestionWorkbookImport> openImport(QString path);
    QCoro::Task<QuestionImportResult> importRows(QuestionWorkbookImport import, DuplicateQuestionPolicy policy,
                                                 QuestionImportControl control = {});
    // Both of them.
    QCoro::Task<QuestionImportResult> importUserQuestionsFromExcel(QString path, DuplicateQuestionPolicy policy,
                                                                   QuestionImportControl control = {});

private:
    QString outputFolder(const QString &exportDirectorySetting) const;

    BackendClient &m_backend;     // outlives every service
    AppFolders m_folders;
    Clock m_clock;
};

#pragma once

#include "features/admin/domain/admin_question_source.h"
#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "features/source_bank/data/admin_source_questions_repository.h"
#include "features/source_bank/domain/admin_source_question.h"
#include "features/source_bank/domain/question_quality_validator.h"
#include "features/source_bank/presentation/admin_source_question_list.h"
#include "features/source_bank/presentation/admin_source_questions_import.h"
#include "features/source_bank/presentation/source_import_prompt.h"
#include "platform/async/busy_write.h"
#include "platform/async/clock.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class BackendClient;

// The state of the page of one managed source's curated questions: the loaded list (AdminSourceQuestionList: search,
// category filter, pages of 40), the last audit's reports, and the writes (save, deletion, delete all, template,
// export), all on one busy flag through runBusyWrite, and the workbook import, an AdminSourceQuestionsImport that it
// starts and answers and that reports back to it alone. changed() announces every change; listChanged() those that
// change the cards shown.
class AdminSourceQuestionsController : public QObject, private AdminSourceImportObserver
{
    Q_OBJECT

public:
    // uncertain: a write whose outcome could not be learnt, which the administrator must check; it stays until closed.
    enum class MessageKind { success, failure, info, uncertain };

    static constexpr int pageSize = AdminSourceQuestionList::pageSize;
    static constexpr QStringView allCategories = AdminSourceQuestionList::allCategories;
    static constexpr int auditListedQuestions = 20;
    static constexpr int auditTextLength = 70;
    static constexpr int deleteAllErrorLines = 8;

    AdminSourceQuestionsController(AdminQuestionSource source, BackendClient &backend,
                                   AdminSourceQuestionsExcelService::DownloadsFolder downloadsFolder = {},
                                   Clock now = {}, QObject *parent = nullptr);
    ~AdminSourceQuestionsController() override;

    const AdminQuestionSource &source() const { return m_source; }
    const QList<AdminSourceQuestion> &questions() const { return m_list.questions(); }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    // While set, the error card stands in place of the list.
    const std::optional<QString> &errorText() const { return m_error; }
    // The source was deleted meanwhile (with its questions): the page offers no bank, only the way back.
    bool isSourceGone() const { return m_sourceGone; }
    // Why the last saveQuestion failed, in Arabic, for the editor that opens again with the question.
    const QString &lastSaveFailure() const { return m_lastSaveFailure; }

    const QString &searchText() const { return m_list.searchText(); }
    void setSearchText(const QString &text);
    const QString &selectedCategory() const { return m_list.selectedCategory(); }
    void setSelectedCategory(const QString &category);
    const QStringList &categories() const { return m_list.categories(); }

    int requestedPage() const { return m_list.requestedPage(); }
    void setPage(int page);
    int shownPage() const { return m_list.shownPage(); }
    int pageCount() const { return m_list.pageCount(); }
    int filteredCount() const { return m_list.filteredCount(); }
    QList<AdminSourceQuestion> filteredQuestions() const { return m_list.filteredQuestions(); }
    QList<AdminSourceQuestion> shownQuestions() const { return m_list.shownQuestions(); }

    AdminSourceQuestionStats stats() const { return AdminSourceQuestionStats::fromQuestions(questions()); }
    // The last audit's report of each question id; nothing until an audit ran on the list as it is.
    const std::optional<QHash<QString, QuestionQualityReport>> &qualityReports() const { return m_qualityReports; }
    std::optional<int> auditIssueCount() const { return m_auditIssueCount; }

    AdminSourceQuestionsRepository &repository() { return m_repository; }
    AdminSourceQuestionsExcelService &workbooks() { return m_workbooks; }

    // Reads the list anew; a failure keeps the list and sets the error.
    QCoro::Task<> load();
    // Reads the list without the progress view; false when the read failed (the list stays as it was).
    QCoro::Task<bool> reloadQuietly();
    // A list read elsewhere takes the place of the loaded one; the audit is dropped.
    void replaceQuestions(QList<AdminSourceQuestion> questions);

    // Saves the approved question under the busy flag and puts the saved copy in the list; false (and the failure
    // message) when the backend refused it or its outcome is unknown. A save sent again with the same request id
    // (an editor's second attempt at one question) never stores the question twice.
    QCoro::Task<bool> saveQuestion(AdminSourceQuestion question, bool newQuestion, QString requestId = {});
    QCoro::Task<> deleteQuestion(AdminSourceQuestion question);
    // Deletes every loaded question of the source under the busy flag. The result lines to show when some deletions
    // failed (the list is then read again), nothing otherwise.
    QCoro::Task<std::optional<QStringList>> deleteAll();
    // Validates every question against the whole list, keeps the reports for the cards and gives the report's lines.
    // Makes no backend call.
    QStringList runAudit();
    // The page's audit: runAudit() under the busy flag, which endAudit() clears once the report has been read.
    QStringList startAudit();
    void endAudit();
    QCoro::Task<> createTemplate();
    QCoro::Task<> exportExcel();

    // The import of a chosen workbook under the busy flag: parse, review, duplicate policy, one import call, quiet
    // reload, summary. Every question on the way comes as importPrompted() and waits for answerImportPrompt(); the
    // summary comes as importReported(), failures as message(). Ends quietly once the controller is gone.
    QCoro::Task<> importWorkbook(QString path);
    bool isImporting() const { return m_import->isRunning(); }
    // The question the import waits on, if any.
    const std::optional<SourceImportPrompt> &importPrompt() const { return m_import->prompt(); }
    // Answers the question the import waits on; ignored when none is asked.
    void answerImportPrompt(SourceImportAnswer answer);

    // The report's lines for these questions and their reports (in the same order).
    static QStringList auditLines(const QList<AdminSourceQuestion> &questions,
                                  const QList<QuestionQualityReport> &reports);

Q_SIGNALS:
    void changed();
    // What the cards show changed (the list, its filter or page, the audit's reports): the view rebuilds them only
    // then. Comes before the changed() of the same step.
    void listChanged();
    void message(const QString &text, AdminSourceQuestionsController::MessageKind kind);
    void importPrompted(const SourceImportPrompt &prompt);
    // The import's result: a title and its lines (without bullets).
    void importReported(const QString &title, const QStringList &lines);

private:
    void importAsked(const SourceImportPrompt &prompt) override;
    void importSent() override;
    void importReadList(QList<AdminSourceQuestion> questions) override;
    void importEnded(const AdminSourceImportOutcome &outcome) override;

    // The steps every write shares: the busy flag, the messages.
    BusyWrite writeSteps();
    void tell(const QString &text, WriteOutcome outcome);
    // After a refused save: whether the source is gone, which then empties the bank and sets the error.
    QCoro::Task<bool> findSourceGone();
    // After a delete all that left some questions: the list as the backend has it now.
    QCoro::Task<> reloadAfterDeletion(bool someLeft);
    // Set and cleared by the controller's own flows alone (the audit's ends with endAudit()): no view holds it around
    // its own dialogs.
    void setBusy(bool busy);
    // Every change of the list lands here: the audit no longer describes it.
    void setQuestions(QList<AdminSourceQuestion> questions);
    void touchList();

    AdminQuestionSource m_source;
    // What time it is: the stamp of a saved question and of an imported row opened for editing (unset: the system's).
    Clock m_now;
    AdminSourceQuestionsRepository m_repository;
    AdminSourceQuestionsExcelService m_workbooks;
    AdminSourceQuestionList m_list;
    bool m_loading = true;
    bool m_busy = false;
    bool m_sourceGone = false;
    bool m_auditing = false;
    QString m_lastSaveFailure;
    std::optional<QString> m_error;
    std::optional<QHash<QString, QuestionQualityReport>> m_qualityReports;
    std::optional<int> m_auditIssueCount;
    LatestRequest m_lists; // the list read started last sets the list; a write overtakes reads in flight
    std::unique_ptr<AdminSourceQuestionsImport> m_import;
};

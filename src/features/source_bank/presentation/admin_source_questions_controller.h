#pragma once

#include "features/admin/domain/admin_question_source.h"
#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "features/source_bank/data/admin_source_questions_repository.h"
#include "features/source_bank/domain/admin_source_question.h"
#include "features/source_bank/domain/question_quality_validator.h"
#include "features/source_bank/presentation/source_import_prompt.h"
#include "platform/async/clock.h"
#include "platform/async/latest_request.h"
#include "platform/async/pending_result.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class BackendClient;

// The state of the page of one managed source's curated questions: the loaded list with its search, category filter
// and pages of 40, the last audit's reports, and the writes (save, deletion, delete all, template, export), all on one
// busy flag, and the workbook import with its review. Search and filter run over texts lower-cased once per change of the list, so typing stays quick with
// thousands of questions. changed() announces every change; listChanged() those that change the cards shown.
class AdminSourceQuestionsController : public QObject
{
    Q_OBJECT

public:
    // uncertain: a write whose outcome could not be learnt, which the administrator must check; it stays until closed.
    enum class MessageKind { success, failure, info, uncertain };

    static constexpr int pageSize = 40;
    static constexpr QStringView allCategories = u"all";
    static constexpr int auditListedQuestions = 20;
    static constexpr int auditTextLength = 70;
    static constexpr int deleteAllErrorLines = 8;

    AdminSourceQuestionsController(AdminQuestionSource source, BackendClient &backend,
                                   AdminSourceQuestionsExcelService::DownloadsFolder downloadsFolder = {},
                                   Clock now = {}, QObject *parent = nullptr);
    ~AdminSourceQuestionsController() override;

    const AdminQuestionSource &source() const { return m_source; }
    const QList<AdminSourceQuestion> &questions() const { return m_questions; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    // While set, the error card stands in place of the list.
    const std::optional<QString> &errorText() const { return m_error; }
    // The source was deleted meanwhile (with its questions): the page offers no bank, only the way back.
    bool isSourceGone() const { return m_sourceGone; }
    // Why the last saveQuestion failed, in Arabic, for the editor that opens again with the question.
    const QString &lastSaveFailure() const { return m_lastSaveFailure; }

    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // "all", or one of categories().
    const QString &selectedCategory() const { return m_selectedCategory; }
    void setSelectedCategory(const QString &category);
    // The distinct trimmed categories of the list, blank ones left out, in the order of their character codes.
    const QStringList &categories() const { return m_categories; }

    // The page asked for; the page shown is it lowered to the last one.
    int requestedPage() const { return m_page; }
    void setPage(int page);
    int shownPage() const;
    int pageCount() const;
    int filteredCount() const { return int(m_filtered.size()); }
    QList<AdminSourceQuestion> filteredQuestions() const;
    QList<AdminSourceQuestion> shownQuestions() const;

    AdminSourceQuestionStats stats() const { return AdminSourceQuestionStats::fromQuestions(m_questions); }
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
    bool isImporting() const { return m_importing; }
    // The question the import waits on, if any.
    const std::optional<SourceImportPrompt> &importPrompt() const { return m_prompt; }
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
    QCoro::Task<std::optional<SourceImportAnswer>> ask(SourceImportPrompt prompt);
    QCoro::Task<> importParsedWorkbook(QString path);
    QCoro::Task<std::optional<ReviewedImport>> reviewImportQuality(PreparedImportQuality prepared);
    bool exceedsRequestLimit(const QJsonArray &rows) const;
    // Set and cleared by the controller's own flows alone (the audit's ends with endAudit()): no view holds it around
    // its own dialogs.
    void setBusy(bool busy);

    void setQuestions(QList<AdminSourceQuestion> questions);
    void refilter();
    void touchList();

    AdminQuestionSource m_source;
    // What time it is: the stamp of a saved question and of an imported row opened for editing (unset: the system's).
    Clock m_now;
    AdminSourceQuestionsRepository m_repository;
    AdminSourceQuestionsExcelService m_workbooks;
    QList<AdminSourceQuestion> m_questions;
    // Per question: its lower-cased text, correct answer and category, and its trimmed category.
    QStringList m_searchKeys;
    QStringList m_trimmedCategories;
    QStringList m_categories;
    QList<int> m_filtered; // positions in m_questions passing the search and the category
    QString m_searchText;
    QString m_selectedCategory = allCategories.toString();
    int m_page = 0;
    bool m_loading = true;
    bool m_busy = false;
    bool m_sourceGone = false;
    bool m_auditing = false;
    QString m_lastSaveFailure;
    std::optional<QString> m_error;
    std::optional<QHash<QString, QuestionQualityReport>> m_qualityReports;
    std::optional<int> m_auditIssueCount;
    LatestRequest m_lists; // the list read started last sets the list; a write overtakes reads in flight
    bool m_importing = false;
    std::optional<SourceImportPrompt> m_prompt;
    std::optional<PendingResult<std::optional<SourceImportAnswer>>> m_answer;
};

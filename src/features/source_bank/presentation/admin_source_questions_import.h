#pragma once

#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "features/source_bank/data/admin_source_questions_repository.h"
#include "features/source_bank/domain/admin_source_question.h"
#include "features/source_bank/domain/source_question_import.h"
#include "features/source_bank/presentation/source_import_prompt.h"
#include "platform/async/clock.h"
#include "platform/async/pending_result.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// How an import ended, for the administrator: a report to show, then a sentence for the message bar; either may be
// missing (an import the administrator stopped on the way ends with neither).
struct AdminSourceImportOutcome {
    // uncertain: the rows may have gone in, which the administrator must check.
    enum class Tone { failure, info, uncertain };

    std::optional<QString> reportTitle;
    QStringList reportLines; // without bullets
    std::optional<QString> message;
    Tone tone = Tone::failure;
};

// All that a running import tells its starter, in the order it happens. The starter asks (run, answer); the import
// reaches it through this alone.
class AdminSourceImportObserver
{
public:
    // A question on the way: the import waits until AdminSourceQuestionsImport::answer() gives the answer.
    virtual void importAsked(const SourceImportPrompt &prompt) = 0;
    // The rows went to the backend, or may have: a read of the list started before is out of date.
    virtual void importSent() = 0;
    // The list as read again after the rows went.
    virtual void importReadList(QList<AdminSourceQuestion> questions) = 0;
    virtual void importEnded(const AdminSourceImportOutcome &outcome) = 0;

protected:
    ~AdminSourceImportObserver() = default;
};

// The import of a chosen workbook into one source: parse, review of the rows with notes, the duplicate policy, one
// import call, the list read again, the outcome. Ends quietly once it is destroyed: an answer it waits on then comes
// as none.
class AdminSourceQuestionsImport : public QObject
{
    Q_OBJECT

public:
    AdminSourceQuestionsImport(QString sourceCode, AdminSourceQuestionsRepository repository,
                               AdminSourceQuestionsExcelService &workbooks, Clock now,
                               AdminSourceImportObserver &observer, QObject *parent = nullptr);
    ~AdminSourceQuestionsImport() override;

    bool isRunning() const { return m_running; }
    // The question the import waits on, if any.
    const std::optional<SourceImportPrompt> &prompt() const { return m_prompt; }

    // `loaded` is the source's list as shown now, which duplicates are counted against. Ends with importEnded(),
    // unless the import is destroyed first.
    QCoro::Task<> run(QString path, QList<AdminSourceQuestion> loaded);
    // Answers the question the import waits on; ignored when none is asked.
    void answer(SourceImportAnswer answer);

private:
    QCoro::Task<std::optional<SourceImportAnswer>> ask(SourceImportPrompt prompt);
    QCoro::Task<> importParsedWorkbook(QString path, QList<AdminSourceQuestion> loaded);
    QCoro::Task<std::optional<ReviewedImport>> reviewImportQuality(PreparedImportQuality prepared);
    bool exceedsRequestLimit(const QJsonArray &rows) const;
    void report(QString title, QStringList lines);
    void tell(QString text, AdminSourceImportOutcome::Tone tone);

    QString m_sourceCode;
    AdminSourceQuestionsRepository m_repository;
    AdminSourceQuestionsExcelService &m_workbooks;
    Clock m_now;
    AdminSourceImportObserver &m_observer;
    bool m_running = false;
    AdminSourceImportOutcome m_outcome; // of the run under way
    std::optional<SourceImportPrompt> m_prompt;
    std::optional<PendingResult<std::optional<SourceImportAnswer>>> m_answer;
};

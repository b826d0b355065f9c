#pragma once

#include "features/source_bank/domain/admin_source_question.h"
#include "features/source_bank/domain/question_quality_validator.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// The rules of a curated import between the workbook and the one import call: which rows need the administrator's
// decision, what the editor is given and gives back, how duplicates of loaded questions are counted, and the summary.
// Every rule here runs once per row, so a workbook of thousands of rows stays quick.

// One parsed row, published, with its quality report.
struct ImportQualityCandidate {
    QJsonObject row;
    QuestionQualityReport report;
};

struct PreparedImportQuality {
    QList<ImportQualityCandidate> candidates; // in the order of the parsed rows

    int issueCount() const; // candidates with at least one issue
    int blockingCount() const; // candidates with a blocking issue
    int cleanCount() const { return int(candidates.size()) - issueCount(); }
};

// What the review leaves to send, and what the administrator decided on the way.
struct ReviewedImport {
    QJsonArray rows;
    int excludedCount = 0;
    int editedCount = 0; // each saved edit counts once
    int acceptedCount = 0;
};

// The new rows that repeat a question, split by what they repeat: a loaded question of the source, or an earlier new
// row of the same workbook.
struct ImportDuplicateCount {
    int ofLoaded = 0;
    int withinWorkbook = 0;

    int total() const { return ofLoaded + withinWorkbook; }
};

// The answers of the per-row decision, in the order its dialog offers them.
enum class ImportReviewAction { cancelAll, exclude, edit, accept };

namespace SourceQuestionImport {

// A copy of the row with "review_status" "published": an import never brings drafts in.
QJsonObject forcePublished(QJsonObject row);

// Every row published and validated alone (no duplicate notes: those are counted against the source separately).
PreparedImportQuality prepareImportRows(const QJsonArray &rows);

// The rows of all candidates with no decision taken: what is sent when no row has notes.
ReviewedImport unreviewed(const PreparedImportQuality &prepared);

// The row as the editor takes it: options from the row's records, the kind from its stored text, a missing
// difficulty as "medium", stamped now.
AdminSourceQuestion questionFromImportRow(const QJsonObject &row, const QString &sourceCode, const QDateTime &now);

// The edited question as an import row again, carrying the row number it came from.
QJsonObject rowFromQuestion(const AdminSourceQuestion &question, const QJsonValue &rowNumber);

// New rows (no question_id) whose trimmed, lower-cased category and text match a loaded question or an earlier new
// row of the same import.
int countExactImportDuplicates(const QJsonArray &rows, const QList<AdminSourceQuestion> &loadedQuestions);
ImportDuplicateCount countImportDuplicates(const QJsonArray &rows, const QList<AdminSourceQuestion> &loadedQuestions);

// The lines of the result dialog after an import call.
QStringList summaryLines(const AdminSourceImportResult &result, const ReviewedImport &reviewed,
                         const QStringList &parseErrors);

// The title line of the per-row decision: position among the rows with notes, their number and the sheet row.
QString decisionTitle(int position, int rowsWithNotes, const QJsonObject &row);

} // namespace SourceQuestionImport

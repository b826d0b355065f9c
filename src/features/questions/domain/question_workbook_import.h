#pragma once

#include "features/questions/domain/question.h"
#include "features/questions/domain/question_import_result.h"
#include "features/questions/domain/question_workbook_row_reader.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <utility>

// The teacher's workbook import between the read rows and the backend, without the backend: it says what to do
// next (store the new rows gathered so far in one insert, or decide about a duplicate) and is told how that went.
// New rows wait until the next duplicate (whose match must be the one the row-by-row import finds) or until enough
// have gathered; what is stored and reported is exactly what storing the rows one by one would give.
class QuestionWorkbookImport
{
public:
    // Enough rows per request that a workbook goes in a few round trips, few enough that one request stays small.
    static constexpr int maxRowsPerInsert = 500;

    using NumberedQuestion = std::pair<int, Question>; // sheet row number, question
    // What storing a batch gave, by row number: why each row not stored failed, why each row that may be stored
    // is not known to be, and the rows never sent (the import was stopped before them).
    struct StoreOutcome {
        QHash<int, QString> failures;
        QHash<int, QString> unknown;
        QSet<int> unsent;
    };

    struct ReadRow {
        int number = 0; // sheet row number
        QuestionWorkbookRowReader::Outcome outcome;
    };

    struct Step {
        enum class Kind { storeNew, decideDuplicate, finished };

        Kind kind = Kind::finished;
        QList<NumberedQuestion> batch; // storeNew
        int rowNumber = 0; // decideDuplicate
        Question existing; // decideDuplicate: the teacher's question it repeats
        Question incoming; // decideDuplicate
    };

    QuestionWorkbookImport() = default;

    // A file without a single row below its header: nothing to do, and its one error.
    static QuestionWorkbookImport withoutQuestions();

    // own: the teacher's questions of the active subject, newest first; rows: the file's non-empty rows in order.
    QuestionWorkbookImport(const QList<Question> &own, QList<ReadRow> rows, QString sheetName = {});

    // What to do next; call again after telling how it went.
    Step next();
    // The outcome of the last storeNew: the failure sentence of each row not stored, by row number, and of each row
    // that may be stored (counted neither as imported nor as failed); a row left unsent is not settled and counts
    // nowhere.
    void stored(const StoreOutcome &outcome);
    // The outcome of the last decideDuplicate.
    void skipped();
    void replaced(const Question &replacement);
    void failed(const QString &failure);

    // The incoming question in place of the existing one: the existing one's id, owner, status, image and dates stay
    // (a held question goes to review as a correction instead of being republished).
    static Question replacementFor(const Question &existing, const Question &incoming, const QDateTime &now);

    // Rows settled (stored, replaced, skipped or failed) of the rows in the file.
    int done() const { return m_done; }
    // Rows known to be stored: new ones and replacements.
    int storedCount() const { return m_result.importedCount + m_result.replacedCount; }
    // Rows that may be stored: sent, and every answer about them lost.
    int unknownCount() const { return int(m_unknown.size()); }
    int total() const { return int(m_rows.size()); }
    // Complete once next() said finished.
    QuestionImportResult result() const;

private:
    Step storeStep();

    QList<ReadRow> m_rows;
    qsizetype m_next = 0;
    QHash<QString, Question> m_existing; // by identity
    QList<NumberedQuestion> m_pending;
    QSet<QString> m_pendingKeys;
    QList<NumberedQuestion> m_storing; // the batch of the last storeNew
    int m_duplicateRow = 0; // the row of the last decideDuplicate
    QString m_duplicateKey;
    QHash<int, QString> m_failures; // row number → sentence
    QHash<int, QString> m_unknown; // row number → sentence
    QSet<int> m_skippedRows;
    QuestionImportResult m_result;
    int m_done = 0;
};

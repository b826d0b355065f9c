/*
 * Runs a workbook import as a step machine. The caller loops on next() and performs each step
 * against the backend. After a storeNew it calls stored(); after a decideDuplicate it calls
 * exactly one of skipped(), replaced() or failed(); then it calls next() again. m_existing maps
 * identity keys to the teacher's questions and grows with each stored or replacing row, so later
 * rows of the same file are matched against earlier ones. Failures, unknowns and skipped rows are
 * kept by row number, and only result() turns them into a report in row order.
 */
#include "features/questions/domain/question_workbook_import.h"

#include "features/questions/domain/question_identity.h"

using namespace Qt::StringLiterals;

QuestionWorkbookImport QuestionWorkbookImport::withoutQuestions()
{
    // With no rows, total() is 0 and next() finishes at once. Row 0 marks a whole-file error.
    QuestionWorkbookImport import({}, {});
    import.m_result.errors.append(QuestionImportError{0, u"لا توجد أسئلة داخل الملف"_s});
    return import;
}

QuestionWorkbookImport::QuestionWorkbookImport(const QList<Question> &own, QList<ReadRow> rows, QString sheetName)
    : m_rows(std::move(rows))
{
    m_result.sheetName = std::move(sheetName);
    // Read newest first, a later entry replacing an earlier one: of several own questions with one key, the oldest
    // is the one matched.
    for (const Question &question : own)
        m_existing.insert(questionIdentity(question), question);
}

QuestionWorkbookImport::Step QuestionWorkbookImport::storeStep()
{
    // The pending rows move into m_storing so that stored() can match the outcome to this batch
    // while new rows gather. Their keys are cleared: once stored, the rows enter m_existing, and
    // if refused, a repeat of one of them is new again.
    m_storing = std::exchange(m_pending, {});
    m_pendingKeys.clear();
    Step step;
    step.kind = Step::Kind::storeNew;
    step.batch = m_storing;
    return step;
}

QuestionWorkbookImport::Step QuestionWorkbookImport::next()
{
    while (m_next < m_rows.size()) {
        const ReadRow &row = m_rows.at(m_next);
        // A row that did not read as a question is recorded as failed with the reader's sentence
        // and settled at once, with no backend step.
        if (row.outcome.kind != QuestionWorkbookRowReader::Outcome::Kind::question) {
            m_failures.insert(row.number, row.outcome.error);
            ++m_done;
            ++m_next;
            continue;
        }
        const Question &incoming = row.outcome.question;
        const QString key = questionIdentity(incoming);
        // A key already waiting in the pending batch also counts as a duplicate, so the earlier
        // row is stored first and the later row then meets it in m_existing.
        if (!m_existing.contains(key) && !m_pendingKeys.contains(key)) {
            // New, or it repeated a row of a batch the backend refused: new after all.
            m_pending.append({row.number, incoming});
            m_pendingKeys.insert(key);
            ++m_next;
            // For example, 1200 new rows in a row go out in batches of 500, 500 and 200; the last
            // batch is sent by the check after the loop.
            if (m_pending.size() >= maxRowsPerInsert)
                return storeStep();
            continue;
        }
        // A duplicate: what came before it is stored first, so the match is the one the row-by-row import finds;
        // the row is looked at again afterwards.
        if (!m_pending.isEmpty())
            return storeStep();
        ++m_next;
        m_duplicateRow = row.number;
        m_duplicateKey = key;
        Step step;
        step.kind = Step::Kind::decideDuplicate;
        step.rowNumber = row.number;
        // The key is in m_existing here, since a pending key would have caused the batch to be
        // sent above.
        step.existing = m_existing.value(key);
        step.incoming = incoming;
        return step;
    }
    if (!m_pending.isEmpty())
        return storeStep();
    // The default Step is finished, and every later call returns it again.
    return Step{};
}

void QuestionWorkbookImport::stored(const StoreOutcome &outcome)
{
    const QHash<int, QString> &failures = outcome.failures;
    const QHash<int, QString> &unknown = outcome.unknown;
    // m_storing is cleared at the end, so a second stored() call for the same batch counts
    // nothing.
    for (const auto &[number, question] : std::as_const(m_storing)) {
        if (outcome.unsent.contains(number))
            continue; // neither stored nor refused: the teacher stopped the import before it
        // An unsent row never comes back through next(), because m_next has already moved past it.
        // It stays unsettled, so done() ends below total().
        ++m_done;
        if (const auto failure = failures.constFind(number); failure != failures.constEnd()) {
            m_failures.insert(number, *failure);
        } else if (const auto maybe = unknown.constFind(number); maybe != unknown.constEnd()) {
            m_unknown.insert(number, *maybe);
        } else {
            // Only a row known to be stored joins m_existing, so later rows with its key become
            // duplicates of it.
            m_existing.insert(questionIdentity(question), question);
            ++m_result.importedCount;
        }
    }
    m_storing.clear();
}

void QuestionWorkbookImport::skipped()
{
    m_skippedRows.insert(m_duplicateRow);
    ++m_result.skippedCount;
    ++m_done;
}

void QuestionWorkbookImport::replaced(const Question &replacement)
{
    // The replacement takes the duplicate's slot, so later repeats in the file are compared with
    // the replaced content.
    m_existing.insert(m_duplicateKey, replacement);
    ++m_result.replacedCount;
    ++m_done;
}

void QuestionWorkbookImport::failed(const QString &failure)
{
    m_failures.insert(m_duplicateRow, failure);
    ++m_done;
}

Question QuestionWorkbookImport::replacementFor(const Question &existing, const Question &incoming,
                                               const QDateTime &now)
{
    Question replacement = incoming;
    replacement.id = existing.id;
    replacement.ownerId = existing.ownerId;
    replacement.sourceType = existing.sourceType;
    replacement.isPublic = existing.isPublic;
    replacement.isFavorite = existing.isFavorite;
    replacement.createdAt = existing.createdAt;
    replacement.moderationStatus = existing.moderationStatus;
    replacement.imagePath = existing.imagePath;
    replacement.updatedAt = now;
    return replacement;
}

QuestionImportResult QuestionWorkbookImport::result() const
{
    QuestionImportResult result = m_result;
    using Kind = QuestionWorkbookRowReader::Outcome::Kind;
    for (const ReadRow &row : m_rows) {
        if (const auto failure = m_failures.constFind(row.number); failure != m_failures.constEnd()) {
            // A reader error keeps its cell's column; a failure from storing or from a duplicate
            // decision has none.
            const int column = row.outcome.kind == Kind::error ? row.outcome.errorColumn : -1;
            result.errors.append(QuestionImportError{row.number, *failure, column});
        } else if (row.outcome.kind == Kind::question && !m_skippedRows.contains(row.number)) {
            for (const int column : row.outcome.droppedColumns)
                result.droppedCells.append(QuestionImportDroppedCell{row.number, column});
        }
        // This is checked separately from failures, but stored() files each row under only one of
        // the two.
        if (const auto maybe = m_unknown.constFind(row.number); maybe != m_unknown.constEnd())
            result.unknown.append(QuestionImportError{row.number, *maybe});
    }
    return result;
}

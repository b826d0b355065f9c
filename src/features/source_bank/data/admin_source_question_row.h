#pragma once

#include "features/source_bank/domain/admin_source_question.h"

#include <QJsonObject>
#include <QJsonValue>

// The wire form of curated questions: rows of questions as the table read returns them, the content map the
// procedures take, and the import procedure's result.
namespace AdminSourceQuestionRow {

// Lenient: missing texts are empty, a missing difficulty "medium", a missing review status "published", an unknown
// type multiple choice, missing or unreadable times the current local time. Options are read only from a list; an
// entry that is not a record is left out (the question stays readable, and the quality audit flags it).
AdminSourceQuestion fromMap(const QJsonObject &row);

// The question's content for the procedures: category, difficulty, unit, text, type, options ({id, text,
// is_correct}), correct and review_status, texts trimmed.
QJsonObject toRpcMap(const AdminSourceQuestion &question);

// The import procedure's counts and errors; counts that are missing or unreadable give 0.
AdminSourceImportResult importResultFromMap(const QJsonObject &map);

} // namespace AdminSourceQuestionRow

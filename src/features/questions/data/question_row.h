#pragma once

#include "features/questions/domain/question.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The questions table's row format in both directions. Rows are read leniently (missing values take their
// defaults); an options list holding something other than records is a broken row.
namespace QuestionRow {

// Throws RowFormatError when an element of `options` is not a record.
Question fromRow(const QJsonObject &row);

// The full row of an insert. The owner is the question's own, else the signed-in user's id; no `id` key when the
// question has none yet.
QJsonObject toRow(const Question &question, const QString &signedInUserId);
// What an owner may change directly while the question is published.
QJsonObject editableRow(const Question &question);
// The proposal sent for review while the question is held.
QJsonObject correctionRow(const Question &question);
QJsonObject optionRow(const QuestionOption &option);
// As the curated sources store their options: the text trimmed.
QJsonObject trimmedOptionRow(const QuestionOption &option);

// Local wall-clock time without an offset, with milliseconds ("2025-03-09T10:04:05.120"), as question times are
// stored.
QString dateTimeText(const QDateTime &time);

} // namespace QuestionRow

#pragma once

#include "features/question_cards/domain/question_card.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>

// The rows of question_cards and question_card_entries. Cards are read strictly: a missing, null or mistyped id,
// text, flag, order number or time throws RowFormatError naming the column; only letter, card_type, target_value
// and units have defaults.
namespace QuestionCardRow {

QuestionCard cardFromRow(const QJsonObject &row);
// Exactly the table's fourteen columns.
QJsonObject cardToRow(const QuestionCard &card);

QuestionCardEntry entryFromRow(const QJsonObject &row);
// Exactly the table's six columns.
QJsonObject entryToRow(const QuestionCardEntry &entry);

// A list gives each element's text (the number 3 the text "3"; nulls, lists and records are skipped); anything else
// gives no units.
QStringList unitsFromValue(const QJsonValue &value);

// Local wall-clock time without a zone: "2025-03-09T10:04:05.120", with three more digits of microseconds when
// they are not zero ("2025-03-09T10:04:05.120347").
QString timeText(const PreciseDateTime &time);
// ISO-8601 text as IsoDateTime::parse reads it, keeping the microseconds; nothing for anything else.
std::optional<PreciseDateTime> parseTime(QStringView text);

} // namespace QuestionCardRow

#pragma once

#include "features/moderation/domain/question_moderation_event.h"
#include "features/moderation/domain/question_report.h"

#include <QJsonObject>

// Report and history rows are read leniently: a missing, null or mistyped value takes its default, never failing the
// read. Texts are not trimmed; a snapshot that is not a record counts as missing.
namespace QuestionReportRows {
QuestionReport reportFromRow(const QJsonObject &row);
QuestionModerationEvent eventFromRow(const QJsonObject &row);
} // namespace QuestionReportRows

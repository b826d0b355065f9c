/*
 * Turns one row of the question sources table into a GameQuestionSource, reading each column
 * through LenientJson and trimming the text columns.
 */
#include "features/games/data/shared/game_question_source_row.h"

#include "platform/json/lenient_json.h"

using namespace Qt::StringLiterals;

namespace GameQuestionSourceRow {

GameQuestionSource fromRow(const QJsonObject &row)
{
    using namespace LenientJson;
    GameQuestionSource source;
    source.code = text(row.value(u"code")).trimmed();
    source.nameAr = text(row.value(u"name_ar")).trimmed();
    // A missing source type reads as custom.
    source.sourceType = text(row.value(u"source_type"), u"custom"_s).trimmed();
    const QString catalogId = text(row.value(u"subject_catalog_id")).trimmed();
    // A blank catalog id leaves subjectCatalogId unset, so the source counts as linked to no
    // subject.
    if (!catalogId.isEmpty())
        source.subjectCatalogId = catalogId;
    source.scopeStage = text(row.value(u"scope_stage")).trimmed();
    source.scopeGrade = text(row.value(u"scope_grade")).trimmed();
    source.scopePeriod = text(row.value(u"scope_period")).trimmed();
    source.lockUnits = exactTrue(row.value(u"lock_units"));
    // Compared exactly later: " numbers" or "Numbers" must impose nothing.
    source.forcedBoardType = text(row.value(u"forced_board_type"), u"none"_s);
    return source;
}

} // namespace GameQuestionSourceRow

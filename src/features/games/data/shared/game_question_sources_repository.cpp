#include "features/games/data/shared/game_question_sources_repository.h"

#include "features/games/data/shared/game_question_source_row.h"
#include "platform/backend/backend_client.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

GameQuestionSourcesRepository::GameQuestionSourcesRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<QList<GameQuestionSource>> getEnabledSources(BackendClient &backend,
                                                         std::optional<ActiveUserSubject> activeSubject)
{
    RestQuery query(u"question_sources"_s);
    query.select(u"code,name_ar,source_type,subject_catalog_id,scope_stage,scope_grade,scope_period,lock_units,"
                 "forced_board_type"_s)
        .eq(u"enabled"_s, true)
        .order(u"sort_order"_s)
        .order(u"name_ar"_s)
        .order(u"code"_s);   // unique: keeps the pages of a capped answer in one order
    const QJsonArray rows = co_await backend.selectAll(std::move(query));

    QList<GameQuestionSource> sources;
    for (const QJsonValue &row : rows) {
        const GameQuestionSource source = GameQuestionSourceRow::fromRow(row.toObject());
        if (source.code.isEmpty() || !source.isAvailableForContext(activeSubject))
            continue;
        sources.append(source);
    }
    co_return sources;
}

} // namespace run
} // namespace

QCoro::Task<QList<GameQuestionSource>> GameQuestionSourcesRepository::getEnabledSources(
    std::optional<ActiveUserSubject> activeSubject)
{
    return run::getEnabledSources(m_backend, std::move(activeSubject));
}

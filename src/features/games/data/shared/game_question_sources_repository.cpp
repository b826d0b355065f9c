#include "features/games/data/shared/game_question_sources_repository.h"

#include "features/games/data/shared/game_question_source_row.h"
#include "platform/backend/backend_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

GameQuestionSourcesRepository::GameQuestionSourcesRepository(BackendClient &backend)
    : m_backend(backend)
{
}

namespace {

// Every source that may be offered for the subject, and a few that are not (built-ins without a subject, blank
// codes): isAvailableForContext decides, below. Sources linked to other subjects are left on the server: where each
// subject has its own they are most of the table, and reading them page after page only to drop them made the game
// pages wait longer and longer.
QList<RestCondition> offerableTo(const std::optional<ActiveUserSubject> &activeSubject)
{
    QList<RestCondition> conditions{
        RestCondition::isNull(u"subject_catalog_id"_s),
        RestCondition::eq(u"source_type"_s, u"aggregate"_s),
        RestCondition::in(u"code"_s, {u"bank"_s, u"my"_s, u"my_fav"_s}),
    };
    // A link is always a catalog id: a text that is none matches no source, and the backend would refuse it.
    if (activeSubject && !QUuid::fromString(activeSubject->subjectCatalogId).isNull())
        conditions.append(RestCondition::eq(u"subject_catalog_id"_s, activeSubject->subjectCatalogId));
    return conditions;
}

} // namespace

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
        .either(offerableTo(activeSubject))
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

#include "features/moderation/data/question_moderation_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/errors/app_error.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

QuestionModerationRepository::QuestionModerationRepository(BackendClient &backend)
    : m_backend(backend)
{
}

QCoro::Task<> QuestionModerationRepository::reportQuestion(QString questionId, QString reason, QString details)
{
    const std::optional<AuthUser> user = m_backend.currentUser();
    if (!user || user->id.isEmpty())
        throw AppError(u"لم يتم العثور على المستخدم الحالي"_s);

    QJsonObject row;
    row.insert(u"question_id"_s, questionId);
    row.insert(u"reporter_id"_s, user->id);
    row.insert(u"reason"_s, reason.trimmed());
    row.insert(u"details"_s, details.trimmed());
    RestQuery target(u"question_reports"_s);
    co_await m_backend.insert(std::move(target), row);
}

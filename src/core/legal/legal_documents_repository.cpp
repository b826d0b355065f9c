#include "core/legal/legal_documents_repository.h"

#include "platform/backend/backend_client.h"
#include "platform/errors/app_error.h"
#include "platform/json/lenient_json.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The date as written, whatever time and offset follow it.
std::optional<QDate> readEffectiveDate(const QJsonValue &value)
{
    const std::optional<QDateTime> time = LenientJson::dateTime(value);
    if (!time)
        return std::nullopt;
    return time->date();
}

// Later effective date first, then later creation: the newer of two versions.
bool isNewer(const LegalDocument &candidate, const LegalDocument &held)
{
    if (candidate.effectiveOn != held.effectiveOn)
        return candidate.effectiveOn > held.effectiveOn;
    if (candidate.createdAt.isValid() && held.createdAt.isValid())
        return candidate.createdAt >= held.createdAt;
    return true;    // no way to tell: the row returned last wins
}

} // namespace

LegalDocumentsRepository::LegalDocumentsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

LegalDocument LegalDocumentsRepository::documentFromRow(const QJsonObject &row)
{
    using namespace LenientJson;
    LegalDocument document;
    document.documentType = text(row.value(u"document_type"));
    document.version = text(row.value(u"version"));
    document.titleAr = text(row.value(u"title_ar"));
    document.contentAr = text(row.value(u"content_ar"));
    const std::optional<QDate> effectiveOn = readEffectiveDate(row.value(u"effective_on"));
    if (!effectiveOn)
        throw AppError(u"Invalid legal document effective date."_s);
    document.effectiveOn = *effectiveOn;
    document.createdAt = dateTime(row.value(u"created_at")).value_or(QDateTime());
    return document;
}

CurrentLegalDocuments LegalDocumentsRepository::currentFrom(const QJsonArray &rows)
{
    std::optional<LegalDocument> privacyPolicy;
    std::optional<LegalDocument> termsConditions;
    for (const QJsonValue &value : rows) {
        LegalDocument document = documentFromRow(value.toObject());
        std::optional<LegalDocument> *slot = nullptr;
        if (document.documentType == privacyPolicyType)
            slot = &privacyPolicy;
        else if (document.documentType == termsConditionsType)
            slot = &termsConditions;
        if (slot && (!*slot || isNewer(document, **slot)))
            *slot = std::move(document);
    }
    if (!privacyPolicy || !termsConditions)
        throw AppError(u"Current legal documents are incomplete."_s);
    return {*privacyPolicy, *termsConditions};
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<CurrentLegalDocuments> loadCurrent(BackendClient &backend)
{
    RestQuery query(u"legal_documents"_s);
    query.select(u"id,document_type,version,title_ar,content_ar,effective_on,created_at"_s).eq(u"is_active"_s, true);
    const QJsonArray rows = co_await backend.select(std::move(query));
    co_return LegalDocumentsRepository::currentFrom(rows);
}

} // namespace run
} // namespace

QCoro::Task<CurrentLegalDocuments> LegalDocumentsRepository::loadCurrent()
{
    return run::loadCurrent(m_backend);
}

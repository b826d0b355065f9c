#pragma once

#include "core/legal/legal_document.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>

class BackendClient;

// The legal documents in force, read without a session (sign-up happens before there is one).
class LegalDocumentsRepository
{
public:
    static inline const QString privacyPolicyType = QStringLiteral("privacy_policy");
    static inline const QString termsConditionsType = QStringLiteral("terms_conditions");

    explicit LegalDocumentsRepository(BackendClient &backend);

    // Throws AppError when a document is missing or a row cannot be read, else the backend's error.
    QCoro::Task<CurrentLegalDocuments> loadCurrent();

    // Throws AppError "Invalid legal document effective date." for a missing or unreadable effective date.
    static LegalDocument documentFromRow(const QJsonObject &row);
    // Of several active versions of one type the newest counts: the latest effective date, then the latest created.
    // Throws AppError "Current legal documents are incomplete." when a type has none; one unreadable row fails all.
    static CurrentLegalDocuments currentFrom(const QJsonArray &rows);

private:
    BackendClient &m_backend;     // the process-wide client
};

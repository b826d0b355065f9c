#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// One published legal document (privacy policy or terms and conditions) as a new account consents to it.
struct LegalDocument {
    QString documentType;
    QString version;
    QString titleAr;
    QString contentAr;
    QDate effectiveOn;
    QDateTime createdAt;    // invalid when the row does not say; only orders two active versions of one type
    friend bool operator==(const LegalDocument &, const LegalDocument &) = default;
};

// The two documents a sign-up consents to.
struct CurrentLegalDocuments {
    LegalDocument privacyPolicy;
    LegalDocument termsConditions;

    // Both versions equal, exactly.
    bool sameVersionsAs(const CurrentLegalDocuments &other) const
    {
        return privacyPolicy.version == other.privacyPolicy.version
            && termsConditions.version == other.termsConditions.version;
    }
    friend bool operator==(const CurrentLegalDocuments &, const CurrentLegalDocuments &) = default;
};

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The program's settings as the administrators keep them: the support address every user is shown, and who saved
// it last.
struct AdminProgramSettings {
    QString supportEmail;
    std::optional<QDateTime> updatedAt;
    QString updatedBy;
    QString updatedByEmail;
    QString updatedByName;
    friend bool operator==(const AdminProgramSettings &, const AdminProgramSettings &) = default;

    // Name and e-mail joined by " • ", else either of them, else the id.
    QString updatedByLabel() const;
};

namespace AdminProgramSettingsRules {

// Text without spaces or at signs, one at sign, and a full stop with text on both sides after it.
bool isValidSupportEmail(const QString &trimmedAddress);
// "05-03-2026  14:07" in local time; "لم تُعدّل بعد" without a date.
QString dateText(const std::optional<QDateTime> &moment);

} // namespace AdminProgramSettingsRules

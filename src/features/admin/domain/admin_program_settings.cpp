/*
 * Holds the program settings' display and validation rules: who saved them last, whether a support
 * address has a plausible shape, and how the save time reads.
 */
#include "features/admin/domain/admin_program_settings.h"

#include "platform/text/isolated_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString AdminProgramSettings::updatedByLabel() const
{
    // A name or an e-mail wins over the raw id. With both empty, the id is returned, even when it
    // is empty too.
    if (!updatedByName.isEmpty() || !updatedByEmail.isEmpty())
        return nameAndEmail(updatedByName, updatedByEmail);
    return updatedBy;
}

namespace AdminProgramSettingsRules {

bool isValidSupportEmail(const QString &trimmedAddress)
{
    static const QRegularExpression rule(uR"(^[^\s@]+@[^\s@]+\.[^\s@]+$)"_s);
    return rule.match(trimmedAddress).hasMatch();
}

QString dateText(const std::optional<QDateTime> &moment)
{
    if (!moment)
        return u"لم تُعدّل بعد"_s;
    return moment->toLocalTime().toString(u"dd-MM-yyyy  HH:mm"_s);
}

} // namespace AdminProgramSettingsRules

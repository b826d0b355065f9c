/*
 * Builds, checks and formats academic-term input for the term dialog. It gives date texts for the
 * backend and for display, the messages that stop a save, whether a save ends the running term
 * now, and a readable message for a backend save error.
 */
#include "features/admin/domain/admin_academic_term.h"

using namespace Qt::StringLiterals;

namespace AdminAcademicCalendar {

QDate earliestDay()
{
    return QDate(2024, 1, 1);
}

QDate latestDay()
{
    return QDate(2045, 1, 1);
}

AdminAcademicTermInput newTermInput()
{
    // Both days are invalid QDates, so datesProblem reports them until the administrator picks
    // both.
    return AdminAcademicTermInput{QString(), QString(), QDate(), QDate(), true};
}

QString dateOnly(const QDate &date)
{
    return u"%1-%2-%3"_s.arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString formatDate(const QDate &date)
{
    return u"%1/%2/%3"_s.arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

std::optional<QString> datesProblem(const AdminAcademicTermInput &input)
{
    if (!input.startsOn.isValid() || !input.endsOn.isValid())
        return u"اختر تاريخي بداية الفصل ونهايته."_s;
    // An end on the same day as the start passes; only an end before it is refused.
    if (input.endsOn < input.startsOn)
        return u"يجب ألا تكون نهاية الفصل قبل بدايته."_s;
    return std::nullopt;
}

std::optional<QString> inputProblem(const AdminAcademicTermInput &input)
{
    if (input.academicYearLabel.trimmed().isEmpty() || input.termName.trimmed().isEmpty())
        return u"أدخل العام الدراسي واسم الفصل."_s;
    return datesProblem(input);
}

bool savingEndsRunningTerm(const QList<AdminAcademicTerm> &terms, const std::optional<QString> &editedId,
                           const AdminAcademicTermInput &input, const QDate &today)
{
    // Example: editing the enabled term that started before today and ends after it, with a new
    // end one day before today, gives true. A new end of today itself, a new term, or a disabled
    // input gives false.
    if (!editedId || !input.isEnabled || !input.endsOn.isValid() || input.endsOn >= today)
        return false;
    for (const AdminAcademicTerm &term : terms) {
        if (term.id == *editedId)
            return term.isEnabled && term.startsOn <= today && term.endsOn >= today;
    }
    return false;
}

QString friendlySaveError(const QString &errorText)
{
    if (errorText.contains(u"Academic terms cannot overlap"))
        return u"لا يمكن أن تتداخل تواريخ فصلين دراسيين مفعّلين."_s;
    if (errorText.contains(u"Academic term already exists"))
        return u"يوجد فصل بنفس الاسم داخل هذا العام الدراسي."_s;
    if (errorText.contains(u"Invalid academic term dates"))
        return u"تحقق من تاريخي بداية الفصل ونهايته."_s;
    return u"تعذر حفظ الفصل الدراسي."_s;
}

} // namespace AdminAcademicCalendar

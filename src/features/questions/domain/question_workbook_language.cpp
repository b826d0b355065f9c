/*
 * Chooses the workbook language by a substring match on the subject name, so "English Language"
 * counts as English.
 */
#include "features/questions/domain/question_workbook_language.h"

using namespace Qt::StringLiterals;

WorkbookLanguage workbookLanguageForSubject(const QString &subjectName)
{
    const QString name = subjectName.trimmed().toLower();
    if (name.contains(u"english"_s) || name.contains(u"انجليزي"_s) || name.contains(u"إنجليزي"_s))
        return WorkbookLanguage::english;
    return WorkbookLanguage::arabic;
}

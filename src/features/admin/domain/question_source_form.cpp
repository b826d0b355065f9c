/*
 * Builds the labels and choice lists for question sources and moves a source record into an
 * editable form and back. forSource fills the form from a record or keeps its defaults. The
 * setters keep fields consistent: the type decides between a subject link and an academic scope,
 * and a stage or grade change drops the lower levels it no longer offers. validate reports one
 * error per field. toSource then builds the record, writing only the link or only the scope
 * according to the type.
 */
#include "features/admin/domain/question_source_form.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace AdminQuestionSourceLabels {

QString sourceTypeLabel(const QString &sourceType)
{
    if (sourceType == u"personal")
        return u"شخصي"_s;
    if (sourceType == u"favorites")
        return u"شخصي + مفضلة"_s;
    if (sourceType == u"bank")
        return u"بنك أسئلة"_s;
    if (sourceType == u"general")
        return u"مصدر عام"_s;
    if (sourceType == u"custom")
        return u"مصدر مخصص"_s;
    if (sourceType == u"aggregate")
        return u"مصدر مجمّع أكاديمي"_s;
    // The blank check comes after the known types, so whitespace-only text gets "غير محدد" and any
    // other unknown text is shown as it is.
    if (sourceType.trimmed().isEmpty())
        return u"غير محدد"_s;
    return sourceType;
}

QString subjectLabel(const std::optional<QString> &subjectCatalogId, const QList<AdminSubjectCatalogItem> &subjects)
{
    // An absent id and an empty id both mean the source is linked to no subject.
    if (!subjectCatalogId || subjectCatalogId->isEmpty())
        return u"غير مرتبط بمادة محددة"_s;
    // The first entry with a matching id gives the label.
    for (const AdminSubjectCatalogItem &subject : subjects) {
        if (subject.id == *subjectCatalogId)
            return subject.label();
    }
    return u"مادة مرتبطة"_s;
}

QString forcedBoardLabel(QStringView forcedBoardType)
{
    if (forcedBoardType == u"numbers")
        return u"لوحة أرقام"_s;
    if (forcedBoardType == u"arabic_letters")
        return u"حروف عربية"_s;
    if (forcedBoardType == u"english_letters")
        return u"حروف إنجليزية"_s;
    if (forcedBoardType == u"mixed_letters")
        return u"حروف عربية + إنجليزية"_s;
    return u"لا يفرض نوع لوحة"_s;
}

} // namespace AdminQuestionSourceLabels

namespace QuestionSourceFormChoices {

namespace {

// The stage and grade filters are compared as given against the trimmed catalog texts. The field
// pointer chooses which text is collected. For example, " ثانوي" and "ثانوي" collapse into a
// single value.
QStringList distinctSorted(const QList<AdminSubjectCatalogItem> &subjects, const QString &stage, const QString &grade,
                           QString AdminSubjectCatalogItem::*field)
{
    QStringList values;
    for (const AdminSubjectCatalogItem &subject : subjects) {
        if (!stage.isEmpty() && subject.stage.trimmed() != stage)
            continue;
        if (!grade.isEmpty() && subject.grade.trimmed() != grade)
            continue;
        const QString value = (subject.*field).trimmed();
        if (!value.isEmpty() && !values.contains(value))
            values.append(value);
    }
    // By character code, as the catalog's texts compare, not by locale.
    std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    return values;
}

} // namespace

QStringList sourceTypeItems(const QString &currentType)
{
    QStringList items{u"general"_s, u"custom"_s, u"aggregate"_s};
    // A type outside the three, such as "bank", is added at the end so an existing source keeps a
    // selectable current type.
    if (!items.contains(currentType))
        items.append(currentType);
    return items;
}

// These texts are longer than the chip labels for general, custom and aggregate, and a blank type
// is returned blank rather than as "غير محدد".
QString sourceTypeText(const QString &sourceType)
{
    if (sourceType == u"personal")
        return u"شخصي"_s;
    if (sourceType == u"favorites")
        return u"شخصي + مفضلة"_s;
    if (sourceType == u"bank")
        return u"بنك أسئلة"_s;
    if (sourceType == u"general")
        return u"مصدر عام بمحتوى يديره المدير"_s;
    if (sourceType == u"custom")
        return u"مصدر مخصص بمحتوى يديره المدير"_s;
    if (sourceType == u"aggregate")
        return u"مصدر مجمّع من بنك أسئلة نطاق أكاديمي"_s;
    return sourceType;
}

const QList<std::pair<QString, QString>> &boardChoices()
{
    static const QList<std::pair<QString, QString>> choices{
        {u"none"_s, u"لا يفرض نوع لوحة"_s},
        {u"numbers"_s, u"أرقام"_s},
        {u"arabic_letters"_s, u"حروف عربية"_s},
        {u"english_letters"_s, u"حروف إنجليزية"_s},
        {u"mixed_letters"_s, u"حروف عربية + إنجليزية"_s},
    };
    return choices;
}

QStringList stages(const QList<AdminSubjectCatalogItem> &subjects)
{
    return distinctSorted(subjects, QString(), QString(), &AdminSubjectCatalogItem::stage);
}

QStringList grades(const QList<AdminSubjectCatalogItem> &subjects, const QString &stage)
{
    return distinctSorted(subjects, stage, QString(), &AdminSubjectCatalogItem::grade);
}

QStringList periods(const QList<AdminSubjectCatalogItem> &subjects, const QString &stage, const QString &grade)
{
    return distinctSorted(subjects, stage, grade, &AdminSubjectCatalogItem::period);
}

qint64 parseSortOrder(const QString &text)
{
    // "+7" gives 7 and " 42 " gives 42; "1.5", "1e3" and "" match nothing and give 100.
    static const QRegularExpression wholeNumber(u"^[+-]?[0-9]+$"_s);
    const QString trimmed = text.trimmed();
    if (!wholeNumber.match(trimmed).hasMatch())
        return 100;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // Digits beyond the qint64 range pass the pattern, but toLongLong fails on them, so they also
    // give 100.
    return ok ? value : 100;
}

} // namespace QuestionSourceFormChoices

QuestionSourceForm QuestionSourceForm::forSource(const std::optional<AdminQuestionSource> &source)
{
    QuestionSourceForm form;
    // With no source, the form keeps the struct's defaults: custom, enabled, order "100", no board
    // rule.
    if (!source)
        return form;
    form.nameAr = source->nameAr;
    form.nameEn = source->nameEn;
    // The order goes through text so the field can hold any typing; toSource parses it back with
    // parseSortOrder.
    form.sortOrderText = QString::number(source->sortOrder);
    form.sourceType = source->sourceType;
    // Kept even when the entry is inactive or gone: dropping it would offer the source to every subject.
    form.subjectCatalogId = source->subjectCatalogId.value_or(QString());
    // The scopes are trimmed so they equal the trimmed values that the stage, grade and period
    // lists offer.
    form.scopeStage = source->scopeStage.trimmed();
    form.scopeGrade = source->scopeGrade.trimmed();
    form.scopePeriod = source->scopePeriod.trimmed();
    form.forcedBoardType = source->forcedBoardType;
    form.enabled = source->enabled;
    form.lockUnits = source->lockUnits;
    return form;
}

void QuestionSourceForm::setSourceType(const QString &type)
{
    sourceType = type;
    // Leaving aggregate clears only the scope: lockUnits stays true if aggregate had set it.
    if (isAggregate()) {
        subjectCatalogId.clear();
        lockUnits = true;
    } else {
        scopeStage.clear();
        scopeGrade.clear();
        scopePeriod.clear();
    }
}

void QuestionSourceForm::setStage(const QString &stage, const QList<AdminSubjectCatalogItem> &subjects)
{
    scopeStage = stage;
    // The grade is checked against the new stage first, then the period against that stage and the
    // possibly cleared grade. An empty grade matches every grade, so a period offered under any
    // grade of the stage survives.
    if (!QuestionSourceFormChoices::grades(subjects, scopeStage).contains(scopeGrade))
        scopeGrade.clear();
    if (!QuestionSourceFormChoices::periods(subjects, scopeStage, scopeGrade).contains(scopePeriod))
        scopePeriod.clear();
}

void QuestionSourceForm::setGrade(const QString &grade, const QList<AdminSubjectCatalogItem> &subjects)
{
    scopeGrade = grade;
    if (!QuestionSourceFormChoices::periods(subjects, scopeStage, scopeGrade).contains(scopePeriod))
        scopePeriod.clear();
}

QuestionSourceForm::Errors QuestionSourceForm::validate() const
{
    Errors errors;
    // One message serves both names, with %1 filled by maxNameLength (100).
    const QString tooLong = u"اسم المصدر لا يزيد على %1 حرف"_s.arg(maxNameLength);
    // The Arabic name is required and the English one is optional. Both lengths are counted after
    // trimming, in QString units.
    if (nameAr.trimmed().isEmpty())
        errors.nameAr = u"أدخل اسم المصدر بالعربية"_s;
    else if (nameAr.trimmed().size() > maxNameLength)
        errors.nameAr = tooLong;
    if (nameEn.trimmed().size() > maxNameLength)
        errors.nameEn = tooLong;
    // Only an aggregate source needs a scope, and each missing level gets its own error.
    if (isAggregate()) {
        if (scopeStage.isEmpty())
            errors.stage = u"اختر المرحلة"_s;
        if (scopeGrade.isEmpty())
            errors.grade = u"اختر الصف"_s;
        if (scopePeriod.isEmpty())
            errors.period = u"اختر الفصل أو الفترة"_s;
    }
    return errors;
}

AdminQuestionSource QuestionSourceForm::toSource(const std::optional<AdminQuestionSource> &original,
                                                 qint64 nowMsecsSinceEpoch) const
{
    AdminQuestionSource source;
    // A new source has an empty id and, for a time of 1234 ms, the code "custom_1234".
    source.id = original ? original->id : QString();
    source.code = original ? original->code : u"custom_"_s + QString::number(nowMsecsSinceEpoch);
    source.nameAr = nameAr.trimmed();
    source.nameEn = nameEn.trimmed();
    source.sourceType = sourceType;
    // The link is set only for a non-aggregate type with a chosen entry; otherwise the record's
    // link is left as constructed.
    if (!isAggregate() && !subjectCatalogId.isEmpty())
        source.subjectCatalogId = subjectCatalogId;
    if (isAggregate()) {
        source.scopeStage = scopeStage;
        source.scopeGrade = scopeGrade;
        source.scopePeriod = scopePeriod;
    }
    source.enabled = enabled;
    source.lockUnits = lockUnits;
    source.forcedBoardType = forcedBoardType;
    // A new source is never a system source; an edited one keeps its flag.
    source.isSystem = original && original->isSystem;
    // Unparseable order text is saved as 100.
    source.sortOrder = QuestionSourceFormChoices::parseSortOrder(sortOrderText);
    return source;
}

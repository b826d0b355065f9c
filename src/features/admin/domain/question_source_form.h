#pragma once

#include "features/admin/domain/admin_question_source.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

// The texts of a source's card chips.
namespace AdminQuestionSourceLabels {

// The type as stored: the known types' names, any other text as it stands, "غير محدد" when blank.
QString sourceTypeLabel(const QString &sourceType);
// The linked entry's label; "مادة مرتبطة" when the entry is not among the subjects (no longer active, say).
QString subjectLabel(const std::optional<QString> &subjectCatalogId, const QList<AdminSubjectCatalogItem> &subjects);
QString forcedBoardLabel(QStringView forcedBoardType);

} // namespace AdminQuestionSourceLabels

// What the question source dialog edits, its choices and its checks, apart from its widgets.
struct QuestionSourceForm {
    QString nameAr;
    QString nameEn;
    QString sortOrderText = QStringLiteral("100");
    QString sourceType = QStringLiteral("custom");
    QString subjectCatalogId; // empty for none
    QString scopeStage;
    QString scopeGrade;
    QString scopePeriod;
    QString forcedBoardType = QStringLiteral("none");
    bool enabled = true;
    bool lockUnits = false;

    friend bool operator==(const QuestionSourceForm &, const QuestionSourceForm &) = default;

    // A new source's defaults, or an edited one's values; a link to an entry that is not among the subjects is kept.
    static QuestionSourceForm forSource(const std::optional<AdminQuestionSource> &source);

    bool isAggregate() const { return sourceType == u"aggregate"; }

    // An aggregate source has no link and its units locked; any other type has no scope.
    void setSourceType(const QString &type);
    // Empties the grade and the period that the new stage (and grade) no longer offer.
    void setStage(const QString &stage, const QList<AdminSubjectCatalogItem> &subjects);
    void setGrade(const QString &grade, const QList<AdminSubjectCatalogItem> &subjects);

    // The longest name, Arabic or English, that the backend stores: each is shown on the games' cards.
    static constexpr int maxNameLength = 100;

    struct Errors {
        QString nameAr;
        QString nameEn;
        QString stage;
        QString grade;
        QString period;
        bool any() const
        {
            return !nameAr.isEmpty() || !nameEn.isEmpty() || !stage.isEmpty() || !grade.isEmpty() || !period.isEmpty();
        }
    };
    Errors validate() const;

    // The record the dialog returns: the edited source's id, code and system flag, or for a new source a code made
    // of "custom_" and the given time in milliseconds.
    AdminQuestionSource toSource(const std::optional<AdminQuestionSource> &original, qint64 nowMsecsSinceEpoch) const;
};

namespace QuestionSourceFormChoices {

// "general", "custom", "aggregate", then the current type when it is none of them.
QStringList sourceTypeItems(const QString &currentType);
QString sourceTypeText(const QString &sourceType);
// The five board rules, in the order offered, with their texts.
const QList<std::pair<QString, QString>> &boardChoices();

// Distinct trimmed texts, sorted by character code; an empty filter matches every entry.
QStringList stages(const QList<AdminSubjectCatalogItem> &subjects);
QStringList grades(const QList<AdminSubjectCatalogItem> &subjects, const QString &stage);
QStringList periods(const QList<AdminSubjectCatalogItem> &subjects, const QString &stage, const QString &grade);

// An optional sign and digits, spaces around ignored; 100 for anything else.
qint64 parseSortOrder(const QString &text);

} // namespace QuestionSourceFormChoices

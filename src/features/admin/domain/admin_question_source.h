#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A question source as the administrators see it: one row of question_sources, whatever its type. Its code is the
// key by which the games, their usage log and the curated questions refer to it; it is set when the source is added
// and never changes.
struct AdminQuestionSource {
    QString id;
    QString code;
    QString nameAr;
    QString nameEn;
    QString sourceType = QStringLiteral("custom");
    std::optional<QString> subjectCatalogId; // trimmed, never blank; for a source that is not aggregate
    QString scopeStage; // the scope of an aggregate source, as stored
    QString scopeGrade;
    QString scopePeriod;
    bool enabled = true;
    bool lockUnits = false;
    QString forcedBoardType = QStringLiteral("none");
    bool isSystem = false;
    qint64 sortOrder = 100;

    friend bool operator==(const AdminQuestionSource &, const AdminQuestionSource &) = default;

    bool isAggregate() const { return sourceType == u"aggregate"; }
    // Whether the source owns a curated bank of questions that administrators edit: not the built-in sources (by
    // code or type), not an aggregate one.
    bool supportsManagedContent() const;
    // The scope's texts, trimmed, the empty ones dropped, joined with " • ".
    QString academicScopeLabel() const;
};

// One active entry of the subject catalog, with its stage in canonical form.
struct AdminSubjectCatalogItem {
    QString id;
    QString stage;
    QString grade;
    QString period;
    QString subject;

    friend bool operator==(const AdminSubjectCatalogItem &, const AdminSubjectCatalogItem &) = default;

    // The four texts, trimmed, the empty ones dropped, joined with " • ".
    QString label() const;
};

namespace AdminQuestionSources {

// The one form of the catalog's stage names: the bare and the "المرحلة …" forms of the three stages give the
// latter; any other text comes back trimmed.
QString canonicalStage(QStringView stage);

} // namespace AdminQuestionSources

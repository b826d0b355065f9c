#pragma once

#include "core/user/active_user_subject.h"

#include <QString>

#include <optional>

// A question source as the games see it: one enabled row of the sources table, read only. The codes "bank", "my"
// and "my_fav" are the built-in sources of the active subject; "general" is read like any curated source.
struct GameQuestionSource {
    QString code;
    QString nameAr;
    QString sourceType = QStringLiteral("custom");
    std::optional<QString> subjectCatalogId;   // the subject catalog entry the source belongs to; never blank
    QString scopeStage;                        // the scope texts matter for aggregate sources only
    QString scopeGrade;
    QString scopePeriod;
    bool lockUnits = false;                    // the teacher cannot choose units: every question is used
    QString forcedBoardType = QStringLiteral("none");  // "numbers", "arabic_letters", … imposes a board; else none

    friend bool operator==(const GameQuestionSource &, const GameQuestionSource &) = default;

    bool isQuestionBank() const;
    bool isMine() const;
    bool isMineAndFavorites() const;
    bool isGeneralKnowledge() const;
    // Draws on the shared bank of one stage, grade and period across every subject.
    bool isAggregate() const;
    bool isBuiltInSubjectSource() const;
    bool requiresActiveSubject() const;
    // The Arabic text shown under the source's name.
    QString description() const;

    // Aggregate sources and sources linked to no subject are always offered; the built-in ones need an active
    // subject, and a linked one needs that very subject.
    bool isAvailableForContext(const std::optional<ActiveUserSubject> &activeSubject) const;
};

#pragma once

#include "features/source_bank/domain/admin_source_question.h"
#include "features/source_bank/domain/question_quality_validator.h"
#include "features/source_bank/domain/source_question_import.h"

#include <QJsonObject>
#include <QMetaType>
#include <QStringList>

#include <optional>

// A question the curated import asks the administrator on its way, and the page's answer to it.
struct SourceImportPrompt {
    enum class Kind {
        unreadableRows, // go on without the rows the reader could not take?
        startReview, // rows with notes: start the review?
        decision, // one row with notes: exclude, edit or accept?
        editRow, // the editor on this row; answered with the edited question, or nothing
        cancelReview, // end the review and the import, dropping any decisions already taken?
        duplicates, // skip or replace the duplicates?
    };

    Kind kind = Kind::unreadableRows;
    QStringList errors; // unreadableRows
    PreparedImportQuality prepared; // startReview
    int position = 0; // decision: among the rows with notes, from 1
    int rowsWithNotes = 0; // decision
    QuestionQualityReport report; // decision
    QJsonObject row; // decision
    AdminSourceQuestion question; // editRow
    ReviewedImport decided; // cancelReview: what the decisions so far made
    ImportDuplicateCount duplicates; // duplicates
};

struct SourceImportAnswer {
    enum class Choice {
        proceed, // go on (with the rest, with the review, with the review after all)
        stop, // end the import here
        exclude,
        edit,
        accept,
        skipDuplicates,
        replaceDuplicates,
    };

    Choice choice = Choice::stop;
    std::optional<AdminSourceQuestion> edited; // editRow
};

Q_DECLARE_METATYPE(SourceImportPrompt)
Q_DECLARE_METATYPE(SourceImportAnswer)

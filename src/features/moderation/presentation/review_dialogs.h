#pragma once

#include "features/moderation/domain/question_moderation_event.h"
#include "features/moderation/domain/review_rules.h"
#include "shared/presentation/widgets/app_form_dialog.h"

#include <QDialog>
#include <QList>

#include <optional>

class AppLimitedTextEdit;
class QLabel;

// Asks for the note of a decision, a message to the question's owner or the reason of an exceptional approval.
// "متابعة" closes it with the trimmed note, unless the note is required and blank: then it stays open and says so
// under the field.
class ReviewNoteDialog : public AppFormDialog
{
    Q_OBJECT

public:
    static constexpr int maxNoteLength = 5000;

    explicit ReviewNoteDialog(ReviewNoteRequest request, QWidget *parent = nullptr);

    // The note taken by "متابعة"; none after "إلغاء" or a close.
    const std::optional<QString> &note() const { return m_note; }
    AppLimitedTextEdit *field() const { return m_field; }
    // Hidden until "متابعة" finds a required note blank; gone again once the field holds a note.
    QLabel *missingLabel() const { return m_missing; }
    // Whether the field holds more than blanks: what closing without "متابعة" would drop.
    bool holdsANote() const;
    void submit();

private:
    void fitHeight();

    ReviewNoteRequest m_request;
    AppLimitedTextEdit *m_field;
    QLabel *m_missing;
    std::optional<QString> m_note;
};

// A report's history, newest first, in a box of fixed size.
class ReviewHistoryDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize contentSize{680, 430};

    explicit ReviewHistoryDialog(const QList<QuestionModerationEvent> &events, QWidget *parent = nullptr);
};

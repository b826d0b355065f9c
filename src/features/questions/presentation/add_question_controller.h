#pragma once

#include "core/user/app_user_profile_repository.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/domain/question.h"
#include "features/questions/domain/question_form.h"
#include "features/questions/presentation/question_pages_services.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// The question editor without its widgets: a new question for the teacher's active subject, or an edit of one of
// theirs. A published question is changed at once; one held for moderation is sent as a correction for review, and
// only when something changed. changed() announces the start and end of a save; what stops a save is told through
// messageRequested().
class AddQuestionController : public QObject
{
    Q_OBJECT

public:
    AddQuestionController(QuestionPagesServices services, std::optional<Question> question, QObject *parent = nullptr);
    ~AddQuestionController() override;

    bool isEditing() const { return m_question.has_value(); }
    bool isSaving() const { return m_saving; }
    // The form the editor opens with: the stored question's, or an empty one.
    QuestionForm initialForm() const;
    // The last save of this very form may have stored it: every answer was lost, and the check too.
    bool mayHaveSaved(const QuestionForm &form) const { return m_mayBeSavedForm && *m_mayBeSavedForm == form; }

    // Completes with what to tell the teacher once the question is stored, or nothing when it was not (a problem in
    // the form, a failure, a save already under way, or the controller gone).
    QCoro::Task<std::optional<QString>> save(QuestionForm form);

Q_SIGNALS:
    void changed();
    // staysUntilClosed: the question may have been saved, which the teacher must check.
    void messageRequested(const QString &text, bool staysUntilClosed = false);

private:
    void setSaving(bool saving);

    QuestionPagesServices m_services;
    std::optional<Question> m_question;
    SupabaseQuestionsRepository m_repository;
    AppUserProfileRepository m_profiles;
    bool m_saving = false;
    std::optional<QuestionForm> m_mayBeSavedForm;
};

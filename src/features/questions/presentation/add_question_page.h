#pragma once

#include "core/user/app_user_profile_repository.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/domain/question.h"
#include "features/questions/presentation/question_pages_services.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AppPrimaryButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;

// The editor of one of the teacher's own questions: a new one for the active subject, or an edit. A published
// question is changed at once; one held for moderation is sent as a correction for review. Closes itself after a
// save; the fields of every type keep what was typed while the type changes.
class AddQuestionPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int optionCount = 4;

    AddQuestionPage(QuestionPagesServices services, std::optional<Question> question, QWidget *parent = nullptr);
    ~AddQuestionPage() override;

    bool isEditing() const { return m_question.has_value(); }
    bool isSaving() const { return m_saving; }

    // Equal when of the same length and, position by position, of equal trimmed texts and correct flags.
    static bool sameOptions(const QList<QuestionOption> &left, const QList<QuestionOption> &right);

public Q_SLOTS:
    QCoro::Task<> saveQuestion();

Q_SIGNALS:
    // The page has closed itself, after a save or on "إلغاء".
    void finished();

private:
    QWidget *buildForm();
    QWidget *buildMultipleChoiceFields();
    QWidget *buildTrueFalseFields();
    QWidget *buildFillBlankFields();
    void loadQuestion(const Question &question);

    bool validateQuestionForm();
    void showValidationMessage(const QString &text);
    QuestionType chosenType() const;
    std::optional<QString> chosenUnit() const;
    QList<QuestionOption> buildOptions() const;
    QString correctAnswerText() const;
    void setSaving(bool saving);
    void closePage(const QString &message);

    QuestionPagesServices m_services;
    std::optional<Question> m_question;
    SupabaseQuestionsRepository m_repository;
    AppUserProfileRepository m_profiles;
    bool m_saving = false;

    QComboBox *m_unit = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QComboBox *m_type = nullptr;
    QStackedWidget *m_answerFields = nullptr;
    QList<QLineEdit *> m_options;
    QButtonGroup *m_correctOption = nullptr;
    QRadioButton *m_true = nullptr;
    QRadioButton *m_false = nullptr;
    QLineEdit *m_fillAnswer = nullptr;
    AppPrimaryButton *m_saveButton = nullptr;
};

#pragma once

#include "features/questions/domain/question.h"
#include "features/questions/domain/question_form.h"
#include "features/questions/presentation/add_question_controller.h"
#include "features/questions/presentation/question_pages_services.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class AppPrimaryButton;
class AppReadingLineEdit;
class AppReadingTextEdit;
class DialogPresenter;
class QButtonGroup;
class QComboBox;
class QRadioButton;

// The editor of one of the teacher's own questions: the view of an AddQuestionController, which it owns. Closes
// itself after a save; the fields of every type keep what was typed while the type changes. Left by a back control
// or Escape with something typed that is not saved, it asks first.
class AddQuestionPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int optionCount = questionOptionCount;

    AddQuestionPage(QuestionPagesServices services, std::optional<Question> question, QWidget *parent = nullptr);
    ~AddQuestionPage() override;

    bool isEditing() const { return m_controller->isEditing(); }
    bool isSaving() const { return m_controller->isSaving(); }
    const AddQuestionController &controller() const { return *m_controller; }
    // The form differs from what the page opened with.
    bool hasUnsavedEdits() const;

public Q_SLOTS:
    QCoro::Task<> saveQuestion();

Q_SIGNALS:
    // The page has closed itself, after a save or on "إلغاء".
    void finished();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<bool> mayLeave();
    QWidget *buildForm();
    QWidget *buildMultipleChoiceFields();
    QWidget *buildTrueFalseFields();
    QWidget *buildFillBlankFields();
    void showForm(const QuestionForm &form);
    QuestionForm readForm() const;
    void render();
    void showValidationMessage(const QString &text, bool staysUntilClosed);
    void closePage(const QString &message);

    DialogPresenter &m_dialogs;
    std::unique_ptr<AddQuestionController> m_controller;
    QuestionForm m_openedForm;
    bool m_askingToLeave = false;

    QComboBox *m_unit = nullptr;
    AppReadingTextEdit *m_text = nullptr;
    QComboBox *m_type = nullptr;
    QWidget *m_answerFields = nullptr;
    QList<AppReadingLineEdit *> m_options;
    QButtonGroup *m_correctOption = nullptr;
    QRadioButton *m_true = nullptr;
    QRadioButton *m_false = nullptr;
    AppReadingLineEdit *m_fillAnswer = nullptr;
    AppPrimaryButton *m_saveButton = nullptr;
};

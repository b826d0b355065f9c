#pragma once

#include "features/source_bank/domain/admin_source_question.h"
#include "platform/async/clock.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppReadingLineEdit;
class AppReadingTextEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

// One of the two answers of a true/false question: a tile with a radio mark and its label.
class SourceTrueFalseChoice : public QAbstractButton
{
    Q_OBJECT

public:
    SourceTrueFalseChoice(QString label, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
};

// The editor of one curated question of a source: category, difficulty, unit, type, text and the answer of its type.
// It saves nothing: accepted, finishedQuestion() is the finished question (trimmed texts, options renumbered "opt_1"…,
// published, stamped with the current local time). Every field keeps its value while the type changes. The problems the
// form cannot show under a field show in a line above its buttons, where the modal dialog cannot cover them, and go to
// messageRequested() too.
class AdminSourceQuestionDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose { add, edit };
    static constexpr int optionRows = 4;

    // question: the values to start from (none for an empty form); purpose decides the title and, for a new question,
    // the creation time.
    // now: what time it is, the stamp of the finished question (unset: the system's).
    AdminSourceQuestionDialog(QString sourceCode, std::optional<AdminSourceQuestion> question, Purpose purpose,
                              Clock now = {}, QWidget *parent = nullptr);
    ~AdminSourceQuestionDialog() override;

    std::optional<AdminSourceQuestion> finishedQuestion() const { return m_result; }
    // Why the last attempt did not go through (a refused save, for one), above the buttons until the next submit.
    void showProblem(const QString &text);
    QLabel *problemLabel() const { return m_problem; }

    // The option row marked correct; a question whose first correct option lies past the fourth marks none.
    int correctIndex() const { return m_correctIndex; }
    void setCorrectIndex(int index);
    bool trueFalseAnswer() const { return m_trueFalseAnswer; }
    void setTrueFalseAnswer(bool answer);
    QString difficulty() const;
    QuestionType type() const;

    // Asked before Escape, "إلغاء" or the window's close drops what was typed; true lets it go. Without it, or with
    // nothing changed since the editor opened, the editor closes at once.
    void setDiscardQuestion(std::function<QCoro::Task<bool>()> ask) { m_askDiscard = std::move(ask); }
    bool hasEdits() const;
    void reject() override;

public Q_SLOTS:
    // Validates the form and closes the dialog with the question, or shows what is missing and stays open.
    void submit();

Q_SIGNALS:
    void messageRequested(const QString &text);

private:
    QWidget *buildAnswerPages();
    // Every value of the form, to tell whether anything was typed.
    QStringList formValues() const;
    QCoro::Task<> rejectIfConfirmed();
    void showFieldError(QLabel *label, const QString &text);
    void renderAnswers();

    QString m_sourceCode;
    std::optional<AdminSourceQuestion> m_question;
    Purpose m_purpose;
    Clock m_now;
    std::optional<AdminSourceQuestion> m_result;
    int m_correctIndex = 0;
    bool m_trueFalseAnswer = true;

    QLineEdit *m_category = nullptr;
    QLabel *m_categoryError = nullptr;
    QComboBox *m_difficulty = nullptr;
    QLineEdit *m_unit = nullptr;
    QComboBox *m_type = nullptr;
    AppReadingTextEdit *m_text = nullptr;
    QLabel *m_textError = nullptr;
    QStackedWidget *m_answers = nullptr;
    QList<AppReadingLineEdit *> m_options;
    QList<QToolButton *> m_radios;
    SourceTrueFalseChoice *m_true = nullptr;
    SourceTrueFalseChoice *m_false = nullptr;
    AppReadingLineEdit *m_correct = nullptr;
    QLabel *m_correctError = nullptr;
    QLabel *m_problem = nullptr;
    QStringList m_openedWith;
    std::function<QCoro::Task<bool>()> m_askDiscard;
    bool m_askingDiscard = false;
};

#pragma once

#include "features/admin/domain/admin_question_source.h"
#include "features/admin/domain/question_source_form.h"
#include "platform/async/clock.h"
#include "shared/presentation/widgets/app_form_dialog.h"

#include <QList>

#include <optional>

class AppSwitch;
class QComboBox;
class QLabel;
class QLineEdit;

// Adds a question source (without one) or edits one: names, type, a subject link or, for an aggregate source, a
// scope chosen stage by stage from the catalog, the board rule, the order number and the two switches. It writes
// nothing: on "حفظ" it closes with the complete record, which the section writes.
class QuestionSourceDialog : public AppFormDialog
{
    Q_OBJECT

public:
    // now: what time it is, which names a new source's code (unset: the system's).
    QuestionSourceDialog(std::optional<AdminQuestionSource> source, QList<AdminSubjectCatalogItem> subjects,
                         Clock now = {}, QWidget *parent = nullptr);
    ~QuestionSourceDialog() override;

    // The record "حفظ" closed with; nothing before, or when the dialog was cancelled.
    const std::optional<AdminQuestionSource> &result() const { return m_result; }
    const QuestionSourceForm &form() const { return m_form; }

    QLineEdit *nameArField() const { return m_nameAr; }
    QLineEdit *nameEnField() const { return m_nameEn; }
    QLineEdit *sortOrderField() const { return m_sortOrder; }
    QComboBox *typeChoice() const { return m_type; }
    QComboBox *subjectChoice() const { return m_subject; }
    QComboBox *stageChoice() const { return m_stage; }
    QComboBox *gradeChoice() const { return m_grade; }
    QComboBox *periodChoice() const { return m_period; }
    QComboBox *boardChoice() const { return m_board; }
    AppSwitch *enabledSwitch() const { return m_enabled; }
    AppSwitch *lockUnitsSwitch() const { return m_lockUnits; }
    QWidget *scopeBlock() const { return m_scopeBlock; }
    QWidget *subjectBlock() const { return m_subjectBlock; }

    // The checks; on success the dialog closes with its record.
    void submit();

private:
    void clearFixedErrors();
    void build();
    // Every field from the form's state: the cascade may have emptied a value below the one changed.
    void sync();
    void fillChoice(QComboBox *box, const QStringList &values, const QString &current);

    std::optional<AdminQuestionSource> m_source;
    QList<AdminSubjectCatalogItem> m_subjects;
    QuestionSourceForm m_form;
    Clock m_now;
    std::optional<AdminQuestionSource> m_result;
    bool m_syncing = false;

    QLineEdit *m_nameAr = nullptr;
    QLabel *m_nameArError = nullptr;
    QLineEdit *m_nameEn = nullptr;
    QLabel *m_nameEnError = nullptr;
    QComboBox *m_type = nullptr;
    QWidget *m_scopeBlock = nullptr;
    QComboBox *m_stage = nullptr;
    QLabel *m_stageError = nullptr;
    QComboBox *m_grade = nullptr;
    QLabel *m_gradeError = nullptr;
    QComboBox *m_period = nullptr;
    QLabel *m_periodError = nullptr;
    QWidget *m_subjectBlock = nullptr;
    QComboBox *m_subject = nullptr;
    QComboBox *m_board = nullptr;
    QLineEdit *m_sortOrder = nullptr;
    AppSwitch *m_enabled = nullptr;
    AppSwitch *m_lockUnits = nullptr;
    QLabel *m_lockUnitsLine = nullptr;
};

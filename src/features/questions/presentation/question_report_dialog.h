#pragma once

#include "shared/presentation/widgets/app_form_dialog.h"

#include <QString>

class QComboBox;
class QPlainTextEdit;

// Asks why a question is faulty: a reason from a fixed list and optional details. Accepted means "send".
class QuestionReportDialog : public AppFormDialog
{
    Q_OBJECT

public:
    explicit QuestionReportDialog(QWidget *parent = nullptr);

    // The stored value of the chosen reason: "wrong_answer" until another is chosen.
    QString reason() const;
    // As typed, untrimmed.
    QString details() const;

    // The stored reason values in the order of the list, and their labels.
    static QStringList reasonValues();
    static QString reasonLabel(const QString &value);

private:
    QComboBox *m_reason;
    QPlainTextEdit *m_details;
};

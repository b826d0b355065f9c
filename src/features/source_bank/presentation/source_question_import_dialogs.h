#pragma once

#include "features/source_bank/domain/source_question_import.h"
#include "features/source_bank/presentation/source_import_prompt.h"
#include "shared/presentation/widgets/app_form_dialog.h"
#include "shared/presentation/widgets/app_icon.h"

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// A dialog of the import: a title, right-aligned plain texts that scroll when they outgrow the screen, and actions
// that each finish the dialog with a result of their own. Closing it gives QDialog::Rejected, which every caller reads
// as its cancelling answer.
class SourceQuestionImportDialog : public AppFormDialog
{
    Q_OBJECT

public:
    enum class ActionStyle { plain, outlined, filled };

    SourceQuestionImportDialog(const QString &title, int width, QWidget *parent = nullptr);

    QLabel *addText(const QString &text, bool bold = false);
    QLabel *addNote(const QString &text, const QColor &color);
    // Below the scrolling texts, so that a long text never pushes them out of view.
    QLabel *addPinnedText(const QString &text, bool bold = false);
    QLabel *addPinnedNote(const QString &text, const QColor &color);
    void addAction(const QString &text, ActionStyle style, int result, AppIcon icon = AppIcon::none);

protected:
    // Enter takes the filled action (the dialog's default), or the action that has the focus; Escape closes without a
    // choice, which each caller reads as its cancelling answer.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QScrollArea *m_scroll;
    QVBoxLayout *m_pinned;
    QHBoxLayout *m_actions;
    QAbstractButton *m_defaultAction = nullptr;
};

// The results of the import's dialogs (apart from QDialog::Rejected).
namespace SourceQuestionImportDialogResult {
inline constexpr int continueImport = 10; // "متابعة بالبقية", "بدء المراجعة"
inline constexpr int stopImport = 11; // "إلغاء وإصلاح الملف", "إلغاء الاستيراد"
inline constexpr int skipDuplicates = 12;
inline constexpr int replaceDuplicates = 13;
inline constexpr int cancelDuplicates = 14;
// The decision's result is decisionBase + the action's place in ImportReviewAction.
inline constexpr int decisionBase = 20;
} // namespace SourceQuestionImportDialogResult

SourceQuestionImportDialog *createParsedErrorsDialog(const QStringList &errors, QWidget *parent);
SourceQuestionImportDialog *createStartReviewDialog(const PreparedImportQuality &prepared, QWidget *parent);
SourceQuestionImportDialog *createImportDecisionDialog(int position, const QuestionQualityReport &report,
                                                       const QJsonObject &row, int rowsWithNotes, QWidget *parent);
SourceQuestionImportDialog *createDuplicatePolicyDialog(const ImportDuplicateCount &duplicates, QWidget *parent);
SourceQuestionImportDialog *createCancelReviewDialog(const ReviewedImport &decided, QWidget *parent);

// The dialog that asks the import's prompt (every kind but editRow, which the editor answers), and the answer its
// result gives. A dialog closed without a choice cancels, apart from the question whether to drop the decisions
// already taken: closing that one goes back to the review.
SourceQuestionImportDialog *createImportPromptDialog(const SourceImportPrompt &prompt, QWidget *parent);
SourceImportAnswer importAnswerOf(const SourceImportPrompt &prompt, int dialogResult);

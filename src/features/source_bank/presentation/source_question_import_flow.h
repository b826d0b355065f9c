#pragma once

#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "features/source_bank/data/admin_source_questions_repository.h"
#include "features/source_bank/domain/admin_source_question.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/file_picker.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// What the import needs of the page that runs it.
struct SourceQuestionImportHost {
    QWidget *dialogParent = nullptr; // parent of every dialog the flow opens
    std::function<bool()> isShown; // false once the page is gone: the flow ends quietly
    DialogPresenter *dialogs = nullptr;
    FilePicker *files = nullptr;
    AdminSourceQuestionsRepository *repository = nullptr;
    AdminSourceQuestionsExcelService *workbooks = nullptr;
    QString sourceCode;
    std::function<QList<AdminSourceQuestion>()> loadedQuestions; // the page's _questions (duplicate count)
    std::function<void(bool)> setBusy; // the page's one busy flag
    // The page's editor dialog on this question: the finished question, or nothing when closed without one.
    std::function<QCoro::Task<std::optional<AdminSourceQuestion>>(AdminSourceQuestion)> editQuestion;
    // The quiet reload's list: the page replaces _questions, clears the audit, applies its category rule.
    std::function<void(QList<AdminSourceQuestion>)> replaceQuestions;
    // The page's result dialog (title, "• " lines, "حسنًا"); completes when closed.
    std::function<QCoro::Task<>(QString title, QStringList lines)> showResult;
    std::function<void(QString text)> showMessage; // the page's transient message bar (error kind)
};

// The whole import: file chooser, parse, review, duplicate policy, one import call, quiet reload, summary.
QCoro::Task<> runSourceQuestionImport(SourceQuestionImportHost host);

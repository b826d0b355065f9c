// The report an import, a deletion of all questions or a quality audit ends with, in a dialog of its own lines.
#include "features/source_bank/presentation/admin_source_questions_page.h"

#include "features/source_bank/presentation/source_question_widgets.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/dialog_presenter.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

constexpr int resultDialogWidth = 560;

} // namespace

QCoro::Task<> AdminSourceQuestionsPage::showImportResult(QString title, QStringList lines)
{
    const FlowGuard guard(this);
    QStringList bulleted;
    bulleted.reserve(lines.size());
    for (const QString &line : std::as_const(lines))
        bulleted.append(u"• "_s + line);
    auto *dialog = new SourceLinesDialog(title, bulleted, resultDialogWidth, this);
    const QPointer<SourceLinesDialog> dialogGuard(dialog);
    co_await m_services.dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return; // the page, and the dialog with it, is gone
    dialog->deleteLater();
}

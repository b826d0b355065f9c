#include "features/question_cards/presentation/question_card_print_service.h"

#include "features/question_cards/presentation/question_cards_error.h"
#include "platform/print/card_sheets.h"
#include "shared/presentation/widgets/app_dialogs.h"
#include "shared/presentation/widgets/dialog_presenter.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

namespace {

// The service is its page's, which may be gone when the dialog closes: the run takes the process-wide dialogs and
// its arguments as values.
QCoro::Task<bool> printCardSheets(DialogPresenter &dialogs, QList<QImage> images, int cardsPerSheet, QWidget *parent)
{
    if (images.isEmpty())
        co_return false;
    const int perSheet = CardSheets::normalisedCardsPerSheet(cardsPerSheet);
    // The dialog points at the printer until it is deleted, which happens first.
    const auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), parent);
    dialog->setLayoutDirection(Qt::RightToLeft);
    fitQtDialog(dialog, parent, QSize(560, 260)); // the system's print dialog where there is one
    const int result = co_await dialogs.open(dialog);
    delete dialog.data();
    if (result != QDialog::Accepted)
        co_return false;
    try {
        CardSheets::paint(*printer, images, perSheet);
    } catch (const AppError &error) {
        throw QuestionCardsError(error.message());
    }
    co_return true;
}

} // namespace

QuestionCardPrintService::QuestionCardPrintService(DialogPresenter &dialogs)
    : m_dialogs(dialogs)
{
}

QCoro::Task<bool> QuestionCardPrintService::printA4Cards(QList<QImage> images, int cardsPerSheet, QWidget *parent)
{
    return printCardSheets(m_dialogs, std::move(images), cardsPerSheet, parent);
}

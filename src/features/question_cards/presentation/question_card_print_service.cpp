#include "features/question_cards/presentation/question_card_print_service.h"

#include "features/question_cards/presentation/question_cards_error.h"
#include "platform/print/card_sheets.h"
#include "shared/presentation/widgets/app_dialogs.h"
#include "shared/presentation/widgets/dialog_presenter.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

QuestionCardPrintService::QuestionCardPrintService(DialogPresenter &dialogs)
    : m_dialogs(dialogs)
{
}

QCoro::Task<bool> QuestionCardPrintService::printA4Cards(QList<QImage> images, int cardsPerSheet, QWidget *parent)
{
    if (images.isEmpty())
        co_return false;
    const int perSheet = CardSheets::normalisedCardsPerSheet(cardsPerSheet);
    // The dialog points at the printer until it is deleted, which happens first.
    const auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), parent);
    dialog->setLayoutDirection(Qt::RightToLeft);
    fitQtDialog(dialog, parent, QSize(560, 260)); // the system's print dialog where there is one
    const int result = co_await m_dialogs.open(dialog);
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

#pragma once

#include <QCoroTask>
#include <QImage>
#include <QList>

class DialogPresenter;
class QWidget;

// Prints card images on A4 through the system print dialog: one (portrait), two (landscape) or four (portrait) to a
// sheet, whatever paper the dialog proposed.
class QuestionCardPrintService
{
public:
    explicit QuestionCardPrintService(DialogPresenter &dialogs);

    // Returns at once without images. Finishes when the dialog has closed and, when the teacher printed, the sheets
    // are written: true then. Throws QuestionCardsError when the printer cannot be written to.
    QCoro::Task<bool> printA4Cards(QList<QImage> images, int cardsPerSheet, QWidget *parent);

private:
    DialogPresenter &m_dialogs;
};

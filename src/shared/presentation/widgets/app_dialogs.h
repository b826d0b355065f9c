#pragma once

#include "shared/presentation/widgets/app_button_base.h"
#include <QCoroTask>

#include <QSize>
#include <QString>

class QDialog;
class QWidget;

// Qt's own file and print dialogs, where the system offers none, open at their smallest, which right to left cuts
// their Arabic labels and buttons short: they are given the preferred size, as far as the window over which they open
// (else the screen) leaves room. Their path fields (the folder shown, the file printed to) read left to right, as a
// path does, whatever the page's direction. A system dialog ignores both.
void fitQtDialog(QDialog *dialog, QWidget *parent, QSize preferred);

// Opens the dialog window-modal and completes with its result code when it finishes, or with
// QDialog::Rejected when it is destroyed first (for instance with its parent). The dialog is not deleted. It opens
// centred over the window it belongs to (unless it placed itself), with the keyboard, which it keeps while it is open.
QCoro::Task<int> showDialog(QDialog *dialog);

// A right-to-left question answered yes or no. False when answered no, closed, or when the dialog or its
// parent goes away first. Title and message are shown as plain text. A destructive yes (a deletion) takes the danger
// tone.
QCoro::Task<bool> showConfirmDialog(QWidget *parent, QString title, QString message, QString yesText, QString noText,
                                    AppButtonTone yesTone = AppButtonTone::accent);

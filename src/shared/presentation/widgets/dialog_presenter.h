#pragma once

#include "shared/presentation/widgets/app_button_base.h"
#include <QCoroTask>

#include <QString>

class QDialog;
class QWidget;

// The dialogs a screen opens, behind one seam so that tests answer them without a window (tests/support's
// FakeDialogPresenter). Screens take a DialogPresenter & from whoever builds them; AppServices owns the real one.
class DialogPresenter
{
public:
    virtual ~DialogPresenter();

    // A right-to-left question answered yes or no; false when answered no, closed, or when the parent goes away first.
    // Title and message are shown as plain text; a destructive yes (a deletion) is given AppButtonTone::danger.
    virtual QCoro::Task<bool> confirm(QWidget *parent, QString title, QString message, QString yesText, QString noText,
                                      AppButtonTone yesTone = AppButtonTone::accent) = 0;
    // Opens a screen's own dialog window-modal; its result code, or QDialog::Rejected when it is destroyed first.
    virtual QCoro::Task<int> open(QDialog *dialog) = 0;
};

// The dialogs on screen (showConfirmDialog, showDialog).
class AppDialogPresenter : public DialogPresenter
{
public:
    QCoro::Task<bool> confirm(QWidget *parent, QString title, QString message, QString yesText, QString noText,
                              AppButtonTone yesTone = AppButtonTone::accent) override;
    QCoro::Task<int> open(QDialog *dialog) override;
};

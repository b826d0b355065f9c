/*
 * Puts the on-screen dialogs behind DialogPresenter: each method hands its arguments, strings
 * moved, to showConfirmDialog or showDialog and returns that function's task unchanged.
 */
#include "shared/presentation/widgets/dialog_presenter.h"

#include "shared/presentation/widgets/app_dialogs.h"

#include <utility>

DialogPresenter::~DialogPresenter() = default;

QCoro::Task<bool> AppDialogPresenter::confirm(QWidget *parent, QString title, QString message, QString yesText,
                                              QString noText, AppButtonTone yesTone)
{
    return showConfirmDialog(parent, std::move(title), std::move(message), std::move(yesText), std::move(noText),
                             yesTone);
}

QCoro::Task<int> AppDialogPresenter::open(QDialog *dialog)
{
    return showDialog(dialog);
}

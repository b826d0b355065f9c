#include "shared/presentation/widgets/dialog_presenter.h"

#include "shared/presentation/widgets/app_dialogs.h"

#include <utility>

DialogPresenter::~DialogPresenter() = default;

QCoro::Task<bool> AppDialogPresenter::confirm(QWidget *parent, QString title, QString message, QString yesText,
                                              QString noText, AppButtonTone yesTone)
{
    const bool answer = co_await showConfirmDialog(parent, std::move(title), std::move(message), std::move(yesText),
                                                   std::move(noText), yesTone);
    co_return answer;
}

QCoro::Task<int> AppDialogPresenter::open(QDialog *dialog)
{
    const int result = co_await showDialog(dialog);
    co_return result;
}

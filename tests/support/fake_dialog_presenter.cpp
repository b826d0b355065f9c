#include "support/fake_dialog_presenter.h"

#include <QDialog>
#include <QLabel>

QCoro::Task<bool> FakeDialogPresenter::confirm(QWidget *, QString title, QString message, QString yesText,
                                               QString noText, AppButtonTone yesTone)
{
    m_questions.append(Question{title, message, yesText, noText, yesTone});
    const bool answer = m_confirmAnswers.isEmpty() ? false : m_confirmAnswers.takeFirst();
    co_return answer;
}

QCoro::Task<int> FakeDialogPresenter::open(QDialog *dialog)
{
    ++m_openedDialogs;
    OpenedDialog opened{dialog->windowTitle(), {}};
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        opened.texts.append(label->text());
    m_opened.append(opened);

    if (m_onOpen)
        m_onOpen(dialog);

    if (m_dialogHandler)
        co_return m_dialogHandler(dialog);
    const int result = m_dialogResults.isEmpty() ? int(QDialog::Rejected) : m_dialogResults.takeFirst();
    co_return result;
}

/*
 * Answers confirmations and dialogs for tests without showing them. confirm() records each
 * question, then either parks it on a PendingResult kept for answerHeldConfirm() or takes the next
 * queued answer. open() records the dialog's title and label texts and runs the test's open hook,
 * then returns the handler's result or the next queued one.
 */
#include "support/fake_dialog_presenter.h"

#include <QDialog>
#include <QWidget>
#include <QLabel>

QCoro::Task<bool> FakeDialogPresenter::confirm(QWidget *parent, QString title, QString message, QString yesText,
                                               QString noText, AppButtonTone yesTone)
{
    m_questions.append(Question{title, message, yesText, noText, yesTone});
    if (m_holdConfirms) {
        const PendingResult<bool> held;
        if (parent)
            held.completeWhenDestroyed(parent, false);
        // Each held question replaces the one stored before, so answerHeldConfirm() answers only
        // the latest.
        m_heldConfirm = held;
        const bool answer = co_await held;
        co_return answer;
    }
    const bool answer = m_confirmAnswers.isEmpty() ? false : m_confirmAnswers.takeFirst();
    co_return answer;
}

void FakeDialogPresenter::answerHeldConfirm(bool answer)
{
    if (m_heldConfirm)
        m_heldConfirm->complete(answer);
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

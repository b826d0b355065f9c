#pragma once

#include "shared/presentation/widgets/dialog_presenter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/async/pending_result.h"

#include <functional>
#include <optional>

// Answers the dialogs a screen opens without showing a window: each question gets the next queued answer (no, when
// none is queued), and every question is kept for the test to read.
class FakeDialogPresenter : public DialogPresenter
{
public:
    struct Question {
        QString title;
        QString message;
        QString yesText;
        QString noText;
        AppButtonTone yesTone = AppButtonTone::accent;
    };

    // What an opened dialog showed: its title and the texts of its labels, in the order they were made.
    struct OpenedDialog {
        QString title;
        QStringList texts;
    };

    void queueConfirmAnswer(bool answer) { m_confirmAnswers.append(answer); }
    // From now on a question stays open, as on screen, until answerHeldConfirm() or until its parent goes (no).
    void holdConfirms() { m_holdConfirms = true; }
    bool isConfirmHeld() const { return m_heldConfirm && !m_heldConfirm->isCompleted(); }
    void answerHeldConfirm(bool answer);
    void queueDialogResult(int result) { m_dialogResults.append(result); }
    // Runs on each opened dialog before it gets its result, as a teacher's clicks would.
    void setOnOpen(std::function<void(QDialog *)> onOpen) { m_onOpen = std::move(onOpen); }

    // Answers every dialog from now on, in place of the queue: the test may read and fill the dialog first.
    void setDialogHandler(std::function<int(QDialog *)> handler) { m_dialogHandler = std::move(handler); }
    const QList<Question> &questions() const { return m_questions; }
    int openedDialogs() const { return m_openedDialogs; }
    const QList<OpenedDialog> &opened() const { return m_opened; }

    QCoro::Task<bool> confirm(QWidget *parent, QString title, QString message, QString yesText, QString noText,
                              AppButtonTone yesTone = AppButtonTone::accent) override;
    // The dialog is not shown; it gets the queued result (QDialog::Rejected when none is queued).
    QCoro::Task<int> open(QDialog *dialog) override;

private:
    QList<bool> m_confirmAnswers;
    QList<int> m_dialogResults;
    std::function<int(QDialog *)> m_dialogHandler;
    QList<Question> m_questions;
    int m_openedDialogs = 0;
    QList<OpenedDialog> m_opened;

    std::function<void(QDialog *)> m_onOpen;
    bool m_holdConfirms = false;
    std::optional<PendingResult<bool>> m_heldConfirm;
};

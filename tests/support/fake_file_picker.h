#pragma once

#include "shared/presentation/widgets/file_picker.h"

#include <QList>
#include <QString>

#include <optional>

// Picks files and folders without a window: each request gets the next queued answer (cancelled, when none is
// queued), and every request is kept for the test to read.
class FakeFilePicker : public FilePicker
{
public:
    enum class Kind { openFile, saveFile, chooseFolder };
    struct Request {
        Kind kind;
        QString title;
        QString path;       // the folder, or the suggested path of a save
        QString filter;
    };

    // Nothing stands for a cancelled chooser.
    void queueAnswer(std::optional<QString> path) { m_answers.append(path); }
    const QList<Request> &requests() const { return m_requests; }

    QCoro::Task<std::optional<QString>> openFile(QWidget *parent, QString title, QString folder,
                                                 QString filter) override;
    QCoro::Task<std::optional<QString>> saveFile(QWidget *parent, QString title, QString suggestedPath,
                                                 QString filter) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget *parent, QString title, QString folder) override;

private:
    std::optional<QString> answer(Request request);

    QList<std::optional<QString>> m_answers;
    QList<Request> m_requests;
};

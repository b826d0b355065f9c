/*
 * Fakes the three file choosers. Each method packs its arguments into a Request of its own kind
 * and hands it to answer(). answer() records the request and returns the next queued path, or
 * nothing (read as a cancel) once the queue is empty.
 */
#include "support/fake_file_picker.h"

#include <utility>

QCoro::Task<std::optional<QString>> FakeFilePicker::openFile(QWidget *, QString title, QString folder,
                                                             QString filter)
{
    co_return answer(Request{Kind::openFile, std::move(title), std::move(folder), std::move(filter)});
}

QCoro::Task<std::optional<QString>> FakeFilePicker::saveFile(QWidget *, QString title, QString suggestedPath,
                                                             QString filter)
{
    co_return answer(Request{Kind::saveFile, std::move(title), std::move(suggestedPath), std::move(filter)});
}

QCoro::Task<std::optional<QString>> FakeFilePicker::chooseFolder(QWidget *, QString title, QString folder)
{
    // A folder chooser has no filter, so that field is left empty.
    co_return answer(Request{Kind::chooseFolder, std::move(title), std::move(folder), QString()});
}

std::optional<QString> FakeFilePicker::answer(Request request)
{
    m_requests.append(std::move(request));
    return m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
}

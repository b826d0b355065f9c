#include "shared/presentation/widgets/file_picker.h"

#include "shared/presentation/widgets/app_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace {

// Where a chooser opens when the caller names no folder, or one that is gone: the teacher's downloads, documents or
// home, never the program's working folder (QFileDialog's own choice, which is the installation folder on Windows).
QString startingPlace(const QString &path)
{
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.isDir() || info.absoluteDir().exists())
            return path;
    }
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::DownloadLocation, QStandardPaths::DocumentsLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

QFileDialog *fileDialog(QWidget *parent, const QString &title, const QString &path, QFileDialog::FileMode mode,
                        QFileDialog::AcceptMode accept)
{
    auto *dialog = new QFileDialog(parent, title, startingPlace(path));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setFileMode(mode);
    dialog->setAcceptMode(accept);
    // The system's own chooser where it offers one (a QFileDialog shown by open() is that); Qt's otherwise, listing
    // names alone (its columns of dates, sizes and kinds are written in the system's language, not the program's) at
    // a size that leaves its labels and buttons whole.
    dialog->setViewMode(QFileDialog::List);
    fitQtDialog(dialog, parent, QSize(760, 480));
    return dialog;
}

// The first chosen path once the dialog is accepted; the dialog is released either way.
QCoro::Task<std::optional<QString>> choose(QFileDialog *created)
{
    const QPointer<QFileDialog> dialog(created);
    const int result = co_await showDialog(dialog);
    if (!dialog)
        co_return std::nullopt; // gone with its parent
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

} // namespace

FilePicker::~FilePicker() = default;

QCoro::Task<std::optional<QString>> AppFilePicker::openFile(QWidget *parent, QString title, QString folder,
                                                            QString filter)
{
    QFileDialog *dialog = fileDialog(parent, title, folder, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
    dialog->setNameFilter(filter);
    return choose(dialog);
}

QCoro::Task<std::optional<QString>> AppFilePicker::saveFile(QWidget *parent, QString title, QString suggestedPath,
                                                            QString filter)
{
    QFileDialog *dialog = fileDialog(parent, title, suggestedPath, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    dialog->setNameFilter(filter);
    return choose(dialog);
}

QCoro::Task<std::optional<QString>> AppFilePicker::chooseFolder(QWidget *parent, QString title, QString folder)
{
    QFileDialog *dialog = fileDialog(parent, title, folder, QFileDialog::Directory, QFileDialog::AcceptOpen);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return choose(dialog);
}

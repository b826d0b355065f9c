#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// The system's file and folder choosers, behind one seam so that tests pick without a window (tests/support's
// FakeFilePicker). Each gives the chosen path, or nothing when the teacher cancels or the parent goes away first.
// filter is in QFileDialog's form: "ملفات Excel (*.xlsx)".
class FilePicker
{
public:
    virtual ~FilePicker();

    virtual QCoro::Task<std::optional<QString>> openFile(QWidget *parent, QString title, QString folder,
                                                         QString filter) = 0;
    // suggestedPath: the folder and file name offered first.
    virtual QCoro::Task<std::optional<QString>> saveFile(QWidget *parent, QString title, QString suggestedPath,
                                                         QString filter) = 0;
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QWidget *parent, QString title, QString folder) = 0;
};

// QFileDialog, opened window-modal and awaited (never exec()). Without a folder, or with one that no longer exists,
// it opens in the teacher's downloads (or documents, or home) folder.
class AppFilePicker : public FilePicker
{
public:
    QCoro::Task<std::optional<QString>> openFile(QWidget *parent, QString title, QString folder,
                                                 QString filter) override;
    QCoro::Task<std::optional<QString>> saveFile(QWidget *parent, QString title, QString suggestedPath,
                                                 QString filter) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget *parent, QString title, QString folder) override;
};

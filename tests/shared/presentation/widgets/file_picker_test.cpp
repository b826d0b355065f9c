/*
 * Checks that each of AppFilePicker's three dialogs (open, save and choose folder) starts in a
 * folder that exists and is not the process's working folder, and in the given folder when one is
 * named. Each run makes a fresh temporary folder the working folder and starts the picker's task.
 * It then finds the QFileDialog the picker made under the window, reads the folder the dialog
 * shows, and rejects the dialog. Each kind runs three ways: with a named folder, with no folder,
 * and with a path that does not exist.
 */
#include "shared/presentation/widgets/file_picker.h"
#include "support/test_await.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class FilePickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensInTheNamedFolderAndNeverInTheWorkingFolder_data();
    void opensInTheNamedFolderAndNeverInTheWorkingFolder();
};

void FilePickerTest::opensInTheNamedFolderAndNeverInTheWorkingFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("given");

    for (const QString &kind : {u"open"_s, u"folder"_s, u"save"_s}) {
        // Row names come out as, for example, "open/named folder" or "save/a folder that is gone".
        const QByteArray prefix = kind.toUtf8() + '/';
        QTest::newRow(prefix + "named folder") << kind << u"named"_s;
        QTest::newRow(prefix + "no folder") << kind << QString();
        QTest::newRow(prefix + "a folder that is gone") << kind << u"gone"_s;
    }
}

void FilePickerTest::opensInTheNamedFolderAndNeverInTheWorkingFolder()
{
    QFETCH(QString, kind);
    QFETCH(QString, given);
    QTemporaryDir working;
    QTemporaryDir named;
    const QString previous = QDir::currentPath();
    // A fresh, empty working folder is what lets the later check tell whether the dialog fell back
    // on the working folder.
    QDir::setCurrent(working.path());
    // The "gone" case points two levels below the named folder, at a path that is never created.
    const QString folder = given == u"named"_s ? named.path()
        : given == u"gone"_s                   ? named.filePath(u"gone/deeper"_s)
                                               : QString();

    QWidget window;
    window.show();
    AppFilePicker picker;
    QCoro::Task<std::optional<QString>> choosing = kind == u"open"_s
        ? picker.openFile(&window, u"استيراد أسئلة"_s, folder, u"ملفات Excel (*.xlsx)"_s)
        : kind == u"save"_s ? picker.saveFile(&window, u"حفظ"_s, folder, u"ملفات Excel (*.xlsx)"_s)
                            : picker.chooseFolder(&window, u"اختيار مجلد"_s, folder);
    // The dialog is looked up straight after the call, so the picker must already have made it as
    // a child of the window before its task first suspends.
    QFileDialog *dialog = window.findChild<QFileDialog *>();
    QVERIFY(dialog);
    // Comparing canonical paths keeps symlinked temporary folders from looking different from the
    // same folder.
    const QString opened = QDir(dialog->directory()).canonicalPath();
    dialog->reject();
    // Rejecting the dialog is what ends the task, and a rejected dialog must yield an empty
    // optional rather than a path.
    QCOMPARE(awaitTask(std::move(choosing)), std::optional<QString>());
    // The working folder is restored before the checks, because a failing QVERIFY returns from the
    // function early.
    QDir::setCurrent(previous);

    QVERIFY2(opened != QDir(working.path()).canonicalPath(), qPrintable(opened));
    QVERIFY2(QDir(opened).exists(), qPrintable(opened));
    // Only the named case has a known folder to compare against; for no folder and a gone folder,
    // the checks only ask for an existing folder other than the working one.
    if (given == u"named"_s)
        QCOMPARE(opened, QDir(named.path()).canonicalPath());
}

QTEST_MAIN(FilePickerTest)
#include "file_picker_test.moc"

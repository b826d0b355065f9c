#include "app/qt_translations.h"
#include "shared/presentation/widgets/app_dialogs.h"
#include "shared/presentation/widgets/file_picker.h"
#include "support/test_await.h"
#include "theme/app_theme_style.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTranslator>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

class QtTranslationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textFieldMenusAreArabicWhileTheLocaleStaysAsSet();
    void qtsOwnDialogsShowTheirArabicButtonLabelsWhole_data();
    void qtsOwnDialogsShowTheirArabicButtonLabelsWhole();
    void pathFieldsMadeAsTheDialogShowsReadLeftToRight();
    void theFileChooserOfTheProgramListsNamesAtAFittingSize();
    void mnemonicsAreDropped_data();
    void mnemonicsAreDropped();
};

void QtTranslationsTest::textFieldMenusAreArabicWhileTheLocaleStaysAsSet()
{
    const QLocale before;
    const QStringList loaded = installQtArabicTranslations(*QCoreApplication::instance());
    QVERIFY2(!loaded.isEmpty(), qPrintable(qtTranslationFolders().join(u", "_s)));

    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text());
    QVERIFY(!texts.isEmpty());
    for (const QString &text : texts) {
        QVERIFY2(!text.contains(u'&'), qPrintable(text)); // an underlined letter would break the joining
        const bool hasArabic = std::any_of(text.cbegin(), text.cend(),
                                           [](QChar c) { return c.script() == QChar::Script_Arabic; });
        QVERIFY2(hasArabic, qPrintable(text));
    }
    QCOMPARE(QLocale().name(), before.name());

    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void QtTranslationsTest::qtsOwnDialogsShowTheirArabicButtonLabelsWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file chooser") << u"file"_s;
    QTest::newRow("folder chooser") << u"folder"_s;
    QTest::newRow("print dialog") << u"print"_s;
}

void QtTranslationsTest::qtsOwnDialogsShowTheirArabicButtonLabelsWhole()
{
    QFETCH(QString, kind);
    AppThemeStyle::applyToApplication();
    const QStringList loaded = installQtArabicTranslations(*QCoreApplication::instance());
    QVERIFY2(!loaded.isEmpty(), qPrintable(qtTranslationFolders().join(u", "_s)));

    QPrinter printer;
    std::unique_ptr<QDialog> dialog;
    if (kind != u"print"_s) {
        auto *files = new QFileDialog(nullptr, u"استيراد أسئلة"_s, QDir::tempPath());
        files->setOption(QFileDialog::DontUseNativeDialog);
        if (kind == u"folder"_s) {
            files->setFileMode(QFileDialog::Directory);
            files->setOption(QFileDialog::ShowDirsOnly);
        }
        dialog.reset(files);
    } else {
        dialog = std::make_unique<QPrintDialog>(&printer);
    }
    dialog->setLayoutDirection(Qt::RightToLeft);
    // A desktop gives these buttons icons ("افتح" its folder, "ألغِ" its cross), which the offscreen platform does not.
    for (QPushButton *button : dialog->findChildren<QDialogButtonBox *>().first()->findChildren<QPushButton *>()) {
        if (!button->text().isEmpty() && button->icon().isNull())
            button->setIcon(button->style()->standardIcon(button->text().startsWith(u"أ"_s)
                                                              ? QStyle::SP_DialogCancelButton
                                                              : QStyle::SP_DialogOpenButton));
    }
    // As the program opens them: at a size where they are not cramped, within a 900x700 window.
    QWidget window;
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize preferred = kind != u"print"_s ? QSize(760, 480) : QSize(560, 260);
    fitQtDialog(dialog.get(), &window, preferred);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY2(dialog->width() >= preferred.width() && dialog->height() >= preferred.height(),
             qPrintable(u"%1x%2"_s.arg(dialog->width()).arg(dialog->height())));

    // The path shown (the folder, the file printed to) reads left to right, its leading "/" first.
    const QString pathField = kind != u"print"_s ? u"lookInCombo"_s : u"filename"_s;
    const QList<QWidget *> paths = dialog->findChildren<QWidget *>(pathField);
    QCOMPARE(paths.size(), 1);
    QCOMPARE(paths.first()->layoutDirection(), Qt::LeftToRight);

    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    QVERIFY(!buttons.isEmpty());
    int checked = 0;
    for (QPushButton *button : buttons) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        // Each label's ink, the last letter's tail at the left included, stands inside its button's frame.
        const QString name = button->text();
        const int ink = button->fontMetrics().boundingRect(name).width();
        QVERIFY2(button->width() >= ink + 16, qPrintable(u"%1: %2 for %3"_s.arg(name).arg(button->width()).arg(ink)));

        const QImage picture = button->grab().toImage();
        // The label's own dark ink (not the frame, darker around the default button), and with it the icon: what is
        // darker than the button's face, or coloured.
        int top = picture.height();
        int bottom = -1;
        int left = picture.width();
        int right = -1;
        for (int y = 1; y < picture.height() - 1; ++y) {
            for (int x = 4; x < picture.width() - 4; ++x) {
                const QColor shown(picture.pixel(x, y));
                if (shown.lightness() < 50) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
                if (y >= 3 && y < picture.height() - 3 && (shown.lightness() < 150 || shown.hsvSaturation() > 90)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        // And the marks above and below the letters (the kasra of "ألغِ") inside it, clear of its frame.
        if (button->isEnabled()) {
            QVERIFY2(top >= 4 && bottom <= picture.height() - 5,
                     qPrintable(u"%1: ink from %2 to %3 in %4"_s.arg(name).arg(top).arg(bottom)
                                    .arg(picture.height())));
        }
        if (!qobject_cast<QDialogButtonBox *>(button->parentWidget()))
            continue; // Qt's small buttons beside a field ("…", "خصائص") carry no icon
        ++checked;

        // The dialog's own buttons: room for the label, the icon beside it and the margins.
        const int advance = button->fontMetrics().size(Qt::TextShowMnemonic, name).width();
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        QVERIFY2(button->width() >= std::max(advance, ink) + icon + margins,
                 qPrintable(u"%1: %2 for %3 + %4 + %5"_s.arg(name).arg(button->width()).arg(advance).arg(icon)
                                .arg(margins)));
        // Icon and label stand together in the middle, clear of both sides: neither runs into the left edge, nor do
        // they stand apart.
        QVERIFY2(left >= 5 && right <= picture.width() - 6,
                 qPrintable(u"%1: drawn from %2 to %3 in %4"_s.arg(name).arg(left).arg(right).arg(picture.width())));
        QVERIFY2(std::abs(left - (picture.width() - 1 - right)) <= 8,
                 qPrintable(u"%1: %2 free at the left, %3 at the right"_s.arg(name).arg(left)
                                .arg(picture.width() - 1 - right)));
        QVERIFY2(right - left + 1 <= std::max(advance, ink) + icon + 12,
                 qPrintable(u"%1: %2 wide for %3 and the icon"_s.arg(name).arg(right - left + 1).arg(advance)));
    }
    QVERIFY(checked >= 2);
    QVERIFY(!dialog->findChildren<QDialogButtonBox *>().first()->findChildren<QPushButton *>().isEmpty());
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        dialog->grab().save(u"%1/qt-%2-dialog.png"_s.arg(folder, kind));

    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void QtTranslationsTest::theFileChooserOfTheProgramListsNamesAtAFittingSize()
{
    // Where the system offers no chooser (as here), Qt's opens: names alone, as its other columns (dates with month
    // names, sizes, kinds) follow the system's language rather than the program's, and not at its cramped smallest.
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    AppFilePicker picker;
    QCoro::Task<std::optional<QString>> choosing
        = picker.openFile(&window, u"استيراد أسئلة"_s, QDir::tempPath(), u"ملفات Excel (*.xlsx)"_s);
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = window.findChild<QFileDialog *>()) && dialog->isVisible());
    QCOMPARE(dialog->viewMode(), QFileDialog::List);
    QVERIFY2(dialog->width() >= 760 && dialog->height() >= 480,
             qPrintable(u"%1x%2"_s.arg(dialog->width()).arg(dialog->height())));
    dialog->reject();
    QCOMPARE(awaitTask(std::move(choosing)), std::optional<QString>());
}

void QtTranslationsTest::mnemonicsAreDropped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("leading") << u"&نسخ"_s << u"نسخ"_s;
    QTest::newRow("inside, with a shortcut") << u"ت&راجع\tCtrl+Z"_s << u"تراجع\tCtrl+Z"_s;
    QTest::newRow("bracketed latin letter") << u"نسخ (&C)"_s << u"نسخ"_s;
    QTest::newRow("written ampersand") << u"حفظ && إغلاق"_s << u"حفظ && إغلاق"_s;
    QTest::newRow("lone ampersand before a space") << u"أ & ب"_s << u"أ & ب"_s;
    QTest::newRow("none") << u"لصق"_s << u"لصق"_s;
}

void QtTranslationsTest::mnemonicsAreDropped()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(withoutMnemonics(text), shown);
}

// Where the desktop has a chooser of its own, Qt makes its file dialog's fields only as the dialog shows (never
// offscreen, where there is none): fields that come after the dialog was fitted read left to right all the same.
void QtTranslationsTest::pathFieldsMadeAsTheDialogShowsReadLeftToRight()
{
    QDialog dialog;
    dialog.setLayoutDirection(Qt::RightToLeft);
    fitQtDialog(&dialog, nullptr, QSize(400, 200));
    auto *folder = new QComboBox(&dialog);
    folder->setObjectName(u"lookInCombo"_s);
    folder->addItem(u"/home/رنا/المستندات"_s);
    auto *file = new QLineEdit(&dialog);
    file->setObjectName(u"filename"_s);
    auto *other = new QLineEdit(&dialog);
    QCOMPARE(folder->layoutDirection(), Qt::RightToLeft);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(folder->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(file->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(other->layoutDirection(), Qt::RightToLeft);
}

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"

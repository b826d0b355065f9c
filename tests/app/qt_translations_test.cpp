#include "app/qt_translations.h"
#include "shared/presentation/widgets/app_dialogs.h"
#include "shared/presentation/widgets/file_picker.h"
#include "support/test_await.h"
#include "theme/app_theme_style.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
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
    if (kind == u"file"_s) {
        auto *files = new QFileDialog(nullptr, u"استيراد أسئلة"_s);
        files->setOption(QFileDialog::DontUseNativeDialog);
        dialog.reset(files);
    } else {
        dialog = std::make_unique<QPrintDialog>(&printer);
    }
    dialog->setLayoutDirection(Qt::RightToLeft);
    // As the program opens them: at a size where they are not cramped, within a 900x700 window.
    QWidget window;
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize preferred = kind == u"file"_s ? QSize(760, 480) : QSize(560, 260);
    fitQtDialog(dialog.get(), &window, preferred);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY2(dialog->width() >= preferred.width() && dialog->height() >= preferred.height(),
             qPrintable(u"%1x%2"_s.arg(dialog->width()).arg(dialog->height())));

    // Each label's ink, the last letter's tail at the left included, stands inside its button's frame.
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    QVERIFY(!buttons.isEmpty());
    for (QPushButton *button : buttons) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        const int ink = button->fontMetrics().boundingRect(button->text()).width();
        QVERIFY2(button->width() >= ink + 16,
                 qPrintable(u"%1: %2 for %3"_s.arg(button->text()).arg(button->width()).arg(ink)));
        // And the marks above and below the letters (the kasra of "ألغِ") inside it, clear of its frame.
        if (!button->isEnabled())
            continue;
        const QImage picture = button->grab().toImage();
        int top = picture.height();
        int bottom = -1;
        // The text's own dark ink, not the frame (darker around the default button).
        for (int y = 1; y < picture.height() - 1; ++y) {
            for (int x = 4; x < picture.width() - 4; ++x) {
                if (QColor(picture.pixel(x, y)).lightness() < 50) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        QVERIFY2(top >= 4 && bottom <= picture.height() - 5,
                 qPrintable(u"%1: ink from %2 to %3 in %4"_s.arg(button->text()).arg(top).arg(bottom)
                                .arg(picture.height())));
    }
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

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"

#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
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

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"

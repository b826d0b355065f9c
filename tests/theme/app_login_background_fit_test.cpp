/*
 * Checks how a login-background fit is read from its stored text. Known names are matched after
 * trimming and without regard to case. A missing, empty or unknown text gives fill. Each fit's
 * name also reads back as the same fit.
 */
#include "theme/app_login_background_fit.h"

#include <QTest>

using namespace Qt::StringLiterals;

class AppLoginBackgroundFitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheStoredName_data();
    void readsTheStoredName();
    void storesEachFitByItsName();
};

void AppLoginBackgroundFitTest::readsTheStoredName_data()
{
    // An optional column tells "nothing stored" apart from an empty stored text; both rows expect
    // fill.
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<AppLoginBackgroundFit>("fit");

    QTest::newRow("known/fill") << std::optional<QString>(u"fill"_s) << AppLoginBackgroundFit::fill;
    QTest::newRow("known/contain") << std::optional<QString>(u"contain"_s) << AppLoginBackgroundFit::contain;
    // " COVER  " reading as cover shows that the stored text is trimmed and matched regardless of
    // case.
    QTest::newRow("known/upper case with spaces") << std::optional<QString>(u" COVER  "_s)
                                                  << AppLoginBackgroundFit::cover;
    QTest::newRow("default/nothing") << std::optional<QString>() << AppLoginBackgroundFit::fill;
    QTest::newRow("default/empty") << std::optional<QString>(u""_s) << AppLoginBackgroundFit::fill;
    // An unrecognised word falls back to fill, the same fit as nothing stored.
    QTest::newRow("default/unknown word") << std::optional<QString>(u"stretch"_s) << AppLoginBackgroundFit::fill;
}

void AppLoginBackgroundFitTest::readsTheStoredName()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(AppLoginBackgroundFit, fit);

    QCOMPARE(appLoginBackgroundFitFromStorage(stored), fit);
}

void AppLoginBackgroundFitTest::storesEachFitByItsName()
{
    // Writing each of the three fits by name and reading it back must give the same fit.
    for (const AppLoginBackgroundFit fit :
         {AppLoginBackgroundFit::fill, AppLoginBackgroundFit::cover, AppLoginBackgroundFit::contain}) {
        QCOMPARE(appLoginBackgroundFitFromStorage(appLoginBackgroundFitName(fit)), fit);
    }
    // Fixes the exact stored text, so a rename would make values already stored read as fill.
    QCOMPARE(appLoginBackgroundFitName(AppLoginBackgroundFit::cover), u"cover"_s);
}

// Through the macro in test_registry.h, this becomes the registered entry
// app_login_background_fit_test.
QTEST_APPLESS_MAIN(AppLoginBackgroundFitTest)
#include "app_login_background_fit_test.moc"

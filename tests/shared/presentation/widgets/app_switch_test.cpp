/*
 * Tests AppSwitch as a QAbstractButton. A mouse click or the Space key flips it and emits toggled
 * and clicked with the new state. setChecked changes the state without emitting clicked, and a
 * disabled switch ignores a click. A double-click delivered through the window flips it only once.
 */
#include "shared/presentation/widgets/app_switch.h"

#include <QSignalSpy>
#include <QTest>

class AppSwitchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPressFlipsItAndSaysSo_data();
    void aPressFlipsItAndSaysSo();
    void showingAValueIsNoClick();
    void aDisabledSwitchStaysAsItIs();
    void aDoubleClickFlipsItOnce();
};

void AppSwitchTest::aPressFlipsItAndSaysSo_data()
{
    // byKey picks the input: false presses with the left mouse button, true with Space, and both
    // rows must give the same signals.
    QTest::addColumn<bool>("byKey");
    QTest::newRow("mouse") << false;
    QTest::newRow("space key") << true;
}

void AppSwitchTest::aPressFlipsItAndSaysSo()
{
    QFETCH(bool, byKey);
    AppSwitch toggle;
    // Sized to its hint so that QTest's click, aimed at the widget's centre, lands on the switch's
    // area.
    toggle.resize(toggle.sizeHint());
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    QSignalSpy clicked(&toggle, &QAbstractButton::clicked);
    const auto press = [&] {
        if (byKey)
            QTest::keyClick(&toggle, Qt::Key_Space);
        else
            QTest::mouseClick(&toggle, Qt::LeftButton);
    };

    QVERIFY(!toggle.isChecked());
    press();
    QVERIFY(toggle.isChecked());
    press();
    QVERIFY(!toggle.isChecked());
    QCOMPARE(toggled.size(), 2);
    QCOMPARE(clicked.size(), 2);
    // The first press turns it on, so toggled's first argument is true; the second clicked carries
    // false, the state after turning off.
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
    QCOMPARE(clicked.at(1).at(0).toBool(), false);
}

void AppSwitchTest::showingAValueIsNoClick()
{
    AppSwitch toggle;
    QSignalSpy clicked(&toggle, &QAbstractButton::clicked);
    toggle.setChecked(true);
    QVERIFY(toggle.isChecked());
    QCOMPARE(clicked.size(), 0);
}

void AppSwitchTest::aDisabledSwitchStaysAsItIs()
{
    AppSwitch toggle;
    // Given a real size so the ignored click is refused for being disabled, not for missing the
    // widget.
    toggle.resize(toggle.sizeHint());
    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QVERIFY(!toggle.isChecked());
}

// Through the window, as the platform delivers it: the second press of a double-click is no second change.
void AppSwitchTest::aDoubleClickFlipsItOnce()
{
    AppSwitch toggle;
    toggle.resize(toggle.sizeHint());
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    QSignalSpy clicked(&toggle, &QAbstractButton::clicked);
    // The point is in widget coordinates, which match the window's because the switch is itself a
    // top-level window here.
    QTest::mouseDClick(toggle.windowHandle(), Qt::LeftButton, {}, toggle.rect().center());
    QVERIFY(toggle.isChecked());
    QCOMPARE(clicked.size(), 1);

    // Two clicks apart are two changes.
    QTest::mouseClick(toggle.windowHandle(), Qt::LeftButton, {}, toggle.rect().center());
    QVERIFY(!toggle.isChecked());
    QCOMPARE(clicked.size(), 2);
}

QTEST_MAIN(AppSwitchTest)
#include "app_switch_test.moc"

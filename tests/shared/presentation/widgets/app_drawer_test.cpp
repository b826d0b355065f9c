/*
 * Tests AppDrawer inside a 900 by 700 host that is shown right to left. Each test opens the drawer
 * and waits for its content to slide in to its edge. It then checks where the content stands,
 * closing by a backdrop press or by Escape, following a host resize, and narrow content. The
 * drawer covers the whole host, while its content takes a 270-pixel strip at the reading-start
 * edge, or its own fixed width if that is narrower.
 */
#include "shared/presentation/widgets/app_drawer.h"

#include <QSignalSpy>
#include <QTest>

class AppDrawerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_host = new QWidget;
        m_host->setLayoutDirection(Qt::RightToLeft);
        m_host->resize(900, 700);
        m_host->show();
        // The host must be exposed before the drawer is made, so that the geometry and visibility
        // checks act on a real window.
        QVERIFY(QTest::qWaitForWindowExposed(m_host));
        m_drawer = new AppDrawer(m_host);
        m_content = new QWidget;
        m_drawer->setContent(m_content);
    }

    // Deleting the host also deletes the drawer and content it parents, so each test starts from
    // fresh widgets.
    void cleanup() { delete m_host; }

    void slidesInAtTheRightEdgeInRightToLeft()
    {
        QVERIFY(!m_drawer->isVisible());
        m_drawer->openDrawer();

        QVERIFY(m_drawer->isOpen());
        // QTRY_COMPARE waits out the slide: at rest the 270-pixel strip ends at the host's right
        // edge, 900, so it starts at x 630.
        QTRY_COMPARE(m_content->geometry(), QRect(900 - 270, 0, 270, 700));
        QCOMPARE(m_drawer->geometry(), m_host->rect());
    }

    void opensAtTheLeftEdgeInLeftToRight()
    {
        m_host->setLayoutDirection(Qt::LeftToRight);
        m_drawer->openDrawer();
        QTRY_COMPARE(m_content->geometry(), QRect(0, 0, 270, 700));
    }

    void aPressOnTheBackdropCloses()
    {
        QSignalSpy openChanged(m_drawer, &AppDrawer::openChanged);
        m_drawer->openDrawer();
        QTRY_COMPARE(m_content->x(), 900 - 270);

        // The click lands at x 100, left of the content that starts at 630, so it hits the
        // backdrop.
        QTest::mouseClick(m_drawer, Qt::LeftButton, {}, QPoint(100, 300));

        QVERIFY(!m_drawer->isOpen());
        // isOpen turns false at once, while the drawer hides only after its closing slide, hence
        // the wait here.
        QTRY_VERIFY(!m_drawer->isVisible());
        // Two changes: one on opening, one on closing.
        QCOMPARE(openChanged.count(), 2);
    }

    void escapeCloses()
    {
        m_drawer->openDrawer();
        QTRY_COMPARE(m_content->x(), 900 - 270);
        QTest::keyClick(m_drawer, Qt::Key_Escape);
        QTRY_VERIFY(!m_drawer->isVisible());
    }

    void followsTheHostsSize()
    {
        m_drawer->openDrawer();
        QTRY_COMPARE(m_content->x(), 900 - 270);
        m_host->resize(700, 500);
        QTRY_COMPARE(m_content->geometry(), QRect(700 - 270, 0, 270, 500));
    }

    void narrowContentKeepsToTheEdgeItEntersFrom_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("right to left") << Qt::RightToLeft << QRect(900 - 246, 0, 246, 700);
        QTest::newRow("left to right") << Qt::LeftToRight << QRect(0, 0, 246, 700);
    }

    void narrowContentKeepsToTheEdgeItEntersFrom()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QRect, expected);
        m_host->setLayoutDirection(direction);
        m_content->setFixedWidth(246);
        m_drawer->openDrawer();
        QTRY_COMPARE(m_content->geometry(), expected);
    }

private:
    QWidget *m_host = nullptr;
    AppDrawer *m_drawer = nullptr;
    QWidget *m_content = nullptr;
};

QTEST_MAIN(AppDrawerTest)
#include "app_drawer_test.moc"

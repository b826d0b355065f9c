/*
 * Exercises AppPageShell, which puts a page's content widget in a centred column under a title bar
 * holding an icon tile, a title and a subtitle, and can show a feature rail beside that column.
 * Each test builds a shell through makeShell, sizes it, shows it and waits for the window to be
 * exposed. It then finds the shell's parts by object name and checks their visibility, their
 * right-to-left geometry in the shell's coordinates, the painted pixels, or how the back buttons
 * work with a Navigator. The data rows expect the rail only when the shell asks for it and is at
 * least 1080 px wide; otherwise a title-bar back button takes its place.
 */
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/navigator.h"

#include "theme/app_theme_tokens.h"
#include "support/test_await.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The content widget is created without a parent and handed to the shell; its object name,
// pageContent, lets the geometry tests find it among the shell's children.
AppPageShell *makeShell(int maxContentWidth, bool showFeatureRail)
{
    auto *content = new QWidget;
    content->setObjectName(u"pageContent"_s);
    return new AppPageShell(u"بنك الأسئلة"_s, u"أسئلة المادة النشطة"_s, content, AppIcon::quiz, maxContentWidth,
                            showFeatureRail);
}

// Geometry in the shell's own coordinates.
QRect geometryIn(const QWidget *shell, const QWidget *widget)
{
    // mapTo needs widget to be a descendant of shell; the rectangle keeps the widget's own size
    // and moves only its origin into the shell's coordinates.
    return QRect(widget->mapTo(shell, QPoint(0, 0)), widget->size());
}

} // namespace

class AppPageShellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QCoreApplication::processEvents(); } // pages pushed by a test finish their flows

    void showsTheRailFromTheBreakpoint_data()
    {
        // 1080 and 1079 straddle the breakpoint, so a one-pixel change in width decides whether
        // the rail shows.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("railShown");
        QTest::newRow("1280 px") << 1280 << true;
        QTest::newRow("1080 px") << 1080 << true;
        QTest::newRow("1079 px") << 1079 << false;
        QTest::newRow("900 px") << 900 << false;
    }

    void showsTheRailFromTheBreakpoint()
    {
        QFETCH(int, width);
        QFETCH(bool, railShown);
        // The unique_ptr owns the shell and deletes it, with all its children, when the test
        // returns.
        std::unique_ptr<AppPageShell> shell(makeShell(1100, true));
        shell->resize(width, 800);
        shell->show();
        // Layout and visibility are read only after the window is exposed, so the geometry checked
        // is the one the shell settled on.
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));

        auto *rail = shell->findChild<QWidget *>(u"featureRail"_s);
        auto *back = shell->findChild<QAbstractButton *>(u"backButton"_s);
        QCOMPARE(shell->isFeatureRailShown(), railShown);
        QCOMPARE(rail->isVisible(), railShown);
        // The rail and the title-bar back button never show together: at every width in the data
        // exactly one of them is visible.
        QCOMPARE(back->isVisible(), !railShown);
        if (!railShown)
            QCOMPARE(back->toolTip(), u"رجوع"_s);
    }

    void laysTheRailAndTitleBarOutRightToLeft()
    {
        std::unique_ptr<AppPageShell> shell(makeShell(1100, true));
        shell->resize(1280, 800);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));

        const QRect rail = geometryIn(shell.get(), shell->findChild<QWidget *>(u"featureRail"_s));
        const QRect column = geometryIn(shell.get(), shell->findChild<QWidget *>(u"contentColumn"_s));
        // The rail is 238 px wide, and its right edge must lie within 20 px of the window's right
        // edge at 1280 px.
        QCOMPARE(rail.width(), 238);
        QVERIFY2(rail.right() >= 1280 - 20, "the rail stands at the right-hand edge");
        QVERIFY(column.right() < rail.left());
        QVERIFY(column.left() > 0);

        const QRect icon = geometryIn(shell.get(), shell->findChild<QWidget *>(u"titleIcon"_s));
        const QRect title = geometryIn(shell.get(), shell->findChild<QLabel *>(u"title"_s));
        const QRect subtitle = geometryIn(shell.get(), shell->findChild<QLabel *>(u"subtitle"_s));
        // In right-to-left order the icon tile stands right of the title, and the subtitle sits
        // below the title.
        QVERIFY2(icon.left() > title.right(), "the icon tile comes first, at the right");
        QVERIFY(subtitle.top() >= title.bottom());
        QVERIFY(icon.right() <= column.right());

        const QRect content = geometryIn(shell.get(), shell->findChild<QWidget *>(u"pageContent"_s));
        QVERIFY(content.top() > title.bottom());
        // bottom() is inclusive, so 799 means the content reaches the last row of the 800 px
        // window.
        QCOMPARE(content.bottom(), 799);
        QCOMPARE(content.width(), column.width());

        const QRect railTitle = geometryIn(shell.get(), shell->findChild<QLabel *>(u"railPageTitle"_s));
        QVERIFY(rail.contains(railTitle));
        QCOMPARE(shell->findChild<QLabel *>(u"railPageTitle"_s)->text(), u"بنك الأسئلة"_s);
        QCOMPARE(shell->findChild<QAbstractButton *>(u"railBackButton"_s)->text(), u"العودة"_s);
    }

    void theGrabShowsTheRailAtTheRightOnlyWhenWide_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("railShown");
        QTest::newRow("1280 px") << 1280 << true;
        QTest::newRow("900 px") << 900 << false;
    }

    void theGrabShowsTheRailAtTheRightOnlyWhenWide()
    {
        QFETCH(int, width);
        QFETCH(bool, railShown);
        std::unique_ptr<AppPageShell> shell(makeShell(1100, true));
        shell->resize(width, 800);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));

        // grab renders the shell into an image, so the check reads colours as they were painted.
        const QImage image = shell->grab().toImage();
        // The expected colours come from the shell's own palette, so the test follows whatever
        // theme that palette carries.
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(shell->palette());
        // Below the rail's texts, where only its gradient shows: 600 of its 768 px height.
        const QColor right = image.pixelColor(width - 16 - 238 / 2, 16 + 600);
        // x = 60 falls left of the rail in both layouts, so it must show the plain background.
        const QColor left = image.pixelColor(60, 16 + 600);
        QCOMPARE(left, tokens.background);
        if (!railShown) {
            QCOMPARE(right, tokens.background);
            return;
        }
        // The gradient spans 768 rows, 0 to 767, so row 600 of it sits at t = 600/767, about
        // 0.782, between primary (t = 0) and primaryDark (t = 1).
        const qreal at = 600.0 / 767.0;
        // Interpolates one channel linearly and scales it to 0–255, allowing 3 levels for
        // rounding; from 0.2 to 0.6 at t = 0.782 gives 255 × 0.513, which rounds to 131.
        const auto near = [](int actual, float from, float to, qreal t) {
            return qAbs(actual - qRound(255 * (from + (to - from) * t))) <= 3;
        };
        QVERIFY2(near(right.red(), tokens.primary.redF(), tokens.primaryDark.redF(), at)
                     && near(right.green(), tokens.primary.greenF(), tokens.primaryDark.greenF(), at)
                     && near(right.blue(), tokens.primary.blueF(), tokens.primaryDark.blueF(), at),
                 qPrintable(right.name()));
    }

    void withoutTheRailTheBackButtonStandsAtTheFarLeft()
    {
        std::unique_ptr<AppPageShell> shell(makeShell(1100, true));
        shell->resize(900, 700);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));

        const QRect column = geometryIn(shell.get(), shell->findChild<QWidget *>(u"contentColumn"_s));
        const QRect icon = geometryIn(shell.get(), shell->findChild<QWidget *>(u"titleIcon"_s));
        const QRect title = geometryIn(shell.get(), shell->findChild<QLabel *>(u"title"_s));
        const QRect back = geometryIn(shell.get(), shell->findChild<QAbstractButton *>(u"backButton"_s));
        QVERIFY(icon.left() > title.right());
        QVERIFY(back.right() < title.left());
        // With no rail the title bar spans the whole column: the back button is flush with its
        // left edge and the icon with its right edge.
        QCOMPARE(back.left(), column.left());
        QCOMPARE(icon.right(), column.right());
    }

    void theContentColumnIsCentredAndAtMostTheMaximumWidth_data()
    {
        QTest::addColumn<int>("maxContentWidth");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("expectedWidth");
        QTest::newRow("narrower than the window") << 700 << 1000 << 700;
        // A maximum wider than the window is cut to the window less 16 px on each side: 1000 − 32
        // = 968.
        QTest::newRow("wider than the window") << 1600 << 1000 << 1000 - 2 * 16;
    }

    void theContentColumnIsCentredAndAtMostTheMaximumWidth()
    {
        QFETCH(int, maxContentWidth);
        QFETCH(int, windowWidth);
        QFETCH(int, expectedWidth);
        std::unique_ptr<AppPageShell> shell(makeShell(maxContentWidth, false));
        shell->resize(windowWidth, 700);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));

        const QRect column = geometryIn(shell.get(), shell->findChild<QWidget *>(u"contentColumn"_s));
        QCOMPARE(column.width(), expectedWidth);
        // right() is inclusive, so the gap right of the column is windowWidth − 1 − right(); equal
        // gaps on both sides mean the column is centred.
        QCOMPARE(column.left(), windowWidth - 1 - column.right());
    }

    void aRailThatIsNotAskedForNeverShows()
    {
        // 1600 px is past the breakpoint, yet a shell made with showFeatureRail false still keeps
        // its rail hidden.
        std::unique_ptr<AppPageShell> shell(makeShell(1280, false));
        shell->resize(1600, 900);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
        QVERIFY(!shell->findChild<QWidget *>(u"featureRail"_s)->isVisible());
        QVERIFY(shell->findChild<QAbstractButton *>(u"backButton"_s)->isVisible());
    }

    void theBackButtonsLeaveThePageUnlessItRefuses_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("button");
        QTest::newRow("title bar") << 900 << u"backButton"_s;
        QTest::newRow("rail") << 1280 << u"railBackButton"_s;
    }

    void theBackButtonsLeaveThePageUnlessItRefuses()
    {
        QFETCH(int, width);
        QFETCH(QString, button);
        QStackedWidget stack;
        // The Navigator is parented to the stack and goes with it; each push returns a task that
        // the test checks later to see whether that page has closed.
        auto *navigator = new Navigator(&stack);
        AppPageShell *first = makeShell(1100, true);
        QCoro::Task<QVariant> firstClosed = navigator->push(first);
        AppPageShell *page = makeShell(1100, true);
        // Two pages are pushed so that the second one has a page to go back to.
        QCoro::Task<QVariant> pageClosed = navigator->push(page);
        stack.resize(width, 800);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));

        bool mayLeave = false;
        // The lambda captures mayLeave by reference, so flipping it changes the answer the next
        // click gets.
        Navigator::setLeaveHandler(page, [&mayLeave]() { return answer(mayLeave); });
        QTest::mouseClick(page->findChild<QAbstractButton *>(button), Qt::LeftButton);
        // Processing events lets the handler's task finish; the page stays because it answered
        // false.
        QCoreApplication::processEvents();
        QCOMPARE(navigator->currentPage(), page);

        mayLeave = true;
        QTest::mouseClick(page->findChild<QAbstractButton *>(button), Qt::LeftButton);
        // QTRY_COMPARE polls, because leaving goes through the handler's task rather than
        // finishing inside the click.
        QTRY_COMPARE(navigator->currentPage(), first);
        // A page left through a back button closes with no result, an invalid QVariant.
        QVERIFY(!awaitTask(std::move(pageClosed)).isValid());

        // On the first page nothing happens.
        QTest::mouseClick(first->findChild<QAbstractButton *>(button), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(navigator->currentPage(), first);
        // The first page's task is still pending, since that page was never left.
        QVERIFY(!firstClosed.isReady());
    }

private:
    // Wraps a plain bool in a task, the form the leave handler in this test returns.
    static QCoro::Task<bool> answer(bool mayLeave) { co_return mayLeave; }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(AppPageShellTest)
#include "app_page_shell_test.moc"

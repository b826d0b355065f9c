/*
 * Checks the object that carries the theme controller's colour tokens into the application palette
 * and style. Each test builds a controller on a client opened against a closed port, then
 * constructs a transition over it. The transition is expected to paint the current tokens at once.
 * On each later change it should animate from what is on screen toward the new tokens, using a
 * child QVariantAnimation that the tests drive by hand with setCurrentTime.
 */
#include "theme/app_theme_transition.h"

#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_client.h"
#include "theme/app_theme_controller.h"
#include "theme/app_theme_style.h"
#include "theme/theme_palette.h"

#include <QApplication>
#include <QTest>
#include <QVariantAnimation>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Wraps a colour as an admin setting whose default theme key is custom, so applying it changes the
// controller's tokens.
AdminThemeSettingsInput defaultTheme(const QColor &color)
{
    AdminThemeSettingsInput input;
    input.defaultThemeKey = u"custom"_s;
    input.defaultColor = color;
    return input;
}

// Reads the primary colour back from the application-wide palette, which is where the transition
// writes its shown tokens.
QColor shownPrimary()
{
    return themePrimaryOf(QApplication::palette());
}

} // namespace

class AppThemeTransitionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsTheThemeInForceAtOnce();
    void aThemeChangeIsInterpolatedIntoThePaletteAndReachesEveryWidget();
    void aChangeDuringATransitionStartsFromTheColoursOnScreen();
    void installsTheApplicationStyleOnce();

private:
    std::unique_ptr<TestClient> m_client;
    std::unique_ptr<AppThemeController> m_controller;
};

void AppThemeTransitionTest::init()
{
    m_client = std::make_unique<TestClient>();
    // The client is opened against a closed port, so the controller runs without a reachable
    // backend.
    awaitTask(m_client->client().open(closedPortUrl(), u"publishable"_s));
    m_controller = std::make_unique<AppThemeController>(m_client->client(), m_client->preferences());
    m_controller->initialize();
}

void AppThemeTransitionTest::cleanup()
{
    // Reset in reverse order of creation, since the controller was given the client's objects.
    m_controller.reset();
    m_client.reset();
}

void AppThemeTransitionTest::showsTheThemeInForceAtOnce()
{
    m_controller->applyAdminVisualSettings(defaultTheme(QColor(0x0B, 0x7A, 0x55)));
    // The change happens before the transition exists, so construction alone must put it on the
    // palette, with no animation.
    AppThemeTransition transition(*m_controller);

    QCOMPARE(shownPrimary(), m_controller->tokens().primary);
    QCOMPARE(AppThemeTokens::fromPalette(QApplication::palette()), m_controller->tokens());
}

void AppThemeTransitionTest::aThemeChangeIsInterpolatedIntoThePaletteAndReachesEveryWidget()
{
    AppThemeTransition transition(*m_controller);
    QWidget page;
    page.show();
    const AppThemeTokens from = m_controller->tokens();

    m_controller->applyAdminVisualSettings(defaultTheme(QColor(0xE5, 0x6B, 0x2F)));
    const AppThemeTokens to = m_controller->tokens();
    QVERIFY(from.primary != to.primary);
    // Nothing jumps: the transition starts from the colours on screen.
    QCOMPARE(shownPrimary(), from.primary);

    auto *animation = transition.findChild<QVariantAnimation *>();
    QVERIFY(animation);
    // With a duration of 200 ms, setCurrentTime(100) is progress 0.5, so the test expects a linear
    // mapping from time to the interpolation factor.
    QCOMPARE(animation->duration(), 200);
    animation->setCurrentTime(100);
    QCOMPARE(transition.shownTokens(), interpolateThemeTokens(from, to, 0.5));
    QCOMPARE(shownPrimary(), interpolateThemeTokens(from, to, 0.5).primary);

    // QTRY lets the animation run on the event loop until it reaches the target tokens.
    QTRY_COMPARE(shownPrimary(), to.primary);
    QCOMPARE(transition.shownTokens(), to);
    // The shown widget's palette catches up as well, so the change reaches widgets that existed
    // before it.
    QTRY_COMPARE(page.palette().color(QPalette::Highlight), to.primary);
}

void AppThemeTransitionTest::aChangeDuringATransitionStartsFromTheColoursOnScreen()
{
    AppThemeTransition transition(*m_controller);
    auto *animation = transition.findChild<QVariantAnimation *>();
    const AppThemeTokens first = m_controller->tokens();
    m_controller->applyAdminVisualSettings(defaultTheme(QColor(0xE5, 0x6B, 0x2F)));
    const AppThemeTokens second = m_controller->tokens();
    // 50 of 200 ms gives a factor of 0.25 between the first and second tokens.
    animation->setCurrentTime(50);
    const AppThemeTokens midway = transition.shownTokens();
    QCOMPARE(midway, interpolateThemeTokens(first, second, 0.25));

    m_controller->applyAdminVisualSettings(defaultTheme(QColor(0x25, 0x63, 0xEB)));
    const AppThemeTokens third = m_controller->tokens();
    // A new change mid-flight keeps the half-mixed colours on screen rather than jumping to either
    // end.
    QCOMPARE(transition.shownTokens(), midway);
    animation->setCurrentTime(100);
    // The animation restarts from midway toward the third tokens: at 100 ms the factor is 0.5 of
    // that new leg, not of the first one.
    QCOMPARE(transition.shownTokens(), interpolateThemeTokens(midway, third, 0.5));
    QTRY_COMPARE(transition.shownTokens(), third);
}

void AppThemeTransitionTest::installsTheApplicationStyleOnce()
{
    AppThemeTransition first(*m_controller);
    QStyle *style = QApplication::style();
    QVERIFY(qobject_cast<AppThemeStyle *>(style));
    QCOMPARE(QApplication::font().family(), AppThemeStyle::fontFamily());

    // A second transition must keep the style installed by the first, yet still paint the current
    // tokens.
    AppThemeTransition second(*m_controller);
    QCOMPARE(QApplication::style(), style);
    QCOMPARE(shownPrimary(), m_controller->tokens().primary);
}

QTEST_MAIN(AppThemeTransitionTest)
#include "app_theme_transition_test.moc"

/*
 * Checks the games hub and its cards against a backend started from the environment, with a fresh
 * screen fixture, a 1366×768 stacked widget and a Navigator built in init for every test. The
 * tests cover where the column grid breaks its rows in a right-to-left layout, pushing each card's
 * setup page and popping back to an unchanged hub, cutting a long info badge to one line, and
 * cutting a card description only when word wrapping needs more than two lines.
 */
#include "app/app_services.h"
#include "app/page_wiring.h"
#include "features/games/presentation/cards/setup/card_game_settings_page.h"
#include "features/games/presentation/honeycomb/setup/honeycomb_game_settings_page.h"
#include "features/games/presentation/hub/elided_text_label.h"
#include "features/games/presentation/hub/game_entry_cards.h"
#include "features/games/presentation/hub/game_info_badge.h"
#include "features/games/presentation/hub/games_page.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_column_grid.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <memory>

using namespace Qt::StringLiterals;

class GamesPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void cardsStandSideBySideOnlyFromTheBreakpoint_data();
    void cardsStandSideBySideOnlyFromTheBreakpoint();
    void eachCardOpensItsGameAndTheHubComesBackAsItWas();
    void aLongBadgeIsCutAtItsWidestInsteadOfWrapping();
    void aDescriptionIsCutOnlyWhereItRunsPastTwoLines();

private:
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<ScreenTestFixture> m_app;
    QStackedWidget *m_stack = nullptr;
    Navigator *m_navigator = nullptr;
    // Holds the task returned by pushing the hub, so the navigation flow stays alive for the whole
    // test; cleanup drops it only after the pages are deleted.
    std::optional<QCoro::Task<QVariant>> m_rootTask;
};

void GamesPageTest::initTestCase()
{
    // Without a running backend every test would fail on its own, so the run stops here once.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void GamesPageTest::init()
{
    m_app = std::make_unique<ScreenTestFixture>();
    // Blocks until the fixture has opened its session with the backend's URL and key, so the
    // services passed to pages are ready.
    awaitTask(m_app->open(m_backend->url(), m_backend->anonKey()));
    m_stack = new QStackedWidget;
    m_stack->resize(1366, 768);
    // The navigator is given the stack; cleanup deletes only the stack.
    m_navigator = new Navigator(m_stack);
}

void GamesPageTest::cleanup()
{
    // The stack and its pages go first, then their root task, and the fixture with its services is
    // released last, after pending events have run.
    delete m_stack;
    m_rootTask.reset();
    QCoreApplication::processEvents(); // let the flows of the closed pages end
    m_app.reset();
}

// Both layouts of the games: the hub's two cards from 820 px and the setup's three from 850 px.
void GamesPageTest::cardsStandSideBySideOnlyFromTheBreakpoint_data()
{
    QTest::addColumn<int>("breakpoint");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cardWidth");
    QTest::addColumn<int>("lines");

    // Worked widths: (820 − 16) / 2 = 402 for the hub's two cards, and (850 − 2 × 12) / 3 = 826 /
    // 3, rounded down to 275, for the setup's three. One pixel below each breakpoint, every card
    // takes the full width on its own line.
    QTest::newRow("hub/820 side by side") << GamesPage::sideBySideWidth << 2 << 16 << 820 << 402 << 1;
    QTest::newRow("hub/819 stacked") << GamesPage::sideBySideWidth << 2 << 16 << 819 << 819 << 2;
    QTest::newRow("setup/850 three across")
        << HoneycombGameSettingsPage::threeAcrossWidth << 3 << 12 << 850 << 275 << 1;
    QTest::newRow("setup/849 one per line")
        << HoneycombGameSettingsPage::threeAcrossWidth << 3 << 12 << 849 << 849 << 3;
}

void GamesPageTest::cardsStandSideBySideOnlyFromTheBreakpoint()
{
    QFETCH(int, breakpoint);
    QFETCH(int, columns);
    QFETCH(int, spacing);
    QFETCH(int, width);
    QFETCH(int, cardWidth);
    QFETCH(int, lines);

    AppColumnGrid grid(breakpoint, columns, spacing);
    // Right-to-left, so the first card must land on the right-hand edge.
    grid.setLayoutDirection(Qt::RightToLeft);
    QList<QWidget *> cards;
    cards.append(new HoneycombGameEntryCard({}));
    cards.append(new GamesIntroCard({}));
    // Only the three-column rows add a third card, so every column of the row is filled.
    if (columns == 3)
        cards.append(new GamesIntroCard({}));
    for (QWidget *card : cards)
        grid.addWidget(card);
    // Sizing by heightForWidth and setting the layout's geometry arranges the cards without
    // showing the grid.
    grid.resize(width, grid.heightForWidth(width));
    grid.layout()->setGeometry(grid.rect());

    // Each distinct top edge is one row of cards.
    QSet<int> tops;
    for (QWidget *card : cards) {
        QCOMPARE(card->width(), cardWidth);
        tops.insert(card->y());
    }
    QCOMPARE(int(tops.size()), lines);
    // The first card stands at the reading start: the right-hand edge.
    QCOMPARE(cards.first()->geometry().right(), width - 1);
    if (lines == 1)
        QVERIFY(cards.at(1)->geometry().right() < cards.first()->x());
}

void GamesPageTest::eachCardOpensItsGameAndTheHubComesBackAsItWas()
{
    int portalsBuilt = 0;
    // The portal factory only counts its calls; opening a setup page and popping it must never
    // build a portal.
    auto *hub = new GamesPage(gamePagesServices(m_app->services()), [&portalsBuilt](HoneycombRoundInputs) {
        ++portalsBuilt;
        return new QWidget;
    });
    m_rootTask.emplace(m_navigator->push(hub));
    m_stack->show();
    // Screenshots are saved only when the folder variable is set.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        m_stack->grab().save(folder + u"/games-hub-1366.png"_s);
    // Turns null if popping a page deletes the hub.
    const QPointer<GamesPage> hubGuard(hub);
    // Recorded before any navigation, to prove the hub's layout is unchanged on return.
    const QRect honeycombCard = hub->findChild<HoneycombGameEntryCard *>()->geometry();
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        for (const QSize size : {QSize(900, 700), QSize(1366, 768)}) {
            m_stack->resize(size);
            QCoreApplication::processEvents();
            m_stack->grab().save(folder + u"/games-hub-%1x%2.png"_s.arg(size.width()).arg(size.height()));
        }
    }

    QCOMPARE(hub->title(), u"الألعاب التعليمية"_s);
    QCOMPARE(hub->findChild<HoneycombGameEntryCard *>()->findChild<QLabel *>(u"title"_s)->text(), u"خلية التحدي"_s);
    QCOMPARE(hub->findChild<GamesIntroCard *>()->findChild<QLabel *>(u"title"_s)->text(), u"لعبة البطاقات"_s);

    hub->findChild<HoneycombGameEntryCard *>()->openButton()->click();
    // The honeycomb setup page is awaited with QTRY_VERIFY, while the card game's page is checked
    // right after its click.
    QTRY_VERIFY(qobject_cast<HoneycombGameSettingsPage *>(m_navigator->currentPage()));
    m_navigator->pop();
    QCOMPARE(m_navigator->currentPage(), hub);

    hub->findChild<GamesIntroCard *>()->openButton()->click();
    auto *cardSetup = qobject_cast<CardGameSettingsPage *>(m_navigator->currentPage());
    QVERIFY(cardSetup);
    QCOMPARE(cardSetup->title(), u"إعداد لعبة البطاقات"_s);
    m_navigator->pop();

    QCOMPARE(m_navigator->currentPage(), hub);
    QVERIFY(hubGuard);
    QCOMPARE(hub->findChild<HoneycombGameEntryCard *>()->geometry(), honeycombCard);
    // Zero builds means no portal was made on the way to either setup page.
    QCOMPARE(portalsBuilt, 0);
}

void GamesPageTest::aLongBadgeIsCutAtItsWidestInsteadOfWrapping()
{
    const std::unique_ptr<AppBadge> shortBadge(
        createGameInfoBadge(AppIcon::timer, u"وقت قابل للتحديد"_s, gameInfoBadgeMaxWidth));
    // This short text fits, so the badge shows it whole.
    QCOMPARE(shortBadge->shownText(), u"وقت قابل للتحديد"_s);

    // Six repeats make the text far wider than the badge's cap.
    const QString longText = QString(u"خلايا ذهبية مخفية للفرق "_s).repeated(6);
    const std::unique_ptr<AppBadge> longBadge(createGameInfoBadge(AppIcon::sparkles, longText, gameInfoBadgeMaxWidth));
    // The full text is kept while the shown text is cut with a trailing ellipsis (U+2026). The
    // equal height shows the badge stayed on one line.
    QCOMPARE(longBadge->text(), longText);
    QVERIFY(longBadge->shownText() != longText);
    QVERIFY(longBadge->shownText().endsWith(QChar(0x2026)));
    QCOMPARE(longBadge->height(), shortBadge->height());
    // The size hint stays within 60 px of the cap, yet is still wider than the short badge.
    QVERIFY(longBadge->sizeHint().width() <= gameInfoBadgeMaxWidth + 60);
    QVERIFY(shortBadge->sizeHint().width() < longBadge->sizeHint().width());
}

// The honeycomb's description was cut with an ellipsis at 900 px though its two lines held it: its last line was
// measured again glyph by glyph, wider than the layout that broke the lines had found it.
void GamesPageTest::aDescriptionIsCutOnlyWhereItRunsPastTwoLines()
{
    // Each card is owned for one iteration, so both are freed even when a check fails.
    for (GameEntryCard *card : QList<GameEntryCard *>{new HoneycombGameEntryCard({}), new GamesIntroCard({})}) {
        const std::unique_ptr<GameEntryCard> owned(card);
        auto *description = card->findChild<ElidedTextLabel *>(u"description"_s);
        QVERIFY(description);
        const QString text = description->text();
        // Widths from 160 to 760 px in 3 px steps.
        for (int width = 160; width <= 760; width += 3) {
            // The reference count of lines comes from a QTextLayout that uses the label's font,
            // its direction and word wrapping.
            QTextLayout layout(text, description->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            option.setTextDirection(description->layoutDirection());
            layout.setTextOption(option);
            layout.beginLayout();
            int needed = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                ++needed;
            }
            layout.endLayout();
            const QStringList lines = description->linesFor(width);
            // An empty result counts as not cut.
            const bool cut = !lines.isEmpty() && lines.last().endsWith(QChar(0x2026));
            // On failure, the message shows the width and the lines joined by " | ".
            QVERIFY2(cut == (needed > 2), qPrintable(u"%1 px: %2"_s.arg(width).arg(lines.join(u" | "_s))));
            if (!cut)
                QCOMPARE(lines.join(u' '), text.simplified());
        }
    }
}

// QTEST_MAIN creates the application and runs each slot, with init and cleanup around every test.
QTEST_MAIN(GamesPageTest)
#include "games_page_test.moc"

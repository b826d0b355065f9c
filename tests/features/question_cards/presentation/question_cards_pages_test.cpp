/*
 * Drives the question-card screens end to end against a live test backend: the card list, its own
 * and public tabs, deleting, the card page, the numbered-card wizard and the letter-card page.
 * Each test gets a fresh ScreenTestFixture with a newly signed-in teacher and a unique scope and
 * id prefix. Rows are seeded straight into the backend before a page opens, so tests do not see
 * each other's data. A page is then opened on the fixture's navigator and driven with real mouse
 * clicks. Results are checked on named child widgets, on the navigator's stack, on the fixture's
 * fake dialogs and, for the request-count tests, on a proxy that can hold or drop answers. Setting
 * the screen-grab environment variable also saves PNGs of the screens at several window sizes.
 */
#include "app/page_wiring.h"
#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/presentation/add_letter_question_card_page.h"
#include "features/question_cards/presentation/add_number_question_cards_page.h"
#include "features/question_cards/presentation/add_number_question_cards_parts.h"
#include "features/question_cards/presentation/question_card_details_page.h"
#include "features/question_cards/presentation/question_card_tile.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/presentation/question_cards_page.h"
#include "features/question_cards/question_cards_fixture.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_choice_chip.h"
#include "shared/presentation/widgets/app_column_grid.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_selection_card.h"
#include "shared/presentation/widgets/app_tappable_card.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/holding_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/theme_pixels.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Card times used only for their order: a card at thisYear sorts above one at lastYear, and
// seedManyCards steps down from thisYear by 1000 per card.
constexpr qint64 lastYear = 1'710'000'000'000'000;
constexpr qint64 thisYear = 1'760'000'000'000'000;

// Builds count questions in one unit, all with the same answer, with ids prefix_unit_i and i as
// the last field; for example ("p", "1", 3, …) gives p_1_0, p_1_1 and p_1_2.
QList<OwnQuestion> unitQuestions(const QString &prefix, const QString &unit, int count, const QString &answer)
{
    QList<OwnQuestion> questions;
    for (int i = 0; i < count; ++i)
        questions.append(OwnQuestion{prefix + u'_' + unit + u'_' + QString::number(i), unit, answer, i});
    return questions;
}

// Reads the tiles in the grid's own widget order, which is the order the list shows them; the
// static_cast relies on cardGrid holding nothing but QuestionCardTile widgets.
QList<QuestionCardTile *> tilesOf(QuestionCardsPage &page)
{
    QList<QuestionCardTile *> tiles;
    for (QWidget *widget : page.findChild<AppColumnGrid *>(u"cardGrid"_s)->widgets())
        tiles.append(static_cast<QuestionCardTile *>(widget));
    return tiles;
}

// The shown cards' ids, top first, for comparing the list's order as a whole.
QStringList tileIds(QuestionCardsPage &page)
{
    QStringList ids;
    for (QuestionCardTile *tile : tilesOf(page))
        ids.append(tile->cardId());
    return ids;
}

// A chip is found by its object name within the tile, and its text is read from the label named
// chipText inside it.
QString chipText(QuestionCardTile *tile, const QString &chip)
{
    return tile->findChild<QWidget *>(chip)->findChild<QLabel *>(u"chipText"_s)->text();
}

// True once the controller has finished loading and no card's question count is still being read;
// with no cards it is true as soon as loading ends. Counts that failed or are known both count as
// settled.
bool loaded(QuestionCardsPage &page)
{
    const QuestionCardsController &controller = page.state().controller();
    if (controller.isLoading())
        return false;
    for (const QuestionCard &card : controller.cards()) {
        if (page.state().questionCount(card.id).status == CardQuestionCount::Status::reading)
            return false;
    }
    return true;
}

// Many cards of the teacher, newest first by their number ("_000" on top); card i lists i % 3 entries.
QList<QuestionCard> seedManyCards(TestBackend &backend, const TestScope &scope, const QString &ownerId,
                                  const QString &prefix, int count)
{
    // All cards are seeded in one call and all entries in another, after the loop has built them.
    QList<QuestionCard> cards;
    QList<QuestionCardEntry> entries;
    for (int i = 0; i < count; ++i) {
        // The number is zero-padded to three digits (7 gives "_007") and the time drops by 1000
        // per card, so card 0 is the newest and sorts on top.
        const QuestionCard card = scopeCard(scope, ownerId, prefix + u'_' + u"%1"_s.arg(i, 3, 10, QChar(u'0')),
                                            thisYear - i * 1000);
        // Card i gets i % 3 entries: cards 0, 3, 6… none, cards 1, 4… one, and cards 2, 5… two.
        // All of them point at the same question id.
        for (int k = 0; k < i % 3; ++k) {
            entries.append(QuestionCardEntry{card.id + u"_e"_s + QString::number(k), card.id, prefix + u"_q"_s,
                                             scope.subject, u"صح"_s, k + 1});
        }
        cards.append(card);
    }
    seedCards(backend, cards);
    seedEntries(backend, entries);
    return cards;
}

// The part of the request line that names the slice of cards beginning with this one.
QByteArray entriesSliceFrom(const QString &cardId)
{
    // The filter is percent-encoded, with %28 as the opening parenthesis of the id list, so a
    // match needs this card's id to be the first id in that list.
    return "card_id=in.%28" + cardId.toUtf8();
}

void grabIfAsked(QWidget &widget, const QString &name)
{
    // With the variable unset or empty nothing is saved, so normal runs write no files.
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (!folder.isEmpty())
        widget.grab().save(folder + u'/' + name + u".png"_s);
}

// Grabs the window at 1366 by 768 and at the narrow width, then restores it.
void grabWideAndNarrowIfAsked(QWidget &window, const QString &name)
{
    // Returns before any wait or resize, so runs that grab nothing pay no time and keep their
    // window size.
    if (qEnvironmentVariableIsEmpty("ZELVORA_SCREEN_GRABS"))
        return;
    const QSize size = window.size();
    QTest::qWait(400); // only when grabbing: the step's fade and the tab's slide end first
    grabIfAsked(window, name + u"-1366"_s);
    // The narrow grab uses 720 wide at the same height.
    window.resize(720, 768);
    QTest::qWait(100);
    grabIfAsked(window, name + u"-720"_s);
    // Restoring the size and flushing posted events leaves the window laid out as it was, so the
    // test's later checks do not see the narrow layout.
    window.resize(size);
    QCoreApplication::sendPostedEvents();
}

// Grabs the window at 1366 by 768 and at 900 by 700.
void grabAtBothSizesIfAsked(QWidget &window, const QString &name)
{
    if (qEnvironmentVariableIsEmpty("ZELVORA_SCREEN_GRABS"))
        return;
    // Both sizes are grabbed in turn; the window keeps the last size once the loop ends.
    for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
        window.resize(size);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the new size, laid out
        grabIfAsked(window, name + u'-' + QString::number(size.width()));
    }
}

QString messageOn(QWidget *page)
{
    // The text of the message bar that belongs to this page; tests compare it to learn whether an
    // action succeeded or why it failed.
    return AppMessageBar::of(page)->text();
}

// Button defaults to QAbstractButton; callers pass another type only when the named widget must be
// looked up as that type.
template <typename Button = QAbstractButton>
void click(QWidget *page, const QString &name)
{
    auto *button = page->findChild<Button *>(name);
    // If no child of that name and type exists, QVERIFY2 records the failure and returns from this
    // helper, so nothing is clicked.
    QVERIFY2(button, qPrintable(name));
    // A click lands where the window shows the button: lay the page out and scroll the button into view first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Only the nearest enclosing scroll area is asked to bring the button into view.
    for (QWidget *parent = button->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(parent)) {
            scroll->ensureWidgetVisible(button);
            break;
        }
    }
    // The press lands on the button's centre in its own coordinates.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// What a page pushed on the navigator answered when it left.
QCoro::Task<> recordAnswer(Navigator &navigator, QWidget *page, std::optional<QVariant> *answer)
{
    const QVariant result = co_await navigator.push(page);
    *answer = result;
}

} // namespace

// One backend serves the whole run; each test builds its own app fixture, scope, prefix and
// teacher in init and drops the fixture in cleanup.
class QuestionCardsPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theListShowsARunInNumberOrderAndCountsArriveInPlace();
    void thePublicTabOffersNoCreationOrDeleteAndKeepsTheSearch();
    void tilesStandTwoToARowFrom760_data();
    void tilesStandTwoToARowFrom760();
    void deletingAsksFirstAndLoadsAgainAfter();
    void detailsAndPrintingOpenTheCardPageAndTheHomeOpensTheList();
    void theWizardWalksItsStepsAndKeepsEveryChoice();
    void aShortWizardStepDoesNotScroll_data();
    void aShortWizardStepDoesNotScroll();
    void theWizardCancelledOnItsFirstStepLoadsNothing();
    void theWizardMakesCardsOrSaysWhyNot();
    void theLetterPageAsksForAUnitAndSaysWhyNoCardWasMade();
    void theLetterPageMakesACardAndTheListShowsItOnTop();
    void theLetterPageLeavesWithItsAnswers();
    void aPageLeftWhileItSavesTellsTheListWhichReloads_data();
    void aPageLeftWhileItSavesTellsTheListWhichReloads();
    void theListTakesAThemeChangedWhileItIsOpen();
    void aLongListReadsItsCountsInAFewRequests();
    void aSliceOfCardsThatCannotBeReadLeavesTheRestOfTheList();
    void aTilesChipIconsTakeItsColour_data();
    void aTilesChipIconsTakeItsColour();
    void aTilePaintsStraightOntoTheWindowAndItsChipsKeepTheirShadows();

private:
    // Opens the list page with the program's own services as the first page of a shown window.
    QuestionCardsPage *openList();
    // The program's page services, with the card-page factory swapped for the given one when it is
    // non-empty.
    QuestionCardPagesServices services(QuestionCardPagesServices::CardPageFactory cardPage = {});

    // Created once in initTestCase and shared by every test.
    std::unique_ptr<TestBackend> m_backend;
    // Rebuilt per test; tests that need a proxy reset it and build their own fixture instead.
    std::unique_ptr<ScreenTestFixture> m_app;
    // Unique per test, so cards and questions seeded by one test never match another's queries.
    TestScope m_scope;
    // Unique per test; every seeded card, entry and question id starts with it.
    QString m_prefix;
    // The teacher signed in for the current test, owner of the seeded cards.
    TestUser m_teacher;
};

void QuestionCardsPagesTest::initTestCase()
{
    // The backend is read from the environment; without it the whole run fails at once instead of
    // each test failing on its own.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void QuestionCardsPagesTest::init()
{
    // A fresh scope and prefix come first, since the teacher's active subject below is set to this
    // scope.
    m_scope = TestScope::unique();
    m_prefix = uniqueQuestionId(u"qcp"_s);
    m_app = std::make_unique<ScreenTestFixture>(*m_backend);
    m_teacher = m_app->signInNewTeacher(*m_backend);
    // Awaited before any page opens, so the list reads cards in this scope from its first load.
    awaitTask(m_backend->chooseActiveSubject(m_teacher.id, m_scope));
}

void QuestionCardsPagesTest::cleanup()
{
    // Dropping the fixture tears down its window and every page pushed on it before the next
    // test's init.
    m_app.reset();
}

QuestionCardPagesServices QuestionCardsPagesTest::services(QuestionCardPagesServices::CardPageFactory cardPage)
{
    QuestionCardPagesServices services = questionCardPagesServices(m_app->services());
    // An empty factory leaves the program's own card-page wiring in place.
    if (cardPage)
        services.cardPage = std::move(cardPage);
    return services;
}

QuestionCardsPage *QuestionCardsPagesTest::openList()
{
    // The page has no parent here; it is handed to the fixture's start once the window is shown.
    auto *page = new QuestionCardsPage(services());
    m_app->showWindow();
    m_app->start(page);
    return page;
}

void QuestionCardsPagesTest::theListShowsARunInNumberOrderAndCountsArriveInPlace()
{
    // Written out of order: the run's cards share one time and sort by their numbers.
    QList<QuestionCard> cards;
    // The oldest card, expected at the bottom of the list.
    cards.append(scopeCard(m_scope, m_teacher.id, m_prefix + u"_older"_s, lastYear));
    // Numbers 3, 1, 2 share thisYear, so only their numbers can put them in the order 1, 2, 3.
    for (const int number : {3, 1, 2}) {
        QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix + u"_n"_s + QString::number(number), thisYear);
        card.cardType = QuestionCardType::number;
        card.letter = QString::number(number);
        card.targetValue = card.letter;
        cards.append(card);
    }
    // 1000 above thisYear, so it goes above the run of numbered cards.
    QuestionCard later = scopeCard(m_scope, m_teacher.id, m_prefix + u"_later"_s, thisYear + 1000);
    // Markup in the title, to check that the tile shows it as literal text.
    later.title = u"<b>بطاقة</b> حرف"_s;
    cards.append(later);
    seedCards(*m_backend, cards);
    // The card of number 1 lists two entries, one of a question that no longer exists.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, {OwnQuestion{m_prefix + u"_q"_s}});
    seedEntries(
        *m_backend,
        {QuestionCardEntry{m_prefix + u"_e1"_s, m_prefix + u"_n1"_s, m_prefix + u"_q"_s, m_scope.subject, u"صح"_s, 1},
         QuestionCardEntry{m_prefix + u"_e2"_s, m_prefix + u"_n1"_s, m_prefix + u"_gone"_s, m_scope.subject, QString(),
                           2}});

    QuestionCardsPage *page = openList();
    // Loading done and five tiles built; the counts may still be reading here.
    QTRY_VERIFY(!page->state().controller().isLoading() && tilesOf(*page).size() == 5);
    // later on top, then the numbered run by number, then older: time first, then the card number
    // within equal times.
    QCOMPARE(tileIds(*page),
             (QStringList{m_prefix + u"_later"_s, m_prefix + u"_n1"_s, m_prefix + u"_n2"_s, m_prefix + u"_n3"_s,
                          m_prefix + u"_older"_s}));
    // The header count uses the plural form for five cards.
    QCOMPARE(page->findChild<QLabel *>(u"cardCount"_s)->text(), u"5 بطاقات"_s);
    const QList<QuestionCardTile *> tiles = tilesOf(*page);
    // Waits for every count read to settle before the chips are checked.
    QTRY_VERIFY(loaded(*page));
    // The counts change in place: the tiles stay the ones first built.
    QCOMPARE(tilesOf(*page), tiles);
    // Card n1 has two entries, one of them for a missing question, and its chip shows the dual
    // form for two.
    QCOMPARE(chipText(tiles.at(1), u"countChip"_s), u"سؤالان"_s);
    // Card n2 has no entries and shows a zero count.
    QCOMPARE(chipText(tiles.at(2), u"countChip"_s), u"0 سؤال"_s);
    QCOMPARE(chipText(tiles.at(1), u"typeChip"_s), u"بطاقة رقم"_s);
    QCOMPARE(chipText(tiles.at(0), u"typeChip"_s), u"بطاقة حرف"_s);
    QCOMPARE(chipText(tiles.at(0), u"unitsChip"_s), u"الوحدة 1"_s);
    auto *title = tiles.at(0)->findChild<QLabel *>(u"cardTitle"_s);
    QCOMPARE(title->text(), u"<b>بطاقة</b> حرف"_s);
    // Qt::PlainText is why the <b> tags in the title show as literal text.
    QCOMPARE(title->textFormat(), Qt::PlainText);
    // Tiles on the teacher's own tab carry a delete button.
    QVERIFY(tiles.at(1)->findChild<QWidget *>(u"deleteButton"_s));
    // The panel for making new cards shows on the teacher's own tab.
    QVERIFY(page->findChild<QWidget *>(u"creationPanel"_s)->isVisible());
    grabWideAndNarrowIfAsked(m_app->window(), u"question-cards-list"_s);
    // The actions on one line inside the tile at every width, in the fonts that draw them: "حذف" went alone onto a
    // second line at 1100 and 900.
    for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)}) {
        m_app->window().resize(size);
        const QWidget *tile = tiles.at(1);
        const QWidget *details = tile->findChild<QWidget *>(u"detailsButton"_s);
        const QWidget *remove = tile->findChild<QWidget *>(u"deleteButton"_s);
        // True when all three buttons are at least their size hint wide, the first and last share
        // a top edge, and both lie inside the tile.
        const auto oneLine = [&] {
            const QRect first(details->mapTo(tile, QPoint(0, 0)), details->size());
            const QRect last(remove->mapTo(tile, QPoint(0, 0)), remove->size());
            const QWidget *print = tile->findChild<QWidget *>(u"printButton"_s);
            // Each button as wide as its whole label asks: none squeezed into "عرض الـ…".
            const bool whole = std::ranges::all_of(QList<const QWidget *>{details, print, remove}, [](const QWidget *b) {
                return b->width() >= b->sizeHint().width();
            });
            return whole && first.top() == last.top() && tile->rect().contains(first) && tile->rect().contains(last);
        };
        // QTRY, because the resize is laid out through posted events and the tile reflows later.
        QTRY_VERIFY2(oneLine(), qPrintable(QString::number(size.width())));
        grabIfAsked(m_app->window(), u"question-cards-list-actions-"_s + QString::number(size.width()));
    }
}

void QuestionCardsPagesTest::thePublicTabOffersNoCreationOrDeleteAndKeepsTheSearch()
{
    // The public cards belong to an administrator, so none of them is the teacher's own.
    const TestUser administrator = awaitTask(m_backend->createAdmin());
    QuestionCard shared = scopeCard(m_scope, administrator.id, m_prefix + u"_public2"_s, thisYear);
    shared.isPublic = true;
    shared.title = u"بطاقة عامة 2"_s;
    // Shares thisYear with the card above, and its title is the other one's without the trailing
    // 2.
    QuestionCard other = scopeCard(m_scope, administrator.id, m_prefix + u"_public"_s, thisYear);
    other.isPublic = true;
    other.title = u"بطاقة عامة"_s;
    seedCards(*m_backend, {shared, other});

    QuestionCardsPage *page = openList();
    QTRY_VERIFY(!page->state().controller().isLoading());
    // The teacher owns no card in this scope, so the own tab starts empty.
    QVERIFY(tilesOf(*page).isEmpty());
    QCOMPARE(page->findChild<QLabel *>(u"emptyText"_s)->text(), u"لا توجد بطاقات خاصة بك مطابقة للبحث الحالي."_s);
    // Zero takes the singular noun form.
    QCOMPARE(page->findChild<QLabel *>(u"cardCount"_s)->text(), u"0 بطاقة"_s);

    auto *search = page->findChild<QLineEdit *>(u"searchField"_s);
    search->setText(u"عامة 2"_s);
    // setText does not emit textEdited, so the signal is sent by hand to act like typing.
    Q_EMIT search->textEdited(search->text());
    click(page, u"publicTab"_s);
    // The tab is switched and its counts are read before anything is checked.
    QTRY_VERIFY(page->state().tab() == QuestionCardsTab::publicCards && loaded(*page));
    // The search text survives the tab switch.
    QCOMPARE(search->text(), u"عامة 2"_s);
    // The kept search matches only the title that ends in 2, so one of the two public cards shows.
    QCOMPARE(tileIds(*page), QStringList{shared.id});
    // Public tiles offer no delete.
    QVERIFY(!tilesOf(*page).first()->findChild<QWidget *>(u"deleteButton"_s));
    // The creation panel is hidden on the public tab.
    QVERIFY(page->findChild<QWidget *>(u"creationPanel"_s)->isHidden());
    grabWideAndNarrowIfAsked(m_app->window(), u"question-cards-public"_s);

    // Clearing the search empties the field and brings back both public cards.
    click(page, u"clearSearchButton"_s);
    QTRY_VERIFY(loaded(*page) && tilesOf(*page).size() == 2);
    QVERIFY(search->text().isEmpty());
}

void QuestionCardsPagesTest::tilesStandTwoToARowFrom760_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");

    // 759 is the widest grid that still stacks tiles one per row; 760 is the narrowest that pairs
    // them.
    QTest::newRow("one to a row/759") << 759 << false;
    QTest::newRow("two to a row/760") << 760 << true;
}

void QuestionCardsPagesTest::tilesStandTwoToARowFrom760()
{
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    seedCards(*m_backend,
              {scopeCard(m_scope, m_teacher.id, m_prefix + u"_a"_s, thisYear),
               scopeCard(m_scope, m_teacher.id, m_prefix + u"_b"_s, lastYear)});
    QuestionCardsPage *page = openList();
    QTRY_VERIFY(loaded(*page) && tilesOf(*page).size() == 2);

    auto *grid = page->findChild<AppColumnGrid *>(u"cardGrid"_s);
    // The grid is resized on its own, so the window size plays no part.
    grid->resize(width, 1200);
    const QList<QuestionCardTile *> tiles = tilesOf(*page);
    QCOMPARE(tiles.at(0)->y() == tiles.at(1)->y(), sideBySide);
    // Side by side, each tile gets half of what is left after 14: at 760 that is (760 - 14) / 2 =
    // 373. Stacked, a tile takes the full 759.
    QCOMPARE(tiles.at(0)->width(), sideBySide ? (width - 14) / 2 : width);
    // Right to left: the first tile stands at the right.
    if (sideBySide)
        QVERIFY(tiles.at(0)->x() > tiles.at(1)->x());
}

void QuestionCardsPagesTest::deletingAsksFirstAndLoadsAgainAfter()
{
    QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix + u"_doomed"_s, thisYear);
    card.title = u"بطاقة الحذف"_s;
    seedCards(*m_backend, {card, scopeCard(m_scope, m_teacher.id, m_prefix + u"_kept"_s, lastYear)});
    QuestionCardsPage *page = openList();
    QTRY_VERIFY(loaded(*page) && tilesOf(*page).size() == 2);

    // Answered no: nothing goes.
    m_app->dialogs().queueConfirmAnswer(false);
    click(tilesOf(*page).first(), u"deleteButton"_s);
    // QTRY, because the question is asked after the click returns.
    QTRY_COMPARE(m_app->dialogs().questions().size(), 1);
    const FakeDialogPresenter::Question asked = m_app->dialogs().questions().first();
    QCOMPARE(asked.title, u"حذف البطاقة"_s);
    QCOMPARE(asked.message, u"هل تريد حذف البطاقة \"بطاقة الحذف\"؟\nسيتم حذف البطاقة وعناصرها المرتبطة بها."_s);
    QCOMPARE(asked.yesText, u"حذف"_s);
    QCOMPARE(asked.noText, u"إلغاء"_s);
    // Answered no: both tiles stay and no reload removes any.
    QCOMPARE(tilesOf(*page).size(), 2);

    m_app->dialogs().queueConfirmAnswer(true);
    click(tilesOf(*page).first(), u"deleteButton"_s);
    // The success message comes first, then the list reloads without the deleted card.
    QTRY_COMPARE(messageOn(page), u"تم حذف البطاقة بنجاح"_s);
    QTRY_VERIFY(loaded(*page) && tileIds(*page) == QStringList{m_prefix + u"_kept"_s});
    // Reads the teacher's cards straight from the backend, to show the card is gone there too and
    // not only from the screen.
    SupabaseQuestionCardsRepository repository(m_app->services().backend());
    QuestionCardQuery mine{m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject, m_teacher.id, QString()};
    QCOMPARE(cardIds(awaitTask(repository.getCards(mine))), QStringList{m_prefix + u"_kept"_s});
}

void QuestionCardsPagesTest::detailsAndPrintingOpenTheCardPageAndTheHomeOpensTheList()
{
    seedCards(*m_backend, {scopeCard(m_scope, m_teacher.id, m_prefix + u"_card"_s, thisYear)});
    QList<std::pair<QString, bool>> opened;
    // The factory records each card id with its print flag and returns a bare widget in place of
    // the real card page.
    auto *page = new QuestionCardsPage(services([&opened](QuestionCard card, QuestionCardsController &, bool print) {
        opened.append({card.id, print});
        return new QWidget;
    }));
    Navigator &navigator = m_app->showWindow();
    m_app->start(page);
    QTRY_VERIFY(loaded(*page) && tilesOf(*page).size() == 1);

    click(tilesOf(*page).first(), u"detailsButton"_s);
    // A depth of 2 means the card page was pushed over the list.
    QTRY_COMPARE(navigator.depth(), 2);
    navigator.pop();
    QTRY_COMPARE(navigator.currentPage(), page);
    click(tilesOf(*page).first(), u"printButton"_s);
    QTRY_COMPARE(navigator.depth(), 2);
    // Details opens the card page without printing, and print opens it with the flag set.
    QCOMPARE(opened, (QList<std::pair<QString, bool>>{{m_prefix + u"_card"_s, false}, {m_prefix + u"_card"_s, true}}));
    // Coming back does not load again.
    QSignalSpy changes(&page->state(), &QuestionCardsPageState::changed);
    navigator.pop();
    QTRY_COMPARE(navigator.currentPage(), page);
    QCOMPARE(changes.count(), 0);

    // The program's own wiring opens the card's details page.
    QuestionCardsController &controller = page->state().controller();
    std::unique_ptr<QWidget> details(
        questionCardPagesServices(m_app->services()).cardPage(QuestionCard(), controller, true));
    QVERIFY(qobject_cast<QuestionCardDetailsPage *>(details.get()));
    // The home section's factory for question cards is looked up and called; it must build the
    // list page.
    std::unique_ptr<QWidget> list(defaultHomePages(m_app->services()).value(AppMainSection::questionCards)());
    QVERIFY(qobject_cast<QuestionCardsPage *>(list.get()));
}

void QuestionCardsPagesTest::theWizardWalksItsStepsAndKeepsEveryChoice()
{
    QuestionCardsPage *list = openList();
    QTRY_VERIFY(loaded(*list));
    // The numbered-cards action pushes the wizard; the QTRY below waits for the navigator to show
    // it.
    QTest::mouseClick(list->findChild<AppTappableCard *>(u"numberedCardsAction"_s), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<AddNumberQuestionCardsPage *>(m_app->navigator().currentPage()));
    auto *wizard = static_cast<AddNumberQuestionCardsPage *>(m_app->navigator().currentPage());
    auto *band = wizard->findChild<QLabel *>(u"selectionBand"_s);
    auto *primary = wizard->findChild<AppPrimaryButton *>(u"primaryButton"_s);
    auto *secondary = wizard->findChild<AppSecondaryButton *>(u"secondaryButton"_s);
    // The wizard opens with unit 1 already chosen, and the band counts one unit.
    QCOMPARE(band->text(), u"تم اختيار وحدة واحدة"_s);
    QVERIFY(wizard->findChild<AppSelectionCard *>(u"unit_1"_s)->isSelected());
    QCOMPARE(wizard->findChild<AppSelectionCard *>(u"unit_1"_s)->subtitle(), u"مضافة إلى الاختيار"_s);
    QCOMPARE(wizard->findChild<AppSelectionCard *>(u"unit_2"_s)->subtitle(), u"اضغط للاختيار"_s);
    QCOMPARE(primary->text(), u"التالي"_s);
    QCOMPARE(secondary->text(), u"إلغاء"_s);
    grabWideAndNarrowIfAsked(m_app->window(), u"wizard-units"_s);

    // No unit: the wizard stays and says why.
    click(wizard, u"unit_1"_s);
    QCOMPARE(band->text(), u"تم اختيار 0 وحدة"_s);
    // Next with no unit leaves the wizard on the units step and shows the reason.
    click(wizard, u"primaryButton"_s);
    QCOMPARE(messageOn(wizard), u"يرجى اختيار وحدة واحدة على الأقل"_s);
    QVERIFY(wizard->findChild<QWidget *>(u"unitsStep"_s)->isVisible());

    // Unit 10 is chosen before unit 2, so the kept order and the shown order can differ.
    click(wizard, u"unit_10"_s);
    click(wizard, u"unit_2"_s);
    QCOMPARE(band->text(), u"تم اختيار وحدتين"_s);
    click(wizard, u"primaryButton"_s);
    QVERIFY(wizard->findChild<QWidget *>(u"orderStep"_s)->isVisible());
    // From the second step on, the secondary button goes back instead of cancelling.
    QCOMPARE(secondary->text(), u"السابق"_s);
    click(wizard, u"orderShuffled"_s);
    QVERIFY(wizard->findChild<AppSelectionCard *>(u"orderShuffled"_s)->isSelected());
    QVERIFY(!wizard->findChild<AppSelectionCard *>(u"orderByUnits"_s)->isSelected());
    grabWideAndNarrowIfAsked(m_app->window(), u"wizard-order"_s);
    click(wizard, u"primaryButton"_s);
    QVERIFY(wizard->findChild<QWidget *>(u"settingsStep"_s)->isVisible());
    grabWideAndNarrowIfAsked(m_app->window(), u"wizard-settings"_s);
    click(wizard, u"primaryButton"_s);
    QVERIFY(wizard->findChild<QWidget *>(u"reviewStep"_s)->isVisible());
    // The review lists the units by number, 2 before 10, though 10 was chosen first and "10" sorts
    // before "2" as text.
    QCOMPARE(wizard->findChild<QLabel *>(u"reviewUnits"_s)->text(), u"الوحدات 2، 10"_s);
    QCOMPARE(wizard->findChild<QLabel *>(u"reviewOrder"_s)->text(), u"مختلطة من جميع الوحدات"_s);
    // On the review step the primary button creates the cards.
    QCOMPARE(primary->text(), u"إنشاء البطاقات"_s);
    grabWideAndNarrowIfAsked(m_app->window(), u"wizard-review"_s);

    // Back to the start: every choice is kept.
    for (int step = 0; step < 3; ++step)
        click(wizard, u"secondaryButton"_s);
    QVERIFY(wizard->findChild<QWidget *>(u"unitsStep"_s)->isVisible());
    // The state keeps the units in the order they were clicked.
    QCOMPARE(wizard->state().selectedUnits(), (QStringList{u"10"_s, u"2"_s}));
    QVERIFY(wizard->state().shuffle());
}

void QuestionCardsPagesTest::aShortWizardStepDoesNotScroll_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1100x700") << QSize(1100, 700);
    QTest::newRow("900x700") << QSize(900, 700);
}

void QuestionCardsPagesTest::aShortWizardStepDoesNotScroll()
{
    QFETCH(QSize, size);
    QuestionCardsPage *list = openList();
    m_app->window().resize(size);
    QTRY_VERIFY(loaded(*list));
    QTest::mouseClick(list->findChild<AppTappableCard *>(u"numberedCardsAction"_s), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<AddNumberQuestionCardsPage *>(m_app->navigator().currentPage()));
    auto *wizard = static_cast<AddNumberQuestionCardsPage *>(m_app->navigator().currentPage());
    auto *primary = wizard->findChild<AppPrimaryButton *>(u"primaryButton"_s);
    // The first scroll area in the wizard holds the steps; its vertical bar shows whether a step
    // scrolls.
    const QScrollBar *bar = wizard->findChild<QScrollArea *>()->verticalScrollBar();

    // Every step is walked (and grabbed when asked) before anything is judged.
    const QStringList steps{u"unitsStep"_s, u"orderStep"_s, u"settingsStep"_s, u"reviewStep"_s};
    // Starts true, so the check below fails if the order step is never reached.
    bool orderStepScrolls = true;
    QRect buttonOnTheOrderStep;
    for (const QString &step : steps) {
        // The first step is already shown; each later one is reached with one press of next.
        if (step != steps.first())
            click(wizard, u"primaryButton"_s);
        QVERIFY(wizard->findChild<QWidget *>(step)->isVisible());
        // Posted layout requests are handled so each step is measured at the current window size.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!qEnvironmentVariableIsEmpty("ZELVORA_SCREEN_GRABS")) {
            // Only when grabbing: the picture of the step left goes once it has faded.
            const auto fading = [wizard] {
                const QList<QWidget *> widgets = wizard->findChildren<QWidget *>();
                return std::ranges::any_of(widgets, [](QWidget *w) { return dynamic_cast<FadingPicture *>(w); });
            };
            // Waits until no fading picture of the step just left remains in the wizard, so the
            // grab shows only the current step.
            QTRY_VERIFY(!fading());
            grabIfAsked(m_app->window(), u"wizard-steps-"_s + step + u'-' + QString::number(size.width()));
        }
        if (step == u"orderStep"_s) {
            // qWaitFor returns true once the bar has no range and is hidden within its default
            // timeout; a bar that keeps either counts as scrolling.
            orderStepScrolls = !QTest::qWaitFor([bar] { return bar->maximum() == 0 && !bar->isVisible(); });
            // The primary button's rectangle in window coordinates, checked once every step has
            // been walked.
            buttonOnTheOrderStep = QRect(primary->mapTo(primary->window(), QPoint(0, 0)), primary->size());
        }
    }

    // The short step fits: no bar, no empty room to scroll over, and its buttons in view.
    QVERIFY(!orderStepScrolls);
    QVERIFY(m_app->window().rect().contains(buttonOnTheOrderStep));
    // The primary holds its busy label whole, in the fonts that draw it, beside the spinner (18 wide, 8 from the
    // text) within its sides (20 each): it was cut to "جاري إنشاء البطاق…".
    const QString busy = u"جاري إنشاء البطاقات..."_s;
    const QFontMetricsF metrics(primary->font());
    // The larger of the advance and the glyphs' bounding width, so glyphs that reach past the
    // advance are counted too.
    const qreal ink = std::max(metrics.horizontalAdvance(busy), metrics.boundingRect(busy).width());
    // The button must be at least ink + 40 + 18 + 8 = ink + 66 wide.
    QVERIFY2(primary->width() >= ink + 2 * 20 + 18 + 8, qPrintable(QString::number(primary->width())));
}

void QuestionCardsPagesTest::theWizardCancelledOnItsFirstStepLoadsNothing()
{
    QuestionCardsPage *list = openList();
    QTRY_VERIFY(loaded(*list));
    QTest::mouseClick(list->findChild<AppTappableCard *>(u"numberedCardsAction"_s), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<AddNumberQuestionCardsPage *>(m_app->navigator().currentPage()));
    // The spy starts once the wizard is shown, so it sees only what cancelling does to the list.
    QSignalSpy changes(&list->state(), &QuestionCardsPageState::changed);
    // On the first step the secondary button cancels.
    click(m_app->navigator().currentPage(), u"secondaryButton"_s);
    QTRY_COMPARE(m_app->navigator().currentPage(), list);
    // Cancelling makes no change to the list's state, so the list does not load again.
    QCOMPARE(changes.count(), 0);
}

void QuestionCardsPagesTest::theWizardMakesCardsOrSaysWhyNot()
{
    // Thirty questions, all in unit 1.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, unitQuestions(m_prefix, u"1"_s, 30, u"أسد"_s));
    QuestionCardsPage *list = openList();
    QTRY_VERIFY(loaded(*list));
    QTest::mouseClick(list->findChild<AppTappableCard *>(u"numberedCardsAction"_s), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<AddNumberQuestionCardsPage *>(m_app->navigator().currentPage()));
    auto *wizard = static_cast<AddNumberQuestionCardsPage *>(m_app->navigator().currentPage());

    // Unit 2 holds no question of the teacher's: the wizard stays on its review with the choices.
    click(wizard, u"unit_1"_s);
    click(wizard, u"unit_2"_s);
    // Three presses reach the review; the fourth asks for the cards.
    for (int step = 0; step < 3; ++step)
        click(wizard, u"primaryButton"_s);
    click(wizard, u"primaryButton"_s);
    // The failure is reported on the wizard itself.
    QTRY_COMPARE(messageOn(wizard), u"تعذر إنشاء البطاقات المرقمة: Exception: لا توجد أسئلة في الوحدات المختارة"_s);
    // Saving ends after the failure, and the wizard stays on its review with its labels as before.
    QTRY_VERIFY(!wizard->state().isSaving());
    QCOMPARE(m_app->navigator().currentPage(), wizard);
    QVERIFY(wizard->findChild<QWidget *>(u"reviewStep"_s)->isVisible());
    QCOMPARE(wizard->findChild<AppPrimaryButton *>(u"primaryButton"_s)->text(), u"إنشاء البطاقات"_s);

    // Unit 1's thirty questions make three cards, and the list shows them in order.
    for (int step = 0; step < 3; ++step)
        click(wizard, u"secondaryButton"_s);
    // Unit 2 is unchosen and unit 1 chosen again.
    click(wizard, u"unit_2"_s);
    click(wizard, u"unit_1"_s);
    for (int step = 0; step < 3; ++step)
        click(wizard, u"primaryButton"_s);
    click(wizard, u"primaryButton"_s);
    // Success pops the wizard back to the list, and the list shows the message.
    QTRY_COMPARE(m_app->navigator().currentPage(), list);
    QCOMPARE(messageOn(list), u"تم إنشاء 3 بطاقات مرقمة بنجاح"_s);
    QTRY_VERIFY(loaded(*list) && tilesOf(*list).size() == 3);
    QStringList badges;
    for (QuestionCardTile *tile : tilesOf(*list))
        badges.append(chipText(tile, u"countChip"_s));
    // The thirty questions come out as 12, 12 and 6, and each count takes its own noun form.
    QCOMPARE(badges, (QStringList{u"12 سؤالًا"_s, u"12 سؤالًا"_s, u"6 أسئلة"_s}));
    // The top card is number 1, and its title names its unit.
    QCOMPARE(tilesOf(*list).first()->findChild<QLabel *>(u"cardTitle"_s)->text(), u"بطاقة رقم 1 - الوحدة 1"_s);
}

void QuestionCardsPagesTest::theLetterPageAsksForAUnitAndSaysWhyNoCardWasMade()
{
    // Two unit-1 questions whose answers do not start with the letter chosen later.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, unitQuestions(m_prefix, u"1"_s, 2, u"الأسد"_s));
    QuestionCardsPage *list = openList();
    QTRY_VERIFY(loaded(*list));
    QTest::mouseClick(list->findChild<AppTappableCard *>(u"letterCardAction"_s), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<AddLetterQuestionCardPage *>(m_app->navigator().currentPage()));
    auto *page = static_cast<AddLetterQuestionCardPage *>(m_app->navigator().currentPage());
    auto *letters = page->findChild<QComboBox *>(u"letterBox"_s);
    // 54 letters, the first selected; index 53 is the Latin Z.
    QCOMPARE(letters->count(), 54);
    QCOMPARE(letters->currentText(), u"حرف أ"_s);
    QCOMPARE(letters->itemText(25), u"حرف هـ"_s);
    QCOMPARE(letters->itemText(53), u"حرف Z"_s);
    QVERIFY(page->findChild<AppChoiceChip *>(u"unit_1"_s)->isSelected());
    grabWideAndNarrowIfAsked(m_app->window(), u"letter-page"_s);

    // Unit 1 comes preselected; this click removes it.
    click(page, u"unit_1"_s);
    click(page, u"createButton"_s);
    // Checked at once with no QTRY, so the refusal happens inside the click without starting a
    // save.
    QCOMPARE(messageOn(page), u"يرجى اختيار وحدة واحدة على الأقل"_s);
    QVERIFY(!page->state().isSaving());

    click(page, u"unit_1"_s);
    // Index 1 is the second letter, which none of the seeded answers begins with.
    letters->setCurrentIndex(1);
    click(page, u"createButton"_s);
    QTRY_COMPARE(messageOn(page),
                 u"تعذر إنشاء البطاقة: Exception: لا توجد أسئلة تبدأ إجاباتها بحرف ب في الوحدات المختارة"_s);
    QTRY_VERIFY(!page->state().isSaving());
    // On failure the page stays, keeps the chosen letter and enables the create button again.
    QCOMPARE(m_app->navigator().currentPage(), page);
    QCOMPARE(page->state().selectedLetter(), u"ب"_s);
    QVERIFY(page->findChild<AppPrimaryButton *>(u"createButton"_s)->isEnabled());
}

void QuestionCardsPagesTest::theLetterPageMakesACardAndTheListShowsItOnTop()
{
    // The questions are in unit 10, so the card depends on unit 10 being chosen.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, unitQuestions(m_prefix, u"10"_s, 2, u"الأسد"_s));
    // An older card that the new one must go above.
    seedCards(*m_backend, {scopeCard(m_scope, m_teacher.id, m_prefix + u"_older"_s, lastYear)});
    QuestionCardsPage *list = openList();
    QTRY_VERIFY(loaded(*list) && tilesOf(*list).size() == 1);
    QTest::mouseClick(list->findChild<AppTappableCard *>(u"letterCardAction"_s), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<AddLetterQuestionCardPage *>(m_app->navigator().currentPage()));
    auto *page = static_cast<AddLetterQuestionCardPage *>(m_app->navigator().currentPage());

    click(page, u"unit_10"_s);
    click(page, u"unit_2"_s);
    // Unit 1 was preselected and the rest follow in click order; 2 was clicked last.
    QCOMPARE(page->state().requestUnits(), (QStringList{u"1"_s, u"10"_s, u"2"_s}));
    click(page, u"createButton"_s);
    QTRY_COMPARE(m_app->navigator().currentPage(), list);
    QCOMPARE(messageOn(list), u"تم إنشاء بطاقة حرف أ بنجاح"_s);
    QTRY_VERIFY(loaded(*list) && tilesOf(*list).size() == 2);
    QuestionCardTile *top = tilesOf(*list).first();
    // The title lists the units by number, 1, 2, 10, while the request kept click order.
    QCOMPARE(top->findChild<QLabel *>(u"cardTitle"_s)->text(), u"بطاقة حرف أ - الوحدات 1، 2، 10"_s);
    // The card holds both unit-10 questions.
    QCOMPARE(chipText(top, u"countChip"_s), u"سؤالان"_s);
}

void QuestionCardsPagesTest::theLetterPageLeavesWithItsAnswers()
{
    Navigator &navigator = m_app->showWindow();
    QuestionCardsPage *list = openList();
    QTRY_VERIFY(loaded(*list));

    std::optional<QVariant> cancelled;
    // The page is pushed straight on the navigator so its leaving answer can be read.
    QCoro::Task<> first = recordAnswer(navigator, new AddLetterQuestionCardPage(list->state().controller()),
                                       &cancelled);
    click(navigator.currentPage(), u"cancelButton"_s);
    QTRY_VERIFY(cancelled);
    // Cancel leaves with false.
    QCOMPARE(*cancelled, QVariant(false));

    std::optional<QVariant> backed;
    QCoro::Task<> second = recordAnswer(navigator, new AddLetterQuestionCardPage(list->state().controller()), &backed);
    click<QAbstractButton>(navigator.currentPage(), u"backButton"_s);
    QTRY_VERIFY(backed);
    // Back leaves with no value at all, an invalid QVariant.
    QVERIFY(!backed->isValid());
    // Both tasks are awaited so their coroutines finish before the test ends.
    awaitTask(std::move(first));
    awaitTask(std::move(second));
}

void QuestionCardsPagesTest::aPageLeftWhileItSavesTellsTheListWhichReloads_data()
{
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<QString>("message");
    // Three seeded questions make one numbered card, so the message names one card.
    QTest::newRow("number cards wizard/left") << true << true << u"تم إنشاء بطاقة واحدة مرقمة بنجاح"_s;
    // The wizard also covers staying when asked, and still closes once the card is made.
    QTest::newRow("number cards wizard/kept") << true << false << u"تم إنشاء بطاقة واحدة مرقمة بنجاح"_s;
    // The letter page with unit 1 preselected makes a card for the first letter.
    QTest::newRow("letter card page/left") << false << true << u"تم إنشاء بطاقة حرف أ بنجاح"_s;
}

void QuestionCardsPagesTest::aPageLeftWhileItSavesTellsTheListWhichReloads()
{
    QFETCH(bool, numbered);
    QFETCH(bool, leave);
    QFETCH(QString, message);
    // Three questions in unit 1, enough for one card of either kind.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, unitQuestions(m_prefix, u"1"_s, 3, u"أسد"_s));
    QuestionCardsPage *list = openList();
    QTRY_VERIFY(loaded(*list));
    QTest::mouseClick(list->findChild<AppTappableCard *>(numbered ? u"numberedCardsAction"_s : u"letterCardAction"_s),
                      Qt::LeftButton);
    QTRY_VERIFY(m_app->navigator().currentPage() != list);
    QWidget *page = m_app->navigator().currentPage();
    if (numbered) {
        // The wizard opens with the first unit chosen.
        QVERIFY(page->findChild<AppSelectionCard *>(u"unit_1"_s)->isSelected());
        // Three presses reach the review and the fourth starts making cards.
        for (int step = 0; step < 4; ++step)
            click(page, u"primaryButton"_s);
    } else {
        // Creates at once with the default letter and unit 1.
        click(page, u"createButton"_s);
    }
    // Queued before back, since the wizard asks its question during the click.
    m_app->dialogs().queueConfirmAnswer(leave);
    // The teacher presses back at once, while the cards are being written.
    click<QAbstractButton>(page, u"backButton"_s);
    if (numbered) {
        // The wizard asks first: the making goes on either way.
        QCOMPARE(m_app->dialogs().questions().size(), 1);
        QCOMPARE(m_app->dialogs().questions().first().title, u"مغادرة قبل اكتمال الإنشاء؟"_s);
    }
    // Left, or closed by the cards made.
    QTRY_COMPARE_WITH_TIMEOUT(m_app->navigator().currentPage(), list, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(messageOn(list), message, 15000);
    // Either way the list shows the new card, reloaded from the backend.
    QTRY_VERIFY_WITH_TIMEOUT(loaded(*list) && tilesOf(*list).size() == 1, 15000);
}

void QuestionCardsPagesTest::theListTakesAThemeChangedWhileItIsOpen()
{
    QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix + u"_n1"_s, thisYear);
    card.cardType = QuestionCardType::number;
    card.letter = u"1"_s;
    card.targetValue = card.letter;
    seedCards(*m_backend, {card});
    QuestionCardsPage *page = openList();
    QTRY_VERIFY(!page->state().controller().isLoading() && tilesOf(*page).size() == 1);
    QTRY_VERIFY(loaded(*page));
    // Tokens of the palette in force, and pixels in their colours exist before the change.
    const AppThemeTokens before = AppThemeTokens::fromPalette(page->palette());
    QVERIFY(ThemePixels::countIn(*page, before) > 0);

    const AppThemeTokens next = ThemePixels::otherTheme();
    // A different theme is applied to the open page.
    ThemePixels::changeTheme(*page, next);

    // The count, the creation cards' icons and the number card's badge among them.
    QCOMPARE(ThemePixels::countIn(*page, before), 0);
    // The new theme's colours are drawn.
    QVERIFY(ThemePixels::countIn(*page, next) > 0);
}

void QuestionCardsPagesTest::aLongListReadsItsCountsInAFewRequests()
{
    // The shared fixture is dropped; this test uses its own fixture that talks to the backend
    // through the proxy.
    m_app.reset();
    HoldingProxy proxy(m_backend->url());
    ScreenTestFixture host(*m_backend, proxy.url());
    const TestUser teacher = host.signInNewTeacher(*m_backend);
    awaitTask(m_backend->chooseActiveSubject(teacher.id, m_scope));
    // 170 cards, newest first, where card i has i % 3 entries.
    const QList<QuestionCard> cards = seedManyCards(*m_backend, m_scope, teacher.id, m_prefix, 170);

    // The slice of the top cards is held: none of its cards may claim a count meanwhile.
    proxy.holdRequestsTo(entriesSliceFrom(cards.first().id));
    QSignalSpy held(&proxy, &HoldingProxy::answerHeld);
    // Reads made while signing in and choosing the subject are set aside as a baseline.
    const int readsBefore = proxy.requestsTo("GET /rest/v1/");
    auto *page = new QuestionCardsPage(questionCardPagesServices(host.services()));
    host.showWindow();
    host.start(page);
    // Waits until the proxy is actually holding that answer.
    QTRY_VERIFY(!held.isEmpty());
    QTRY_COMPARE(tilesOf(*page).size(), 170);
    // The top card lists no entry, and only its read can say so.
    QCOMPARE(chipText(tilesOf(*page).first(), u"countChip"_s), u"جاري عدّ الأسئلة..."_s);
    QCOMPARE(chipText(tilesOf(*page).at(1), u"countChip"_s), u"جاري عدّ الأسئلة..."_s);
    grabAtBothSizesIfAsked(host.window(), u"question-cards-counting"_s);

    // The hold pattern is cleared before release, so later requests are not held again.
    proxy.holdRequestsTo(QByteArray());
    proxy.release();
    QTRY_VERIFY(loaded(*page));
    const QList<QuestionCardTile *> tiles = tilesOf(*page);
    for (int i = 0; i < tiles.size(); ++i)
        QCOMPARE(chipText(tiles.at(i), u"countChip"_s), arabicCount(i % 3, ArabicNouns::question()));

    // The cards, then the entries of all of them a slice at a time; no question is read for the list.
    const int entriesReads = proxy.requestsTo("GET /rest/v1/question_card_entries");
    // At most six entries reads for 170 cards, since entries are read one slice of cards at a
    // time.
    QVERIFY2(entriesReads <= 6, qPrintable(QString::number(entriesReads)));
    // Counts come from the entries alone: the questions table is never read for the list.
    QCOMPARE(proxy.requestsTo("GET /rest/v1/questions"), 0);
    // All reads made for the list page, net of the baseline, stay at ten or fewer.
    const int reads = proxy.requestsTo("GET /rest/v1/") - readsBefore;
    QVERIFY2(reads <= 10, qPrintable(QString::number(reads)));
}

void QuestionCardsPagesTest::aSliceOfCardsThatCannotBeReadLeavesTheRestOfTheList()
{
    m_app.reset();
    HoldingProxy proxy(m_backend->url());
    ScreenTestFixture host(*m_backend, proxy.url());
    const TestUser teacher = host.signInNewTeacher(*m_backend);
    awaitTask(m_backend->chooseActiveSubject(teacher.id, m_scope));
    // 100 cards, seeded the same way as the long list.
    const QList<QuestionCard> cards = seedManyCards(*m_backend, m_scope, teacher.id, m_prefix, 100);

    // The read of the top slice loses its answers (Qt asks a second time on its own); the rest of the cards read.
    proxy.loseAnswersTo(entriesSliceFrom(cards.first().id), 4);
    auto *page = new QuestionCardsPage(questionCardPagesServices(host.services()));
    host.showWindow();
    host.start(page);
    // A long timeout, since the lost answers must time out before the page settles.
    QTRY_VERIFY_WITH_TIMEOUT(loaded(*page) && tilesOf(*page).size() == 100, 15000);

    // A failed slice still leaves the grid shown and no error text.
    QVERIFY(page->findChild<QWidget *>(u"cardGrid"_s)->isVisible());
    QVERIFY(!page->findChild<QLabel *>(u"errorText"_s)->isVisible());
    QCOMPARE(page->findChild<QLabel *>(u"cardCount"_s)->text(), u"100 بطاقة"_s);
    const QList<QuestionCardTile *> tiles = tilesOf(*page);
    // The first and last tiles of the top slice both show that counting failed.
    QCOMPARE(chipText(tiles.first(), u"countChip"_s), u"تعذر عدّ الأسئلة"_s);
    QCOMPARE(chipText(tiles.at(QuestionCardsRepository::cardsPerEntriesRead - 1), u"countChip"_s),
             u"تعذر عدّ الأسئلة"_s);
    // Every tile after the top slice reads its own count.
    for (int i = int(QuestionCardsRepository::cardsPerEntriesRead); i < tiles.size(); ++i)
        QCOMPARE(chipText(tiles.at(i), u"countChip"_s), arabicCount(i % 3, ArabicNouns::question()));
    grabAtBothSizesIfAsked(host.window(), u"question-cards-count-failed"_s);

    // At least one answer was actually dropped.
    QVERIFY(proxy.lostAnswers() >= 1); // the fault was dealt, not missed
}

void QuestionCardsPagesTest::aTilesChipIconsTakeItsColour_data()
{
    QTest::addColumn<bool>("numbered");
    QTest::newRow("numbered/the theme colour in force") << true;
    QTest::newRow("letter/green") << false;
}

// A numbered card has no colour of its own: its chips' icons were drawn black.
void QuestionCardsPagesTest::aTilesChipIconsTakeItsColour()
{
    QFETCH(bool, numbered);
    // One row builds a number card and the other a letter card.
    const QString type = numbered ? QuestionCardType::number : QuestionCardType::letter;
    QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix + u"_chips"_s, thisYear);
    card.cardType = type;
    card.letter = type == QuestionCardType::number ? u"1"_s : u"أ"_s;
    card.targetValue = card.letter;
    // The tile is built on its own, with a known count of 3.
    QuestionCardTile tile(card, CardQuestionCount{CardQuestionCount::Status::known, 3}, true);
    const QList<AppIconTile *> icons = tile.findChildren<AppIconTile *>(u"chipIcon"_s);
    // Four chips, each with one icon.
    QCOMPARE(icons.size(), 4);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(tile.palette());
    for (const AppIconTile *icon : icons)
        QCOMPARE(icon->ink(), type == QuestionCardType::number ? tokens.primary : tokens.success);

    // A theme chosen later reaches them.
    const AppThemeTokens next = ThemePixels::otherTheme();
    ThemePixels::changeTheme(tile, next);
    // Only the number card's colour is taken from the theme, so only there must the change show in
    // the icons.
    if (type == QuestionCardType::number)
        QCOMPARE(icons.first()->ink(), AppThemeTokens::fromPalette(tile.palette()).primary);
}

// A card holding a card with an effect of its own is drawn into a picture of its own at every paint, and each such
// picture walks every widget of the window first: with hundreds of tiles of four chips each, the window stalled. The
// tile keeps its own shadow, and its chips' shadows are painted under them by the tile.
void QuestionCardsPagesTest::aTilePaintsStraightOntoTheWindowAndItsChipsKeepTheirShadows()
{
    const QuestionCard card = scopeCard(m_scope, m_teacher.id, m_prefix + u"_shadows"_s, thisYear);
    QWidget window;
    // Right to left, as the program lays its pages out.
    window.setLayoutDirection(Qt::RightToLeft);
    auto *tile = new QuestionCardTile(card, CardQuestionCount{CardQuestionCount::Status::known, 3}, true, &window);
    // The tile is placed 40 in from the corner, with its height taken from heightForWidth at 560.
    tile->setGeometry(40, 40, 560, tile->heightForWidth(560));
    // 80 wider and taller than the tile, so there is room around it for its shadow.
    window.resize(640, tile->height() + 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The tile itself has a graphics effect, and no widget inside it has one.
    QVERIFY(tile->graphicsEffect());
    for (const QWidget *inside : tile->findChildren<QWidget *>())
        QVERIFY2(!inside->graphicsEffect(), qPrintable(inside->objectName()));

    // The grab is converted to ARGB32 so pixels can be read by position.
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The tile's face colour, which each sample under a chip must be darker than.
    const QColor surface = tile->effectiveColor();
    const QStringList chips{u"countChip"_s, u"typeChip"_s, u"unitsChip"_s, u"subjectChip"_s};
    for (const QString &name : chips) {
        const QWidget *chip = tile->findChild<QWidget *>(name);
        QVERIFY(chip && chip->isVisible());
        // Just below the chip's middle, in the gap above the next line of the tile: darker than the tile's face.
        const QPoint below = chip->mapTo(&window, QPoint(chip->width() / 2, chip->height() + 2));
        const QColor shaded = picture.pixelColor(below);
        QVERIFY2(shaded.lightness() < surface.lightness(),
                 qPrintable(name + u": "_s + shaded.name() + u" on "_s + surface.name()));
    }
}

// Creates the application and runs every private slot of the class as a test, with the data rows
// of the _data slots.
QTEST_MAIN(QuestionCardsPagesTest)
#include "question_cards_pages_test.moc"

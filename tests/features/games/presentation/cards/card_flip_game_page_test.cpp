/*
 * Drives the card flip game page through a fixture and checks what the teacher sees: tiles dealt
 * in batches, the pills and the batch-complete card, the reveal dialog's countdown, its options
 * and judge buttons, and where the open dialog sits as the window changes. Each test opens the
 * page through openPage, which keeps it in m_page. A card is opened with openCard and closed with
 * judge, which waits until the page's controller has no open card. cleanup deletes the page before
 * the fixture, since the page is built from the fixture's dependencies. One test builds a
 * CardColumnsLayout alone to check its column counts.
 */
#include "features/games/domain/cards/card_game_layout.h"
#include "features/games/presentation/cards/card_flip_game_page.h"
#include "features/games/presentation/cards/card_flip_tile.h"
#include "features/games/presentation/cards/card_game_test_support.h"
#include "features/games/presentation/cards/card_game_widgets.h"
#include "features/games/presentation/cards/card_reveal_dialog.h"
#include "features/games/presentation/shared/setup_widgets.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_tappable_card.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Builds a multiple-choice card question whose options are the given texts in order. An option
// counts as right when its text equals correct, so a blank correct with a blank option marks that
// blank option right.
Question multipleChoice(const QString &id, const QStringList &options, const QString &correct)
{
    Question question = cardQuestion(id, QuestionType::multipleChoice, correct);
    for (const QString &text : options)
        question.options.append(QuestionOption{QString(), text, text == correct});
    return question;
}

// Returns an empty string when no AppBadge has that object name, so a missing pill fails the
// comparison instead of crashing.
QString pillText(const QWidget *page, const QString &name)
{
    auto *pill = page->findChild<AppBadge *>(name);
    return pill ? pill->text() : QString();
}

QString labelText(const QWidget *parent, const QString &name)
{
    auto *label = parent->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

// True only when the named child exists and is visible; a missing child reads as hidden.
bool shown(const QWidget *parent, const QString &name)
{
    auto *widget = parent->findChild<QWidget *>(name);
    return widget && widget->isVisible();
}

// Puts page content in screen coordinates so it can be compared with the top-level dialog's
// frameGeometry.
QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The page with the open card's dialog drawn where it stands, as the teacher sees them.
void saveWindowGrabIfAsked(QWidget &page, QWidget &dialog, const QString &name)
{
    // Runs only when this environment variable names a folder; otherwise nothing is painted or
    // written.
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (folder.isEmpty())
        return;
    // Lets pending layout and paint events run so the grab shows the current size.
    QCoreApplication::processEvents();
    QPixmap shot = page.grab();
    QPainter painter(&shot);
    // Darkens the whole page with translucent black before the dialog is drawn over it.
    painter.fillRect(shot.rect(), QColor(0, 0, 0, 90));
    // The dialog is its own window, so its frame position is moved into page coordinates by
    // subtracting the page's screen origin.
    painter.drawPixmap(dialog.frameGeometry().topLeft() - page.mapToGlobal(QPoint(0, 0)), dialog.grab());
    painter.end();
    // The page width goes into the file name, so each size in a resize loop writes its own file.
    shot.save(u"%1/%2-%3.png"_s.arg(folder, name).arg(page.width()));
}

} // namespace

class CardFlipGamePageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void batchesOf20AreDealtUntilTheQuestionsRunOut();
    void aGridCountsItsColumnsByWidth_data();
    void aGridCountsItsColumnsByWidth();
    void theDialogCountsDownAndResets();
    void optionsShowOnlyForQuestionsThatHaveThem_data();
    void optionsShowOnlyForQuestionsThatHaveThem();
    void aCardTappedTwiceOpensOneDialog();
    void aCardClosedByItsWindowKeepsTheTimeItHadLeft();
    void theOpenCardStandsInThePageContentAsTheWindowChanges();
    void anOutcomeAfterThePageHasGoneIsDropped();
    void anEmptyListShowsBatchZero();

private:
    CardFlipGamePage *openPage(QList<Question> questions, CardGameSettings settings = {});
    CardRevealDialog *openCard(int index);
    void judge(CardRevealDialog *dialog, bool correct);

    // Created fresh for each test in init and destroyed in cleanup, after the page.
    std::unique_ptr<CardPlayFixture> m_fixture;
    // A QPointer reads null once the page is deleted, whether by a test or by cleanup, so
    // cleanup's delete then does nothing.
    QPointer<CardFlipGamePage> m_page;
};

void CardFlipGamePageTest::init()
{
    m_fixture = std::make_unique<CardPlayFixture>();
}

void CardFlipGamePageTest::cleanup()
{
    // The page goes first and pending events run before the fixture it was built from is reset.
    delete m_page;
    QCoreApplication::processEvents();
    m_fixture.reset();
}

CardFlipGamePage *CardFlipGamePageTest::openPage(QList<Question> questions, CardGameSettings settings)
{
    // Every page opens at 1366 by 768 unless a test resizes it.
    m_page = new CardFlipGamePage(std::move(settings), std::move(questions), m_fixture->dependenciesInGivenOrder());
    m_page->resize(1366, 768);
    m_page->show();
    return m_page;
}

CardRevealDialog *CardFlipGamePageTest::openCard(int index)
{
    // A missing dialog only warns; callers that need one check the returned pointer themselves.
    m_page->tiles().at(index)->click();
    if (!m_page->revealDialog())
        qWarning("no dialog opened");
    return m_page->revealDialog();
}

void CardFlipGamePageTest::judge(CardRevealDialog *dialog, bool correct)
{
    // Picks the judge button by object name. A tile click while a card is open opens nothing, so
    // waiting for the open card index to clear keeps the next openCard from being ignored.
    dialog->findChild<QAbstractButton *>(correct ? u"judgeCorrect"_s : u"judgeWrong"_s)->click();
    QTRY_VERIFY(!m_page->controller().openCardIndex());
}

void CardFlipGamePageTest::batchesOf20AreDealtUntilTheQuestionsRunOut()
{
    CardGameSettings settings;
    settings.answerTimeSeconds = 30;
    // With 45 questions and batches of 20, the batches hold 20, 20 and 5 cards.
    openPage(cardQuestions(45), settings);

    QCOMPARE(m_page->tiles().size(), 20);
    QCOMPARE(pillText(m_page, u"batchPill"_s), u"المجموعة 1"_s);
    QCOMPARE(pillText(m_page, u"cardsPill"_s), u"20 بطاقة"_s);
    QCOMPARE(pillText(m_page, u"timePill"_s), u"30 ثانية لكل بطاقة"_s);
    QVERIFY(!shown(m_page, u"batchCompleteCard"_s));

    // Card 0 is judged wrong, so batch 1 ends with 19 right and 1 wrong.
    judge(openCard(0), false);
    CardFlipTile *first = m_page->tiles().at(0);
    QCOMPARE(first->badgeText(), u"خاطئة"_s);
    QCOMPARE(first->chipText(), u"مغلقة"_s);
    QCOMPARE(m_page->tiles().at(1)->badgeText(), u"بطاقة"_s);
    first->click(); // a judged card stays closed
    QVERIFY(!m_page->revealDialog());
    for (int index = 1; index < 20; ++index)
        judge(openCard(index), true);

    QVERIFY(shown(m_page, u"batchCompleteCard"_s));
    QCOMPARE(labelText(m_page, u"batchTitle"_s), u"اكتملت بطاقات المجموعة 1"_s);
    // After batch 1, 45 - 20 = 25 questions remain.
    QCOMPARE(labelText(m_page, u"batchLine"_s), u"تبقى 25 سؤالًا في المصدر الحالي. يمكنك طلب مجموعة بطاقات إضافية."_s);
    m_page->findChild<QAbstractButton *>(u"moreCards"_s)->click();

    QCOMPARE(pillText(m_page, u"batchPill"_s), u"المجموعة 2"_s);
    QCOMPARE(m_page->tiles().size(), 20);
    QCOMPARE(m_page->tiles().at(0)->number(), 1); // every batch is numbered from 1
    QVERIFY(!shown(m_page, u"batchCompleteCard"_s));
    judge(openCard(4), true);
    // Done counts only the current batch (1), while right and wrong add up across batches: 19 + 1
    // = 20 right and 1 wrong.
    QCOMPARE(pillText(m_page, u"judgedPill"_s), u"تم 1 • صحيح 20 • خطأ 1"_s);
    for (int index = 0; index < 20; ++index) {
        if (index != 4)
            judge(openCard(index), true);
    }
    m_page->findChild<QAbstractButton *>(u"moreCards"_s)->click();

    // Batch 3 holds the 5 questions left.
    QCOMPARE(m_page->tiles().size(), 5);
    QCOMPARE(pillText(m_page, u"cardsPill"_s), u"5 بطاقات"_s);
    for (int index = 0; index < 5; ++index)
        judge(openCard(index), index != 2);
    QCOMPARE(labelText(m_page, u"batchTitle"_s), u"اكتملت بطاقات المجموعة 3"_s);
    QCOMPARE(labelText(m_page, u"batchLine"_s),
             u"تم استخدام جميع الأسئلة المتاحة في هذه الجلسة وفق المصدر والوحدات المختارة."_s);
    QVERIFY(!shown(m_page, u"moreCards"_s));
    // Totals after all 45: right 19 + 20 + 4 = 43 and wrong 1 + 1 = 2, with done 5 for the last
    // batch.
    QCOMPARE(pillText(m_page, u"judgedPill"_s), u"تم 5 • صحيح 43 • خطأ 2"_s);
    // Each of the 45 cards was opened once. The click on a judged card in batch 1 opened nothing,
    // so the open sound counts exactly 45.
    QTRY_COMPARE(m_fixture->playedSounds().count(CardGameSoundService::assetFor(CardGameSoundEvent::open)), 45);
}

void CardFlipGamePageTest::aGridCountsItsColumnsByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");

    // The rows sit on each side of the width thresholds: 1000 still gives five columns but 999
    // gives four, and 520 gives three but 519 two.
    QTest::newRow("1320/six") << 1320 << 6;
    QTest::newRow("1000/five") << 1000 << 5;
    QTest::newRow("999/four") << 999 << 4;
    QTest::newRow("760/four") << 760 << 4;
    QTest::newRow("520/three") << 520 << 3;
    QTest::newRow("519/two") << 519 << 2;
}

void CardFlipGamePageTest::aGridCountsItsColumnsByWidth()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QWidget grid;
    // Right to left, as the page lays its cards out, so the first card is expected at the right
    // edge.
    grid.setLayoutDirection(Qt::RightToLeft);
    auto *layout = new CardColumnsLayout([](int w) { return CardGameLayout::gridColumns(w); }, CardGameLayout::cardGap,
                                         CardGameLayout::cardHeight, &grid);
    QList<CardFlipTile *> tiles;
    // 13 cards leave a short last row for each column count here: 13 % 5 is 3 and 13 % 6, 13 % 4,
    // 13 % 3 and 13 % 2 are 1.
    for (int number = 1; number <= 13; ++number) {
        tiles.append(new CardFlipTile(number, &grid));
        layout->addWidget(tiles.last());
    }
    // The height comes from heightForWidth, so the layout is given exactly the room its rows need.
    layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));

    // For example, at 1320 with 6 columns (1320 - 5 * 12) / 6 = 210, and at 1000 with 5 columns
    // (1000 - 48) / 5 = 190.4, hence the tolerance of 1. The expected numbers assume a gap of 12
    // and a card height of 132.
    const double cardWidth = (width - (columns - 1) * 12.0) / columns;
    QVERIFY(std::abs(tiles.first()->width() - cardWidth) <= 1);
    QCOMPARE(tiles.first()->height(), 132);
    // The first card stands at the right; the first line holds `columns` cards.
    QCOMPARE(tiles.first()->geometry().right(), width - 1);
    // Index columns - 1 ends the first row, and the next card starts the second row one card
    // height plus one gap down.
    QCOMPARE(tiles.at(columns - 1)->y(), 0);
    QCOMPARE(tiles.at(columns)->y(), 132 + 12);
    // A short last line keeps its cards at the line's end (the left); full lines take the whole width.
    const int inLast = 13 % columns;
    if (inLast != 0) {
        QVERIFY(tiles.last()->x() <= 1);
        // At 1000 the short row starts at index 10. Its first card's right edge must lie more than
        // a card width left of the edge, so the row is not spread across the width.
        QVERIFY(tiles.at(13 - inLast)->geometry().right() < width - cardWidth);
    }
}

void CardFlipGamePageTest::theDialogCountsDownAndResets()
{
    CardGameSettings settings;
    settings.answerTimeSeconds = 15;
    openPage(cardQuestions(2), settings);
    CardRevealDialog *dialog = openCard(0);
    QVERIFY(dialog);
    auto *chip = dialog->findChild<AppBadge *>(u"timerChip"_s);
    // The chip shows the full 15 seconds before any tick.
    QCOMPARE(chip->text(), u"15 ث"_s);
    QTRY_VERIFY(dialog->controller().isTimerRunning()); // from the first frame on
    QTRY_VERIFY(!dialog->isTurning());
    saveCardGameGrabIfAsked(*m_page, u"cards-flip-page"_s);
    saveCardGameGrabIfAsked(*dialog, u"cards-flip-dialog"_s, false);

    QStringList shownSeconds;
    // Each step advances the fixture's clock one second and records the chip. The list runs from
    // 14 down to 1, and after the fifteenth step the chip shows the time-up text.
    for (int tick = 0; tick < 15; ++tick) {
        m_fixture->clock.advance(1s);
        shownSeconds.append(chip->text());
    }
    QCOMPARE(shownSeconds.first(), u"14 ث"_s);
    QCOMPARE(shownSeconds.at(13), u"1 ث"_s);
    QCOMPARE(chip->text(), u"انتهى الوقت"_s);
    QVERIFY(dialog->isVisible()); // running out judges nothing
    QVERIFY(shown(dialog, u"judgeCorrect"_s));

    // Reset gives back the whole time, and the countdown goes on from it at once.
    dialog->findChild<QAbstractButton *>(u"resetTimer"_s)->click();
    QCOMPARE(chip->text(), u"15 ث"_s);
    m_fixture->clock.advance(1s);
    QCOMPARE(chip->text(), u"14 ث"_s);

    dialog->findChild<QAbstractButton *>(u"toggleAnswer"_s)->click();
    QVERIFY(shown(dialog, u"answerBox"_s));
    // The answer box puts a fixed prefix before the correct answer passed through isolatedLines.
    QCOMPARE(dialog->findChild<NoteBox *>(u"answerBox"_s)->text(), u"الإجابة الصحيحة: "_s + isolatedLines(u"جواب"_s));
    judge(dialog, true);
    QCOMPARE(m_page->tiles().at(0)->badgeText(), u"صحيحة"_s);
}

void CardFlipGamePageTest::optionsShowOnlyForQuestionsThatHaveThem_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<bool>("optionsButton");
    QTest::addColumn<int>("options");

    // A fill-in question gets no options button. A four-option question shows all four at once
    // because showOptionsInitially is set. A question whose option texts are blank still gets the
    // button but no option cards.
    QTest::newRow("fill in the blank/never") << cardQuestion(u"f"_s) << false << 0;
    QTest::newRow("multiple choice/shown at once")
        << multipleChoice(u"m"_s, {u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s}, u"ج"_s) << true << 4;
    QTest::newRow("multiple choice/blank texts show nothing")
        << multipleChoice(u"b"_s, {u" "_s, u""_s}, u""_s) << true << 0;
}

void CardFlipGamePageTest::optionsShowOnlyForQuestionsThatHaveThem()
{
    QFETCH(Question, question);
    QFETCH(bool, optionsButton);
    QFETCH(int, options);
    CardGameSettings settings;
    // Options start shown, so a question that has them opens with options in place of the judge
    // buttons.
    settings.showOptionsInitially = true;
    openPage({question}, settings);

    CardRevealDialog *dialog = openCard(0);

    QCOMPARE(shown(dialog, u"toggleOptions"_s), optionsButton);
    QCOMPARE(shown(dialog, u"options"_s), options > 0);
    // Options shown for a question that has them replace the judge buttons, even when none is usable.
    QCOMPARE(shown(dialog, u"judgeButtons"_s), !optionsButton);
    if (options > 0) {
        // The dialog holds one AppTappableCard per usable option and no others.
        QCOMPARE(dialog->findChildren<AppTappableCard *>().size(), options);
        // Tapping option3 must judge the card right; in the four-option row the correct text is
        // the third.
        auto *third = dialog->findChild<AppTappableCard *>(u"option3"_s);
        QTest::mouseClick(third, Qt::LeftButton);
        QTRY_VERIFY(!m_page->controller().openCardIndex());
        QCOMPARE(m_page->tiles().at(0)->outcome(), std::optional(CardGameOutcome::correct));
        return;
    }
    // With only blank options, hiding them brings back the judge buttons so the card can still be
    // judged.
    if (optionsButton) {
        dialog->findChild<QAbstractButton *>(u"toggleOptions"_s)->click();
        QVERIFY(shown(dialog, u"judgeButtons"_s));
    }
    judge(dialog, false);
    QCOMPARE(m_page->tiles().at(0)->outcome(), std::optional(CardGameOutcome::incorrect));
}

void CardFlipGamePageTest::aCardTappedTwiceOpensOneDialog()
{
    openPage(cardQuestions(3));
    CardFlipTile *tile = m_page->tiles().at(1);

    // A second click on the same tile and a click on another tile while the dialog is open both
    // open nothing.
    tile->click();
    tile->click();
    m_page->tiles().at(2)->click();

    QCOMPARE(m_page->findChildren<CardRevealDialog *>().size(), 1);
    // The dialog belongs to index 1, whose card number is 2 because cards count from 1.
    QCOMPARE(m_page->revealDialog()->controller().request().cardNumber, 2);
    m_page->revealDialog()->reject(); // closed without a judgement: the card stays open to play
    QTRY_VERIFY(!m_page->controller().openCardIndex());
    // Closing without a judgement leaves the outcome unset, and the tile invites another tap.
    QCOMPARE(tile->outcome(), std::nullopt);
    QCOMPARE(tile->chipText(), u"اضغط للفتح"_s);
}

// The dialog's title bar has a ✕: a card closed with it and opened again goes on counting from where it stopped, so
// closing is no way to give a card its whole time again.
void CardFlipGamePageTest::aCardClosedByItsWindowKeepsTheTimeItHadLeft()
{
    CardGameSettings settings;
    settings.answerTimeSeconds = 15;
    openPage(cardQuestions(2), settings);
    CardRevealDialog *dialog = openCard(0);
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->controller().isTimerRunning());
    for (int tick = 0; tick < 6; ++tick)
        m_fixture->clock.advance(1s);
    // Six one-second ticks from 15 leave 9.
    QCOMPARE(dialog->controller().secondsLeft(), 9);
    dialog->close(); // as the title bar's ✕ does
    QTRY_VERIFY(!m_page->controller().openCardIndex());
    QCOMPARE(m_page->tiles().at(0)->outcome(), std::nullopt);

    // Reopening the same card resumes at the 9 seconds it had left, not at 15.
    dialog = openCard(0);
    QVERIFY(dialog);
    auto *chip = dialog->findChild<AppBadge *>(u"timerChip"_s);
    QCOMPARE(chip->text(), u"9 ث"_s);
    QTRY_VERIFY(dialog->controller().isTimerRunning());
    m_fixture->clock.advance(1s);
    QCOMPARE(chip->text(), u"8 ث"_s);
    dialog->close();
    QTRY_VERIFY(!m_page->controller().openCardIndex());

    // Another card has its own whole time.
    dialog = openCard(1);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<AppBadge *>(u"timerChip"_s)->text(), u"15 ث"_s);
    judge(dialog, true);
}

void CardFlipGamePageTest::theOpenCardStandsInThePageContentAsTheWindowChanges()
{
    // Shrunk to 1100 by 700 and waited on until exposed, so the dialog is placed against a window
    // that is really shown.
    openPage({multipleChoice(u"عاصمة مصر"_s, {u"القاهرة"_s, u"الجيزة"_s, u"أسوان"_s, u"الأقصر"_s}, u"القاهرة"_s)});
    m_page->resize(1100, 700);
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
    CardRevealDialog *dialog = openCard(0);
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QTRY_VERIFY(!dialog->isTurning());
    // The rail can be hidden at some widths, hence the visibility check before the overlap test.
    auto *rail = m_page->findChild<QWidget *>(u"featureRail"_s);
    // Opened at one size and then narrowed, widened and narrowed again: each time within the content beside the rail
    // and under the title, never larger than it.
    for (const QSize size : {QSize(1100, 700), QSize(900, 700), QSize(1366, 768), QSize(1100, 700)}) {
        m_page->resize(size);
        QCoreApplication::processEvents();
        const QRect content = globalRect(m_page->child());
        const QRect placed = dialog->frameGeometry();
        // The message names the width and both rectangles, so a failing size can be told apart
        // from the rest.
        QVERIFY2(content.contains(placed), qPrintable(u"%1: the card at %2,%3 %4x%5 in %6,%7 %8x%9"_s.arg(size.width())
                                                         .arg(placed.x()).arg(placed.y()).arg(placed.width())
                                                         .arg(placed.height()).arg(content.x()).arg(content.y())
                                                         .arg(content.width()).arg(content.height())));
        if (rail->isVisible())
            QVERIFY(!placed.intersects(globalRect(rail)));
        // Centred in the content.
        QVERIFY2(std::abs(placed.center().x() - content.center().x()) <= 2
                     && std::abs(placed.center().y() - content.center().y()) <= 2,
                 qPrintable(u"%1: centred at %2,%3 in %4,%5"_s.arg(size.width()).arg(placed.center().x())
                                .arg(placed.center().y()).arg(content.center().x()).arg(content.center().y())));
        // Writes one grab per size when asked; the two 1100 sizes write to the same file.
        saveWindowGrabIfAsked(*m_page, *dialog, u"cards-flip-open-card"_s);
    }
    dialog->reject();
    QTRY_VERIFY(!m_page->controller().openCardIndex());
}

void CardFlipGamePageTest::anOutcomeAfterThePageHasGoneIsDropped()
{
    openPage(cardQuestions(3));
    // A QPointer lets the test see the dialog deleted along with its parent page.
    QPointer<CardRevealDialog> dialog = openCard(0);
    QVERIFY(dialog);
    // Counts the sounds played so far, including the one for opening the card.
    const int played = int(m_fixture->playedSounds().size());

    delete m_page; // the dialog goes with it; its judgement never comes

    QVERIFY(!dialog);
    // Pending events run after the deletion, and no further sound may be played.
    QCoreApplication::processEvents();
    QCOMPARE(m_fixture->playedSounds().size(), played);
}

void CardFlipGamePageTest::anEmptyListShowsBatchZero()
{
    // An empty list deals nothing, and the pills report batch 0 with 0 cards rather than batch 1.
    openPage({});

    QVERIFY(m_page->tiles().isEmpty());
    QCOMPARE(pillText(m_page, u"batchPill"_s), u"المجموعة 0"_s);
    QCOMPARE(pillText(m_page, u"cardsPill"_s), u"0 بطاقة"_s);
    QVERIFY(!shown(m_page, u"batchCompleteCard"_s));
}

QTEST_MAIN(CardFlipGamePageTest)
#include "card_flip_game_page_test.moc"

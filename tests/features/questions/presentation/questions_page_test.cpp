/*
 * Widget tests of QuestionsPage, its cards and its card list, run against a live test backend
 * through QuestionPagesFixture, which init rebuilds for every test and whose fake dialog presenter
 * answers confirmations and dialogs that a test queues in advance. openPage builds a page at a
 * fixed size and waits until its first load, and optionally a second tab's load, has finished.
 * Tests seed rows straight into the backend as the teacher or as a shared colleague, then check
 * the page through named child widgets and the controller's list. The checks cover what each
 * card's footer offers per tab and status, plain-text and right-to-left layout down to drawn
 * pixels, lazy card building, sizing at several window sizes, busy state, single and bulk deletes,
 * favourites under racing loads, reports and theme changes. Some tests put a stopping, row-capping
 * or holding proxy between the session and the backend.
 */
#include "features/moderation/data/question_moderation_repository.h"
#include "features/questions/presentation/question_card.h"
#include "features/questions/presentation/question_card_list.h"
#include "features/questions/presentation/question_report_dialog.h"
#include "features/questions/presentation/questions_controller.h"
#include "features/questions/presentation/questions_page.h"
#include "features/questions/question_pages_fixture.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/app_text_label.h"
#include "support/holding_proxy.h"
#include "support/second_gateway.h"
#include "support/theme_pixels.h"
#include "theme/app_theme_tokens.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonObject>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Searches every built card under the widget; null when the question is not listed or its card has
// not been built yet, which is why tests retry with QTRY_VERIFY before using it.
QuestionListCard *cardOf(const QWidget *page, const QString &questionId)
{
    const QList<QuestionListCard *> cards = page->findChildren<QuestionListCard *>();
    for (QuestionListCard *card : cards) {
        if (card->question().id == questionId)
            return card;
    }
    return nullptr;
}

// Reads the controller's list rather than the cards, so questions whose cards are not built yet
// still count, in list order.
QStringList listedIds(const QuestionsPage &page)
{
    QStringList ids;
    for (const Question &question : page.controller().questions())
        ids.append(question.id);
    return ids;
}

// Text of the first message bar under the widget, or an empty string when there is none.
QString messageOf(const QWidget *page)
{
    const AppMessageBar *bar = page->findChild<AppMessageBar *>();
    return bar ? bar->text() : QString();
}

// Whether the button exists, and how it reads and stands when it does.
QString buttonState(const QWidget *card, const QString &name)
{
    // Encodes presence, enablement and label in one string: "none" when no such button exists,
    // otherwise "on:" or "off:" followed by the label, so one QCOMPARE checks all three.
    const auto *button = card->findChild<QAbstractButton *>(name);
    if (!button)
        return u"none"_s;
    return (button->isEnabled() ? u"on:"_s : u"off:"_s) + button->text();
}

} // namespace

class QuestionsPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void cardFootersFollowTheTabAndTheQuestion_data();
    void cardFootersFollowTheTabAndTheQuestion();
    void teachersTextsAreShownAsPlainText();
    void cardTextsStandAtThePageSideInTheirOwnOrder_data();
    void cardTextsStandAtThePageSideInTheirOwnOrder();
    void aCardDrawsSignsAndLatinWordsWhereAnArabicReaderLooks_data();
    void aCardDrawsSignsAndLatinWordsWhereAnArabicReaderLooks();
    void aLongListBuildsItsCardsAsTheTeacherScrolls();
    void everyTabShowsItsCountAndEmptyMessage();
    void filtersKeepTheirHeightAndTheListTakesTheRestInOneScroll_data();
    void filtersKeepTheirHeightAndTheListTakesTheRestInOneScroll();
    void aLongWordWrapsInsideItsCardAndAPressedButtonLeavesThePageWhereItIs_data();
    void aLongWordWrapsInsideItsCardAndAPressedButtonLeavesThePageWhereItIs();
    void withoutAnActiveSubjectTheListShowsTheControllersMessage();
    void clearingFiltersKeepsTheTabAndReloads();
    void whileBusyTheActionsWaitButTabsStillReload();
    void deletingOneQuestionAsksFirst();
    void bulkDeleteRemovesEveryListedQuestion();
    void aBulkDeleteFollowsTheAppliedSearchNotTheTypedOne();
    void aBulkDeleteThatFailsPartWayReloadsTheList();
    void leavingDuringABulkDeleteStopsIt();
    void favouritesAreAddedAndRemoved();
    void addingAFavouriteLeavesFocusAndPageWhereTheyWere();
    void aFailedFavouriteLoadOffersEveryFavouriteAgain();
    void anOvertakenFavouriteLoadLoses();
    void aFavouriteChangeBeatsALoadInFlight_data();
    void aFavouriteChangeBeatsALoadInFlight();
    void aReportSendsTheChosenFields_data();
    void aReportSendsTheChosenFields();
    void aCancelledReportSendsNothing();
    void aRefusedReportShowsTheBackendsReason();
    void listedCardsTakeAThemeChangedWhileThePageIsOpen_data();
    void listedCardsTakeAThemeChangedWhileThePageIsOpen();

private:
    std::unique_ptr<QuestionsPage> openPage(QuestionsTab tab = QuestionsTab::mine);

    // Shared by every test; each test rebuilds m_fixture on top of it.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<QuestionPagesFixture> m_fixture;
    // Created once for the whole run and used as the owner of every question that is not the
    // teacher's.
    TestUser m_colleague;
};

void QuestionsPageTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_colleague = awaitTask(m_backend->createUser());
    AppInputConventions::install(*qApp); // as the program runs
}

void QuestionsPageTest::init()
{
    m_fixture = std::make_unique<QuestionPagesFixture>();
    // Default start; the test without an active subject replaces this fixture with one started
    // with false.
    m_fixture->start(*m_backend);
}

void QuestionsPageTest::cleanup()
{
    m_fixture.reset();
    // Lets events queued while the fixture was torn down run before the next test starts.
    QCoreApplication::processEvents();
}

std::unique_ptr<QuestionsPage> QuestionsPageTest::openPage(QuestionsTab tab)
{
    // Built at a fixed size, it loads the teacher's own tab first; the wait covers that first
    // load.
    auto page = std::make_unique<QuestionsPage>(m_fixture->services());
    page->resize(1366, 768);
    // The wait's result is discarded: a page still loading after twenty seconds is left for the
    // test's own checks to catch.
    static_cast<void>(QTest::qWaitFor([&page] { return !page->controller().isLoading(); }, 20000));
    // Any other tab needs a second load after selectTab, which is awaited the same way.
    if (tab != QuestionsTab::mine) {
        page->selectTab(tab);
        static_cast<void>(QTest::qWaitFor([&page] { return !page->controller().isLoading(); }, 20000));
    }
    return page;
}

void QuestionsPageTest::cardFootersFollowTheTabAndTheQuestion_data()
{
    // One row per combination of tab, ownership, moderation status and favourite; the button
    // columns hold buttonState strings.
    QTest::addColumn<QuestionsTab>("tab");
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("favourite");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("favouriteButton");
    QTest::addColumn<QString>("removeButton");
    QTest::addColumn<QString>("deleteButton");
    QTest::addColumn<QString>("editButton");
    // An empty string means a note label that shows no text, as for a status the card does not
    // recognise.
    QTest::addColumn<QString>("note"); // "none" when there is no note

    const QString none = u"none"_s;
    // In the bank, a colleague's question offers a report and a favourite button; once it is a
    // favourite, the favourite button stays, disabled, with a different label.
    QTest::newRow("bank/colleague's question")
        << QuestionsTab::bank << false << u"published"_s << false << u"on:إبلاغ عن خطأ"_s << u"on:إضافة للمفضلة"_s
        << none << none << none << none;
    QTest::newRow("bank/colleague's favourite")
        << QuestionsTab::bank << false << u"published"_s << true << u"on:إبلاغ عن خطأ"_s << u"off:مضاف للمفضلة"_s
        << none << none << none << none;
    // The teacher's own question in the bank offers no report button, only the favourite.
    QTest::newRow("bank/own question") << QuestionsTab::bank << true << u"published"_s << false << none
                                       << u"on:إضافة للمفضلة"_s << none << none << none << none;
    // The favourites tab swaps the favourite button for a remove button and has no delete or edit
    // button.
    QTest::newRow("favorites/colleague's question")
        << QuestionsTab::favorites << false << u"published"_s << true << u"on:إبلاغ عن خطأ"_s << none
        << u"on:إزالة من المفضلة"_s << none << none << none;
    QTest::newRow("favorites/own question") << QuestionsTab::favorites << true << u"published"_s << true << none << none
                                            << u"on:إزالة من المفضلة"_s << none << none << none;
    // In the teacher's own tab only a published question can be deleted; every held status
    // disables delete, keeps edit and adds a note.
    QTest::newRow("mine/published") << QuestionsTab::mine << true << u"published"_s << false << none << none << none
                                    << u"on:حذف"_s << u"on:تعديل"_s << none;
    QTest::newRow("mine/reported") << QuestionsTab::mine << true << u"reported"_s << false << none << none << none
                                   << u"off:حذف"_s << u"on:تعديل"_s << u"موقوف بسبب بلاغ - راجع السؤال وصححه"_s;
    QTest::newRow("mine/under review") << QuestionsTab::mine << true << u"under_review"_s << false << none << none
                                       << none << u"off:حذف"_s << u"on:تعديل"_s << u"تم إرسال التصحيح للمراجعة"_s;
    QTest::newRow("mine/needs changes") << QuestionsTab::mine << true << u"needs_changes"_s << false << none << none
                                        << none << u"off:حذف"_s << u"on:تعديل"_s << u"يحتاج تعديلًا إضافيًا"_s;
    // A status the card does not know still disables delete and edit stays on, but its note is
    // empty.
    QTest::newRow("mine/unknown status") << QuestionsTab::mine << true << u"archived"_s << false << none << none << none
                                         << u"off:حذف"_s << u"on:تعديل"_s << QString();
}

void QuestionsPageTest::cardFootersFollowTheTabAndTheQuestion()
{
    QFETCH(QuestionsTab, tab);
    QFETCH(bool, own);
    QFETCH(QString, status);
    QFETCH(bool, favourite);
    QFETCH(QString, report);
    QFETCH(QString, favouriteButton);
    QFETCH(QString, removeButton);
    QFETCH(QString, deleteButton);
    QFETCH(QString, editButton);
    QFETCH(QString, note);

    // Owned by the teacher or by the colleague, as the row asks.
    SeedQuestion seed = m_fixture->question(own ? m_fixture->teacher.id : m_colleague.id, u"سؤال البطاقة"_s);
    seed.moderationStatus = status;
    seedQuestions(*m_backend, {seed});
    if (favourite) {
        // The favourite row goes straight into the backend's table, before the page opens and
        // reads it.
        RestQuery target(u"question_favorites"_s);
        awaitTask(m_backend->service().insert(
            std::move(target), QJsonObject{{u"user_id"_s, m_fixture->teacher.id}, {u"question_id"_s, seed.id}}));
    }

    const std::unique_ptr<QuestionsPage> page = openPage(tab);
    QTRY_VERIFY(cardOf(page.get(), seed.id));
    const QuestionListCard *card = cardOf(page.get(), seed.id);
    // Retried: the favourite state can settle after the card first appears, and the other buttons
    // are read only once it has.
    QTRY_COMPARE(buttonState(card, u"favoriteButton"_s), favouriteButton);
    QCOMPARE(buttonState(card, u"reportButton"_s), report);
    QCOMPARE(buttonState(card, u"removeFavoriteButton"_s), removeButton);
    QCOMPARE(buttonState(card, u"deleteButton"_s), deleteButton);
    QCOMPARE(buttonState(card, u"editButton"_s), editButton);
    // The ownership chip appears only for the teacher's own questions in the bank.
    QCOMPARE(bool(card->findChild<QLabel *>(u"ownChip"_s)), tab == QuestionsTab::bank && own);
    const QLabel *noteLabel = card->findChild<QLabel *>(u"moderationNote"_s);
    // The moderation note is compared as "none" when the label is missing and by its text
    // otherwise.
    QCOMPARE(noteLabel ? noteLabel->text() : u"none"_s, note);
}

void QuestionsPageTest::teachersTextsAreShownAsPlainText()
{
    // Markup in the question and a link in an option: both must be shown as the characters typed,
    // not rendered.
    SeedQuestion seed = m_fixture->question(m_colleague.id, u"<b>غامق</b> & <i>مائل</i>"_s);
    seed.options = QJsonArray{
        QJsonObject{{u"id"_s, u"A"_s}, {u"text"_s, u"<a href='x'>رابط</a>"_s}, {u"is_correct"_s, true}}};
    seedQuestions(*m_backend, {seed});
    const std::unique_ptr<QuestionsPage> page = openPage(QuestionsTab::bank);
    QTRY_VERIFY(cardOf(page.get(), seed.id));
    const QuestionListCard *card = cardOf(page.get(), seed.id);

    const QLabel *text = card->findChild<QLabel *>(u"questionText"_s);
    // PlainText keeps the label from reading the stored text as rich text.
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(text->text(), seed.text);
    const QLabel *options = card->findChild<QLabel *>(u"optionsText"_s);
    QCOMPARE(options->textFormat(), Qt::PlainText);
    // Each option is shown as a bullet followed by the option's text wrapped by isolatedLines.
    QCOMPARE(options->text(), u"• "_s + isolatedLines(u"<a href='x'>رابط</a>"_s));
    // The answer line adds a fixed prefix before the isolated answer.
    QCOMPARE(labelText(card, u"answerText"_s), u"الإجابة: "_s + isolatedLines(u"صح"_s));
}

void QuestionsPageTest::cardTextsStandAtThePageSideInTheirOwnOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("options");

    // The rows mix Arabic, Eastern Arabic digits, Western digits with signs, a Latin subject and
    // markup.
    QTest::newRow("arabic") << u"ما ناتج الجمع؟"_s << QStringList{u"اثنان"_s, u"ثلاثة"_s};
    QTest::newRow("digits only/options beside their bullets")
        << u"٣ + ٤ = ؟"_s << QStringList{u"+2"_s, u"-3"_s, u"7"_s};
    QTest::newRow("digits only/the question too") << u"15 + 3"_s << QStringList{u"18"_s};
    QTest::newRow("latin/an English subject") << u"What is the capital?"_s << QStringList{u"Paris"_s, u"Rome"_s};
    QTest::newRow("markup/an imported question")
        << u"<b>ما عاصمة مصر؟</b>"_s << QStringList{u"15"_s, u"+2"_s, u"-3"_s};
}

void QuestionsPageTest::cardTextsStandAtThePageSideInTheirOwnOrder()
{
    QFETCH(QString, text);
    QFETCH(QStringList, options);
    SeedQuestion seed = m_fixture->question(m_colleague.id, text);
    QJsonArray stored;
    // Option ids run "A", "B", "C" and so on, and only the first option is marked correct.
    for (int i = 0; i < options.size(); ++i)
        stored.append(
            QJsonObject{{u"id"_s, QString(QChar(u'A' + i))}, {u"text"_s, options.at(i)}, {u"is_correct"_s, i == 0}});
    seed.options = stored;
    seedQuestions(*m_backend, {seed});
    const std::unique_ptr<QuestionsPage> page = openPage(QuestionsTab::bank);
    QTRY_VERIFY(cardOf(page.get(), seed.id));
    const QuestionListCard *card = cardOf(page.get(), seed.id);

    // AlignAbsolute is kept in the mask, so "right" below means the physical right edge and not
    // the trailing side of a right-to-left layout.
    const Qt::Alignment horizontal = Qt::AlignHorizontal_Mask | Qt::AlignAbsolute;
    // At the page's side, whatever script the text begins with.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;
    QCOMPARE(card->findChild<QLabel *>(u"questionText"_s)->alignment() & horizontal, right);
    QCOMPARE(card->findChild<QLabel *>(u"optionsText"_s)->alignment() & horizontal, right);
    // Each option in its own isolate after its bullet: "+2" neither turns into "2+" nor pulls its bullet to the left.
    QStringList lines;
    // Builds the expected options text the way the card does, one isolated line per option.
    for (const QString &option : std::as_const(options))
        lines.append(u"• "_s + isolatedLines(option));
    QCOMPARE(labelText(card, u"optionsText"_s), lines.join(u'\n'));
    // The question keeps the teacher's text; the kit's label isolates it as it lays it out, in the page's direction.
    QCOMPARE(labelText(card, u"questionText"_s), text);
    QVERIFY(qobject_cast<const AppTextLabel *>(card->findChild<QLabel *>(u"questionText"_s)));
    // The card itself lays out right to left, the direction the label isolates the question's text
    // in.
    QCOMPARE(card->layoutDirection(), Qt::RightToLeft);
}

// Drawn on the card as a teacher sees it: "-5 أقل من ____" showed its minus at the right of the 5, and a line
// beginning with "DNA" inside an Arabic question ran from the left. Where a character is drawn is found by drawing the
// card again with that character changed and seeing which pixels change.
void QuestionsPageTest::aCardDrawsSignsAndLatinWordsWhereAnArabicReaderLooks_data()
{
    // The test checks that the "left" substring is drawn left of the "right" substring; each swap
    // replaces one of them with text of the same length, so only that spot's pixels change.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");  // drawn left of
    QTest::addColumn<QString>("right"); // this one
    QTest::addColumn<QString>("leftSwap");
    QTest::addColumn<QString>("rightSwap");

    // Each swap keeps its characters' widths: "-" to "+" and "5" to "7" move nothing else in the
    // line.
    QTest::newRow("a leading minus") << u"-5 أقل من ____"_s << u"-"_s << u"5"_s << u"+"_s << u"7"_s;
    QTest::newRow("a second line beginning in Latin")
        << u"ما اسم الحمض؟\nDNA هو الحمض النووي"_s << u"النووي"_s << u"DNA"_s << u"النوري"_s << u"DXA"_s;
    QTest::newRow("a unit after its number") << u"يغلي الماء عند 100°C"_s << u"1"_s << u"C"_s << u"7"_s << u"F"_s;
    // "SUM(A1:A2)" read "(A1:A2)SUM"; its letters turned about keep their widths and so where the rest is drawn.
    QTest::newRow("a formula ending the text")
        << u"احسب المجموع بالصيغة =SUM(A1:A2)"_s << u"SUM"_s << u"2"_s << u"MUS"_s << u"7"_s;
}

void QuestionsPageTest::aCardDrawsSignsAndLatinWordsWhereAnArabicReaderLooks()
{
    QFETCH(QString, text);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, leftSwap);
    QFETCH(QString, rightSwap);
    // Builds a standalone card inside a right-to-left parent at a fixed 520 by 300, activates its
    // layout and returns an image of the question label; the card and its parent are destroyed on
    // return while the image is kept.
    const auto drawn = [](const QString &shown) {
        Question question;
        question.id = u"q"_s;
        question.text = shown;
        question.type = QuestionType::trueFalse;
        QWidget page;
        page.setLayoutDirection(Qt::RightToLeft);
        auto *card = new QuestionListCard(question, QuestionsTab::bank, false, false, &page);
        card->resize(520, 300);
        card->layout()->activate();
        return card->findChild<QLabel *>(u"questionText"_s)->grab().toImage();
    };
    const QImage base = drawn(text);
    // Mean x of every pixel that differs from the base drawing inside both images' shared area, or
    // -1 when none differs; pixels changed at x = 10 and x = 20 give 15.
    const auto xOfChange = [&base](const QImage &changed) {
        qreal sum = 0;
        int count = 0;
        for (int y = 0; y < std::min(base.height(), changed.height()); ++y) {
            for (int x = 0; x < std::min(base.width(), changed.width()); ++x) {
                if (base.pixel(x, y) != changed.pixel(x, y)) {
                    sum += x;
                    ++count;
                }
            }
        }
        return count > 0 ? sum / count : -1.0;
    };
    QString leftChanged = text;
    // lastIndexOf picks the last occurrence: in the formula row the "2" swapped is the one inside
    // "A2", not an earlier one.
    leftChanged.replace(text.lastIndexOf(left), left.size(), leftSwap);
    QString rightChanged = text;
    rightChanged.replace(text.lastIndexOf(right), right.size(), rightSwap);
    const qreal leftX = xOfChange(drawn(leftChanged));
    const qreal rightX = xOfChange(drawn(rightChanged));
    // Both swaps must change some pixels, and the left substring's change must lie left of the
    // right one's.
    QVERIFY2(leftX >= 0 && rightX >= 0 && leftX < rightX,
             qPrintable(u"%1 at %2, %3 at %4"_s.arg(left).arg(leftX).arg(right).arg(rightX)));
}

void QuestionsPageTest::aLongListBuildsItsCardsAsTheTeacherScrolls()
{
    // Thirty-five questions built in memory; this test needs no backend.
    QList<Question> questions;
    for (int i = 0; i < 35; ++i) {
        Question question;
        question.id = u"q_"_s + QString::number(i);
        question.text = u"سؤال رقم "_s + QString::number(i);
        question.correct = u"صح"_s;
        questions.append(question);
    }
    AppScrollArea area;
    area.resize(980, 560);
    auto *listWidget = new QuestionCardList;
    QuestionCardList &list = *listWidget;
    // The scroll area takes ownership of the list widget.
    area.setWidget(listWidget);
    // Ties the list to the area's scrolling, so further cards are built as the area scrolls.
    list.followScrolling(&area);
    // The set marks q_30 as a favourite, so its card must show the favourite button disabled once
    // that card is built.
    list.setQuestions(questions, QuestionsTab::bank, u"me"_s, {u"q_30"_s});
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // At first only a first batch of cards is built, fewer than the questions.
    QVERIFY(list.cards().size() < questions.size());

    // Each scroll of the page to the end builds the next batch once the layout has grown.
    const auto scrolledToTheEnd = [&area, &list] {
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        return list.cards().size();
    };
    // QTRY_COMPARE calls the lambda again on each retry, so every retry scrolls to the newly grown
    // end until all thirty-five cards exist.
    QTRY_COMPARE(scrolledToTheEnd(), questions.size());
    QCOMPARE(list.cards().last()->question().id, u"q_34"_s);
    QCOMPARE(buttonState(list.cards().at(30), u"favoriteButton"_s), u"off:مضاف للمفضلة"_s);

    // A new list starts again from its first batch.
    list.setQuestions(questions.mid(0, 3), QuestionsTab::bank, u"me"_s, {});
    // Setting a new list throws away the old cards and builds only what the shorter list needs.
    QCOMPARE(list.cards().size(), 3);
}

void QuestionsPageTest::everyTabShowsItsCountAndEmptyMessage()
{
    const std::unique_ptr<QuestionsPage> page = openPage();
    // The stacked list area switches between pages; the empty message lives on the one currently
    // shown.
    const auto *area = page->findChild<QStackedWidget *>(u"listArea"_s);
    for (const QuestionsTab tab : {QuestionsTab::mine, QuestionsTab::bank, QuestionsTab::favorites}) {
        page->selectTab(tab);
        QTRY_VERIFY(!page->controller().isLoading());
        // Nothing is seeded, so every tab counts zero and shows its own empty message.
        QCOMPARE(labelText(page.get(), u"countLabel"_s), u"عدد الأسئلة المطابقة: 0"_s);
        QVERIFY(page->findChild<QLabel *>(u"countLabel"_s)->isVisibleTo(page.get()));
        QCOMPARE(area->currentWidget()->findChild<QLabel *>(u"emptyMessage"_s)->text(), questionsTabEmptyMessage(tab));
        QCOMPARE(page->selectedTab(), tab);
    }
    // The management section and "حذف النتائج" belong to the teacher's own tab.
    QVERIFY(!page->findChild<QWidget *>(u"management"_s)->isVisibleTo(page.get()));
    page->selectTab(QuestionsTab::mine);
    QVERIFY(page->findChild<QWidget *>(u"management"_s)->isVisibleTo(page.get()));
    QVERIFY(page->findChild<QWidget *>(u"deleteResultsButton"_s)->isVisibleTo(page.get()));
}

void QuestionsPageTest::filtersKeepTheirHeightAndTheListTakesTheRestInOneScroll_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QuestionsTab>("tab");

    for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700), QSize(640, 600)}) {
        // Row names read like "1366x768/bank".
        const QByteArray name = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
        QTest::newRow(name + "/mine, with the management buttons") << size << QuestionsTab::mine;
        QTest::newRow(name + "/bank") << size << QuestionsTab::bank;
    }
}

void QuestionsPageTest::filtersKeepTheirHeightAndTheListTakesTheRestInOneScroll()
{
    QFETCH(QSize, size);
    QFETCH(QuestionsTab, tab);
    QList<SeedQuestion> seeds;
    for (int i = 0; i < 12; ++i)
        seeds.append(m_fixture->question(m_fixture->teacher.id, u"سؤال "_s + QString::number(i), i));
    seedQuestions(*m_backend, seeds);
    const std::unique_ptr<QuestionsPage> page = openPage(tab);
    page->resize(size);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Lets the layout settle after the window is first shown before anything is measured.
    QCoreApplication::processEvents();

    for (const QString &name : {u"searchField"_s, u"typeFilter"_s, u"unitFilter"_s}) {
        const QWidget *field = page->findChild<QWidget *>(name);
        // Each filter field keeps a height of at least 40 pixels at every window size.
        QVERIFY2(field->height() >= 40, qPrintable(name + u": "_s + QString::number(field->height())));
    }
    const auto *scroll = page->findChild<QAbstractScrollArea *>(u"pageScroll"_s);
    const QWidget *list = page->findChild<QWidget *>(u"listArea"_s);
    // One scroll: the page's. The list reaches at least the bottom of what the page shows.
    const QList<QAbstractScrollArea *> areas = page->findChildren<QAbstractScrollArea *>();
    // Any other visible scroll area, the list's included, must show no vertical scroll bar of its
    // own.
    for (const QAbstractScrollArea *area : areas) {
        if (area != scroll && area->isVisibleTo(page.get()))
            QVERIFY2(!area->verticalScrollBar()->isVisible(), qPrintable(area->objectName()));
    }
    // The list's bottom in the page viewport's coordinates must reach within 24 pixels of the
    // viewport's bottom.
    const int listBottom = list->mapTo(scroll->viewport(), QPoint(0, list->height())).y();
    QVERIFY2(listBottom >= scroll->viewport()->height() - 24, qPrintable(QString::number(listBottom)));
    // Beside the side rail as without it, the filters share one line where a window has room for them, and the list
    // has most of what the page shows before it is scrolled.
    if (size.width() >= 900) {
        const int searchTop = page->findChild<QWidget *>(u"searchField"_s)->mapTo(page.get(), QPoint()).y();
        for (const QString &name : {u"typeFilter"_s, u"unitFilter"_s})
            QCOMPARE(page->findChild<QWidget *>(name)->mapTo(page.get(), QPoint()).y(), searchTop);
        const int listTop = list->mapTo(scroll->viewport(), QPoint()).y();
        QVERIFY2(listTop <= scroll->viewport()->height() / 2,
                 qPrintable(u"the list starts at %1 of %2"_s.arg(listTop).arg(scroll->viewport()->height())));
    }
    // The page scrolls down, never sideways; the button rows wrap rather than run past its edge.
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(page->findChild<QWidget *>(u"filters"_s)->width() <= scroll->viewport()->width());
    // A row hidden on this tab is skipped; a visible one must fit the viewport and hold every
    // visible button inside its own rectangle.
    for (const QString &rowName : {u"filterActions"_s, u"managementButtons"_s}) {
        const QWidget *row = page->findChild<QWidget *>(rowName);
        if (!row->isVisibleTo(page.get()))
            continue;
        QVERIFY(row->width() <= scroll->viewport()->width());
        for (const QAbstractButton *button : row->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(row))
                QVERIFY2(row->rect().contains(button->geometry()), qPrintable(rowName + u": "_s + button->text()));
        }
    }
}

void QuestionsPageTest::aLongWordWrapsInsideItsCardAndAPressedButtonLeavesThePageWhereItIs_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QuestionsTab>("tab");
    for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)}) {
        const QByteArray name = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
        QTest::newRow(name + "/mine") << size << QuestionsTab::mine;
        QTest::newRow(name + "/bank") << size << QuestionsTab::bank;
    }
}

void QuestionsPageTest::aLongWordWrapsInsideItsCardAndAPressedButtonLeavesThePageWhereItIs()
{
    QFETCH(QSize, size);
    QFETCH(QuestionsTab, tab);
    QList<SeedQuestion> seeds;
    // One word of 210 letters in the question and in an option: it breaks inside its card, no card is widened.
    SeedQuestion longWord = m_fixture->question(m_fixture->teacher.id, u"ما معنى "_s + QString(210, u'x') + u"؟"_s, 1);
    longWord.options = QJsonArray{
        QJsonObject{{u"id"_s, u"A"_s}, {u"text"_s, QString(210, u'ب')}, {u"is_correct"_s, true}},
        QJsonObject{{u"id"_s, u"B"_s}, {u"text"_s, u"+2"_s}, {u"is_correct"_s, false}},
        QJsonObject{{u"id"_s, u"C"_s}, {u"text"_s, u"15"_s}, {u"is_correct"_s, false}}};
    seeds.append(longWord);
    // Six more questions make the page tall enough to scroll.
    for (int i = 0; i < 6; ++i)
        seeds.append(m_fixture->question(m_fixture->teacher.id, u"سؤال "_s + QString::number(i), 2 + i));
    seedQuestions(*m_backend, seeds);
    const std::unique_ptr<QuestionsPage> page = openPage(tab);
    page->resize(size);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCoreApplication::processEvents();

    auto *scroll = page->findChild<AppScrollArea *>(u"pageScroll"_s);
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QuestionListCard *card = cardOf(page.get(), longWord.id);
    QVERIFY(card);
    const QRect shown = scroll->viewport()->rect();
    const QRect cardRect(card->mapTo(scroll->viewport(), QPoint()), card->size());
    // The long word's card must lie inside the viewport's left and right edges.
    QVERIFY2(cardRect.left() >= 0 && cardRect.right() <= shown.right(),
             qPrintable(u"card %1..%2 of %3"_s.arg(cardRect.left()).arg(cardRect.right()).arg(shown.width())));
    // Every card of the list keeps the one column's width.
    for (const QuestionListCard *other : page->findChildren<QuestionListCard *>()) {
        if (other->isVisible())
            QCOMPARE(other->width(), card->width());
    }
    const auto *questionText = card->findChild<QLabel *>(u"questionText"_s);
    // The wrapped word takes more than two lines of the label's height.
    QVERIFY2(questionText->height() > 2 * questionText->fontMetrics().lineSpacing(), "the long word goes on below");
    // Edit in the teacher's own tab, favourite in the bank: the button each tab shows on a card.
    const QString buttonName = tab == QuestionsTab::mine ? u"editButton"_s : u"favoriteButton"_s;
    auto *button = card->findChild<QAbstractButton *>(buttonName);
    QVERIFY(button->isVisible());
    const QRect buttonRect(button->mapTo(scroll->viewport(), QPoint()), button->size());
    QVERIFY2(buttonRect.left() >= 0 && buttonRect.right() <= shown.right(), qPrintable(button->text()));

    // Screenshots of the page and of the card scrolled into view are saved only when that
    // environment variable names a folder.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        const QString name = u"%1/questions-long-word-%2-%3x%4"_s.arg(folder, questionsTabScope(tab))
                                 .arg(size.width())
                                 .arg(size.height());
        page->grab().save(name + u".png"_s);
        scroll->ensureWidgetVisible(card);
        QCoreApplication::processEvents();
        page->grab().save(name + u"-card.png"_s);
    }

    // Pressing a card's button leaves the page where it is.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    const int before = scroll->verticalScrollBar()->value();
    QuestionListCard *last = page->findChildren<QuestionListCard *>().last();
    auto *report = last->findChild<QAbstractButton *>(tab == QuestionsTab::mine ? u"editButton"_s
                                                                                : u"favoriteButton"_s);
    QTest::mousePress(report, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The press must leave the scroll position exactly as it was.
    QCOMPARE(scroll->verticalScrollBar()->value(), before);
}

void QuestionsPageTest::withoutAnActiveSubjectTheListShowsTheControllersMessage()
{
    // Replaces the fixture that init started with one started with false, so no subject is active.
    m_fixture = std::make_unique<QuestionPagesFixture>();
    m_fixture->start(*m_backend, false);
    const std::unique_ptr<QuestionsPage> page = openPage();
    const auto *area = page->findChild<QStackedWidget *>(u"listArea"_s);
    const QLabel *error = page->findChild<QLabel *>(u"listError"_s);
    // The error label sits on the stacked page currently shown, not on a hidden one.
    QVERIFY(area->currentWidget()->isAncestorOf(error));
    QCOMPARE(error->text(), u"يرجى اختيار مادة نشطة من الإعدادات أولًا."_s);
    // Reading again cannot choose a subject: no retry is offered for it.
    QVERIFY(!page->findChild<QAbstractButton *>(u"retryButton"_s)->isVisibleTo(page.get()));
    // The message uses the theme's danger colour.
    QCOMPARE(error->palette().color(QPalette::WindowText), AppThemeTokens::fromPalette(page->palette()).danger);
    // No count is shown when there is no list.
    QVERIFY(!page->findChild<QLabel *>(u"countLabel"_s)->isVisibleTo(page.get()));
}

void QuestionsPageTest::clearingFiltersKeepsTheTabAndReloads()
{
    // Two colleague questions in different units; the bank lists second before first.
    SeedQuestion first = m_fixture->question(m_colleague.id, u"الماء يغلي"_s, 1);
    SeedQuestion second = m_fixture->question(m_colleague.id, u"الشمس نجم"_s, 2);
    second.unit = u"2"_s;
    seedQuestions(*m_backend, {first, second});
    const std::unique_ptr<QuestionsPage> page = openPage(QuestionsTab::bank);
    QCOMPARE(listedIds(*page), (QStringList{second.id, first.id}));

    auto *unit = page->findChild<QComboBox *>(u"unitFilter"_s);
    unit->setCurrentIndex(2); // "الوحدة 2"
    QTRY_VERIFY(!page->controller().isLoading());
    QCOMPARE(listedIds(*page), QStringList{second.id});
    auto *search = page->findChild<QLineEdit *>(u"searchField"_s);
    search->setText(u"لا يطابق شيئًا"_s);
    // Enter applies the typed search and reloads.
    QTest::keyClick(search, Qt::Key_Return);
    QTRY_VERIFY(!page->controller().isLoading());
    QCOMPARE(listedIds(*page), QStringList());
    QCOMPARE(labelText(page.get(), u"countLabel"_s), u"عدد الأسئلة المطابقة: 0"_s);

    // Clearing stays on the bank tab, empties the search, resets the unit to its first entry and
    // reloads the full list.
    QTest::mouseClick(page->findChild<QAbstractButton *>(u"clearFiltersButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!page->controller().isLoading());
    QCOMPARE(listedIds(*page), (QStringList{second.id, first.id}));
    QCOMPARE(page->selectedTab(), QuestionsTab::bank);
    QVERIFY(search->text().isEmpty());
    QCOMPARE(unit->currentIndex(), 0);
}

void QuestionsPageTest::whileBusyTheActionsWaitButTabsStillReload()
{
    QList<SeedQuestion> seeds;
    for (int i = 0; i < 3; ++i)
        seeds.append(m_fixture->question(m_fixture->teacher.id, u"سؤال "_s + QString::number(i), i));
    seedQuestions(*m_backend, seeds);
    const std::unique_ptr<QuestionsPage> page = openPage();
    // Every action that changes or reads the teacher's questions; all start enabled and are
    // disabled while the page is busy.
    const QStringList names{u"deleteResultsButton"_s, u"clearFiltersButton"_s, u"searchButton"_s, u"addButton"_s,
                            u"templateButton"_s,      u"importButton"_s,       u"exportButton"_s};
    for (const QString &name : names)
        QVERIFY2(page->findChild<QAbstractButton *>(name)->isEnabled(), qPrintable(name));
    QVERIFY(!page->findChild<QWidget *>(u"statusBanner"_s)->isVisibleTo(page.get()));

    // Answered before the call: the fake presenter takes the queued answer when the page asks.
    m_fixture->dialogs.queueConfirmAnswer(true);
    // Started without being awaited; once it suspends on its first request the page is busy and
    // its banner is shown.
    QCoro::Task<> deleting = page->confirmDeleteCurrentQuestions();
    QVERIFY(page->isBusy());
    QVERIFY(page->findChild<QWidget *>(u"statusBanner"_s)->isVisibleTo(page.get()));
    QCOMPARE(labelText(page.get(), u"statusText"_s), u"جاري حذف الأسئلة، يرجى الانتظار..."_s);
    for (const QString &name : names)
        QVERIFY2(!page->findChild<QAbstractButton *>(name)->isEnabled(), qPrintable(name));

    // Enter is ignored while busy, so no load starts.
    QTest::keyClick(page->findChild<QLineEdit *>(u"searchField"_s), Qt::Key_Return);
    QVERIFY2(!page->controller().isLoading(), "Enter reloads nothing while busy");
    // Switching tabs still starts a load while the page is busy.
    QTest::mouseClick(page->findChild<QAbstractButton *>(u"tab_bank"_s), Qt::LeftButton);
    QVERIFY2(page->controller().isLoading(), "a tab still reloads while busy");

    awaitTask(std::move(deleting));
    QVERIFY(!page->isBusy());
    QVERIFY(!page->findChild<QWidget *>(u"statusBanner"_s)->isVisibleTo(page.get()));
    for (const QString &name : names)
        QVERIFY2(page->findChild<QAbstractButton *>(name)->isEnabled(), qPrintable(name));
}

void QuestionsPageTest::deletingOneQuestionAsksFirst()
{
    const SeedQuestion seed = m_fixture->question(m_fixture->teacher.id, u"احذفني"_s);
    seedQuestions(*m_backend, {seed});
    const std::unique_ptr<QuestionsPage> page = openPage();
    QTRY_VERIFY(cardOf(page.get(), seed.id));

    // Refused first, so nothing is deleted but the question asked can be checked.
    m_fixture->dialogs.queueConfirmAnswer(false);
    QTest::mouseClick(cardOf(page.get(), seed.id)->findChild<QAbstractButton *>(u"deleteButton"_s), Qt::LeftButton);
    // The click handler asks asynchronously, so the recorded question is waited for.
    QTRY_COMPARE(m_fixture->dialogs.questions().size(), 1);
    const FakeDialogPresenter::Question asked = m_fixture->dialogs.questions().first();
    QCOMPARE(asked.title, u"حذف السؤال"_s);
    QCOMPARE(asked.message, u"هل أنت متأكد من حذف هذا السؤال؟ لا يمكن التراجع عن هذه العملية."_s);
    QCOMPARE(asked.yesText, u"حذف"_s);
    QCOMPARE(asked.noText, u"إلغاء"_s);
    QCOMPARE(m_fixture->ownQuestions().size(), 1);

    m_fixture->dialogs.queueConfirmAnswer(true);
    // Called directly with the listed question and a queued yes: the delete goes through, the
    // message shows and the list reloads empty.
    awaitTask(page->confirmDeleteQuestion(page->controller().questions().first()));
    QCOMPARE(messageOf(page.get()), u"تم حذف السؤال بنجاح"_s);
    QCOMPARE(m_fixture->ownQuestions().size(), 0);
    QCOMPARE(listedIds(*page), QStringList());

    // Already gone (its delete's answer was lost, say, and the card stayed): deleted again, it is found gone, which is
    // what was asked for.
    m_fixture->dialogs.queueConfirmAnswer(true);
    // A question holding only the id of the row already deleted; deleting it again still reports
    // success.
    Question gone;
    gone.id = seed.id;
    awaitTask(page->confirmDeleteQuestion(gone));
    QCOMPARE(messageOf(page.get()), u"تم حذف السؤال بنجاح"_s);
}

void QuestionsPageTest::bulkDeleteRemovesEveryListedQuestion()
{
    const std::unique_ptr<QuestionsPage> page = openPage();
    // With an empty list nothing is asked: the page only says there is nothing to delete.
    awaitTask(page->confirmDeleteCurrentQuestions());
    QCOMPARE(messageOf(page.get()), u"لا توجد أسئلة لحذفها حسب الفلاتر الحالية"_s);
    QVERIFY(m_fixture->dialogs.questions().isEmpty());

    // A question that moderation holds cannot be deleted by its owner: only published ones are listed here.
    const SeedQuestion older = m_fixture->question(m_fixture->teacher.id, u"موقوف"_s, 1);
    const SeedQuestion published = m_fixture->question(m_fixture->teacher.id, u"منشور"_s, 2);
    const SeedQuestion colleagues = m_fixture->question(m_colleague.id, u"لزميل"_s, 3);
    seedQuestions(*m_backend, {older, published, colleagues});
    // The page opened before these rows existed, so it is told to reload.
    awaitTask(page->loadQuestions());
    QCOMPARE(listedIds(*page), (QStringList{published.id, older.id}));

    m_fixture->dialogs.queueConfirmAnswer(true);
    awaitTask(page->confirmDeleteCurrentQuestions());
    const FakeDialogPresenter::Question asked = m_fixture->dialogs.questions().last();
    QCOMPARE(asked.title, u"حذف النتائج الحالية"_s);
    // The confirmation names the count, the tab and each applied filter, here none of them.
    QCOMPARE(asked.message,
             u"سيتم حذف سؤالين من تبويب أسئلتي حسب الفلاتر المطبّقة على القائمة المعروضة: دون بحث، "
             "كل أنواع الأسئلة، كل الوحدات.\nلا يمكن التراجع عن هذه العملية."_s);
    QCOMPARE(messageOf(page.get()), u"تم حذف سؤالين بنجاح"_s);
    QCOMPARE(m_fixture->ownQuestions().size(), 0);
    QCOMPARE(listedIds(*page), QStringList());
    // The colleague's question was never listed in the teacher's tab and is still in the table.
    QCOMPARE(m_fixture->rows(u"questions"_s, u"id"_s, colleagues.id).size(), 1);
}

void QuestionsPageTest::aBulkDeleteFollowsTheAppliedSearchNotTheTypedOne()
{
    QList<SeedQuestion> seeds;
    for (int i = 0; i < 3; ++i)
        seeds.append(m_fixture->question(m_fixture->teacher.id, u"سؤال عن الماء "_s + QString::number(i), i));
    const SeedQuestion planet = m_fixture->question(m_fixture->teacher.id, u"سؤال عن الكواكب"_s, 3);
    seeds.append(planet);
    seedQuestions(*m_backend, seeds);
    const std::unique_ptr<QuestionsPage> page = openPage();
    QCOMPARE(page->controller().questions().size(), 4);
    auto *search = page->findChild<QLineEdit *>(u"searchField"_s);

    // Typed, not applied: the four listed are what a delete would take, and the question says so.
    QTest::keyClicks(search, u"zzz"_s);
    m_fixture->dialogs.queueConfirmAnswer(false);
    awaitTask(page->confirmDeleteCurrentQuestions());
    QCOMPARE(m_fixture->dialogs.questions().last().message,
             u"سيتم حذف 4 أسئلة من تبويب أسئلتي حسب الفلاتر المطبّقة على القائمة المعروضة: دون بحث، كل أنواع الأسئلة، "
             "كل الوحدات.\nنص البحث «\u2068zzz\u2069» لم يُطبَّق بعد ولا يدخل في الحذف؛ اضغط «بحث» لتطبيقه أولًا."
             "\nلا يمكن التراجع عن هذه العملية."_s);
    // Answered no, so all four stay.
    QCOMPARE(m_fixture->ownQuestions().size(), 4);

    // Applied, the search narrows both; a word typed after it changes neither, nor the list reloaded after the delete.
    search->setText(u"الكواكب"_s);
    // Pressing the search button applies the field's text and reloads.
    QTest::mouseClick(page->findChild<QAbstractButton *>(u"searchButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!page->controller().isLoading());
    QCOMPARE(listedIds(*page), QStringList{planet.id});
    // Typed again after applying; neither the delete nor the reload after it may use this text.
    search->setText(u"الماء"_s);
    m_fixture->dialogs.queueConfirmAnswer(true);
    awaitTask(page->confirmDeleteCurrentQuestions());
    QCOMPARE(
        m_fixture->dialogs.questions().last().message,
        u"سيتم حذف سؤال واحد من تبويب أسئلتي حسب الفلاتر المطبّقة على القائمة المعروضة: البحث «\u2068الكواكب\u2069»، "
        "كل أنواع الأسئلة، كل الوحدات.\nنص البحث «\u2068الماء\u2069» لم يُطبَّق بعد ولا يدخل في الحذف؛ اضغط «بحث» "
        "لتطبيقه أولًا.\nلا يمكن التراجع عن هذه العملية."_s);
    // Only the applied search's one match was deleted, four down to three.
    QCOMPARE(m_fixture->ownQuestions().size(), 3);
    QCOMPARE(listedIds(*page), QStringList());
    // The controller keeps the applied search while the field still shows the later typing.
    QCOMPARE(page->controller().shownFilters().search, u"الكواكب"_s);
    QCOMPARE(search->text(), u"الماء"_s);
}

void QuestionsPageTest::aBulkDeleteThatFailsPartWayReloadsTheList()
{
    QList<SeedQuestion> seeds;
    for (int i = 0; i < 4; ++i)
        seeds.append(m_fixture->question(m_fixture->teacher.id, u"سؤال "_s + QString::number(i), i));
    seedQuestions(*m_backend, seeds);
    const std::unique_ptr<QuestionsPage> page = openPage();
    // Listed newest first, so seeds[1] is third.
    QCOMPARE(listedIds(*page), (QStringList{seeds[3].id, seeds[2].id, seeds[1].id, seeds[0].id}));

    // The third listed question passes to another teacher behind the page's back: its delete finds nothing the
    // teacher may delete, and it is still there. (One simply gone would be deleted as asked.)
    const TestUser colleague = awaitTask(m_backend->createUser());
    RestQuery target(u"questions"_s);
    target.eq(u"id"_s, seeds[1].id);
    // Moving seeds[1] to the colleague, and making it public, makes the teacher's delete of it
    // fail.
    awaitTask(m_backend->service().update(std::move(target),
                                          QJsonObject{{u"owner_id"_s, colleague.id}, {u"is_public"_s, true}}));

    m_fixture->dialogs.queueConfirmAnswer(true);
    awaitTask(page->confirmDeleteCurrentQuestions());
    // The page's own lead-in is followed by the repository's delete lead-in and then the reason.
    QVERIFY2(messageOf(page.get()).startsWith(u"تعذر حذف الأسئلة: Failed to delete question: "_s),
             qPrintable(messageOf(page.get())));
    QCOMPARE(m_fixture->ownQuestions().size(), 1); // the last one, after the failure, stays
    // After seeds[3] and seeds[2] are deleted and seeds[1] fails, the reload lists only seeds[0],
    // which was never tried.
    QCOMPARE(listedIds(*page), QStringList{seeds[0].id});
    // A failed bulk delete still releases the busy state.
    QVERIFY(!page->isBusy());
}

void QuestionsPageTest::leavingDuringABulkDeleteStopsIt()
{
    QList<SeedQuestion> seeds;
    for (int i = 0; i < 5; ++i)
        seeds.append(m_fixture->question(m_fixture->teacher.id, u"سؤال "_s + QString::number(i), i));
    seedQuestions(*m_backend, seeds);
    std::unique_ptr<QuestionsPage> page = openPage();
    QCOMPARE(page->controller().questions().size(), 5);

    m_fixture->dialogs.queueConfirmAnswer(true);
    QCoro::Task<> deleting = page->confirmDeleteCurrentQuestions();
    QVERIFY(page->isBusy());
    // Destroys the page while the delete task is suspended on its first request.
    page.reset();
    awaitTask(std::move(deleting)); // resumes after the first reply; must neither touch the page nor go on

    // Exactly one of the five was deleted before the page went away.
    QCOMPARE(m_fixture->ownQuestions().size(), 4);
}

void QuestionsPageTest::favouritesAreAddedAndRemoved()
{
    const SeedQuestion seed = m_fixture->question(m_colleague.id, u"مفضل"_s);
    seedQuestions(*m_backend, {seed});
    const std::unique_ptr<QuestionsPage> page = openPage(QuestionsTab::bank);
    QTRY_VERIFY(cardOf(page.get(), seed.id));

    // The click's work is asynchronous, so the message is waited for below.
    QTest::mouseClick(cardOf(page.get(), seed.id)->findChild<QAbstractButton *>(u"favoriteButton"_s), Qt::LeftButton);
    QTRY_COMPARE(messageOf(page.get()), u"تمت إضافة السؤال إلى المفضلة"_s);
    QCOMPARE(page->favoriteIds(), QSet<QString>{seed.id});
    QCOMPARE(buttonState(cardOf(page.get(), seed.id), u"favoriteButton"_s), u"off:مضاف للمفضلة"_s);
    // The favourite is written to the backend as one row for the teacher.
    QCOMPARE(m_fixture->rows(u"question_favorites"_s, u"user_id"_s, m_fixture->teacher.id).size(), 1);

    page->selectTab(QuestionsTab::favorites);
    QTRY_VERIFY(!page->controller().isLoading());
    QCOMPARE(listedIds(*page), QStringList{seed.id});
    // Called directly with the only listed favourite.
    awaitTask(page->removeQuestionFromFavorites(page->controller().questions().first()));
    QCOMPARE(messageOf(page.get()), u"تمت إزالة السؤال من المفضلة"_s);
    QVERIFY(page->favoriteIds().isEmpty());
    QCOMPARE(listedIds(*page), QStringList()); // the favourites tab reloads
    QCOMPARE(m_fixture->rows(u"question_favorites"_s, u"user_id"_s, m_fixture->teacher.id).size(), 0);
}

void QuestionsPageTest::addingAFavouriteLeavesFocusAndPageWhereTheyWere()
{
    QList<SeedQuestion> seeds;
    for (int i = 0; i < 8; ++i)
        seeds.append(m_fixture->question(m_colleague.id, u"سؤال زميل "_s + QString::number(i), i));
    seedQuestions(*m_backend, seeds);
    const std::unique_ptr<QuestionsPage> page = openPage(QuestionsTab::bank);
    page->resize(1100, 700);
    page->show();
    // An active window is needed for the focus check at the end.
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    auto *scroll = page->findChild<AppScrollArea *>(u"pageScroll"_s);
    // Scrolled to the bottom, so the later check would catch the page jumping back.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const int before = scroll->verticalScrollBar()->value();
    QVERIFY(before > 0);
    QAbstractButton *favourite = nullptr;
    // Scans every card and keeps the last visible favourite button lying wholly inside the
    // viewport.
    for (QuestionListCard *card : page->findChildren<QuestionListCard *>()) {
        auto *button = card->findChild<QAbstractButton *>(u"favoriteButton"_s);
        const QRect inView(button->mapTo(scroll->viewport(), QPoint()), button->size());
        if (button->isVisible() && scroll->viewport()->rect().contains(inView))
            favourite = button; // the lowest in view
    }
    QVERIFY(favourite);

    // Added, the button is disabled for good: Qt would hand its focus on and scroll the page to the next control.
    QTest::mouseClick(favourite, Qt::LeftButton);
    QTRY_COMPARE(messageOf(page.get()), u"تمت إضافة السؤال إلى المفضلة"_s);
    QVERIFY(!favourite->isEnabled());
    QCoreApplication::processEvents();
    QCOMPARE(scroll->verticalScrollBar()->value(), before);
    // No other control took the focus: at most the card that holds the button keeps it.
    QWidget *focused = QApplication::focusWidget();
    // The focus is either nowhere or on a widget that contains the button.
    QVERIFY2(!focused || focused->isAncestorOf(favourite), focused ? focused->metaObject()->className() : "");
}

void QuestionsPageTest::aFailedFavouriteLoadOffersEveryFavouriteAgain()
{
    const SeedQuestion seed = m_fixture->question(m_colleague.id, u"مفضل"_s);
    seedQuestions(*m_backend, {seed});
    RestQuery target(u"question_favorites"_s);
    awaitTask(m_backend->service().insert(
        std::move(target), QJsonObject{{u"user_id"_s, m_fixture->teacher.id}, {u"question_id"_s, seed.id}}));

    // A gateway with no row cap, used only so it can be stopped later.
    SecondGateway gateway(*m_backend, {});
    // The page opened next uses this session, so its requests pass through the gateway.
    m_fixture->session = awaitTask(m_backend->signIn(m_fixture->teacher, gateway.url()));
    const std::unique_ptr<QuestionsPage> page = openPage(QuestionsTab::bank);
    QTRY_COMPARE(page->favoriteIds(), QSet<QString>{seed.id});
    QCOMPARE(buttonState(cardOf(page.get(), seed.id), u"favoriteButton"_s), u"off:مضاف للمفضلة"_s);

    gateway.stop();
    // The failed reload empties the favourite ids, and the card offers its favourite button again.
    awaitTask(page->loadFavoriteQuestionIds());
    QVERIFY(page->favoriteIds().isEmpty());
    QCOMPARE(buttonState(cardOf(page.get(), seed.id), u"favoriteButton"_s), u"on:إضافة للمفضلة"_s);
}

void QuestionsPageTest::anOvertakenFavouriteLoadLoses()
{
    QList<SeedQuestion> seeds;
    QJsonArray favourites;
    // Twenty-four colleague questions, every one a favourite of the teacher.
    for (int i = 0; i < 24; ++i) {
        seeds.append(m_fixture->question(m_colleague.id, u"مفضل "_s + QString::number(i), i));
        favourites.append(QJsonObject{{u"user_id"_s, m_fixture->teacher.id}, {u"question_id"_s, seeds.last().id}});
    }
    seedQuestions(*m_backend, seeds);
    RestQuery target(u"question_favorites"_s);
    awaitTask(m_backend->service().insert(std::move(target), favourites));

    // Three rows a page: the favourites tab needs many requests, the teacher's own (empty) list one.
    SecondGateway gateway(*m_backend, {u"--max-rows"_s, u"3"_s});
    m_fixture->session = awaitTask(m_backend->signIn(m_fixture->teacher, gateway.url()));
    const std::unique_ptr<QuestionsPage> page = openPage();
    // All favourite ids are read, over several capped requests, before tabs are switched.
    QTRY_COMPARE(page->favoriteIds().size(), 24);

    page->selectTab(QuestionsTab::favorites);
    // The favourites load starts and is left running while the teacher's own tab is chosen and
    // loaded.
    QCoro::Task<> slower = page->loadQuestions();
    page->selectTab(QuestionsTab::mine);
    QCoro::Task<> newer = page->loadQuestions();
    awaitTask(std::move(newer));
    // The newer load finished and the ids are unchanged.
    QCOMPARE(page->favoriteIds().size(), 24);

    // Answers read after this would say there are no favourites; the older reload must not deliver one.
    RestQuery removal(u"question_favorites"_s);
    removal.eq(u"user_id"_s, m_fixture->teacher.id);
    // Every favourite row is removed before the older load resumes, so any favourites it reads
    // from now on come back empty.
    awaitTask(m_backend->service().deleteRows(std::move(removal)));
    awaitTask(std::move(slower));
    QTRY_VERIFY(!page->controller().isLoading());
    // Still 24: the overtaken load applied neither its favourite ids nor its list, and the tab
    // stays on the teacher's own.
    QCOMPARE(page->favoriteIds().size(), 24);
    QCOMPARE(page->selectedTab(), QuestionsTab::mine);
    QCOMPARE(listedIds(*page), QStringList());
}

void QuestionsPageTest::aFavouriteChangeBeatsALoadInFlight_data()
{
    QTest::addColumn<bool>("adding");

    QTest::newRow("add") << true;
    QTest::newRow("remove") << false;
}

void QuestionsPageTest::aFavouriteChangeBeatsALoadInFlight()
{
    QFETCH(bool, adding);
    const SeedQuestion seed = m_fixture->question(m_colleague.id, u"مفضل"_s);
    seedQuestions(*m_backend, {seed});
    if (!adding) {
        RestQuery target(u"question_favorites"_s);
        awaitTask(m_backend->service().insert(
            std::move(target), QJsonObject{{u"user_id"_s, m_fixture->teacher.id}, {u"question_id"_s, seed.id}}));
    }
    // A proxy that can hold answers, put between the teacher's session and the backend before the
    // page opens.
    HoldingProxy proxy(m_backend->url());
    m_fixture->session = awaitTask(m_backend->signIn(m_fixture->teacher, proxy.url()));
    const std::unique_ptr<QuestionsPage> page = openPage(QuestionsTab::bank);
    const QSet<QString> before = adding ? QSet<QString>{} : QSet<QString>{seed.id};
    QTRY_COMPARE(page->favoriteIds(), before);

    // The load is answered before the change is written, and its answer held until after the change.
    proxy.holdRequestsTo("question_favorites?select=");
    QSignalSpy held(&proxy, &HoldingProxy::answerHeld);
    QCoro::Task<> stale = page->loadFavoriteQuestionIds();
    // Waits until the stale load's answer is held: it was read before the change below is made.
    QTRY_VERIFY(!held.isEmpty());
    const Question question = page->controller().questions().first();
    if (adding)
        awaitTask(page->addQuestionToFavorites(question));
    else
        awaitTask(page->removeQuestionFromFavorites(question));
    const QSet<QString> after = adding ? QSet<QString>{seed.id} : QSet<QString>{};
    QCOMPARE(page->favoriteIds(), after);

    // Stops holding new requests, then lets the held answer through.
    proxy.holdRequestsTo(QByteArray());
    proxy.release();
    awaitTask(std::move(stale));
    // The held, older answer must not undo the change made after it was read.
    QCOMPARE(page->favoriteIds(), after);
    // The backend's rows agree with the page's ids.
    QCOMPARE(m_fixture->rows(u"question_favorites"_s, u"user_id"_s, m_fixture->teacher.id).size(), after.size());
}

void QuestionsPageTest::aReportSendsTheChosenFields_data()
{
    QTest::addColumn<int>("reasonIndex"); // -1: left as it opened
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("details");

    // Untouched, the dialog sends its first reason and no details.
    QTest::newRow("untouched") << -1 << QString() << u"wrong_answer"_s << QString();
    // Index 2 sends "options"; the details are sent trimmed of surrounding spaces and the newline.
    QTest::newRow("reason and details") << 2 << u"  الخيار الثاني مكرر  \n"_s << u"options"_s
                                        << u"الخيار الثاني مكرر"_s;
    // Details of whitespace only are sent as empty.
    QTest::newRow("details of spaces only") << 4 << u"   \n  "_s << u"other"_s << QString();
}

void QuestionsPageTest::aReportSendsTheChosenFields()
{
    QFETCH(int, reasonIndex);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    QFETCH(QString, details);

    const SeedQuestion seed = m_fixture->question(m_colleague.id, u"سؤال خاطئ"_s);
    seedQuestions(*m_backend, {seed});
    const std::unique_ptr<QuestionsPage> page = openPage(QuestionsTab::bank);
    QTRY_VERIFY(cardOf(page.get(), seed.id));

    QStringList offeredReasons;
    // Only the report dialog is filled in and accepted; any other dialog is rejected.
    m_fixture->dialogs.setDialogHandler([&](QDialog *dialog) {
        auto *report = qobject_cast<QuestionReportDialog *>(dialog);
        if (!report)
            return int(QDialog::Rejected);
        auto *reasons = report->findChild<QComboBox *>(u"reason"_s);
        for (int i = 0; i < reasons->count(); ++i)
            offeredReasons.append(reasons->itemText(i));
        if (reasonIndex >= 0)
            reasons->setCurrentIndex(reasonIndex);
        report->findChild<QPlainTextEdit *>(u"details"_s)->setPlainText(typed);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(cardOf(page.get(), seed.id)->findChild<QAbstractButton *>(u"reportButton"_s), Qt::LeftButton);
    // The success message comes after the report is written; the list reload that follows is
    // awaited next.
    QTRY_COMPARE(messageOf(page.get()), u"تم إرسال البلاغ وإيقاف السؤال مؤقتًا حتى تتم مراجعته."_s);
    QTRY_VERIFY(!page->controller().isLoading());

    // The dialog offers five reasons in a fixed order.
    QCOMPARE(offeredReasons,
             (QStringList{u"الإجابة غير صحيحة"_s, u"صياغة السؤال تحتاج مراجعة"_s, u"الخيارات غير صحيحة"_s,
                          u"السؤال مكرر"_s, u"سبب آخر"_s}));
    const QJsonArray reports = m_fixture->rows(u"question_reports"_s, u"question_id"_s, seed.id);
    QCOMPARE(reports.size(), 1);
    const QJsonObject filed = reports.first().toObject();
    QCOMPARE(filed.value(u"reporter_id"_s).toString(), m_fixture->teacher.id);
    QCOMPARE(filed.value(u"reason"_s).toString(), reason);
    QCOMPARE(filed.value(u"details"_s).toString(), details);
    // The reported question has left the bank, and the list was read again.
    QVERIFY(!listedIds(*page).contains(seed.id));
}

void QuestionsPageTest::aCancelledReportSendsNothing()
{
    const SeedQuestion seed = m_fixture->question(m_colleague.id, u"سؤال"_s);
    seedQuestions(*m_backend, {seed});
    const std::unique_ptr<QuestionsPage> page = openPage(QuestionsTab::bank);
    // The report dialog is rejected, so no report is written.
    m_fixture->dialogs.queueDialogResult(QDialog::Rejected);
    QSignalSpy changes(&page->controller(), &QuestionsController::changed);
    awaitTask(page->reportQuestion(page->controller().questions().first()));
    QCOMPARE(m_fixture->dialogs.openedDialogs(), 1);
    QVERIFY(m_fixture->rows(u"question_reports"_s, u"question_id"_s, seed.id).isEmpty());
    // No notification: a cancelled report does not reload the list.
    QCOMPARE(changes.size(), 0);
}

void QuestionsPageTest::aRefusedReportShowsTheBackendsReason()
{
    const SeedQuestion seed = m_fixture->question(m_colleague.id, u"سؤال"_s);
    seedQuestions(*m_backend, {seed});
    const std::unique_ptr<QuestionsPage> page = openPage(QuestionsTab::bank);
    const Question question = page->controller().questions().first();

    // Another teacher has reported it already.
    const TestUser other = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> otherSession = awaitTask(m_backend->signIn(other));
    // A report filed first by another signed-in teacher makes the backend refuse this one.
    awaitTask(QuestionModerationRepository(otherSession->client()).reportQuestion(seed.id, u"wording"_s, QString()));

    m_fixture->dialogs.queueDialogResult(QDialog::Accepted);
    QSignalSpy changes(&page->controller(), &QuestionsController::changed);
    awaitTask(page->reportQuestion(question));
    // The message has two lines: the page's explanation, then the backend's reason.
    const QStringList lines = messageOf(page.get()).split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), u"تعذر إرسال البلاغ. قد يكون هناك بلاغ مفتوح على السؤال بالفعل."_s);
    QVERIFY2(lines.last().contains(u"يوجد بلاغ مفتوح على هذا السؤال بالفعل"_s), qPrintable(lines.last()));
    // A refused report does not reload the list either.
    QCOMPARE(changes.size(), 0);
}

void QuestionsPageTest::listedCardsTakeAThemeChangedWhileThePageIsOpen_data()
{
    QTest::addColumn<QuestionsTab>("tab");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("tinted");

    // The tinted widget must exist on the card for the tab and status chosen.
    QTest::newRow("bank/own question's chip") << QuestionsTab::bank << u"published"_s << u"ownChip"_s;
    QTest::newRow("mine/moderation note") << QuestionsTab::mine << u"reported"_s << u"moderationNote"_s;
}

void QuestionsPageTest::listedCardsTakeAThemeChangedWhileThePageIsOpen()
{
    QFETCH(QuestionsTab, tab);
    QFETCH(QString, status);
    QFETCH(QString, tinted);

    SeedQuestion seed = m_fixture->question(m_fixture->teacher.id, u"سؤال الألوان"_s);
    seed.moderationStatus = status;
    seedQuestions(*m_backend, {seed});
    const std::unique_ptr<QuestionsPage> page = openPage(tab);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QTRY_VERIFY(cardOf(page.get(), seed.id));
    QVERIFY(cardOf(page.get(), seed.id)->findChild<QLabel *>(tinted));
    const AppThemeTokens before = AppThemeTokens::fromPalette(page->palette());
    // Some of the page's pixels are drawn in the current theme's colours before the change.
    QVERIFY(ThemePixels::countIn(*page, before) > 0);

    const AppThemeTokens next = ThemePixels::otherTheme();
    ThemePixels::changeTheme(*page, next);

    // After the theme changes while the page is open, no pixel keeps the old theme's colours and
    // some show the new one's.
    QCOMPARE(ThemePixels::countIn(*page, before), 0);
    QVERIFY(ThemePixels::countIn(*page, next) > 0);
}

QTEST_MAIN(QuestionsPageTest)
#include "questions_page_test.moc"

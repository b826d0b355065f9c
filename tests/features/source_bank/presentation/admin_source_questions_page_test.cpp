// The page of a managed source's curated questions, offscreen against the real backend with its dialogs scripted: the
// pager, the search and category filter, the toolbar's gating while a write is out, the cards, the workbook template
// and export, a failed load and a theme change. The filter is also checked on the controller alone.
#include "features/source_bank/admin_source_questions_page_fixture.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "support/theme_pixels.h"

#include <QSignalSpy>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A write's task with its result left out, so that writes of every kind make one table.
template <typename T>
QCoro::Task<> untilDone(QCoro::Task<T> task)
{
    // Awaits a write that returns a value and discards it, so that every write can be turned into
    // a Task<> chosen by one lambda.
    [[maybe_unused]] const T result = co_await std::move(task);
}

// This overload handles writes with no result, since a const T cannot be declared for void.
QCoro::Task<> untilDone(QCoro::Task<> task)
{
    co_await std::move(task);
}

} // namespace

// Tests that change the backend call newSource first, so storedCount and the page start from that
// source's rows alone.
class AdminSourceQuestionsPageTest : public QObject, public SourceQuestionsPageFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void filtersBySearchAndTrimmedCategory_data();
    void filtersBySearchAndTrimmedCategory();
    void listChangedComesOnlyWhenTheCardsChange();

    void pagesFortyAtATimeAndClampsAfterADeletion();
    void anEmptySourceAndTheBusyFlagGateTheToolbar();
    void eachWriteHoldsTheBusyFlagUntilItsAnswer_data();
    void eachWriteHoldsTheBusyFlagUntilItsAnswer();
    void theCategoryFallsBackWhenItsLastQuestionGoes();
    void cardsNameTheUnitOnceAndAStoppedSourceIsNotInTheGames();
    void workbooksReportWhereTheyWent();
    void theSourcesSectionOpensThisPageAndAFailedLoadShowsItsCard_data();
    void theSourcesSectionOpensThisPageAndAFailedLoadShowsItsCard();
    void thePageTakesAThemeChangedWhileItIsOpen();
};

void AdminSourceQuestionsPageTest::initTestCase()
{
    // The fixture starts once for the whole class, before any slot opens a page or adds rows.
    startFixture();
}

// Search is trimmed and ignores Latin case, and it matches the answer and the category as well as
// the text. A category that is not in the list filters nothing.
void AdminSourceQuestionsPageTest::filtersBySearchAndTrimmedCategory_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("all/nothing typed") << QString() << u"all"_s
                                       << QStringList{u"عاصمة اليابان"_s, u"عاصمة فرنسا"_s, u"كوكب أحمر"_s,
                                                      u"سؤال بلا مجال"_s};
    QTest::newRow("category/stored with spaces")
        << QString() << u"جغرافيا"_s << QStringList{u"عاصمة اليابان"_s, u"عاصمة فرنسا"_s};
    QTest::newRow("category/and search") << u"فرنسا"_s << u"جغرافيا"_s << QStringList{u"عاصمة فرنسا"_s};
    QTest::newRow("search/blanks and Latin capitals find the answer")
        << u"  PARIS "_s << u"all"_s << QStringList{u"عاصمة فرنسا"_s};
    QTest::newRow("search/the category's text") << u"علوم"_s << u"all"_s << QStringList{u"كوكب أحمر"_s};
    QTest::newRow("search/no match") << u"قمر"_s << u"all"_s << QStringList();
    QTest::newRow("category/not among them reads as all")
        << QString() << u"تاريخ"_s
        << QStringList{u"عاصمة اليابان"_s, u"عاصمة فرنسا"_s, u"كوكب أحمر"_s, u"سؤال بلا مجال"_s};
}

void AdminSourceQuestionsPageTest::filtersBySearchAndTrimmedCategory()
{
    QFETCH(QString, search);
    QFETCH(QString, category);
    QFETCH(QStringList, texts);

    ScreenTestFixture app;
    // The controller is built with an empty source and no page. replaceQuestions installs the rows
    // without a backend read.
    AdminSourceQuestionsController controller(AdminQuestionSource{}, app.services().backend());
    controller.replaceQuestions({listed(u"1"_s, u"عاصمة اليابان"_s, u" جغرافيا "_s, u"طوكيو"_s),
                                 listed(u"2"_s, u"عاصمة فرنسا"_s, u"جغرافيا"_s, u"Paris"_s),
                                 listed(u"3"_s, u"كوكب أحمر"_s, u"علوم"_s, u"المريخ"_s),
                                 listed(u"4"_s, u"سؤال بلا مجال"_s, u"   "_s, u"جواب"_s)});
    // " جغرافيا " is trimmed and merges with "جغرافيا", and the blank-only category of question 4
    // is dropped. That leaves 2 categories, even though 4 questions are shown under all.
    QCOMPARE(controller.categories(), (QStringList{u"جغرافيا"_s, u"علوم"_s}));
    QCOMPARE(controller.stats().categoryCount, 2);
    controller.setSelectedCategory(category);
    controller.setSearchText(search);
    QCOMPARE(textsOf(controller.filteredQuestions()), texts);
}

void AdminSourceQuestionsPageTest::listChangedComesOnlyWhenTheCardsChange()
{
    ScreenTestFixture app;
    const QString folder = m_downloads.path();
    // The folder callback gives createTemplate somewhere to write without asking the user.
    AdminSourceQuestionsController controller(AdminQuestionSource{}, app.services().backend(),
                                              [folder] { return std::optional<QString>(folder); });
    QStringList heard;
    connect(&controller, &AdminSourceQuestionsController::listChanged, &controller,
            [&heard] { heard.append(u"list"_s); });
    connect(&controller, &AdminSourceQuestionsController::changed, &controller, [&heard] { heard.append(u"state"_s); });

    controller.replaceQuestions({listed(u"1"_s, u"عاصمة اليابان"_s, u"جغرافيا"_s, u"طوكيو"_s),
                                 listed(u"2"_s, u"كوكب أحمر"_s, u"علوم"_s, u"المريخ"_s)});
    QCOMPARE(heard, (QStringList{u"list"_s, u"state"_s})); // the cards first, then what they enable
    heard.clear();
    awaitTask(controller.createTemplate()); // busy, then idle again
    // Going busy and then idle emits only changed, because the cards stay the same.
    QCOMPARE(heard, (QStringList{u"state"_s, u"state"_s}));
    heard.clear();
    controller.setSearchText(u"كوكب"_s);
    controller.setSelectedCategory(u"علوم"_s);
    // Each filter setter emits the list first and then the state, once per call.
    QCOMPARE(heard, (QStringList{u"list"_s, u"state"_s, u"list"_s, u"state"_s}));
    heard.clear();
    controller.runAudit(); // the cards carry the audit's chips
    QCOMPARE(heard, (QStringList{u"list"_s, u"state"_s}));
}

// The page shows 40 cards at a time. With 41 rows that makes two pages, one of 40 cards and one of
// 1.
void AdminSourceQuestionsPageTest::pagesFortyAtATimeAndClampsAfterADeletion()
{
    const QString code = newSource();
    QList<QJsonObject> rows;
    for (int index = 0; index < 41; ++index)
        rows.append(blankRow(index + 2, u"سؤال رقم "_s + QString::number(index), u"عام"_s));
    addQuestions(code, rows);
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    auto *topPager = page->findChild<QWidget *>(u"topPager"_s);
    auto *bottomPager = page->findChild<QWidget *>(u"bottomPager"_s);

    QCOMPARE(page->cards().size(), 40);
    QVERIFY(topPager->isVisible() && bottomPager->isVisible());
    QCOMPARE(labelText(topPager, u"pagerRange"_s), u"عرض 1–40 من 41"_s);
    QCOMPARE(labelText(bottomPager, u"pagerPosition"_s), u"1 / 2"_s);
    QVERIFY(!topPager->findChild<QToolButton *>(u"previousPage"_s)->isEnabled());
    // Both pagers share one position: clicking next on the bottom pager updates the labels on the
    // top one.
    bottomPager->findChild<QToolButton *>(u"nextPage"_s)->click();
    QCOMPARE(page->cards().size(), 1);
    QCOMPARE(labelText(topPager, u"pagerRange"_s), u"عرض 41–41 من 41"_s);
    QCOMPARE(labelText(topPager, u"pagerPosition"_s), u"2 / 2"_s);
    QVERIFY(!topPager->findChild<QToolButton *>(u"nextPage"_s)->isEnabled());

    // The last card of page 2 goes: 40 remain on one page, which is shown.
    opened.app->dialogs().queueConfirmAnswer(true);
    awaitTask(page->confirmDelete(page->cards().first()->question()));
    QCOMPARE(page->messageBar()->text(), u"تم حذف السؤال"_s);
    QCOMPARE(storedCount(code), 40);
    // With 40 rows left there is only one page, so the shown page is clamped from 1 back to 0.
    QCOMPARE(page->controller().shownPage(), 0);
    QCOMPARE(page->cards().size(), 40);
    // The pagers are hidden whenever everything fits on one page.
    QVERIFY(!topPager->isVisible() && !bottomPager->isVisible());

    // Typing on a later page shows the first page of the new result.
    page->controller().replaceQuestions(page->controller().questions() + page->controller().questions().mid(0, 5));
    page->controller().setPage(1);
    QCOMPARE(page->controller().shownPage(), 1);
    page->findChild<QLineEdit *>(u"searchField"_s)->setText(u"سؤال"_s);
    // "سؤال" matches all 45 rows, yet typing moves the view back to page 0 out of 2.
    QCOMPARE(page->controller().shownPage(), 0);
    QCOMPARE(labelText(topPager, u"pagerPosition"_s), u"1 / 2"_s);
}

void AdminSourceQuestionsPageTest::anEmptySourceAndTheBusyFlagGateTheToolbar()
{
    const QString code = newSource();
    Opened opened;
    // The page is opened through a holding proxy, so backend requests can be held and counted.
    open(opened, code, u"مصدر الاختبار"_s, Link::holding);
    AdminSourceQuestionsPage *page = opened.page;
    const auto enabledOf = [page](const QString &name) {
        return page->findChild<QAbstractButton *>(name)->isEnabled();
    };

    QCOMPARE(badgeText(page, u"totalChip"_s), u"الإجمالي: 0"_s);
    QCOMPARE(badgeText(page, u"categoryCountChip"_s), u"المجالات: 0"_s);
    QVERIFY(!page->findChild<QWidget *>(u"auditChip"_s)->isVisible());
    QVERIFY(page->findChild<QWidget *>(u"emptyState"_s)->isVisible());
    QCOMPARE(labelText(page, u"emptyHint"_s), u"أضف سؤالًا يدويًا أو استورد ملف Excel."_s);
    QVERIFY(!page->findChild<QWidget *>(u"topPager"_s)->isVisible());
    // With no questions, only the actions that need none are enabled; export, delete all and audit
    // wait for rows.
    for (const QString &name : {u"addQuestion"_s, u"importExcel"_s, u"templateExcel"_s, u"refresh"_s})
        QVERIFY2(enabledOf(name), qPrintable(name));
    for (const QString &name : {u"exportExcel"_s, u"deleteAll"_s, u"qualityAudit"_s})
        QVERIFY2(!enabledOf(name), qPrintable(name));

    addQuestions(code,
                 {blankRow(2, u"ما عاصمة مصر؟"_s, u" تاريخ "_s, u"القاهرة"_s),
                  blankRow(3, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s)});
    // The rows were added after the page opened, so they appear only once a refresh has read them
    // again.
    page->findChild<QAbstractButton *>(u"refresh"_s)->click();
    QTRY_COMPARE_WITH_TIMEOUT(page->cards().size(), 2, 20000);
    for (const QString &name : {u"exportExcel"_s, u"deleteAll"_s, u"qualityAudit"_s})
        QVERIFY2(enabledOf(name), qPrintable(name));
    QCOMPARE(badgeText(page, u"categoryCountChip"_s), u"المجالات: 2"_s);
    auto *categories = page->findChild<QComboBox *>(u"categoryBox"_s);
    // The box holds "all" plus the two trimmed categories.
    QCOMPARE(categories->count(), 3);
    QCOMPARE(categories->itemText(0), u"كل المجالات"_s);

    // A deletion waiting on the backend holds the page's writes.
    opened.holding->holdRequestsBefore("POST /rest/v1/rpc/admin_delete_source_question");
    const QList<AdminSourceQuestion> &questions = page->controller().questions();
    const auto capital = std::find_if(questions.cbegin(), questions.cend(), [](const AdminSourceQuestion &question) {
        return question.text == u"ما عاصمة مصر؟"_s;
    });
    QVERIFY(capital != questions.cend());
    // The task is started but not awaited. The checks below show that the busy flag is already set
    // before the held request gets an answer.
    QCoro::Task<> deleting = page->controller().deleteQuestion(*capital);
    for (const QString &name : {u"addQuestion"_s, u"importExcel"_s, u"templateExcel"_s, u"exportExcel"_s,
                                u"deleteAll"_s, u"qualityAudit"_s, u"refresh"_s})
        QVERIFY2(!enabledOf(name), qPrintable(name));
    QVERIFY(!page->cards().first()->findChild<QAbstractButton *>(u"editQuestion"_s)->isEnabled());
    QVERIFY(!page->cards().first()->findChild<QAbstractButton *>(u"deleteQuestion"_s)->isEnabled());
    // Search and filter stay usable.
    QVERIFY(page->findChild<QLineEdit *>(u"searchField"_s)->isEnabled());
    QVERIFY(categories->isEnabled());
    // Cards built while the page is busy come out with their edit buttons disabled too.
    page->findChild<QLineEdit *>(u"searchField"_s)->setText(u"نهر"_s);
    QCOMPARE(page->cards().size(), 1);
    QVERIFY(!page->cards().first()->findChild<QAbstractButton *>(u"editQuestion"_s)->isEnabled());
    opened.holding->release();
    awaitTask(std::move(deleting));
    QVERIFY(!page->controller().isBusy());
    QCOMPARE(page->cards().size(), 1);
    QVERIFY(page->cards().first()->findChild<QAbstractButton *>(u"editQuestion"_s)->isEnabled());
    page->findChild<QLineEdit *>(u"searchField"_s)->setText(u"غير موجود"_s);
    // When an empty result comes from the filters, the hint suggests changing them rather than
    // adding questions.
    QCOMPARE(labelText(page, u"emptyHint"_s), u"غيّر البحث أو المرشحات الحالية."_s);
}

// Each write of the controller holds the busy flag from its start until its answer has come, whoever started it.
void AdminSourceQuestionsPageTest::eachWriteHoldsTheBusyFlagUntilItsAnswer_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<QStringList>("texts"); // the list once the write is done

    // The texts column is what remains afterwards: a deletion leaves the ocean question, delete
    // all leaves nothing, and a save replaces the river question's text.
    QTest::newRow("one question") << u"delete"_s << QByteArray("POST /rest/v1/rpc/admin_delete_source_question")
                                  << QStringList{u"ما أكبر محيط؟"_s};
    QTest::newRow("every question") << u"delete all"_s
                                    << QByteArray("POST /rest/v1/rpc/admin_delete_all_source_questions")
                                    << QStringList();
    QTest::newRow("a save") << u"save"_s << QByteArray("POST /rest/v1/rpc/admin_save_source_question")
                            << QStringList{u"ما أطول نهر في العالم؟"_s, u"ما أكبر محيط؟"_s};
}

void AdminSourceQuestionsPageTest::eachWriteHoldsTheBusyFlagUntilItsAnswer()
{
    QFETCH(QString, write);
    QFETCH(QByteArray, route);
    QFETCH(QStringList, texts);

    const QString code = newSource();
    addQuestions(code,
                 {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s),
                  blankRow(3, u"ما أكبر محيط؟"_s, u"جغرافيا"_s, u"الهادئ"_s)});
    Opened opened;
    open(opened, code, u"مصدر الاختبار"_s, Link::holding);
    AdminSourceQuestionsController &controller = opened.page->controller();
    const auto river = std::find_if(
        controller.questions().cbegin(), controller.questions().cend(),
        [](const AdminSourceQuestion &question) { return question.text == u"ما أطول نهر؟"_s; });
    QVERIFY(river != controller.questions().cend());
    AdminSourceQuestion changed = *river;
    changed.text = u"ما أطول نهر في العالم؟"_s;
    // The spy reports when the route's request has reached the proxy, so busy is checked while the
    // write is really out.
    QSignalSpy held(opened.holding.get(), &HoldingProxy::requestHeld);
    opened.holding->holdRequestsBefore(route);

    const auto start = [&]() -> QCoro::Task<> {
        if (write == u"delete"_s)
            return untilDone(controller.deleteQuestion(*river));
        if (write == u"delete all"_s)
            return untilDone(controller.deleteAll());
        return untilDone(controller.saveQuestion(changed, false));
    };
    QCoro::Task<> running = start();
    // The wait lasts until the request is held; checking earlier could catch the write before it
    // has been sent.
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), 20000);
    QVERIFY(controller.isBusy());
    for (const QString &name : {u"addQuestion"_s, u"importExcel"_s, u"deleteAll"_s, u"refresh"_s})
        QVERIFY2(!opened.page->findChild<QAbstractButton *>(name)->isEnabled(), qPrintable(name));

    opened.holding->release();
    awaitTask(std::move(running));
    QVERIFY(!controller.isBusy());
    QVERIFY(opened.page->findChild<QAbstractButton *>(u"refresh"_s)->isEnabled());
    // The list is sorted because the order after a write is not part of what is checked.
    QStringList shown = textsOf(controller.questions());
    shown.sort();
    QCOMPARE(shown, texts);
}

void AdminSourceQuestionsPageTest::theCategoryFallsBackWhenItsLastQuestionGoes()
{
    const QString code = newSource();
    addQuestions(code,
                 {blankRow(2, u"ما عاصمة مصر؟"_s, u" تاريخ "_s, u"القاهرة"_s),
                  blankRow(3, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s),
                  blankRow(4, u"ما أكبر محيط؟"_s, u"جغرافيا"_s, u"الهادئ"_s)});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    auto *categories = page->findChild<QComboBox *>(u"categoryBox"_s);
    const int history = categories->findText(u"تاريخ"_s);
    QVERIFY(history > 0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as if the user had
    // picked the entry.
    categories->setCurrentIndex(history);
    Q_EMIT categories->activated(history);
    QCOMPARE(page->cards().size(), 1); // the category stored with spaces is found under its entry

    opened.app->dialogs().queueConfirmAnswer(true);
    awaitTask(page->confirmDelete(page->cards().first()->question()));
    // Deleting the only question under the selected category drops that category. The selection
    // falls back to all, and both geography cards show.
    QCOMPARE(page->controller().selectedCategory(), u"all"_s);
    QCOMPARE(categories->currentText(), u"كل المجالات"_s);
    QCOMPARE(categories->count(), 2);
    QCOMPARE(page->cards().size(), 2);
}

void AdminSourceQuestionsPageTest::cardsNameTheUnitOnceAndAStoppedSourceIsNotInTheGames()
{
    const QString code = newSource();
    QJsonObject named = blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s);
    named.insert(u"unit"_s, u"الوحدة الأولى"_s);
    QJsonObject numbered = blankRow(3, u"ما أكبر محيط؟"_s, u"جغرافيا"_s, u"الهادئ"_s);
    numbered.insert(u"unit"_s, u"3"_s);
    addQuestions(code, {named, numbered});
    // The same rows are opened once with the source running and once with it stopped. A bare
    // number such as "3" gets the unit prefix, and a named unit is shown as it is.
    for (const bool enabled : {true, false}) {
        Opened opened;
        open(opened, code, u"مصدر الاختبار"_s, Link::direct, enabled);
        QStringList units;
        QStringList availability;
        for (SourceQuestionCard *card : opened.page->cards()) {
            units.append(card->findChild<AppBadge *>(u"unitChip"_s)->text());
            availability.append(card->findChild<QLabel *>(u"availableLabel"_s)->text());
        }
        units.sort();
        QCOMPARE(units, (QStringList{u"الوحدة 3"_s, u"الوحدة الأولى"_s}));
        const QString said = enabled ? u"متاح في الألعاب"_s : u"غير متاح في الألعاب: المصدر متوقف"_s;
        QCOMPARE(availability, (QStringList{said, said}));
        if (!enabled)
            grabAtThreeSizesIfAsked(opened.app->window(), u"source-stopped"_s);
    }
}

void AdminSourceQuestionsPageTest::workbooksReportWhereTheyWent()
{
    const QString code = newSource();
    addQuestions(code, {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s)});
    Opened opened;
    open(opened, code, u"مصدر/الخرائط"_s);
    awaitTask(opened.page->createTemplate());
    // The slash in the source name becomes an underscore in the template's file name.
    const QString templatePath = QDir(m_downloads.path()).filePath(u"نموذج_استيراد_مصدر_الخرائط.xlsx"_s);
    QVERIFY(QFile::exists(templatePath));
    QVERIFY2(opened.page->messageBar()->text().startsWith(u"تم إنشاء نموذج Excel في:\n"_s),
             qPrintable(opened.page->messageBar()->text()));
    // The path is wrapped for left-to-right display, and either native or forward separators are
    // accepted.
    QVERIFY(opened.page->messageBar()->text().contains(isolateLeftToRight(QDir::toNativeSeparators(templatePath)))
            || opened.page->messageBar()->text().contains(isolateLeftToRight(templatePath)));
    awaitTask(opened.page->exportExcel());
    QVERIFY2(opened.page->messageBar()->text().startsWith(u"تم تصدير الأسئلة إلى:\n"_s),
             qPrintable(opened.page->messageBar()->text()));
    QVERIFY(!opened.page->controller().isBusy());
}

void AdminSourceQuestionsPageTest::theSourcesSectionOpensThisPageAndAFailedLoadShowsItsCard_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("shown"); // the card's text, or its start when it ends with ": "

    const QString failed = u"تعذر تحميل أسئلة هذا المصدر: "_s;
    // Only a backend without the curated questions' table is sent to its SQL; the rest say what they are.
    QTest::newRow("the table missing") << u"missing"_s
                                       << u"تعذر تحميل أسئلة هذا المصدر. تأكد من تنفيذ SQL الخاص بـ Batch 34 ثم أعد "
                                          u"المحاولة."_s;
    QTest::newRow("the link cut") << u"cut"_s << failed + u"تعذر الاتصال بالخادم"_s;
    // A refused route gives the generic prefix followed by some detail that is not checked here.
    QTest::newRow("the service unavailable") << u"refused"_s << failed;
}

void AdminSourceQuestionsPageTest::theSourcesSectionOpensThisPageAndAFailedLoadShowsItsCard()
{
    QFETCH(QString, fault);
    QFETCH(QString, shown);

    const QString code = newSource();
    addQuestions(code, {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s)});
    const QString reads = u"GET /rest/v1/questions"_s;
    // The proxy forwards everything to the real backend except the one route it is told to fault.
    RouteRefusingProxy proxy(m_backend->url(), {});
    // 42P01 is the PostgreSQL code for a missing relation. Only this fault leads to the text that
    // points to the SQL.
    if (fault == u"missing")
        proxy.answer(reads, 404, R"({"code":"42P01","message":"relation \"public.questions\" does not exist"})");
    else if (fault == u"cut")
        proxy.resetMidBody(reads, RouteRefusingProxy::everyRequest);
    else
        proxy.refuse(reads);
    ScreenTestFixture app(*m_backend, proxy.url());
    app.signIn(m_admin);
    AdminQuestionSource source;
    source.code = code;
    source.nameAr = u"مصدر الأنهار"_s;
    source.enabled = false;
    // The page is built the way the sources section builds it, and the cast confirms that its type
    // is this page.
    QWidget *made = adminPagesServices(app.services()).sourceQuestionsPage(source);
    auto *page = qobject_cast<AdminSourceQuestionsPage *>(made);
    QVERIFY(page);
    app.start(page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->controller().isLoading(), 20000);
    const QString text
        = page->findChild<AppLoadStateStack *>(u"body"_s)->currentPage()->findChild<QLabel *>(u"errorText"_s)->text();
    // The cut link's text starts with the connection message and carries more detail, so it is
    // matched by prefix, like the refused case.
    if (shown.endsWith(u": "_s) || fault == u"cut") {
        QVERIFY2(text.startsWith(shown) && text.size() > shown.size(), qPrintable(text));
        QVERIFY2(!text.contains(u"Batch"_s), qPrintable(text));
    } else {
        QCOMPARE(text, shown);
    }
    QVERIFY(page->cards().isEmpty());
    // The source header still shows even though the load failed: the stopped badge, the code and
    // the title with the source's name.
    QCOMPARE(badgeText(page, u"statusBadge"_s), u"المصدر متوقف"_s);
    QCOMPARE(labelText(page, u"sourceCode"_s), u"الرمز: "_s + code);
    bool titled = false;
    for (const QLabel *label : page->findChildren<QLabel *>())
        titled = titled || label->text() == u"إدارة أسئلة مصدر الأنهار"_s;
    QVERIFY(titled);
}

void AdminSourceQuestionsPageTest::thePageTakesAThemeChangedWhileItIsOpen()
{
    const QString code = newSource();
    QJsonObject choice = blankRow(2, u"ما عاصمة مصر؟"_s, u"تاريخ"_s, u"القاهرة"_s);
    // A multiple-choice row makes the card show its correct option, which adds themed colours for
    // the pixel count to find.
    choice.insert(u"type"_s, u"multiple_choice"_s);
    choice.insert(u"options"_s,
                  QJsonArray{QJsonObject{{u"id"_s, u"a"_s}, {u"text"_s, u"القاهرة"_s}, {u"is_correct"_s, true}},
                             QJsonObject{{u"id"_s, u"b"_s}, {u"text"_s, u"الجيزة"_s}, {u"is_correct"_s, false}}});
    addQuestions(code, {choice});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    QCOMPARE(page->cards().size(), 1);
    QVERIFY(page->findChild<QWidget *>(u"correctOption"_s));
    const AppThemeTokens before = AppThemeTokens::fromPalette(page->palette());
    QVERIFY(ThemePixels::countIn(*page, before) > 0);

    const AppThemeTokens next = ThemePixels::otherTheme();
    ThemePixels::changeTheme(*page, next);

    // After the change, no pixel is left in the old theme's colours and some are in the new one,
    // so the open page has repainted.
    QCOMPARE(ThemePixels::countIn(*page, before), 0);
    QVERIFY(ThemePixels::countIn(*page, next) > 0);
}

QTEST_MAIN(AdminSourceQuestionsPageTest)
#include "admin_source_questions_page_test.moc"

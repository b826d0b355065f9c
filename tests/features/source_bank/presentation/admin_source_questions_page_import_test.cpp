// The workbook import from the page's toolbar, offscreen against the real backend: the picked workbook's questions
// in the list, and a page closed while the import call is out.
#include "features/source_bank/admin_source_questions_page_fixture.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "support/requests_in_flight.h"

using namespace Qt::StringLiterals;

class AdminSourceQuestionsPageImportTest : public QObject, public SourceQuestionsPageFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void theToolbarImportsAWorkbookIntoTheList();
    void aPageClosedDuringTheImportCallReadsNothingMore();
};

void AdminSourceQuestionsPageImportTest::initTestCase()
{
    startFixture();
}

void AdminSourceQuestionsPageImportTest::theToolbarImportsAWorkbookIntoTheList()
{
    const QString code = newSource();
    addQuestions(code, {blankRow(2, u"ما عاصمة الدولة رقم 1؟"_s, u"جغرافيا"_s, u"القاهرة"_s)});
    Opened opened;
    open(opened, code);
    opened.app->files().queueAnswer(
        importWorkbook({u"ما عاصمة الدولة رقم 1؟"_s, u"ما عاصمة الدولة رقم 2؟"_s, u"ما عاصمة الدولة رقم 3؟"_s}));
    opened.importAnswers = {u"تجاهل المكرر"_s};

    auto *importButton = opened.page->findChild<QAbstractButton *>(u"importExcel"_s);
    QVERIFY(importButton && importButton->isEnabled());
    importButton->click();
    QTRY_VERIFY2_WITH_TIMEOUT(!opened.shownLines.isEmpty(), qPrintable(opened.page->messageBar()->text()), 20000);
    const QStringList summary = opened.shownLines.constLast();
    QCOMPARE(summary.value(0), u"نتيجة الاستيراد"_s);
    QVERIFY2(summary.contains(u"• تمت الإضافة: 2"_s) && summary.contains(u"• تم تجاهل المكرر: 1"_s),
             qPrintable(summary.join(u" | "_s)));
    QTRY_VERIFY(!opened.page->controller().isBusy());
    QCOMPARE(storedCount(code), 3);
    QCOMPARE(opened.page->controller().questions().size(), 3);
    QCOMPARE(opened.page->cards().size(), 3);
}

void AdminSourceQuestionsPageImportTest::aPageClosedDuringTheImportCallReadsNothingMore()
{
    const QString code = newSource();
    addQuestions(code, {blankRow(2, u"ما عاصمة الدولة رقم 1؟"_s, u"جغرافيا"_s, u"القاهرة"_s)});
    Opened opened;
    open(opened, code, u"مصدر الاختبار"_s, Link::holding); // holds nothing: counts the reads
    opened.app->files().queueAnswer(importWorkbook({u"ما عاصمة الدولة رقم 1؟"_s, u"ما عاصمة الدولة رقم 2؟"_s}));
    // The duplicate policy is answered as the page closes: the import call still goes, then the flow stops.
    opened.importAnswers = {u"استبدال المكرر"_s};
    opened.onImportDialog = [&opened] { opened.page->deleteLater(); };

    opened.page->findChild<QAbstractButton *>(u"importExcel"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(opened.page.isNull(), 20000);
    const int reads = opened.holding->requestsTo("GET /rest/v1/questions");
    QTRY_COMPARE_WITH_TIMEOUT(storedCount(code), 2, 20000);
    // Once the call's answer is in, the flow has run as far as it goes.
    QTRY_COMPARE_WITH_TIMEOUT(requestsRunning(opened.app->services().backend()), 0, 20000);
    QCOMPARE(opened.holding->requestsTo("GET /rest/v1/questions"), reads);
    QVERIFY(opened.shownLines.isEmpty());
}

QTEST_MAIN(AdminSourceQuestionsPageImportTest)
#include "admin_source_questions_page_import_test.moc"

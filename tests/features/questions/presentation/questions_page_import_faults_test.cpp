// The questions page's workbook import, as a teacher runs it, over a link that cuts the new rows' insert part-way
// through its body (and Qt's own re-send of it), with and without the reads that follow failing too: every row is
// reported, none is stored twice, and once the link is healed the same workbook again stores exactly what is missing.
#include "features/questions/data/question_import_export_service.h"
#include "features/questions/presentation/question_import_dialogs.h"
#include "features/questions/presentation/questions_controller.h"
#include "features/questions/presentation/questions_page.h"
#include "features/questions/presentation/questions_page_controller.h"
#include "features/questions/question_pages_fixture.h"
#include "support/route_refusing_proxy.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString questionInserts = u"POST /rest/v1/questions"_s;
const QString questionReads = u"GET /rest/v1/questions"_s;

QList<Question> numberedRows(int count)
{
    QList<Question> questions;
    for (int i = 1; i <= count; ++i) {
        Question question;
        question.unit = u"1"_s;
        question.type = QuestionType::fillBlank;
        question.text = u"سؤال مقطوع رقم %1"_s.arg(i);
        question.correct = u"جواب"_s;
        questions.append(question);
    }
    return questions;
}

// The count a line gives, in digits or, for one and two, in words ("سؤال واحد", "سؤالين").
int firstNumber(const QString &text)
{
    const QRegularExpressionMatch match = QRegularExpression(u"\\d+"_s).match(text);
    if (match.hasMatch())
        return match.captured().toInt();
    if (text.contains(u"سؤال واحد"_s) || text.contains(u"سؤالًا واحدًا"_s))
        return 1;
    if (text.contains(u"سؤالين"_s) || text.contains(u"سؤالان"_s))
        return 2;
    return 0;
}

// What one import told the teacher: its report's lines (or its one success message), the number of each added up,
// and the number of rows it says it imported.
struct Reported {
    QStringList lines;
    int total = 0;
    int imported = 0;
};

} // namespace

class QuestionsPageImportFaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void aCutInsertLosesNoRowAndStoresNoneTwice_data();
    void aCutInsertLosesNoRowAndStoresNoneTwice();

private:
    Reported runImport(QuestionsPage &page, const QString &path);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<QuestionPagesFixture> m_fixture;
};

void QuestionsPageImportFaultsTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void QuestionsPageImportFaultsTest::cleanup()
{
    m_fixture.reset();
    QCoreApplication::processEvents();
}

Reported QuestionsPageImportFaultsTest::runImport(QuestionsPage &page, const QString &path)
{
    Reported reported;
    bool reportShown = false;
    // Every counted line of the report, whatever lines it has: the rows' outcomes must add up to the rows.
    m_fixture->dialogs.setDialogHandler([&reported, &reportShown](QDialog *dialog) {
        if (!qobject_cast<QuestionImportReportDialog *>(dialog))
            return int(QDialog::Rejected);
        reportShown = true;
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            const QString name = label->objectName();
            // The rows that may be stored are counted in their heading; their own lines, like the errors', name rows.
            const bool counted = name == u"unknownHeading"_s
                                 || (name.endsWith(u"Line"_s) && name != u"errorLine"_s && name != u"unknownLine"_s);
            if (!counted)
                continue;
            reported.lines.append(label->text());
            reported.total += firstNumber(label->text());
            if (name == u"importedLine"_s)
                reported.imported = firstNumber(label->text());
        }
        return int(QDialog::Accepted);
    });
    QStringList successes;
    const QObject listener;
    connect(&page.pageController(), &QuestionsPageController::messageRequested, &listener,
            [&successes](const QuestionsPageMessage &message) {
                if (message.text.startsWith(u"تم استيراد "_s))
                    successes.append(message.text);
            });
    m_fixture->files.queueAnswer(path);
    awaitTask(page.importQuestionsFromExcel());
    // The report opens from the page a turn after the import ends; a clean import says so in a message instead.
    const bool told = QTest::qWaitFor([&] { return reportShown || !successes.isEmpty(); }, 20000);
    if (told && !reportShown) {
        reported.lines = successes;
        reported.imported = firstNumber(successes.first());
        reported.total = reported.imported;
    }
    m_fixture->dialogs.setDialogHandler({});
    return reported;
}

void QuestionsPageImportFaultsTest::aCutInsertLosesNoRowAndStoresNoneTwice_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cutInserts"); // how many inserts are cut before the link heals by itself
    QTest::addColumn<bool>("readsFail"); // the reads after the first cut fail too, until the link is healed

    // The first insert and Qt's re-send of it are cut: the import's own second attempt goes through.
    const int sendAndResend = 2;
    const int untilHealed = RouteRefusingProxy::everyRequest;
    for (const int rows : {2, 250, 300}) {
        QTest::addRow("%d rows, the insert and its re-send cut", rows) << rows << sendAndResend << false;
        QTest::addRow("%d rows, the insert and its re-send cut, the reads failing", rows) << rows << sendAndResend
                                                                                            << true;
    }
    // Every insert cut until the link is healed: nothing goes in, the teacher imports again.
    for (const int rows : {2, 300}) {
        QTest::addRow("%d rows, every insert cut", rows) << rows << untilHealed << false;
        QTest::addRow("%d rows, every insert cut, the reads failing", rows) << rows << untilHealed << true;
    }
}

void QuestionsPageImportFaultsTest::aCutInsertLosesNoRowAndStoresNoneTwice()
{
    QFETCH(int, rows);
    QFETCH(int, cutInserts);
    QFETCH(bool, readsFail);

    RouteRefusingProxy proxy(m_backend->url(), {});
    m_fixture = std::make_unique<QuestionPagesFixture>();
    m_fixture->start(*m_backend, true, proxy.url());
    const QList<Question> questions = numberedRows(rows);
    QSet<QString> texts;
    for (const Question &question : questions)
        texts.insert(question.text);
    const QString written = awaitTask(QuestionImportExportService(m_fixture->session->client())
                                          .exportUserQuestions(m_fixture->folder.path(), questions));
    const QString path = m_fixture->folder.filePath(u"cut.xlsx"_s);
    QVERIFY(QFile::rename(written, path));
    auto page = std::make_unique<QuestionsPage>(m_fixture->services());
    QVERIFY(QTest::qWaitFor([&page] { return !page->controller().isLoading(); }, 20000));

    proxy.resetMidBody(questionInserts, cutInserts);
    if (readsFail)
        proxy.refuseAfterFirstFault(questionReads);
    const Reported first = runImport(*page, path);
    QVERIFY2(proxy.requestsTo(questionInserts) >= 2, qPrintable(QString::number(proxy.requestsTo(questionInserts))));

    // Every row is reported, one way or another; what is stored is stored once, and is what the workbook holds.
    QVERIFY2(first.total == rows, qPrintable(first.lines.join(u" | "_s)));
    const QJsonArray stored = m_fixture->ownQuestions();
    QSet<QString> storedTexts;
    for (const QJsonValue &row : stored)
        storedTexts.insert(row.toObject().value(u"text"_s).toString());
    QCOMPARE(storedTexts.size(), stored.size());
    QVERIFY(texts.contains(storedTexts));
    // A row reported imported is stored (the count of a clean run is the whole workbook).
    QVERIFY2(stored.size() >= first.imported, qPrintable(first.lines.join(u" | "_s)));
    if (cutInserts != RouteRefusingProxy::everyRequest)
        QCOMPARE(stored.size(), rows);

    // On the healed link, the same workbook again stores what is missing, once: the rest are duplicates, skipped.
    proxy.heal();
    const qsizetype storedBefore = stored.size();
    const Reported again = runImport(*page, path);
    QVERIFY2(again.total == rows, qPrintable(again.lines.join(u" | "_s)));
    QCOMPARE(again.imported, int(rows - storedBefore));
    const QJsonArray healed = m_fixture->ownQuestions();
    QSet<QString> healedTexts;
    for (const QJsonValue &row : healed)
        healedTexts.insert(row.toObject().value(u"text"_s).toString());
    QCOMPARE(healed.size(), rows);
    QCOMPARE(healedTexts, texts);
}

QTEST_MAIN(QuestionsPageImportFaultsTest)
#include "questions_page_import_faults_test.moc"

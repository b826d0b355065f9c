// The quality of a source's questions: the review of an edited question before it is saved, and the audit of the
// list, its report's lines on the controller alone and its chips on the page offscreen against the real backend.
#include "features/source_bank/admin_source_questions_page_fixture.h"
#include "shared/presentation/widgets/app_message_bar.h"

using namespace Qt::StringLiterals;

class AdminSourceQuestionsPageQualityTest : public QObject, public SourceQuestionsPageFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void auditLinesCountAndCutTheFlaggedQuestions();
    void theQualityReviewDecidesWhatIsSaved_data();
    void theQualityReviewDecidesWhatIsSaved();
    void theAuditLeavesChipsUntilTheListChanges();
};

void AdminSourceQuestionsPageQualityTest::initTestCase()
{
    startFixture();
}

// Drives the static auditLines on hand-built lists, without a page or backend. Each flagged
// question adds one note line, and that line shows only its first issue. So question a, which has
// an error and then a warning, appears once, with its error. It is counted only among the
// questions with errors. That gives 1 with errors and 24 with warnings (b plus the 23 numbered
// ones).
void AdminSourceQuestionsPageQualityTest::auditLinesCountAndCutTheFlaggedQuestions()
{
    const QuestionQualityIssue error{u"few_options"_s, QuestionQualitySeverity::error, u"خيارات قليلة"_s};
    const QuestionQualityIssue warning{u"answer_too_long"_s, QuestionQualitySeverity::warning, u"إجابة طويلة"_s};
    QList<AdminSourceQuestion> questions;
    QList<QuestionQualityReport> reports;
    // The texts are exactly 70 and 71 characters, one on each side of the cut: 70 is kept whole,
    // while 71 is cut to 70 followed by an ellipsis.
    const QString seventy = QString(69, u'س') + u"ص"_s;
    const QString seventyOne = seventy + u"ع"_s;
    questions.append(listed(u"a"_s, seventy, u"عام"_s, u"ج"_s));
    reports.append(QuestionQualityReport{{error, warning}});
    questions.append(listed(u"b"_s, seventyOne, u"عام"_s, u"ج"_s));
    reports.append(QuestionQualityReport{{warning}});
    questions.append(listed(u"clean"_s, u"سؤال سليم"_s, u"عام"_s, u"ج"_s));
    reports.append(QuestionQualityReport());
    // The 23 numbered warnings bring the flagged questions to 25, which is past the cap of 20 note
    // lines.
    for (int index = 0; index < 23; ++index) {
        questions.append(listed(QString::number(index), u"ملاحظة "_s + QString::number(index), u"عام"_s, u"ج"_s));
        reports.append(QuestionQualityReport{{warning}});
    }

    const QStringList lines = AdminSourceQuestionsController::auditLines(questions, reports);
    QCOMPARE(lines.mid(0, 5),
             (QStringList{u"إجمالي الأسئلة: 26"_s, u"أسئلة سليمة آليًا: 1"_s, u"أسئلة بها أخطاء بنيوية: 1"_s,
                          u"أسئلة بها تنبيهات تحريرية: 24"_s, u"— أول الملاحظات —"_s}));
    // There are four counts, the notes heading, and then 20 notes: a, b and the numbered ones from
    // 0 to 17. Questions 18 to 22 are dropped.
    QCOMPARE(lines.size(), 5 + 20);
    QCOMPARE(lines.at(5), seventy + u" — خيارات قليلة"_s);
    QCOMPARE(lines.at(6), seventy + u"… — إجابة طويلة"_s);
    QCOMPARE(lines.last(), u"ملاحظة 17 — إجابة طويلة"_s);

    // A list with no flagged question gets the four counts only, with no notes heading.
    const QStringList clean = AdminSourceQuestionsController::auditLines({questions.at(2)}, {reports.at(2)});
    QCOMPARE(clean,
             (QStringList{u"إجمالي الأسئلة: 1"_s, u"أسئلة سليمة آليًا: 1"_s, u"أسئلة بها أخطاء بنيوية: 0"_s,
                          u"أسئلة بها تنبيهات تحريرية: 0"_s}));
}

// The publish column is the scripted answer to the warnings prompt: 1 publishes the question as it
// is, and 0 goes back to editing. The blocking row's options include two near-identical entries
// and an empty one.
void AdminSourceQuestionsPageQualityTest::theQualityReviewDecidesWhatIsSaved_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("publish"); // -1: not asked
    QTest::addColumn<bool>("blocking");
    QTest::addColumn<bool>("saved");

    QTest::newRow("clean/saved without a question") << u"ما عاصمة اليابان؟"_s << fourCities << -1 << false << true;
    QTest::newRow("warnings/published as it is") << u"ما عاصمة اليابان طوكيو"_s << fourCities << 1 << false << true;
    QTest::newRow("warnings/back to editing") << u"ما عاصمة اليابان طوكيو"_s << fourCities << 0 << false << false;
    QTest::newRow("blocking/never saved")
        << u"ما ملك الغابة؟"_s << QStringList{u"أسد"_s, u"اسد"_s, u"نمر"_s, QString()} << -1 << true << false;
}

void AdminSourceQuestionsPageQualityTest::theQualityReviewDecidesWhatIsSaved()
{
    QFETCH(QString, text);
    QFETCH(QStringList, options);
    QFETCH(int, publish);
    QFETCH(bool, blocking);
    QFETCH(bool, saved);

    const QString code = newSource();
    Opened opened;
    open(opened, code);
    // An answer is queued only for rows where the page is expected to ask.
    if (publish >= 0)
        opened.answers.append(publish == 1);
    QString reopenedWith;
    // The first opening fills a choice question with the row's text and options, with option 0
    // marked correct.
    opened.edits.append([&](AdminSourceQuestionDialog *dialog) { fillChoice(dialog, u"جغرافيا"_s, text, options, 0); });
    // A second opening, if any, only reads what the editor shows and is then cancelled.
    opened.edits.append([&](AdminSourceQuestionDialog *dialog) {
        reopenedWith = dialog->findChild<QPlainTextEdit *>(u"textField"_s)->toPlainText();
        dialog->findChild<QLineEdit *>(u"categoryField"_s)->clear(); // refused by the form: the dialog stays open
    });

    // A new question's editor (no existing question) is awaited through the whole flow, including
    // any reopening after a refusal.
    awaitTask(opened.page->openQuestionDialog(std::nullopt));

    QCOMPARE(opened.app->dialogs().questions().size(), 0);
    // Exactly one report is shown when the review asks or blocks. A clean question goes straight
    // to saving with no report.
    QCOMPARE(opened.shownLines.size(), publish >= 0 || blocking ? 1 : 0);
    if (publish >= 0) {
        QCOMPARE(opened.shownLines.first().first(), u"تنبيهات جودة السؤال"_s);
        QVERIFY(opened.shownLines.first().at(1).startsWith(u"• "_s));
    }
    if (blocking) {
        QCOMPARE(opened.shownLines.first().first(), u"يلزم تعديل السؤال قبل الحفظ"_s);
        QVERIFY(opened.shownLines.first().at(1).startsWith(u"⛔ "_s));
    }
    // The backend and the controller's list must agree: the question is there only when the flow
    // saved it.
    QCOMPARE(storedCount(code), saved ? 1 : 0);
    QCOMPARE(opened.page->controller().questions().size(), saved ? 1 : 0);
    if (saved) {
        QCOMPARE(opened.editorTitles, QStringList{u"إضافة سؤال للمصدر"_s});
        QCOMPARE(opened.page->messageBar()->text(), u"تمت إضافة السؤال ونشره"_s);
    } else {
        // Refused before saving: the editor opens again with what was entered.
        QCOMPARE(opened.editorTitles, (QStringList{u"إضافة سؤال للمصدر"_s, u"إضافة سؤال للمصدر"_s}));
        QCOMPARE(reopenedWith, text);
    }
    QVERIFY(!opened.page->controller().isBusy());
}

// Audit chips live only until the list changes. A stored question, a stored long answer and an
// injected old row with a blank answer give one clean, one error and one warning.
void AdminSourceQuestionsPageQualityTest::theAuditLeavesChipsUntilTheListChanges()
{
    const QString code = newSource();
    addQuestions(code,
                 {blankRow(2, u"ما أطول نهر في أفريقيا؟"_s, u"جغرافيا"_s, u"النيل"_s),
                  blankRow(3, u"ما الجواب؟"_s, u"جغرافيا"_s, u"واحد اثنان ثلاثة أربعة خمسة"_s)});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    // The backend stores no question with a blocking issue; one read from older rows may still have them.
    page->controller().replaceQuestions(page->controller().questions()
                                        + QList{listed(u"old"_s, u"ما الجواب هنا؟"_s, u"جغرافيا"_s, u" "_s)});
    for (const SourceQuestionCard *card : page->cards())
        QCOMPARE(card->findChild<QWidget *>(u"qualityChip"_s), nullptr);

    // The notes follow the same rules as auditLines, each line prefixed with a bullet. There are
    // three questions, two of them flagged, so 6 header lines plus 2 notes make 8.
    awaitTask(page->showQualityAudit());
    QCOMPARE(opened.shownLines.size(), 1);
    QCOMPARE(opened.busyWhileShown, QList<bool>{true}); // no other action starts under the report
    const QStringList lines = opened.shownLines.first();
    QCOMPARE(
        lines.mid(0, 6),
        (QStringList{u"تقرير فحص جودة المصدر"_s, u"• إجمالي الأسئلة: 3"_s, u"• أسئلة سليمة آليًا: 1"_s,
                     u"• أسئلة بها أخطاء بنيوية: 1"_s, u"• أسئلة بها تنبيهات تحريرية: 1"_s, u"• — أول الملاحظات —"_s}));
    QCOMPARE(lines.size(), 8);
    // The audit chip counts flagged questions: one with errors plus one with warnings gives 2.
    QCOMPARE(badgeText(page, u"auditChip"_s), u"آخر فحص: تحتاج مراجعة: 2"_s);
    QVERIFY(page->findChild<QWidget *>(u"auditChip"_s)->isVisible());
    // Only the last chip of each card is collected, and the list is sorted because card order is
    // not checked.
    QStringList chips;
    for (const SourceQuestionCard *card : page->cards())
        chips.append(card->chipTexts().last());
    chips.sort();
    QCOMPARE(chips, (QStringList{u"أخطاء بنيوية 1"_s, u"الجودة جيدة"_s, u"تنبيهات جودة 1"_s}));
    QVERIFY(!page->controller().isBusy());

    opened.app->dialogs().queueConfirmAnswer(true);
    // Deleting a question changes the list, which clears every card's quality chip and hides the
    // audit chip.
    awaitTask(page->confirmDelete(page->controller().questions().first()));
    QCOMPARE(page->messageBar()->text(), u"تم حذف السؤال"_s);
    QCOMPARE(page->cards().size(), 2);
    for (const SourceQuestionCard *card : page->cards())
        QCOMPARE(card->findChild<QWidget *>(u"qualityChip"_s), nullptr);
    QVERIFY(!page->findChild<QWidget *>(u"auditChip"_s)->isVisible());
}

QTEST_MAIN(AdminSourceQuestionsPageQualityTest)
#include "admin_source_questions_page_quality_test.moc"

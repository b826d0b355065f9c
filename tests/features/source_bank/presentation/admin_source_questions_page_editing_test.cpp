// The editor of a source's question: its form on the dialog alone, and on the page offscreen against the real backend
// with its dialogs scripted: the saved copy in the list, a failed save that opens the editor again with what was
// entered, a source deleted meanwhile, and a stored difficulty outside the three.
#include "features/source_bank/admin_source_questions_page_fixture.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "support/visual_lines.h"

#include <QApplication>
#include <QDialog>
#include <QScopeGuard>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

// Tests the editor of a source's question, first as a bare AdminSourceQuestionDialog that a test
// fills, submits and reads through finishedQuestion, messageRequested or its error labels, then
// inside the page that the fixture opens against the backend. A page test creates a source with
// newSource and addQuestions, opens the page into an Opened, and appends callbacks to
// opened.edits; the tests use one callback for each editor the page shows, in the order they were
// appended. Each page test then awaits openQuestionDialog and checks the message bar, the
// controller's list and the stored row count. With Link::refusing, the proxy can fail chosen RPC
// paths, and m_database changes rows behind the page's back.
class AdminSourceQuestionsPageEditingTest : public QObject, public SourceQuestionsPageFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void submitBuildsTheQuestionOrRefuses_data();
    void submitBuildsTheQuestionOrRefuses();
    void editorOpensWithTheStoredAnswer();
    void closingTheEditorWithEditsAsksFirst();
    void mixedTextReadsAsOnTheCardsWhileTyped_data();
    void mixedTextReadsAsOnTheCardsWhileTyped();

    void savedCopiesTakeTheirPlaceInTheList();
    void aFailedSaveReopensTheEditorWithWhatWasEntered();
    void aSaveIntoASourceDeletedMeanwhileSaysItIsGone();
    void aStoredDifficultyOutsideTheThreeIsRefusedAndKept();
};

void AdminSourceQuestionsPageEditingTest::initTestCase()
{
    // Runs once before every test function; the page tests rely on the backend, the proxy and
    // m_database it sets up.
    startFixture();
}

// Each row gives the four option fields and the index of the checked radio. It also gives the
// expected refusal, which is empty when the submit must pass, and on success the saved options as
// id:text:flag plus the correct answer.
void AdminSourceQuestionsPageEditingTest::submitBuildsTheQuestionOrRefuses_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("correctIndex");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("savedOptions");
    QTest::addColumn<QString>("correct");

    // Blank and whitespace-only rows are dropped and the rest are trimmed and numbered anew. Rows
    // 1 and 3 become opt_1 and opt_2, so the radio on index 2 marks opt_2 and correct is بكين.
    QTest::newRow("choice/rows 1 and 3, radio on 3")
        << QStringList{u" طوكيو "_s, QString(), u"بكين"_s, u"  "_s} << 2 << QString()
        << QStringList{u"opt_1:طوكيو:0"_s, u"opt_2:بكين:1"_s} << u"بكين"_s;
    QTest::newRow("choice/four rows, radio on 1")
        << fourCities << 0 << QString()
        << QStringList{u"opt_1:طوكيو:1"_s, u"opt_2:بكين:0"_s, u"opt_3:سيول:0"_s, u"opt_4:بانكوك:0"_s} << u"طوكيو"_s;
    // The radio sits on index 1, an empty row, so the form refuses even though two options are
    // written.
    QTest::newRow("refused/radio on an empty row")
        << QStringList{u"طوكيو"_s, QString(), u"بكين"_s, QString()} << 1
        << u"الخيار الصحيح المحدد فارغ؛ اختر خيارًا مكتوبًا"_s << QStringList() << QString();
    // Only one option is written, which is below the minimum of two.
    QTest::newRow("refused/one option") << QStringList{u"طوكيو"_s, QString(), QString(), QString()} << 0
                                        << u"أدخل خيارين على الأقل"_s << QStringList() << QString();
}

void AdminSourceQuestionsPageEditingTest::submitBuildsTheQuestionOrRefuses()
{
    QFETCH(QStringList, options);
    QFETCH(int, correctIndex);
    QFETCH(QString, refusal);
    QFETCH(QStringList, savedOptions);
    QFETCH(QString, correct);

    // A fixed clock goes to the dialog so that createdAt and updatedAt can be compared exactly.
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 30));
    AdminSourceQuestionDialog dialog(u"src"_s, std::nullopt, AdminSourceQuestionDialog::Purpose::add,
                                     [now] { return now; });
    QStringList messages;
    connect(&dialog, &AdminSourceQuestionDialog::messageRequested, &dialog,
            [&messages](const QString &text) { messages.append(text); });
    // The category and the question text are padded with spaces so that the trimming can be
    // checked below.
    fillChoice(&dialog, u" جغرافيا "_s, u" ما عاصمة اليابان؟ "_s, options, correctIndex);
    dialog.submit();

    // A refusal shows as exactly one message and no finished question, and the dialog's result
    // stays Rejected because it was never accepted.
    if (!refusal.isEmpty()) {
        QCOMPARE(messages, QStringList{refusal});
        QVERIFY(!dialog.finishedQuestion());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        return;
    }
    QVERIFY(messages.isEmpty());
    const std::optional<AdminSourceQuestion> question = dialog.finishedQuestion();
    QVERIFY(question);
    QStringList saved;
    // Each option is flattened to id:text:flag so the whole list, order included, is compared in
    // one step.
    for (const QuestionOption &option : question->options)
        saved.append(option.id + u':' + option.text + u':' + QString::number(int(option.isCorrect)));
    QCOMPARE(saved, savedOptions);
    QCOMPARE(question->correct, correct);
    QCOMPARE(question->category, u"جغرافيا"_s);
    QCOMPARE(question->text, u"ما عاصمة اليابان؟"_s);
    QCOMPARE(question->sourceType, u"src"_s);
    // Defaults for a new question are medium difficulty and published status, and the id stays
    // empty until the backend gives one.
    QCOMPARE(question->difficulty, u"medium"_s);
    QCOMPARE(question->reviewStatus, u"published"_s);
    QVERIFY(question->id.isEmpty());
    // A new question is stamped by the clock it was given.
    QCOMPARE(question->createdAt, now);
    QCOMPARE(question->updatedAt, now);
}

// Escape, "إلغاء" or the window's close would drop what was typed: with edits the editor asks first, and staying keeps
// them; untouched, it closes at once.
void AdminSourceQuestionsPageEditingTest::closingTheEditorWithEditsAsksFirst()
{
    // Stands in for the discard confirmation: it counts how often it is asked and answers with
    // discard, which the test flips later.
    int asked = 0;
    bool discard = false;
    const auto ask = [&asked, &discard]() -> QCoro::Task<bool> {
        ++asked;
        co_return discard;
    };
    AdminSourceQuestionDialog untouched(u"src"_s, std::nullopt, AdminSourceQuestionDialog::Purpose::add);
    untouched.setDiscardQuestion(ask);
    QSignalSpy untouchedClosed(&untouched, &QDialog::rejected);
    untouched.show();
    // An untouched dialog closes on Escape without asking.
    QTest::keyClick(&untouched, Qt::Key_Escape);
    QCOMPARE(untouchedClosed.size(), 1);
    QCOMPARE(asked, 0);

    AdminSourceQuestionDialog edited(u"src"_s, std::nullopt, AdminSourceQuestionDialog::Purpose::add);
    edited.setDiscardQuestion(ask);
    QSignalSpy editedClosed(&edited, &QDialog::rejected);
    edited.show();
    fillChoice(&edited, u"جغرافيا"_s, u"ما عاصمة اليابان؟"_s, {u"طوكيو"_s, u"كيوتو"_s}, 0);
    QVERIFY(edited.hasEdits());
    // With edits, Escape asks once; since discard is false, the dialog stays open and rejected is
    // not emitted.
    QTest::keyClick(&edited, Qt::Key_Escape);
    QCOMPARE(asked, 1);
    QCOMPARE(editedClosed.size(), 0);
    QVERIFY(edited.isVisible());
    discard = true;
    // Rejecting asks again, and because discard is now true the dialog closes, so asked reaches 2
    // and rejected fires once.
    edited.reject(); // as "إلغاء" does
    QCOMPARE(asked, 2);
    QCOMPARE(editedClosed.size(), 1);
}

void AdminSourceQuestionsPageEditingTest::mixedTextReadsAsOnTheCardsWhileTyped_data()
{
    QTest::addColumn<QString>("text");
    // Arabic letters appear reversed in this column while the Latin, digit and bracket runs keep
    // their own order.
    QTest::addColumn<QString>("drawn"); // from left to right, an Arabic word backwards

    // The bracketed unit ends the line, so it is drawn at the left end of the right-to-left line.
    QTest::newRow("degrees in brackets at the end") << u"درجة غليان الماء (212°F)"_s << u"(212°F) ءاملا نايلغ ةجرد"_s;
    QTest::newRow("beginning with a unit") << u"100°C ماء سائل"_s << u"لئاس ءام 100°C"_s;
    QTest::newRow("beginning with a formula") << u"H2O ماء"_s << u"ءام H2O"_s;
}

// The question's text, its options and its answer draw what is typed in the order a card draws it; the question the
// editor finishes holds what was typed, and a stored question opened with its marks has no edits.
void AdminSourceQuestionsPageEditingTest::mixedTextReadsAsOnTheCardsWhileTyped()
{
    QFETCH(QString, text);
    QFETCH(QString, drawn);
    // The scope guard puts left-to-right back when the function exits, including an early return
    // from a failed QCOMPARE, so later tests are not left in right-to-left.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    AppInputConventions::install(*QCoreApplication::instance());

    AdminSourceQuestionDialog dialog(u"src"_s, std::nullopt, AdminSourceQuestionDialog::Purpose::add);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Sends one key event per character with that character as its text, so the field receives the
    // text as typing and not through setText.
    const auto typeInto = [](QWidget *field, const QString &typed) {
        field->setFocus();
        for (const QChar character : typed)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
    };
    auto *questionText = dialog.findChild<QPlainTextEdit *>(u"textField"_s);
    // Checks the row's expected drawing against the isolation helpers at a width of 2000, wide
    // enough for a single line, before any field is compared with it.
    QCOMPARE(visualLines(isolatedLines(text), questionText->font(), 2000), QStringList{drawn});
    // The category is filled so that the submit below is not refused for it.
    dialog.findChild<QLineEdit *>(u"categoryField"_s)->setText(u"علوم"_s);
    typeInto(questionText, text);
    QCOMPARE(drawnLines(questionText), QStringList{drawn});
    auto *option = dialog.findChild<QLineEdit *>(u"option1"_s);
    typeInto(option, text);
    QCOMPARE(drawnLines(option), QStringList{drawn});
    // A second option is typed because a choice question needs at least two.
    typeInto(dialog.findChild<QLineEdit *>(u"option2"_s), u"بخار"_s);
    auto *type = dialog.findChild<QComboBox *>(u"typeBox"_s);
    // The answer field is typed into while the type is fill-in-blank, and the type returns to
    // multiple choice before the submit.
    type->setCurrentIndex(type->findData(int(QuestionType::fillBlank)));
    auto *answer = dialog.findChild<QLineEdit *>(u"correctField"_s);
    typeInto(answer, text);
    QCOMPARE(drawnLines(answer), QStringList{drawn});
    type->setCurrentIndex(type->findData(int(QuestionType::multipleChoice)));

    dialog.submit();
    const std::optional<AdminSourceQuestion> question = dialog.finishedQuestion();
    QVERIFY(question);
    // The finished question holds exactly the characters typed, in the text, the first option and
    // the answer alike.
    QCOMPARE(question->text, text);
    QCOMPARE(question->options.first().text, text);
    QCOMPARE(question->correct, text);

    // Opened for editing, the text field holds something other than the stored text, yet hasEdits
    // stays false, so what the editor adds on loading is not counted as an edit.
    AdminSourceQuestionDialog reopened(u"src"_s, question, AdminSourceQuestionDialog::Purpose::edit);
    QVERIFY(reopened.findChild<QPlainTextEdit *>(u"textField"_s)->toPlainText() != text);
    QVERIFY(!reopened.hasEdits());
}

void AdminSourceQuestionsPageEditingTest::editorOpensWithTheStoredAnswer()
{
    // The stored answer is the false option, so the dialog must select falseChoice and report
    // trueFalseAnswer as false.
    AdminSourceQuestion trueFalse = listed(u"tf"_s, u"الأرض كروية"_s, u"علوم"_s, u"خطأ"_s);
    trueFalse.type = QuestionType::trueFalse;
    trueFalse.options = {{u"true"_s, u"صح"_s, false}, {u"false"_s, u"خطأ"_s, true}};
    AdminSourceQuestionDialog trueFalseDialog(u"src"_s, trueFalse, AdminSourceQuestionDialog::Purpose::edit);
    QCOMPARE(trueFalseDialog.windowTitle(), u"تعديل سؤال المصدر"_s);
    QVERIFY(!trueFalseDialog.trueFalseAnswer());
    QVERIFY(trueFalseDialog.findChild<SourceTrueFalseChoice *>(u"falseChoice"_s)->isSelected());
    QVERIFY(!trueFalseDialog.findChild<SourceTrueFalseChoice *>(u"trueChoice"_s)->isSelected());

    AdminSourceQuestion blank = listed(u"fb"_s, u"أكمل: عاصمة مصر ..."_s, u"جغرافيا"_s, u"القاهرة"_s);
    blank.difficulty = u"legendary"_s; // stored outside the three: kept as it is
    AdminSourceQuestionDialog blankDialog(u"src"_s, blank, AdminSourceQuestionDialog::Purpose::edit);
    QCOMPARE(blankDialog.findChild<QLineEdit *>(u"correctField"_s)->text(), u"القاهرة"_s);
    // The box holds the three known difficulties plus the unknown stored one, which is selected
    // and survives the submit along with the question's id.
    QCOMPARE(blankDialog.findChild<QComboBox *>(u"difficultyBox"_s)->count(), 4);
    QCOMPARE(blankDialog.findChild<QComboBox *>(u"difficultyBox"_s)->currentText(), u"legendary"_s);
    blankDialog.submit();
    QCOMPARE(blankDialog.finishedQuestion()->difficulty, u"legendary"_s);
    QCOMPARE(blankDialog.finishedQuestion()->id, u"fb"_s);

    // Six stored options, the fifth correct: the first four show, no row is marked, and saving waits for a choice.
    AdminSourceQuestion six = listed(u"six"_s, u"ما عاصمة اليابان؟"_s, u"جغرافيا"_s, u"أوساكا"_s);
    six.type = QuestionType::multipleChoice;
    // Four cities plus two more make six options, and the fifth, index 4, is correct, which is
    // beyond the four rows the editor shows.
    for (const QString &text : fourCities + QStringList{u"أوساكا"_s, u"هانوي"_s})
        six.options.append({u"o"_s + text, text, text == u"أوساكا"_s});
    AdminSourceQuestionDialog sixDialog(u"src"_s, six, AdminSourceQuestionDialog::Purpose::edit);
    QStringList messages;
    connect(&sixDialog, &AdminSourceQuestionDialog::messageRequested, &sixDialog,
            [&messages](const QString &text) { messages.append(text); });
    QCOMPARE(sixDialog.findChild<QLineEdit *>(u"correctField"_s)->text(), QString());
    QCOMPARE(sixDialog.findChild<QLineEdit *>(u"option4"_s)->text(), u"بانكوك"_s);
    // The correct index stays 4 although only rows 0 to 3 exist, so the submit below is refused
    // with the empty-choice message.
    QCOMPARE(sixDialog.correctIndex(), 4);
    sixDialog.submit();
    QCOMPARE(messages, QStringList{u"الخيار الصحيح المحدد فارغ؛ اختر خيارًا مكتوبًا"_s});

    // The type changes and back: the options are still there.
    auto *type = sixDialog.findChild<QComboBox *>(u"typeBox"_s);
    // The answer is typed while the type is fill-in-blank; coming back to multiple choice leaves
    // the four option rows filled.
    type->setCurrentIndex(type->findData(int(QuestionType::fillBlank)));
    sixDialog.findChild<QLineEdit *>(u"correctField"_s)->setText(u"طوكيو"_s);
    type->setCurrentIndex(type->findData(int(QuestionType::multipleChoice)));
    QCOMPARE(sixDialog.findChild<QLineEdit *>(u"option1"_s)->text(), u"طوكيو"_s);
    // Once a shown row is chosen, the saved question keeps only the four shown options, and its
    // answer is that row's text.
    sixDialog.setCorrectIndex(0);
    sixDialog.submit();
    QCOMPARE(sixDialog.finishedQuestion()->options.size(), 4);
    QCOMPARE(sixDialog.finishedQuestion()->correct, u"طوكيو"_s);

    // The form's own checks stand under their fields.
    AdminSourceQuestionDialog empty(u"src"_s, std::nullopt, AdminSourceQuestionDialog::Purpose::add);
    QCOMPARE(empty.windowTitle(), u"إضافة سؤال للمصدر"_s);
    auto *emptyType = empty.findChild<QComboBox *>(u"typeBox"_s);
    // The type is switched to fill-in-blank so that the answer field is required and its error
    // appears on submit.
    emptyType->setCurrentIndex(emptyType->findData(int(QuestionType::fillBlank)));
    empty.submit();
    QVERIFY(!empty.finishedQuestion());
    QCOMPARE(labelText(&empty, u"categoryError"_s), u"حدد مجال السؤال"_s);
    QCOMPARE(labelText(&empty, u"textError"_s), u"أدخل نص السؤال"_s);
    QCOMPARE(labelText(&empty, u"correctError"_s), u"أدخل الإجابة الصحيحة"_s);
    // A message goes once its field is filled; a blank stays wrong until the next save says so again.
    const auto errorShown = [&empty](const QString &name) { return !empty.findChild<QLabel *>(name)->isHidden(); };
    // A whitespace-only category keeps its error showing; only real text hides it.
    empty.findChild<QLineEdit *>(u"categoryField"_s)->setText(u"   "_s);
    QVERIFY(errorShown(u"categoryError"_s));
    empty.findChild<QLineEdit *>(u"categoryField"_s)->setText(u"جغرافيا"_s);
    empty.findChild<QPlainTextEdit *>(u"textField"_s)->setPlainText(u"ما أطول نهر؟"_s);
    empty.findChild<QLineEdit *>(u"correctField"_s)->setText(u"النيل"_s);
    QVERIFY(!errorShown(u"categoryError"_s));
    QVERIFY(!errorShown(u"textError"_s));
    QVERIFY(!errorShown(u"correctError"_s));
}

void AdminSourceQuestionsPageEditingTest::savedCopiesTakeTheirPlaceInTheList()
{
    const QString code = newSource();
    // Three stored rows give the list a middle question whose place can be checked after its edit.
    addQuestions(code,
                 {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s),
                  blankRow(3, u"ما أكبر محيط؟"_s, u"جغرافيا"_s, u"الهادئ"_s),
                  blankRow(4, u"ما أعلى جبل؟"_s, u"جغرافيا"_s, u"إيفرست"_s)});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    const QStringList before = textsOf(page->controller().questions());
    const AdminSourceQuestion middle = page->controller().questions().at(1);

    QString shownAnswer;
    // Runs on the editor the page opens: it records the answer the editor shows, then replaces the
    // text and the answer before the save.
    opened.edits.append([&shownAnswer](AdminSourceQuestionDialog *dialog) {
        shownAnswer = dialog->findChild<QLineEdit *>(u"correctField"_s)->text();
        dialog->findChild<QPlainTextEdit *>(u"textField"_s)->setPlainText(u"ما أعمق بحيرة في العالم؟"_s);
        dialog->findChild<QLineEdit *>(u"correctField"_s)->setText(u"بايكال"_s);
    });
    awaitTask(page->openQuestionDialog(middle));
    QCOMPARE(opened.editorTitles, QStringList{u"تعديل سؤال المصدر"_s});
    QCOMPARE(shownAnswer, middle.correct);
    QCOMPARE(page->messageBar()->text(), u"تم حفظ السؤال ونشره"_s);
    QStringList edited = before;
    edited[1] = u"ما أعمق بحيرة في العالم؟"_s;
    // The edited copy replaces the question in place at index 1 with the same id, and the stored
    // count stays 3, so the save updated the row and added none.
    QCOMPARE(textsOf(page->controller().questions()), edited);
    QCOMPARE(page->controller().questions().at(1).id, middle.id);
    QCOMPARE(storedCount(code), 3);

    opened.edits.append([](AdminSourceQuestionDialog *dialog) {
        fillChoice(dialog, u"جغرافيا"_s, u"ما عاصمة اليابان؟"_s, fourCities, 0);
    });
    // With no question given, the editor adds one: it comes first in both the list and the cards,
    // gets an id from the backend, and the count rises to 4.
    awaitTask(page->openQuestionDialog(std::nullopt));
    QCOMPARE(page->controller().questions().size(), 4);
    QCOMPARE(page->controller().questions().first().text, u"ما عاصمة اليابان؟"_s);
    QVERIFY(!page->controller().questions().first().id.isEmpty());
    QCOMPARE(page->cards().first()->question().text, u"ما عاصمة اليابان؟"_s);
    QCOMPARE(storedCount(code), 4);
}

void AdminSourceQuestionsPageEditingTest::aFailedSaveReopensTheEditorWithWhatWasEntered()
{
    const QString code = newSource();
    Opened opened;
    open(opened, code, u"مصدر الاختبار"_s, Link::refusing);
    // Every save of a question now fails, so each attempt ends in an error.
    opened.proxy->refuse(u"/rest/v1/rpc/admin_save_source_question"_s);
    QStringList reopened;
    QString shownWhileReopened;
    QString shownInTheEditor;
    // The first callback fills the form; its save fails, and the second callback runs on the
    // editor the page opens again.
    opened.edits.append([](AdminSourceQuestionDialog *dialog) {
        fillChoice(dialog, u"جغرافيا"_s, u"ما عاصمة اليابان؟"_s, fourCities, 0);
        dialog->findChild<QLineEdit *>(u"unitField"_s)->setText(u"الوحدة الثانية"_s);
    });
    opened.edits.append([&](AdminSourceQuestionDialog *dialog) {
        shownWhileReopened = opened.page->messageBar()->text();
        // The message bar lies under the modal editor: the reason shows in the editor too.
        shownInTheEditor = dialog->problemLabel()->isHidden() ? QString() : dialog->problemLabel()->text();
        grabDialogIfAsked(*dialog, u"source-editor-failed-save"_s);
        reopened = {dialog->findChild<QLineEdit *>(u"categoryField"_s)->text(),
                    dialog->findChild<QLineEdit *>(u"unitField"_s)->text(),
                    dialog->findChild<QPlainTextEdit *>(u"textField"_s)->toPlainText(),
                    dialog->findChild<QLineEdit *>(u"option4"_s)->text(), QString::number(dialog->correctIndex())};
        dialog->findChild<QLineEdit *>(u"categoryField"_s)->clear(); // cancelled below: the form refuses it
    });

    awaitTask(opened.page->openQuestionDialog(std::nullopt));
    QVERIFY2(shownWhileReopened.startsWith(u"تعذر حفظ السؤال: "_s), qPrintable(shownWhileReopened));
    QCOMPARE(shownInTheEditor, shownWhileReopened);
    // Category, unit, text, the fourth option and the radio on 0 all come back exactly as first
    // entered.
    QCOMPARE(reopened, (QStringList{u"جغرافيا"_s, u"الوحدة الثانية"_s, u"ما عاصمة اليابان؟"_s, u"بانكوك"_s, u"0"_s}));
    QCOMPARE(opened.editorTitles.size(), 2);
    QVERIFY(opened.page->controller().questions().isEmpty());
    QVERIFY(!opened.page->controller().isBusy());
    // Neither attempt stored anything and the page is not left busy.
    QCOMPARE(storedCount(code), 0);
}

void AdminSourceQuestionsPageEditingTest::aSaveIntoASourceDeletedMeanwhileSaysItIsGone()
{
    const QString code = newSource();
    addQuestions(code, {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s)});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    const AdminSourceQuestion stored = page->controller().questions().first();

    // Another administrator deletes the source, and its questions with it, while this one edits.
    opened.edits.append([&](AdminSourceQuestionDialog *) {
        // The source row is deleted from inside the editor's callback, so the page sends its save
        // only after the source is gone.
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    });
    awaitTask(page->openQuestionDialog(stored));
    const QString gone = u"لم يعد هذا المصدر موجودًا، فقد حُذف مع أسئلته. ارجع إلى قائمة المصادر."_s;
    QCOMPARE(opened.editorTitles.size(), 1); // nothing left to save into: the editor does not come back
    // The save's failure prefix is followed by the gone message, and the controller also records
    // it as its error, empties the list and disables adding.
    QCOMPARE(page->messageBar()->text(), u"تعذر حفظ السؤال: "_s + gone);
    QVERIFY(page->controller().isSourceGone());
    QCOMPARE(page->controller().errorText(), std::optional<QString>(gone));
    QVERIFY(page->controller().questions().isEmpty());
    QVERIFY(!page->findChild<QAbstractButton *>(u"addQuestion"_s)->isEnabled());

    // "تحديث" offers no empty bank of the deleted source: it says again that the source is gone.
    awaitTask(page->load());
    // Reloading keeps the same gone error and shows no cards.
    QCOMPARE(page->controller().errorText(), std::optional<QString>(gone));
    QVERIFY(page->cards().isEmpty());
    grabAtThreeSizesIfAsked(opened.app->window(), u"source-gone"_s);
}

void AdminSourceQuestionsPageEditingTest::aStoredDifficultyOutsideTheThreeIsRefusedAndKept()
{
    const QString code = newSource();
    addQuestions(code, {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s)});
    // Sets a difficulty that the three choices do not include, written straight to the database
    // behind the page.
    m_database->query(u"UPDATE public.questions SET source_difficulty = 'legendary' WHERE source_type = $1"_s, {code});
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    const AdminSourceQuestion stored = page->controller().questions().first();
    QCOMPARE(stored.difficulty, u"legendary"_s);
    // The card's chip shows the medium label for the unknown difficulty, while the loaded question
    // still holds legendary.
    QCOMPARE(page->cards().first()->findChild<AppBadge *>(u"difficultyChip"_s)->text(), u"متوسط"_s);

    QString reopenedDifficulty;
    QString shownWhileReopened;
    // The first editor saves the question unchanged; that save fails, and the second callback runs
    // on the reopened editor.
    opened.edits.append([](AdminSourceQuestionDialog *) {}); // saved unchanged
    opened.edits.append([&](AdminSourceQuestionDialog *dialog) {
        shownWhileReopened = page->messageBar()->text();
        reopenedDifficulty = dialog->difficulty();
        // Index 2 is the hard choice, and the save that follows succeeds.
        dialog->findChild<QComboBox *>(u"difficultyBox"_s)->setCurrentIndex(2); // "صعب"
    });
    awaitTask(page->openQuestionDialog(stored));
    QVERIFY2(shownWhileReopened.startsWith(u"تعذر حفظ السؤال: "_s), qPrintable(shownWhileReopened));
    QCOMPARE(reopenedDifficulty, u"legendary"_s);
    QCOMPARE(page->messageBar()->text(), u"تم حفظ السؤال ونشره"_s);
    QCOMPARE(page->controller().questions().first().difficulty, u"hard"_s);
    // Reads the row back from the database to show that hard is what is now stored.
    QCOMPARE(m_database->query(u"SELECT source_difficulty FROM public.questions WHERE source_type = $1"_s, {code})
                 .value(0)
                 .value(0)
                 .value_or(QString()),
             u"hard"_s);
}

QTEST_MAIN(AdminSourceQuestionsPageEditingTest)
#include "admin_source_questions_page_editing_test.moc"

/*
 * Drives the question editor page end to end against a running test backend: it fills widgets by
 * object name, saves, and reads stored rows back to check what was written, which message shows
 * and when the page closes. EditorHost places the editor above a plain page in a Navigator so that
 * closing and returning can be observed, and Form with fill describes one state of the editor's
 * widgets. The layout tests show the editor in a right-to-left window, type text key by key, and
 * compare painted pixels (TextInk) against reference widgets to check alignment and the reading
 * order of mixed text. init makes a fresh fixture for each test; some tests replace it before
 * building the editor.
 */
#include "features/moderation/data/question_moderation_repository.h"
#include "features/questions/presentation/add_question_page.h"
#include "features/questions/presentation/questions_controller.h"
#include "features/questions/presentation/questions_page.h"
#include "features/questions/question_pages_fixture.h"
#include "platform/async/detach.h"
#include "platform/async/manual_timer_clock.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/route_refusing_proxy.h"
#include "support/visual_lines.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

using namespace Qt::StringLiterals;

namespace {

// A navigator with a page below the editor, as the questions page stands below it in the program.
struct EditorHost {
    QStackedWidget stack;
    // Owned by the stack, so it is destroyed with the host.
    Navigator *navigator = new Navigator(&stack);
    QWidget *below = new QWidget;
    // QPointer becomes null once the editor is deleted, which the tests use to see that it closed
    // after a save.
    QPointer<AddQuestionPage> editor;

    explicit EditorHost(AddQuestionPage *page)
        : editor(page)
    {
        // The plain page is pushed first, so it is the page the navigator returns to when the
        // editor closes.
        navigator->push(below);
        navigator->push(page);
        // The widest window size used in these tests.
        stack.resize(1366, 768);
    }

    // The editor's own message while it is shown; after it has closed, the one on the page it returned to.
    QString message() const
    {
        // While the editor is current its own bar is read; once it has closed or been deleted, the
        // page below is read instead.
        const bool shown = editor && navigator->currentPage() == editor;
        const QWidget *host = shown ? static_cast<const QWidget *>(editor.data()) : below;
        // Only direct children are searched, so a bar nested deeper in the page is not taken.
        const AppMessageBar *bar = host->findChild<AppMessageBar *>(QString(), Qt::FindDirectChildrenOnly);
        return bar ? bar->text() : QString();
    }
};

struct Form {
    std::optional<int> unit; // 1..10
    QString text;
    int type = 0; // multiple choice, true/false, fill in
    QStringList options;
    // Zero-based index of the marked option; fill checks the radio button
    // correctOption<correct+1>.
    int correct = 0;
    bool trueAnswer = true;
    QString fillAnswer;
};

// The defaults leave the unit unset and every text empty, matching an editor as it opens.
Form makeForm(std::optional<int> unit = std::nullopt, const QString &text = {}, int type = 0,
              const QStringList &options = {}, int correct = 0, bool trueAnswer = true, const QString &fillAnswer = {})
{
    return Form{unit, text, type, options, correct, trueAnswer, fillAnswer};
}

void fill(AddQuestionPage *page, const Form &form)
{
    // The unit combo lists units 1 to 10 in order, so unit 3 selects index 2; with no unit the
    // combo is left as it is.
    if (form.unit)
        page->findChild<QComboBox *>(u"unit"_s)->setCurrentIndex(*form.unit - 1);
    page->findChild<QPlainTextEdit *>(u"questionText"_s)->setPlainText(form.text);
    page->findChild<QComboBox *>(u"type"_s)->setCurrentIndex(form.type);
    // Only as many option fields as given are set; the others keep whatever text they had.
    for (int i = 0; i < form.options.size(); ++i)
        page->findChild<QLineEdit *>(u"option"_s + QString::number(i + 1))->setText(form.options.at(i));
    // Every field is set whatever the type, so hidden fields hold values too;
    // switchingTypesKeepsWhatWasTyped depends on this.
    page->findChild<QRadioButton *>(u"correctOption"_s + QString::number(form.correct + 1))->setChecked(true);
    page->findChild<QRadioButton *>(form.trueAnswer ? u"trueChoice"_s : u"falseChoice"_s)->setChecked(true);
    page->findChild<QLineEdit *>(u"fillAnswer"_s)->setText(form.fillAnswer);
}

// Reduces each stored option to an [id, text, is_correct] triple, so the comparison ignores any
// other keys.
QJsonArray optionIdsAndTexts(const QJsonArray &options)
{
    QJsonArray read;
    for (const QJsonValue &option : options) {
        const QJsonObject object = option.toObject();
        read.append(QJsonArray{object.value(u"id"_s), object.value(u"text"_s), object.value(u"is_correct"_s)});
    }
    return read;
}

// Types a text into a field key by key, as a keyboard does (QTest's own typing passes Latin-1 keys only).
void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    // Key_unknown with the character as event text delivers any letter, Arabic included, through
    // the widget's normal key handling.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// The ink of a text as painted: its dark pixels, and the bounds they fill, within an area of a widget.
struct TextInk {
    QImage ink; // one byte a pixel: 255 where inked
    // Smallest rectangle covering every inked pixel, in the grabbed image's coordinates.
    QRect bounds;

    // Runs of inked columns, left to right, that stand apart by at least `gap` blank columns; each with its ink's
    // bounds.
    QList<QRect> clusters(int gap) const
    {
        QList<QRect> found;
        // The count of blank columns since the last inked one; a column with ink starts a new
        // cluster once this reaches gap.
        int blank = gap;
        for (int x = bounds.left(); x <= bounds.right(); ++x) {
            QRect column;
            for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
                // The ink image holds 255 for ink and 0 elsewhere, so above mid-grey means inked.
                if (qGray(ink.pixel(x, y)) > 127)
                    column |= QRect(x, y, 1, 1);
            }
            if (column.isEmpty()) {
                ++blank;
                continue;
            }
            // Example with gap 1: columns ink, ink, blank, ink give two clusters; the second
            // column joins the first because blank is 0, and after one blank column the next inked
            // column starts a new cluster.
            if (blank >= gap || found.isEmpty())
                found.append(column);
            else
                found.last() |= column;
            blank = 0;
        }
        return found;
    }

    // The same glyphs in the same order: the inked pixels, aligned at their bounds' right edge, agree but for a few.
    bool sameAs(const TextInk &other) const
    {
        // Empty ink, or ink of a different size, can never match.
        if (bounds.isEmpty() || bounds.size() != other.bounds.size())
            return false;
        int differing = 0;
        int inked = 0;
        for (int y = 0; y < bounds.height(); ++y) {
            for (int x = 0; x < bounds.width(); ++x) {
                const bool here = qGray(ink.pixel(bounds.left() + x, bounds.top() + y)) > 127;
                const bool there = qGray(other.ink.pixel(other.bounds.left() + x, other.bounds.top() + y)) > 127;
                inked += here || there;
                differing += here != there;
            }
        }
        // At most one in twenty of the pixels inked in either image may differ: with 400 inked
        // pixels, 20 differing still match and 21 do not.
        return differing * 20 <= inked;
    }

    // Builds a failure message: the bounds and the size of each cluster, then the same for the
    // reference unless a default TextInk with null bounds is passed.
    QString describe(const TextInk &other) const
    {
        QString text = u"ink %1"_s.arg(QDebug::toString(bounds));
        for (const QRect &cluster : clusters(1))
            text += u" %1x%2"_s.arg(cluster.width()).arg(cluster.height());
        if (!other.bounds.isNull()) {
            text += u"; reference %1"_s.arg(QDebug::toString(other.bounds));
            for (const QRect &cluster : other.clusters(1))
                text += u" %1x%2"_s.arg(cluster.width()).arg(cluster.height());
        }
        return text;
    }
};

// As `window` paints `widget` in it: a field in its page, or a field on its own.
TextInk inkIn(QWidget *window, QWidget *widget, const QRect &area)
{
    // Grabbed from the window rather than the widget alone, so the pixels are those the window
    // paints; ARGB32 gives pixel() one known format.
    const QImage image = window->grab(QRect(widget->mapTo(window, area.topLeft()), area.size()))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    TextInk result{QImage(image.size(), QImage::Format_Grayscale8), {}};
    result.ink.fill(0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Pixels darker than grey 110 count as ink and are stored white in the ink image.
            if (qGray(image.pixel(x, y)) < 110) {
                result.ink.setPixel(x, y, qRgb(255, 255, 255));
                result.bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return result;
}

} // namespace

class AddQuestionPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void validationStopsAtTheFirstProblem_data();
    void validationStopsAtTheFirstProblem();
    void addingStoresTheQuestionOfEachType_data();
    void addingStoresTheQuestionOfEachType();
    void addingWithoutAnActiveSubjectKeepsTheForm();
    void editingAPublishedQuestionRewritesItsOptions();
    void editingToTrueFalseStoresNoOptions();
    void aHeldQuestionIsSentForReviewOnlyWhenChanged();
    void switchingTypesKeepsWhatWasTyped();
    void theSavedMessageShowsOnTheQuestionsPageAfterTheFade_data();
    void theSavedMessageShowsOnTheQuestionsPageAfterTheFade();
    void theTextsStandAtThePageSide_data();
    void theTextsStandAtThePageSide();
    void theEmptyQuestionTextShowsItsHintAtTheTopRight();
    void eachCorrectOptionCircleStandsLevelWithItsFieldAndTabMovesOn_data();
    void eachCorrectOptionCircleStandsLevelWithItsFieldAndTabMovesOn();
    void leavingWithWhatWasTypedAsksFirst_data();
    void leavingWithWhatWasTypedAsksFirst();
    void leavingAfterASaveThatMayHaveGoneSaysSo();
    void mixedTextReadsAsOnTheCardsWhileTyped_data();
    void mixedTextReadsAsOnTheCardsWhileTyped();
    void theMarksOfTheDisplayAreNoUnsavedEdit();

private:
    QJsonObject storedQuestion(const QString &id);

    // Started once for the whole run; every fixture signs in against it.
    std::unique_ptr<TestBackend> m_backend;
    // Rebuilt by init before every test and reset in cleanup.
    std::unique_ptr<QuestionPagesFixture> m_fixture;
};

void AddQuestionPageTest::initTestCase()
{
    // Without a backend every test would fail, so the run stops in initTestCase.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void AddQuestionPageTest::init()
{
    m_fixture = std::make_unique<QuestionPagesFixture>();
    m_fixture->start(*m_backend);
}

void AddQuestionPageTest::cleanup()
{
    // Destroys the fixture, then runs pending events so that queued work from this test does not
    // run during the next one.
    m_fixture.reset();
    QCoreApplication::processEvents();
}

QJsonObject AddQuestionPageTest::storedQuestion(const QString &id)
{
    // An empty object when no row has that id.
    const QJsonArray rows = m_fixture->rows(u"questions"_s, u"id"_s, id);
    return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
}

void AddQuestionPageTest::theSavedMessageShowsOnTheQuestionsPageAfterTheFade_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("message");

    QTest::newRow("added") << false << u"تم حفظ السؤال بنجاح"_s;
    QTest::newRow("edited") << true << u"تم حفظ التعديل بنجاح"_s;
}

// Opened from the questions page as in the program, with its transitions: once the editor has closed and faded out,
// its message stands on the questions page, over everything else, and goes by itself.
void AddQuestionPageTest::theSavedMessageShowsOnTheQuestionsPageAfterTheFade()
{
    QFETCH(bool, editing);
    QFETCH(QString, message);

    // Only editing needs a stored question: it is seeded and read back through the repository, so
    // the editor receives a Question as the program loads it.
    std::optional<Question> question;
    if (editing) {
        const SeedQuestion seed = m_fixture->question(m_fixture->teacher.id, u"أكبر كوكب؟"_s);
        seedQuestions(*m_backend, {seed});
        question = awaitTask(SupabaseQuestionsRepository(m_fixture->session->client()).getQuestionById(seed.id));
        QVERIFY(question);
    }
    // With the manual clock, page fades advance only when the test advances the clock.
    ManualTimerClock clock;
    QStackedWidget window;
    window.resize(1366, 768);
    auto *navigator = new Navigator(&window);
    navigator->setClock(&clock);
    // Runs the page change's fade to its end.
    const auto endFade = [&clock, navigator] {
        // At most 100 steps of 10 ms; returns false if the fade is still running after that.
        for (int step = 0; step < 100 && navigator->fadingPicture(); ++step)
            clock.advance(std::chrono::milliseconds(10));
        return !navigator->fadingPicture();
    };
    // A plain page below the questions page, so the questions page is not the navigator's root.
    navigator->push(new QWidget);
    auto *questions = new QuestionsPage(m_fixture->services());
    navigator->push(questions);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(endFade());
    // The editor is opened only after the questions page has finished loading.
    QTRY_VERIFY(!questions->controller().isLoading());

    // detach starts the opening task without waiting for it, so the editor's arrival is polled
    // for.
    detach(questions, editing ? questions->openEditQuestionPage(*question) : questions->openAddQuestionPage());
    QPointer<AddQuestionPage> editor;
    QTRY_VERIFY((editor = qobject_cast<AddQuestionPage *>(navigator->currentPage())));
    QVERIFY(endFade());
    // A fill-in question in unit 3 needs no options, so the save passes validation.
    fill(editor, makeForm(3, u"ما أكبر كواكب المجموعة الشمسية؟"_s, 2, {}, 0, true, u"المشتري"_s));
    editor->findChild<QAbstractButton *>(u"saveButton"_s)->click();
    QTRY_COMPARE(navigator->currentPage(), questions);
    QVERIFY(endFade());

    // Looks through every bar in the window for a visible one with the expected text, since which
    // bar carries the message is part of what is checked.
    const auto shownBar = [&window, &message]() -> AppMessageBar * {
        for (AppMessageBar *bar : window.findChildren<AppMessageBar *>()) {
            if (bar->isVisible() && bar->text() == message)
                return bar;
        }
        return nullptr;
    };
    QTRY_VERIFY(shownBar());
    AppMessageBar *bar = shownBar();
    // Nothing lies over it: what the window shows at its middle is the bar.
    QWidget *atMiddle = window.childAt(bar->mapTo(&window, bar->rect().center()));
    QVERIFY2(atMiddle == bar || bar->isAncestorOf(atMiddle),
             atMiddle ? atMiddle->metaObject()->className() : "nothing");
    // The message belongs to the questions page, not the closed editor, and the bar hides itself
    // after a time.
    QVERIFY(questions->isAncestorOf(bar));
    QVERIFY(bar->closesItself());
    // Saves a screenshot only when the screen-grab environment variable names a folder.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        window.grab().save(folder + u"/question-saved-%1.png"_s.arg(editing ? u"edit"_s : u"add"_s));
}

void AddQuestionPageTest::validationStopsAtTheFirstProblem_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("message");

    const QStringList four{u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s};
    // Nothing filled: the unit message comes first.
    QTest::newRow("untouched") << makeForm() << u"يرجى اختيار الوحدة"_s;
    QTest::newRow("no unit, text and options given")
        << makeForm(std::nullopt, u"نص"_s, 0, four) << u"يرجى اختيار الوحدة"_s;
    QTest::newRow("text of spaces") << makeForm(3, u"  \n "_s, 0, four) << u"يرجى إدخال نص السؤال"_s;
    // Multiple choice is the default type, so a form with no option texts stops at option 1.
    QTest::newRow("multiple choice/no options") << makeForm(3, u"نص"_s) << u"يرجى إدخال الخيار 1"_s;
    QTest::newRow("multiple choice/three options")
        << makeForm(3, u"نص"_s, 0, {u"أ"_s, u"ب"_s, u"ج"_s}) << u"يرجى إدخال الخيار 4"_s;
    QTest::newRow("multiple choice/second option blank")
        << makeForm(3, u"نص"_s, 0, {u"أ"_s, u" "_s, u"ج"_s, u"د"_s}) << u"يرجى إدخال الخيار 2"_s;
    QTest::newRow("fill in/no answer") << makeForm(3, u"نص"_s, 2, {}, 0, true, u"  "_s)
                                       << u"يرجى إدخال الإجابة الصحيحة"_s;
}

void AddQuestionPageTest::validationStopsAtTheFirstProblem()
{
    QFETCH(Form, form);
    QFETCH(QString, message);

    // std::nullopt opens the editor for a new question.
    auto *editor = new AddQuestionPage(m_fixture->services(), std::nullopt);
    EditorHost host(editor);
    fill(editor, form);
    // A failed check leaves the editor current, not saving, and the store empty.
    awaitTask(editor->saveQuestion());
    QCOMPARE(host.message(), message);
    QVERIFY(!editor->isSaving());
    QCOMPARE(host.navigator->currentPage(), editor);
    QVERIFY(m_fixture->ownQuestions().isEmpty());
}

void AddQuestionPageTest::addingStoresTheQuestionOfEachType_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonArray>("options");
    QTest::addColumn<QString>("correct");

    // Leading and trailing spaces are trimmed from text and options; correct 1 flags the second
    // option, and ids are written as 1 to 4.
    QTest::newRow("multiple choice") << makeForm(4, u"  عاصمة المملكة؟ "_s, 0,
                                                 {u" جدة"_s, u"الرياض "_s, u"مكة"_s, u"أبها"_s}, 1)
                                     << u"multiple_choice"_s
                                     << QJsonArray{QJsonArray{u"1"_s, u"جدة"_s, false},
                                                   QJsonArray{u"2"_s, u"الرياض"_s, true},
                                                   QJsonArray{u"3"_s, u"مكة"_s, false},
                                                   QJsonArray{u"4"_s, u"أبها"_s, false}}
                                     << u"الرياض"_s;
    QTest::newRow("true or false") << makeForm(4, u"عاصمة المملكة؟"_s, 1, {}, 0, false) << u"true_false"_s
                                   << QJsonArray() << u"خطأ"_s;
    QTest::newRow("fill in") << makeForm(4, u"عاصمة المملكة؟"_s, 2, {}, 0, true, u"  الرياض "_s) << u"fill_blank"_s
                             << QJsonArray() << u"الرياض"_s;
}

void AddQuestionPageTest::addingStoresTheQuestionOfEachType()
{
    QFETCH(Form, form);
    QFETCH(QString, type);
    QFETCH(QJsonArray, options);
    QFETCH(QString, correct);

    auto *editor = new AddQuestionPage(m_fixture->services(), std::nullopt);
    EditorHost host(editor);
    // The label for a new question; an edit shows a different label.
    QCOMPARE(editor->findChild<QAbstractButton *>(u"saveButton"_s)->text(), u"حفظ السؤال"_s);
    fill(editor, form);
    awaitTask(editor->saveQuestion());
    // Depth 1 means the navigator popped the editor as soon as the save finished; the pointer
    // clears later, once the editor is deleted.
    QCOMPARE(host.navigator->depth(), 1);
    QTRY_VERIFY2(!host.editor, "the editor closes itself after a save");
    QCOMPARE(host.message(), u"تم حفظ السؤال بنجاح"_s);

    const QJsonArray rows = m_fixture->ownQuestions();
    QCOMPARE(rows.size(), 1);
    const QJsonObject stored = rows.first().toObject();
    QVERIFY(stored.value(u"id"_s).toString().startsWith(u"q_"_s));
    QCOMPARE(stored.value(u"type"_s).toString(), type);
    QCOMPARE(stored.value(u"text"_s).toString(), u"عاصمة المملكة؟"_s);
    QCOMPARE(stored.value(u"unit"_s).toString(), u"4"_s);
    QCOMPARE(optionIdsAndTexts(stored.value(u"options"_s).toArray()), options);
    QCOMPARE(stored.value(u"correct"_s).toString(), correct);
    QCOMPARE(stored.value(u"stage"_s).toString(), m_fixture->scope.stage);
    QCOMPARE(stored.value(u"subject"_s).toString(), m_fixture->scope.subject);
    QCOMPARE(stored.value(u"source_type"_s).toString(), u"my"_s);
    QCOMPARE(stored.value(u"author"_s).toString(), u"المستخدم"_s);
    QCOMPARE(stored.value(u"moderation_status"_s).toString(), u"published"_s);
    QVERIFY(stored.value(u"is_public"_s).toBool());
    QVERIFY(stored.value(u"is_active"_s).toBool());
}

void AddQuestionPageTest::addingWithoutAnActiveSubjectKeepsTheForm()
{
    // The fixture is rebuilt with a second start argument of false, which, by the expected
    // message, leaves no active subject set.
    m_fixture = std::make_unique<QuestionPagesFixture>();
    m_fixture->start(*m_backend, false);
    auto *editor = new AddQuestionPage(m_fixture->services(), std::nullopt);
    EditorHost host(editor);
    fill(editor, makeForm(2, u"نص"_s, 2, {}, 0, true, u"جواب"_s));
    awaitTask(editor->saveQuestion());
    QCOMPARE(host.message(), u"يرجى اختيار المادة النشطة من الإعدادات أولًا"_s);
    QVERIFY(host.editor);
    QVERIFY(!editor->isSaving());
    // A refused save restores the button's label and enables it again, and keeps what was typed.
    QCOMPARE(editor->findChild<QAbstractButton *>(u"saveButton"_s)->text(), u"حفظ السؤال"_s);
    QVERIFY(editor->findChild<QAbstractButton *>(u"saveButton"_s)->isEnabled());
    QCOMPARE(editor->findChild<QLineEdit *>(u"fillAnswer"_s)->text(), u"جواب"_s);
    QVERIFY(m_fixture->ownQuestions().isEmpty());
}

void AddQuestionPageTest::editingAPublishedQuestionRewritesItsOptions()
{
    // Seeded with three options that use letter ids, the second flagged, and with unit 7.
    SeedQuestion seed = m_fixture->question(m_fixture->teacher.id, u"أكبر كوكب؟"_s);
    seed.unit = u"7"_s;
    seed.options = QJsonArray{QJsonObject{{u"id"_s, u"A"_s}, {u"text"_s, u"المريخ"_s}, {u"is_correct"_s, false}},
                              QJsonObject{{u"id"_s, u"B"_s}, {u"text"_s, u"المشتري"_s}, {u"is_correct"_s, true}},
                              QJsonObject{{u"id"_s, u"C"_s}, {u"text"_s, u"زحل"_s}, {u"is_correct"_s, false}}};
    seedQuestions(*m_backend, {seed});
    const std::optional<Question> question = awaitTask(
        SupabaseQuestionsRepository(m_fixture->session->client()).getQuestionById(seed.id));
    QVERIFY(question);

    auto *editor = new AddQuestionPage(m_fixture->services(), *question);
    EditorHost host(editor);
    QCOMPARE(editor->findChild<QAbstractButton *>(u"saveButton"_s)->text(), u"حفظ التعديل"_s);
    QCOMPARE(editor->findChild<QComboBox *>(u"unit"_s)->currentData().toString(), u"7"_s);
    QCOMPARE(editor->findChild<QLineEdit *>(u"option2"_s)->text(), u"المشتري"_s);
    QVERIFY(editor->findChild<QRadioButton *>(u"correctOption2"_s)->isChecked());
    // Only three options were stored, so the fourth field opens empty.
    QVERIFY(editor->findChild<QLineEdit *>(u"option4"_s)->text().isEmpty());

    // Saving as loaded fails, because a multiple-choice question needs four options.
    awaitTask(editor->saveQuestion());
    QCOMPARE(host.message(), u"يرجى إدخال الخيار 4"_s);

    // Unchanged otherwise: a published question is still written, ids renumbered, with a new update time.
    editor->findChild<QLineEdit *>(u"option4"_s)->setText(u"عطارد"_s);
    awaitTask(editor->saveQuestion());
    QCOMPARE(host.message(), u"تم حفظ التعديل بنجاح"_s);
    const QJsonObject stored = storedQuestion(seed.id);
    // Option ids are rewritten as 1 to 4, replacing the seeded letters.
    QCOMPARE(optionIdsAndTexts(stored.value(u"options"_s).toArray()),
             (QJsonArray{QJsonArray{u"1"_s, u"المريخ"_s, false}, QJsonArray{u"2"_s, u"المشتري"_s, true},
                         QJsonArray{u"3"_s, u"زحل"_s, false}, QJsonArray{u"4"_s, u"عطارد"_s, false}}));
    QCOMPARE(stored.value(u"correct"_s).toString(), u"المشتري"_s);
    QCOMPARE(QDateTime::fromString(stored.value(u"updated_at"_s).toString(), Qt::ISODate).date(), QDate(2026, 3, 1));
}

void AddQuestionPageTest::editingToTrueFalseStoresNoOptions()
{
    SeedQuestion seed = m_fixture->question(m_fixture->teacher.id, u"الأرض كروية"_s);
    seed.type = u"true_false"_s; // stored with "صح"
    seedQuestions(*m_backend, {seed});
    // As an English workbook stores it.
    RestQuery target(u"questions"_s);
    // Changes the seeded row's answer to True directly in the backend, bypassing the editor.
    target.eq(u"id"_s, seed.id);
    awaitTask(m_backend->service().update(std::move(target), QJsonObject{{u"correct"_s, u"True"_s}}));
    const std::optional<Question> question = awaitTask(
        SupabaseQuestionsRepository(m_fixture->session->client()).getQuestionById(seed.id));

    auto *editor = new AddQuestionPage(m_fixture->services(), *question);
    EditorHost host(editor);
    // A stored True opens as a true/false question with the true choice marked.
    QCOMPARE(editor->findChild<QComboBox *>(u"type"_s)->currentIndex(), 1);
    QVERIFY(editor->findChild<QRadioButton *>(u"trueChoice"_s)->isChecked());
    awaitTask(editor->saveQuestion());
    // The save writes the answer back as صح and stores no options.
    QCOMPARE(storedQuestion(seed.id).value(u"correct"_s).toString(), u"صح"_s);
    QVERIFY(storedQuestion(seed.id).value(u"options"_s).toArray().isEmpty());
}

void AddQuestionPageTest::aHeldQuestionIsSentForReviewOnlyWhenChanged()
{
    SeedQuestion seed = m_fixture->question(m_fixture->teacher.id, u"سؤال فيه خطأ"_s);
    seed.type = u"fill_blank"_s;
    seedQuestions(*m_backend, {seed});
    // A second user with an active subject reports the question, which puts it on hold with status
    // reported.
    const TestUser reporter = awaitTask(m_backend->createUser());
    m_fixture->chooseActiveSubject(reporter);
    const std::unique_ptr<TestClient> reporterSession = awaitTask(m_backend->signIn(reporter));
    awaitTask(QuestionModerationRepository(reporterSession->client()).reportQuestion(seed.id, u"wrong_answer"_s, {}));
    const std::optional<Question> held = awaitTask(
        SupabaseQuestionsRepository(m_fixture->session->client()).getQuestionById(seed.id));
    QCOMPARE(held->moderationStatus, u"reported"_s);

    auto *editor = new AddQuestionPage(m_fixture->services(), *held);
    EditorHost host(editor);
    QCOMPARE(editor->findChild<QLineEdit *>(u"fillAnswer"_s)->text(), u"صح"_s);
    // Saving a held question with no change is refused with a message and leaves its status
    // unchanged.
    awaitTask(editor->saveQuestion());
    QCOMPARE(host.message(), u"لم يتم إجراء أي تعديل على السؤال. صحح المحتوى أولًا ثم احفظه لإرساله للمراجعة."_s);
    QVERIFY(host.editor);
    QVERIFY(!editor->isSaving());
    QCOMPARE(storedQuestion(seed.id).value(u"moderation_status"_s).toString(), u"reported"_s);

    // With the text changed, the save sends the question for review: the status becomes
    // under_review, the stored text stays as it was, and the new text goes into the report's
    // proposed snapshot.
    editor->findChild<QPlainTextEdit *>(u"questionText"_s)->setPlainText(u"سؤال مصحح"_s);
    awaitTask(editor->saveQuestion());
    QCOMPARE(host.message(), u"تم حفظ التصحيح وإرساله للمراجعة قبل إعادة النشر"_s);
    const QJsonObject stored = storedQuestion(seed.id);
    QCOMPARE(stored.value(u"moderation_status"_s).toString(), u"under_review"_s);
    QCOMPARE(stored.value(u"text"_s).toString(), u"سؤال فيه خطأ"_s); // a reviewer's approval changes it
    const QJsonObject report = m_fixture->rows(u"question_reports"_s, u"question_id"_s, seed.id).first().toObject();
    QCOMPARE(report.value(u"proposed_snapshot"_s).toObject().value(u"text"_s).toString(), u"سؤال مصحح"_s);
}

void AddQuestionPageTest::switchingTypesKeepsWhatWasTyped()
{
    auto *editor = new AddQuestionPage(m_fixture->services(), std::nullopt);
    EditorHost host(editor);
    fill(editor, makeForm(1, u"نص"_s, 0, {u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s}, 2, true, u"جواب"_s));
    // Cycling through fill-in, true/false and back to multiple choice keeps each type's fields as
    // typed.
    auto *type = editor->findChild<QComboBox *>(u"type"_s);
    type->setCurrentIndex(2);
    type->setCurrentIndex(1);
    type->setCurrentIndex(0);
    QCOMPARE(editor->findChild<QLineEdit *>(u"option3"_s)->text(), u"ج"_s);
    QVERIFY(editor->findChild<QRadioButton *>(u"correctOption3"_s)->isChecked());
    QCOMPARE(editor->findChild<QLineEdit *>(u"fillAnswer"_s)->text(), u"جواب"_s);
}

void AddQuestionPageTest::theTextsStandAtThePageSide_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("rightToLeftApplication");

    // Options +2 and -3 check that a leading sign stays left of its digits.
    const QStringList signs{u"15"_s, u"+2"_s, u"-3"_s, u"18"_s};
    QTest::newRow("arabic") << u"ما ناتج 15 + 3؟"_s << QStringList{u"ثمانية عشر"_s, u"+2"_s, u"-3"_s, u"عشرة"_s}
                            << true;
    QTest::newRow("digits only") << u"15 + 3"_s << signs << true;
    // Its first letter is the Arabic question mark: read right to left while typed, as the saved card reads it.
    QTest::newRow("an equation ending in its question") << u"15 + 2 - 3 = ؟"_s << signs << true;
    // Here only the page is right to left, the application is not.
    QTest::newRow("digits only, page made right to left") << u"15 + 3"_s << signs << false;
    // At the page's side too: the field reads it left to right where it stands.
    QTest::newRow("latin") << u"What is 2 + 2?"_s << QStringList{u"four"_s, u"+2"_s, u"-3"_s, u"Paris"_s} << true;
    QTest::newRow("markup") << u"<b>ما عاصمة مصر؟</b>"_s << QStringList{u"<b>"_s, u"+2"_s, u"-3"_s, u"عشرة"_s} << true;
}

void AddQuestionPageTest::theTextsStandAtThePageSide()
{
    QFETCH(QString, text);
    QFETCH(QStringList, options);
    QFETCH(bool, rightToLeftApplication);
    // As the program runs: the conventions installed before any page is made, the application right to left (or the
    // page alone, its form made before it joins the page).
    if (rightToLeftApplication)
        QApplication::setLayoutDirection(Qt::RightToLeft);
    // Restores the application's direction even when a check fails, so later tests start left to
    // right.
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    // The conventions are installed before the page is made, as the program does.
    AppInputConventions::install(*QCoreApplication::instance());
    auto *editor = new AddQuestionPage(m_fixture->services(), std::nullopt);
    EditorHost host(editor);
    host.stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.stack));
    auto *scroll = editor->findChild<QScrollArea *>();
    QVERIFY(scroll);

    // Typed as a teacher types them, one key at a time.
    auto *question = editor->findChild<QPlainTextEdit *>(u"questionText"_s);
    // Typed key by key, so the editor's typing handlers run just as they do for a teacher.
    typeInto(question, text);
    QList<QLineEdit *> lines;
    for (int i = 0; i < options.size(); ++i) {
        lines.append(editor->findChild<QLineEdit *>(u"option"_s + QString::number(i + 1)));
        typeInto(lines.last(), options.at(i));
    }
    // Focus moves away so no caret is drawn in the fields being grabbed.
    editor->findChild<QComboBox *>(u"unit"_s)->setFocus();
    QCoreApplication::processEvents();
    // Switches to fill-in, types into the answer, and reads the painted ink: exactly two clusters,
    // the first shorter than the second, ending within 24 pixels of the field's right edge.
    const auto answerIsRead = [editor, &host, scroll](const QString &typed) {
        // The answer of a fill-in question, on its own page of the form.
        auto *type = editor->findChild<QComboBox *>(u"type"_s);
        type->setCurrentIndex(2);
        auto *answer = editor->findChild<QLineEdit *>(u"fillAnswer"_s);
        typeInto(answer, typed);
        type->setFocus();
        scroll->ensureWidgetVisible(answer);
        QCoreApplication::processEvents();
        const TextInk shown = inkIn(&host.stack, answer, answer->rect().adjusted(3, 3, -3, -3));
        const QList<QRect> glyphs = shown.clusters(1);
        // The sign is shorter than the digit, so a shorter first cluster means the sign is drawn
        // to the left.
        const bool read = glyphs.size() == 2 && glyphs.first().height() < glyphs.last().height()
            && shown.bounds.right() >= answer->width() - 24;
        // Back to multiple choice, so the option fields are shown again for the checks below.
        type->setCurrentIndex(0);
        return read;
    };
    QVERIFY2(answerIsRead(u"+2"_s), "the answer reads +2 at the right");

    // Each text stands at the right and reads in its own order: painted in the window as a field of its own direction
    // paints it alone, the sign left of its digits.
    scroll->ensureWidgetVisible(question);
    QCoreApplication::processEvents();
    // Only the viewport's area, excluding the field's frame.
    const QRect questionArea(question->viewport()->mapTo(question, QPoint()), question->viewport()->size());
    const TextInk typedQuestion = inkIn(&host.stack, question, questionArea);
    QPlainTextEdit questionReference;
    // At the page's side, as the field stands, so that both draw their glyphs from the same fraction of a pixel.
    questionReference.setLayoutDirection(Qt::RightToLeft);
    // The reference shares font and size; its text direction follows the text's first strong
    // character, and it is aligned to the absolute right whatever its layout direction.
    questionReference.setFont(question->font());
    questionReference.resize(question->size());
    QTextOption option = questionReference.document()->defaultTextOption();
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    questionReference.document()->setDefaultTextOption(option);
    questionReference.setPlainText(text);
    const TextInk referenceQuestion = inkIn(&questionReference, &questionReference, questionArea);
    QVERIFY2(typedQuestion.sameAs(referenceQuestion), qPrintable(typedQuestion.describe(referenceQuestion)));
    // The text ends within 16 pixels of the viewport's right edge.
    QVERIFY2(typedQuestion.bounds.right() >= questionArea.width() - 16, qPrintable(typedQuestion.describe({})));
    if (text == u"15 + 3"_s) {
        // With a gap of 3 blank columns, "15 + 3" splits into 15, + and 3; a wider first cluster
        // means 15 stands at the left.
        const QList<QRect> words = typedQuestion.clusters(3);
        QCOMPARE(words.size(), 3);
        QVERIFY2(words.first().width() > words.last().width(), "15 reads first, at the left");
    }

    for (int i = 0; i < lines.size(); ++i) {
        QLineEdit *line = lines.at(i);
        const QString &typed = options.at(i);
        scroll->ensureWidgetVisible(line);
        QCoreApplication::processEvents();
        const TextInk shown = inkIn(&host.stack, line, line->rect().adjusted(3, 3, -3, -3));
        QLineEdit reference;
        reference.setFont(line->font());
        reference.resize(line->size());
        // The reference line takes its direction from the typed text and is aligned to the
        // absolute right.
        reference.setLayoutDirection(typed.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        reference.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        reference.setText(typed);
        const TextInk alone = inkIn(&reference, &reference, line->rect().adjusted(3, 3, -3, -3));
        QVERIFY2(shown.sameAs(alone), qPrintable(typed + u": "_s + shown.describe(alone)));
        // Each option ends within 24 pixels of its field's right edge.
        QVERIFY2(shown.bounds.right() >= line->width() - 24, qPrintable(typed + u": "_s + shown.describe({})));
        if (typed == u"+2"_s || typed == u"-3"_s) {
            const QList<QRect> glyphs = shown.clusters(1);
            QCOMPARE(glyphs.size(), 2);
            QVERIFY2(glyphs.first().height() < glyphs.last().height(), qPrintable(typed + u" reads as typed"_s));
        }
    }

    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)}) {
            host.stack.resize(size);
            scroll->ensureWidgetVisible(lines.last());
            QCoreApplication::processEvents();
            // The data tag, with spaces made underscores and commas removed, names the screenshot
            // file.
            const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').remove(u',');
            host.stack.grab().save(u"%1/question-editor-%2-%3.png"_s.arg(folder, tag).arg(size.width()));
        }
    }

    // Saved exactly as typed: nothing is added to what the teacher wrote.
    editor->findChild<QComboBox *>(u"unit"_s)->setCurrentIndex(0);
    // Index 0 selected unit 1, so the save passes validation with the typed texts.
    awaitTask(editor->saveQuestion());
    QTRY_VERIFY2(!host.editor, qPrintable(host.message()));
    const QJsonArray rows = m_fixture->ownQuestions();
    QCOMPARE(rows.size(), 1);
    const QJsonObject stored = rows.first().toObject();
    // Stored exactly as typed, with no marks added to text or options.
    QCOMPARE(stored.value(u"text"_s).toString(), text);
    QStringList storedOptions;
    for (const QJsonValue &option : stored.value(u"options"_s).toArray())
        storedOptions.append(option.toObject().value(u"text"_s).toString());
    QCOMPARE(storedOptions, options);
}

void AddQuestionPageTest::theEmptyQuestionTextShowsItsHintAtTheTopRight()
{
    // As the program runs: right to left throughout, the conventions installed before any page is made.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    AppInputConventions::install(*QCoreApplication::instance());
    auto *editor = new AddQuestionPage(m_fixture->services(), std::nullopt);
    EditorHost host(editor);
    host.stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.stack));
    auto *field = editor->findChild<QPlainTextEdit *>(u"questionText"_s);
    QVERIFY(field->toPlainText().isEmpty());

    // The hint's ink: what differs from the field's own fill. Taken from the window, as the screen shows it: a field
    // painted on its own lays its hint out otherwise.
    const QRect viewport(field->viewport()->mapTo(&host.stack, QPoint()), field->viewport()->size());
    // The viewport's area, taken from the window so that the hint is laid out as the screen shows
    // it.
    const QImage image = host.stack.grab(viewport).toImage().convertToFormat(QImage::Format_ARGB32);
    // The field's fill is sampled at the middle, 3 pixels above the bottom, where the hint does
    // not reach.
    const QColor fill = image.pixelColor(image.width() / 2, image.height() - 3);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel whose summed colour difference from the fill exceeds 90 counts as hint ink.
            if (qAbs(c.red() - fill.red()) + qAbs(c.green() - fill.green()) + qAbs(c.blue() - fill.blue()) > 90)
                ink |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!ink.isEmpty());
    // The hint starts in the right half and ends within 24 pixels of the right edge.
    QVERIFY2(ink.left() > image.width() / 2 && ink.right() >= image.width() - 24,
             qPrintable(u"hint from %1 to %2 of %3"_s.arg(ink.left()).arg(ink.right()).arg(image.width())));
    // It starts within the first line's height plus 8 pixels, so it sits at the top.
    QVERIFY2(ink.top() < field->fontMetrics().lineSpacing() + 8, qPrintable(QString::number(ink.top())));
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        editor->grab().save(folder + u"/add-question-empty-1366x768.png"_s);
}

void AddQuestionPageTest::eachCorrectOptionCircleStandsLevelWithItsFieldAndTabMovesOn_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)})
        QTest::newRow(QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height())) << size;
}

void AddQuestionPageTest::eachCorrectOptionCircleStandsLevelWithItsFieldAndTabMovesOn()
{
    QFETCH(QSize, size);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    AppInputConventions::install(*QCoreApplication::instance());
    auto *editor = new AddQuestionPage(m_fixture->services(), std::nullopt);
    EditorHost host(editor);
    host.stack.resize(size);
    host.stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.stack));

    for (int i = 1; i <= 4; ++i) {
        const auto *circle = editor->findChild<QRadioButton *>(u"correctOption"_s + QString::number(i));
        const auto *field = editor->findChild<QLineEdit *>(u"option"_s + QString::number(i));
        QStyleOptionButton option;
        option.initFrom(circle);
        // The indicator's rectangle from the style, mapped to editor coordinates; its middle must
        // be within 2 pixels of the field's middle.
        const QRect indicator = circle->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, circle);
        const int circleMiddle = circle->mapTo(editor, indicator.center()).y();
        const int fieldMiddle = field->mapTo(editor, field->rect().center()).y();
        QVERIFY2(qAbs(circleMiddle - fieldMiddle) <= 2,
                 qPrintable(u"option %1: circle at %2, field at %3"_s.arg(i).arg(circleMiddle).arg(fieldMiddle)));
    }

    // Tab in the question's text goes on to the next field and types nothing.
    auto *text = editor->findChild<QPlainTextEdit *>(u"questionText"_s);
    // The window is activated so focus is real and the Tab key moves it.
    host.stack.activateWindow();
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    // Tab leaves the text field and types no tab character into it.
    QTest::keyClick(text, Qt::Key_Tab);
    QTRY_VERIFY(!text->hasFocus());
    QCOMPARE(text->toPlainText(), QString());
}

void AddQuestionPageTest::leavingWithWhatWasTypedAsksFirst_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("width"); // the title bar's back arrow stands where the side rail does not
    QTest::newRow("back arrow/new question") << u"backButton"_s << false << 900;
    QTest::newRow("side rail/new question") << u"railBackButton"_s << false << 1366;
    QTest::newRow("Escape/new question") << u"Escape"_s << false << 1100;
    QTest::newRow("Escape/stored question") << u"Escape"_s << true << 1100;
}

// A half-written question is lost by leaving, so each way out asks first; an editor left as it opened goes at once.
void AddQuestionPageTest::leavingWithWhatWasTypedAsksFirst()
{
    QFETCH(QString, way);
    QFETCH(bool, editing);
    QFETCH(int, width);
    std::optional<Question> question;
    if (editing) {
        const SeedQuestion seed = m_fixture->question(m_fixture->teacher.id, u"أكبر كوكب؟"_s);
        seedQuestions(*m_backend, {seed});
        question = awaitTask(SupabaseQuestionsRepository(m_fixture->session->client()).getQuestionById(seed.id));
        QVERIFY(question);
    }
    // Escape goes to the text field; otherwise the named button must exist and be visible at this
    // width before it is clicked.
    const auto leave = [&way](AddQuestionPage *editor) {
        if (way == u"Escape"_s) {
            QTest::keyClick(editor->findChild<QPlainTextEdit *>(u"questionText"_s), Qt::Key_Escape);
            return;
        }
        auto *button = editor->findChild<QAbstractButton *>(way);
        QVERIFY2(button && button->isVisible(), qPrintable(way));
        button->click();
    };

    // As it opened: no question.
    auto *untouched = new AddQuestionPage(m_fixture->services(), question);
    // An editor left as it opened goes back at once, without a question.
    EditorHost first(untouched);
    first.stack.resize(width, 700);
    first.stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first.stack));
    leave(untouched);
    QTRY_COMPARE(first.navigator->currentPage(), first.below);
    QVERIFY(m_fixture->dialogs.questions().isEmpty());

    auto *editor = new AddQuestionPage(m_fixture->services(), question);
    EditorHost host(editor);
    host.stack.resize(width, 700);
    host.stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.stack));
    auto *text = editor->findChild<QPlainTextEdit *>(u"questionText"_s);
    text->setFocus();
    // Appending at the end makes the form differ from how it opened.
    text->moveCursor(QTextCursor::End);
    typeInto(text, u" عن"_s);
    QVERIFY(editor->hasUnsavedEdits());
    const QString typed = text->toPlainText();

    // The queued answer false means stay: after the question the editor stays current and the
    // typed text is kept.
    m_fixture->dialogs.queueConfirmAnswer(false);
    leave(editor);
    QTRY_COMPARE(m_fixture->dialogs.questions().size(), 1);
    QCOMPARE(m_fixture->dialogs.questions().first().title, u"تعديلات غير محفوظة"_s);
    QCOMPARE(m_fixture->dialogs.questions().first().message,
             u"لم يُحفظ ما كتبته في هذا السؤال بعد، وسيضيع إذا غادرت الصفحة. هل تريد المغادرة دون حفظ؟"_s);
    // Runs pending events so that any delayed navigation would happen before the check.
    QCoreApplication::processEvents();
    QCOMPARE(host.navigator->currentPage(), editor);
    QCOMPARE(text->toPlainText(), typed);

    // Answering true leaves, after a second question.
    m_fixture->dialogs.queueConfirmAnswer(true);
    leave(editor);
    QTRY_COMPARE(host.navigator->currentPage(), host.below);
    QCOMPARE(m_fixture->dialogs.questions().size(), 2);
}

// Every answer to a save was lost, and the check of it too: what is typed may be stored, and leaving says so rather
// than that it was not saved. Changed after that save, what is typed is unsaved again.
void AddQuestionPageTest::leavingAfterASaveThatMayHaveGoneSaysSo()
{
    // A proxy in front of the backend, refusing nothing yet; the fixture is rebuilt to talk
    // through it.
    RouteRefusingProxy proxy(m_backend->url(), {});
    m_fixture = std::make_unique<QuestionPagesFixture>();
    m_fixture->start(*m_backend, true, proxy.url());
    auto *editor = new AddQuestionPage(m_fixture->services(), std::nullopt);
    EditorHost host(editor);
    host.stack.resize(1100, 700);
    host.stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.stack));
    fill(editor, makeForm(4, u"عاصمة المملكة؟"_s, 2, {}, 0, true, u"الرياض"_s));
    // The insert reaches the backend but every answer to it is lost, and the read that would
    // confirm it is refused, so the editor cannot tell whether the save worked.
    proxy.loseAnswers(u"POST /rest/v1/questions"_s, RouteRefusingProxy::everyRequest);
    proxy.refuse(u"GET /rest/v1/questions"_s);
    awaitTask(editor->saveQuestion());
    // The message says the question may have been saved, and the row was indeed stored.
    QVERIFY2(host.message().startsWith(u"ربما حُفظ السؤال: "_s), qPrintable(host.message()));
    QCOMPARE(m_fixture->ownQuestions().size(), 1);

    auto *text = editor->findChild<QPlainTextEdit *>(u"questionText"_s);
    const auto leave = [text] { QTest::keyClick(text, Qt::Key_Escape); };
    m_fixture->dialogs.queueConfirmAnswer(false);
    leave();
    QTRY_COMPARE(m_fixture->dialogs.questions().size(), 1);
    // Leaving now asks under a different title, which says the question may have been saved.
    QCOMPARE(m_fixture->dialogs.questions().at(0).title, u"ربما حُفظ السؤال"_s);
    QCOMPARE(m_fixture->dialogs.questions().at(0).message,
             u"ربما حُفظ هذا السؤال: لم يصل رد الخادم وتعذر التحقق من الحفظ. إذا غادرت الصفحة فابحث عنه في "
             u"قائمة الأسئلة، وإن لم تجده فأضفه من جديد. هل تريد المغادرة؟"_s);
    QCoreApplication::processEvents();
    QCOMPARE(host.navigator->currentPage(), editor);

    // Typing after that save turns the question back into the ordinary unsaved-edits one.
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    typeInto(text, u" اليوم"_s);
    m_fixture->dialogs.queueConfirmAnswer(false);
    leave();
    QTRY_COMPARE(m_fixture->dialogs.questions().size(), 2);
    QCOMPARE(m_fixture->dialogs.questions().at(1).title, u"تعديلات غير محفوظة"_s);
    QCOMPARE(host.navigator->currentPage(), editor);
}

void AddQuestionPageTest::mixedTextReadsAsOnTheCardsWhileTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("drawn"); // from left to right, an Arabic word backwards

    QTest::newRow("degrees in brackets at the end") << u"درجة غليان الماء (212°F)"_s << u"(212°F) ءاملا نايلغ ةجرد"_s;
    QTest::newRow("beginning with a unit") << u"100°C ماء سائل"_s << u"لئاس ءام 100°C"_s;
    QTest::newRow("beginning with a formula") << u"H2O ماء"_s << u"ءام H2O"_s;
    QTest::newRow("beginning with a signed number") << u"-5 أقل من ____"_s << u"____ نم لقأ -5"_s;
    QTest::newRow("ending in a spreadsheet formula")
        << u"اكتب في الخلية B3 الصيغة =SUM(A1:A2)"_s << u"SUM(A1:A2)= ةغيصلا B3 ةيلخلا يف بتكا"_s;
}

// Each text box of the editor draws the text, while it is typed, in the order a card draws it: "(212°F)" keeps its
// order after Arabic words, and an option beginning with Latin letters or digits reads right to left as the whole
// text's words do. What is saved is what was typed.
void AddQuestionPageTest::mixedTextReadsAsOnTheCardsWhileTyped()
{
    QFETCH(QString, text);
    QFETCH(QString, drawn);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    AppInputConventions::install(*QCoreApplication::instance());
    auto *editor = new AddQuestionPage(m_fixture->services(), std::nullopt);
    EditorHost host(editor);
    host.stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.stack));

    // The card's own order, as its rule lays the text out.
    auto *question = editor->findChild<QPlainTextEdit *>(u"questionText"_s);
    // The expected drawn line is first checked against the card's own rule: isolatedLines, then
    // visualLines at a width of 2000 so it stays one line.
    QCOMPARE(visualLines(isolatedLines(text), question->font(), 2000), QStringList{drawn});

    typeInto(question, text);
    // The question field, the first option and the fill-in answer must each draw the same line
    // while typed.
    QCOMPARE(drawnLines(question), QStringList{drawn});
    auto *option = editor->findChild<QLineEdit *>(u"option1"_s);
    typeInto(option, text);
    QCOMPARE(drawnLines(option), QStringList{drawn});
    // The other three options are filled so the multiple-choice form saves.
    const QStringList others{u"ماء صلب"_s, u"بخار"_s, u"جليد"_s};
    for (int i = 0; i < others.size(); ++i)
        typeInto(editor->findChild<QLineEdit *>(u"option"_s + QString::number(i + 2)), others.at(i));
    auto *type = editor->findChild<QComboBox *>(u"type"_s);
    type->setCurrentIndex(2);
    auto *answer = editor->findChild<QLineEdit *>(u"fillAnswer"_s);
    typeInto(answer, text);
    QCOMPARE(drawnLines(answer), QStringList{drawn});
    type->setCurrentIndex(0);

    editor->findChild<QComboBox *>(u"unit"_s)->setCurrentIndex(0);
    awaitTask(editor->saveQuestion());
    QTRY_VERIFY2(!host.editor, qPrintable(host.message()));
    const QJsonArray rows = m_fixture->ownQuestions();
    QCOMPARE(rows.size(), 1);
    const QJsonObject stored = rows.first().toObject();
    QCOMPARE(stored.value(u"text"_s).toString(), text);
    // The first option is stored exactly as typed, with no marks.
    QCOMPARE(stored.value(u"options"_s).toArray().first().toObject().value(u"text"_s).toString(), text);
}

// A stored question opens with its texts arranged for display; neither that nor stepping and retyping around the
// marks is an edit the teacher is asked about on leaving.
void AddQuestionPageTest::theMarksOfTheDisplayAreNoUnsavedEdit()
{
    SeedQuestion seed = m_fixture->question(m_fixture->teacher.id, u"درجة غليان الماء (212°F)"_s);
    seed.options = QJsonArray{QJsonObject{{u"id"_s, u"A"_s}, {u"text"_s, u"100°C ماء سائل"_s}, {u"is_correct"_s, true}},
                              QJsonObject{{u"id"_s, u"B"_s}, {u"text"_s, u"H2O ماء"_s}, {u"is_correct"_s, false}}};
    seedQuestions(*m_backend, {seed});
    const std::optional<Question> question = awaitTask(
        SupabaseQuestionsRepository(m_fixture->session->client()).getQuestionById(seed.id));
    QVERIFY(question);
    auto *editor = new AddQuestionPage(m_fixture->services(), question);
    EditorHost host(editor);
    host.stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.stack));

    auto *text = editor->findChild<QPlainTextEdit *>(u"questionText"_s);
    auto *option = editor->findChild<QLineEdit *>(u"option1"_s);
    // U+2066 is the Unicode left-to-right isolate mark; a loaded stored question shows its texts
    // with such marks inserted.
    QVERIFY2(text->toPlainText().contains(QChar(0x2066)), "the question is shown with its run isolated");
    QVERIFY2(option->text().contains(QChar(0x2066)), "the option is shown with its run isolated");
    // The marks added for display do not count as an edit.
    QVERIFY(!editor->hasUnsavedEdits());

    // Around the marks and back: a letter typed and deleted again, the caret stepped over the runs.
    for (QWidget *field : {static_cast<QWidget *>(text), static_cast<QWidget *>(option)}) {
        // End then two Right presses step the caret past the marks; typing x is an edit, and
        // deleting it and stepping back to the start removes the edit.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Right);
        QTest::keyClick(field, Qt::Key_Right);
        typeInto(field, u"x"_s);
        QVERIFY(editor->hasUnsavedEdits());
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Left);
        QVERIFY(!editor->hasUnsavedEdits());
    }
    // Leaving asks nothing, because no edit remains.
    QTest::keyClick(text, Qt::Key_Escape);
    QTRY_COMPARE(host.navigator->currentPage(), host.below);
    QVERIFY(m_fixture->dialogs.questions().isEmpty());
}

QTEST_MAIN(AddQuestionPageTest)
#include "add_question_page_test.moc"

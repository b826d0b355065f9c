/*
 * Tests the dialog helpers. showConfirmDialog and showDialog return coroutine tasks that finish
 * with the user's answer or the result code. AppFormDialog frames a form with a heading, ordered
 * cancel and confirm buttons, and an optional question before dropping edits. init makes a shown
 * 800×600 parent window for each test, and cleanup deletes it along with any heap dialog parented
 * to it. Placement tests expect a dialog to settle centred over its window, on the screen and
 * active, including one that grows while showing or that asks for more height than its window has.
 */
#include "shared/presentation/widgets/app_dialogs.h"
#include "shared/presentation/widgets/app_form_dialog.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "support/fake_dialog_presenter.h"
#include "support/test_await.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A dialog whose content takes its height as it shows, as the import review's texts take theirs when they wrap to
// the dialog's width.
class GrowingDialog : public QDialog
{
public:
    GrowingDialog(bool grows, QWidget *parent)
        : QDialog(parent)
        , m_grows(grows)
        , m_body(new QWidget(this))
    {
        auto *layout = new QVBoxLayout(this);
        m_body->setMinimumSize(300, 120);
        layout->addWidget(m_body);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // The body grows from 120 to 320 px during show, so placing the dialog by the size it had
        // before showing would leave it off centre.
        if (m_grows)
            m_body->setMinimumHeight(320);
        QDialog::showEvent(event);
    }

private:
    bool m_grows;
    QWidget *m_body;
};

// Counts the times a window is made active.
class Activations : public QObject
{
public:
    explicit Activations(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            ++m_count;
        // Passing the event on keeps the window's own handling; the filter only counts.
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
};

} // namespace

class AppDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A new parent for each test, so findChild never finds a dialog left by an earlier test.
        m_parent = new QWidget;
        m_parent->resize(800, 600);
        m_parent->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_parent));
    }

    void cleanup() { delete m_parent; }

    void answersWithTheButtonPressed_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << u"yesButton"_s << true;
        QTest::newRow("no") << u"noButton"_s << false;
    }

    void answersWithTheButtonPressed()
    {
        QFETCH(QString, button);
        QFETCH(bool, answer);

        QCoro::Task<bool> confirmed = showConfirmDialog(m_parent, u"حذف السؤال"_s, u"هل تريد حذف السؤال؟"_s,
                                                        u"حذف"_s, u"إلغاء"_s);
        // The test expects the dialog to exist as a child of the parent as soon as
        // showConfirmDialog returns, before the task is awaited.
        QDialog *dialog = m_parent->findChild<QDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        auto *pressed = dialog->findChild<QAbstractButton *>(button);
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);

        QCOMPARE(awaitTask(std::move(confirmed)), answer);
    }

    void closingTheDialogAnswersNo()
    {
        QCoro::Task<bool> confirmed = showConfirmDialog(m_parent, u"خروج"_s, u"هل تريد الخروج؟"_s, u"نعم"_s, u"لا"_s);
        QDialog *dialog = m_parent->findChild<QDialog *>();
        QTRY_VERIFY(dialog->isVisible());
        // Escape rejects the dialog, which is expected to answer false.
        QTest::keyClick(dialog, Qt::Key_Escape);

        QVERIFY(!awaitTask(std::move(confirmed)));
    }

    void theParentGoingAwayAnswersNo()
    {
        QCoro::Task<bool> confirmed = showConfirmDialog(m_parent, u"خروج"_s, u"هل تريد الخروج؟"_s, u"نعم"_s, u"لا"_s);

        // Deleting the parent destroys the dialog with it. The pending task is expected to finish
        // with false rather than never finishing.
        delete m_parent;
        m_parent = nullptr;

        QVERIFY(!awaitTask(std::move(confirmed)));
    }

    void showsItsTextsAsPlainTextRightToLeft()
    {
        QCoro::Task<bool> confirmed = showConfirmDialog(m_parent, u"<i>عنوان</i>"_s, u"<b>نص</b>"_s, u"نعم"_s, u"لا"_s);
        QDialog *dialog = m_parent->findChild<QDialog *>();
        QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
        // The texts carry markup to prove the labels show it literally.
        for (const auto &[name, text] : {std::pair{u"title"_s, u"<i>عنوان</i>"_s}, std::pair{u"message"_s, u"<b>نص</b>"_s}}) {
            auto *label = dialog->findChild<QLabel *>(name);
            QVERIFY(label);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->text(), text);
        }
        QCOMPARE(dialog->findChild<QAbstractButton *>(u"yesButton"_s)->text(), u"نعم"_s);
        QCOMPARE(dialog->findChild<QAbstractButton *>(u"noButton"_s)->text(), u"لا"_s);
        dialog->reject();
        QVERIFY(!awaitTask(std::move(confirmed)));
    }

    // A question of several lines (a bulk delete naming its filters and a search not applied) shows every line whole,
    // inside the window, at each window width a teacher uses.
    void aLongQuestionShowsWholeInTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1100x700") << QSize(1100, 700);
        QTest::newRow("900x700") << QSize(900, 700);
    }

    void aLongQuestionShowsWholeInTheWindow()
    {
        QFETCH(QSize, window);
        m_parent->resize(window);
        const QString message = u"سيتم حذف 9 سؤال من تبويب أسئلتي حسب الفلاتر المطبّقة على القائمة المعروضة: دون بحث، "
                                "نوع السؤال: اختيار من متعدد، الوحدة 3.\nنص البحث «\u2068zzz\u2069» لم يُطبَّق بعد "
                                "ولا يدخل في الحذف؛ اضغط «بحث» لتطبيقه أولًا.\nلا يمكن التراجع عن هذه العملية."_s;
        QCoro::Task<bool> confirmed = showConfirmDialog(m_parent, u"حذف النتائج الحالية"_s, message, u"حذف"_s,
                                                        u"إلغاء"_s, AppButtonTone::danger);
        QDialog *dialog = m_parent->findChild<QDialog *>();
        QTRY_VERIFY(dialog->isVisible());
        auto *label = dialog->findChild<QLabel *>(u"message"_s);
        // When the environment variable names a folder, a screenshot for each window size is saved
        // there. Otherwise nothing is written.
        if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
            dialog->grab().save(u"%1/confirm-bulk-delete-%2x%3.png"_s.arg(folder).arg(window.width()).arg(window.height()));
        // heightForWidth gives the height the wrapped text needs at the label's current width. A
        // shorter label would cut lines off.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(u"%1 high, %2 needed at %3 (%4)"_s.arg(label->height())
                                .arg(label->heightForWidth(label->width()))
                                .arg(label->width())
                                .arg(QString::fromLatin1(label->metaObject()->className()))));
        QVERIFY(dialog->width() <= window.width());
        QVERIFY(dialog->height() <= window.height());
        dialog->reject();
        QVERIFY(!awaitTask(std::move(confirmed)));
    }

    void showDialogGivesTheResultCode()
    {
        auto *dialog = new QDialog(m_parent);
        QCoro::Task<int> shown = showDialog(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // A custom code of 7 shows that showDialog passes any result code through, not only
        // accepted or rejected.
        dialog->done(7);
        QCOMPARE(awaitTask(std::move(shown)), 7);
        QVERIFY(!dialog->isVisible());
    }

    void aDialogOpensOverItsWindowWithTheKeyboard_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("grows");
        QTest::addColumn<bool>("fromInside");
        QTest::addColumn<bool>("centred");
        // at is where the parent window is put. The last row puts it 260 by 200 px from the
        // screen's bottom right, so the 560×460 window reaches past the screen edge. A dialog kept
        // on screen then cannot be centred over it, hence centred is false.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint inScreen = screen.topLeft() + QPoint(100, 60);
        QTest::newRow("a dialog") << inScreen << false << false << true;
        QTest::newRow("texts that wrap as it shows") << inScreen << true << false << true;
        QTest::newRow("from a page inside the window") << inScreen << true << true << true;
        QTest::newRow("window partly off the screen")
            << screen.bottomRight() - QPoint(260, 200) << true << false << false;
    }

    // Centred over its window by the size it settled on as it showed, kept on the screen; with the keyboard, which it
    // takes back when the window it blocks is made active under it, as a window manager may do as an earlier dialog
    // closes.
    void aDialogOpensOverItsWindowWithTheKeyboard()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, grows);
        QFETCH(bool, fromInside);
        QFETCH(bool, centred);
        m_parent->resize(560, 460);
        m_parent->move(at);
        // A window manager may apply a move later, so the test waits for the position.
        QTRY_COMPARE(m_parent->pos(), at);
        QWidget *from = m_parent;
        if (fromInside) {
            from = new QWidget(m_parent);
            // The dialog's parent is a page in the window's lower right, yet centring is still
            // checked against the top-level window.
            from->setGeometry(320, 300, 200, 120);
            from->show();
        }
        auto *dialog = new GrowingDialog(grows, from);
        QCoro::Task<int> shown = showDialog(dialog);
        QTRY_VERIFY(dialog->isVisible());

        const QRect screen = dialog->screen()->availableGeometry();
        // Waited for because placement can settle after the dialog first becomes visible.
        QTRY_VERIFY2(
            screen.contains(dialog->frameGeometry()),
            qPrintable(u"%1,%2 %3x%4"_s.arg(dialog->x()).arg(dialog->y()).arg(dialog->width()).arg(dialog->height())));
        if (centred) {
            const QPoint off = dialog->frameGeometry().center() - m_parent->frameGeometry().center();
            // Up to 2 px of difference allows for rounding when odd sizes are halved.
            QVERIFY2(off.manhattanLength() <= 2, qPrintable(u"%1, %2 px off the middle"_s.arg(off.x()).arg(off.y())));
        }
        QTRY_VERIFY(dialog->isActiveWindow());
        // Activating the blocked parent stands in for a window manager handing activation back.
        // The dialog is expected to become active again.
        const Activations activations(m_parent);
        m_parent->activateWindow();
        QTRY_COMPARE(activations.count(), 1);
        QTRY_VERIFY(dialog->isActiveWindow());

        dialog->reject();
        QCOMPARE(awaitTask(std::move(shown)), int(QDialog::Rejected));
    }

    // A long form that asks for more height than its window has (the curated question's, 720 px, over a 700 px
    // window) opens within the window, its content scrolling, rather than over the window's edges.
    void aDialogTallerThanItsWindowOpensWithinIt()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        m_parent->resize(560, 460);
        m_parent->move(screen.topLeft() + QPoint(100, 60));
        auto *dialog = new QDialog(m_parent);
        auto *layout = new QVBoxLayout(dialog);
        auto *scroll = new QScrollArea(dialog);
        auto *form = new QWidget;
        form->setMinimumSize(300, 900);
        scroll->setWidget(form);
        layout->addWidget(scroll, 1);
        // It asks for 720 px over a 460 px window. The test expects it shrunk to the window's
        // height, with the scroll area taking the overflow.
        dialog->resize(360, 720);
        QCoro::Task<int> shown = showDialog(dialog);
        QTRY_VERIFY(dialog->isVisible());

        QTRY_VERIFY2(dialog->height() <= m_parent->height(), qPrintable(QString::number(dialog->height())));
        const QPoint off = dialog->frameGeometry().center() - m_parent->frameGeometry().center();
        QVERIFY2(off.manhattanLength() <= 2, qPrintable(u"%1, %2 px off the middle"_s.arg(off.x()).arg(off.y())));
        dialog->reject();
        QCOMPARE(awaitTask(std::move(shown)), int(QDialog::Rejected));
    }

    // The form frame: "إلغاء" stands before the confirming button in reading order whichever is made first, and
    // rejects; the width asked for gives way to a narrow window.
    void formDialogKeepsCancelBeforeConfirm_data()
    {
        QTest::addColumn<bool>("cancelFirst");
        QTest::newRow("cancel made first") << true;
        QTest::newRow("confirm made first") << false;
    }

    void formDialogKeepsCancelBeforeConfirm()
    {
        QFETCH(bool, cancelFirst);
        AppFormDialog dialog(u"إضافة مادة"_s, m_parent);
        // Cancel is made before or after confirm, to show that the button order does not depend on
        // creation order.
        QAbstractButton *cancel = cancelFirst ? dialog.addCancelButton() : nullptr;
        AppPrimaryButton *confirm = dialog.addConfirmButton(u"حفظ"_s);
        if (!cancel)
            cancel = dialog.addCancelButton(AppFormDialog::CancelStyle::outlined);
        // 900 is wider than the 800 px parent, so the expected width is 800 − 32 = 768.
        dialog.setFixedWidthWithinWindow(900);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QCOMPARE(dialog.heading()->text(), u"إضافة مادة"_s);
        QCOMPARE(cancel->text(), u"إلغاء"_s);
        QCOMPARE(dialog.width(), m_parent->width() - 32);
        // Right to left: the earlier button stands further right.
        QVERIFY(cancel->geometry().left() > confirm->geometry().right());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }

    // Enter in a field of the form must not press the flat "إلغاء" and drop what was typed.
    void enterInAFieldKeepsTheForm()
    {
        AppFormDialog dialog(u"إضافة مادة"_s, m_parent);
        auto *field = new QLineEdit(&dialog);
        dialog.addCancelButton();
        dialog.addConfirmButton(u"حفظ"_s);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        field->setFocus();
        field->setText(u"الرياضيات"_s);
        // The test expects Return in the line edit to leave the dialog open and the text intact.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(field->text(), u"الرياضيات"_s);
    }

    // Escape, "إلغاء" and the window's close drop what was typed only after asking, and ask nothing of a form
    // left as it opened.
    void closingAFormWithEditsAsksFirst_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("closed");
        // For each way of closing: an unedited form closes with no question, an edited one
        // answered no stays open, and one answered yes closes. questions is how many confirmations
        // were asked.
        for (const QString &way : {u"escape"_s, u"cancel"_s, u"close"_s}) {
            const QByteArray name = way.toUtf8();
            QTest::newRow(name + "/unedited") << way << false << false << 0 << true;
            QTest::newRow(name + "/edited, stay") << way << true << false << 1 << false;
            QTest::newRow(name + "/edited, drop") << way << true << true << 1 << true;
        }
    }

    void closingAFormWithEditsAsksFirst()
    {
        QFETCH(QString, way);
        QFETCH(bool, edited);
        QFETCH(bool, answer);
        QFETCH(int, questions);
        QFETCH(bool, closed);

        FakeDialogPresenter dialogs;
        AppFormDialog dialog(u"إضافة مادة"_s, m_parent);
        auto *field = new QLineEdit(u"العلوم"_s, &dialog);
        dialog.column()->addWidget(field);
        QAbstractButton *cancel = dialog.addCancelButton();
        dialog.addConfirmButton(u"حفظ"_s);
        // The form counts as edited whenever the text differs from the text it opened with.
        dialog.askBeforeDroppingEdits(dialogs, [field] { return field->text() != u"العلوم"; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (edited)
            field->setText(u"الرياضيات"_s);
        // The answer is queued before closing is tried, because the question is asked during the
        // close.
        dialogs.queueConfirmAnswer(answer);
        if (way == u"escape")
            QTest::keyClick(field, Qt::Key_Escape);
        else if (way == u"cancel")
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            dialog.close();

        QCOMPARE(dialogs.questions().size(), questions);
        if (questions > 0)
            QCOMPARE(dialogs.questions().first().title, u"تعديلات غير محفوظة"_s);
        // Waited for, since closing after a yes may only happen once the answer has been handled
        // through the event loop.
        QTRY_COMPARE(dialog.isVisible(), !closed);
        // The field's text is never reset; only the dialog's visibility depends on the answer.
        QCOMPARE(field->text(), edited ? u"الرياضيات"_s : u"العلوم"_s);
    }

private:
    QWidget *m_parent = nullptr;
};

QTEST_MAIN(AppDialogsTest)
#include "app_dialogs_test.moc"

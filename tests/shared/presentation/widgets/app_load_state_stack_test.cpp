/*
 * Tests AppLoadStateStack, which shows one page at a time: a loading ring, a failure page with a
 * message and retry button, an optional empty page, or the content. The tests find these pages by
 * object name. They drive the stack directly through showLoading, showFailure, showEmpty and
 * showContent, and through follow, which picks the state from a loading flag, an optional failure
 * text and emptiness. In follow, loading wins over failure and failure over emptiness. Other tests
 * check that pages survive state changes and retry clicks, that a screen can supply its own
 * failure page, and that the stack's size hint follows the page shown.
 */
#include "shared/presentation/widgets/app_load_state_stack.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

class AppLoadStateStackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheRingThenTheContent()
    {
        auto *content = new QLabel(u"الأسئلة"_s);
        AppLoadStateStack card(content);
        card.resize(800, 500);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));

        // A new stack starts in the loading state, with the ring visible and the content hidden.
        QCOMPARE(card.state(), AppLoadStateStack::State::loading);
        QVERIFY(card.findChild<QWidget *>(u"progressRing"_s)->isVisible());
        QVERIFY(!content->isVisible());

        card.showContent();
        QVERIFY(content->isVisible());
        QVERIFY(!card.findChild<QWidget *>(u"progressRing"_s)->isVisible());
    }

    void aFailureShowsItsTextPlainAndRetryAsksForAnotherLoad()
    {
        AppLoadStateStack card(new QLabel(u"الأسئلة"_s));
        card.resize(800, 500);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QSignalSpy retry(&card, &AppLoadStateStack::retryRequested);
        QSignalSpy stateChanged(&card, &AppLoadStateStack::stateChanged);

        card.showFailure(u"تعذر تحميل الأسئلة: <b>timeout</b>"_s);
        auto *message = card.findChild<QLabel *>(u"failureMessage"_s);
        QVERIFY(message->isVisible());
        // Plain text format shows the markup in the message as typed, which the text comparison
        // below confirms.
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(message->text(), u"تعذر تحميل الأسئلة: <b>timeout</b>"_s);
        // A single change, from loading to failed.
        QCOMPARE(stateChanged.count(), 1);

        auto *button = card.findChild<QAbstractButton *>(u"retryButton"_s);
        QCOMPARE(button->text(), u"إعادة المحاولة"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(retry.count(), 1);

        card.showLoading();
        // Showing loading again hides the failure message along with its page.
        QVERIFY(!message->isVisible());
        QCOMPARE(card.state(), AppLoadStateStack::State::loading);
    }

    void replacingTheContentKeepsTheState()
    {
        AppLoadStateStack card;
        card.resize(600, 400);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // With no content set, showContent leaves the ring up; content set afterwards is shown at
        // once.
        card.showContent();   // nothing to show yet: the ring stays
        QVERIFY(card.findChild<QWidget *>(u"progressRing"_s)->isVisible());

        auto *content = new QLabel(u"البطاقات"_s);
        card.setContent(content);
        QVERIFY(content->isVisible());
        QCOMPARE(card.content(), content);
    }

    void followsAControllersState_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("failureText"); // none when empty
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("withEmptyPage");
        QTest::addColumn<AppLoadStateStack::State>("state");
        QTest::addColumn<QString>("shown");

        // An empty string stands for no failure and is turned into nullopt in the test body.
        const QString none;
        const QString failed = u"تعذر التحميل"_s;
        using State = AppLoadStateStack::State;
        QTest::newRow("loading over a failure") << true << failed << true << true << State::loading << u"loadingView"_s;
        QTest::newRow("a failure over emptiness") << false << failed << true << true << State::failed << u"failureView"_s;
        QTest::newRow("empty") << false << none << true << true << State::empty << u"empty"_s;
        // Without an empty page, the state still reports empty but the content page is the one
        // shown.
        QTest::newRow("empty without an empty page") << false << none << true << false << State::empty << u"content"_s;
        QTest::newRow("content") << false << none << false << true << State::loaded << u"content"_s;
    }

    void followsAControllersState()
    {
        QFETCH(bool, loading);
        QFETCH(QString, failureText);
        QFETCH(bool, empty);
        QFETCH(bool, withEmptyPage);
        QFETCH(AppLoadStateStack::State, state);
        QFETCH(QString, shown);
        const std::optional<QString> failure = failureText.isEmpty() ? std::nullopt : std::optional(failureText);

        auto *content = new QLabel(u"المحتوى"_s);
        content->setObjectName(u"content"_s);
        AppLoadStateStack stack(content);
        if (withEmptyPage) {
            auto *emptyPage = new QLabel(u"لا شيء"_s);
            emptyPage->setObjectName(u"empty"_s);
            stack.setEmptyPage(emptyPage);
        }
        stack.resize(600, 400);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));

        // follow returns the state it chose, and that state must also be what state() reports.
        QCOMPARE(stack.follow(loading, failure, empty), state);
        QCOMPARE(stack.state(), state);
        QCOMPARE(stack.currentPage()->objectName(), shown);
        QVERIFY(stack.currentPage()->isVisible());
        // The message is checked only when the failure wins, since loading takes precedence over
        // it.
        if (failure && !loading)
            QCOMPARE(stack.findChild<QLabel *>(u"failureMessage"_s)->text(), *failure);
    }

    // A retry's click is delivered to the failure page, and the load it starts changes the state at once: the page
    // must outlive that, and a second failure updates it rather than replacing it.
    void thePagesAreKeptAcrossChanges()
    {
        auto *content = new QLabel(u"المحتوى"_s);
        AppLoadStateStack stack(content);
        stack.resize(600, 400);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        // The retry slot starts a new load from inside the click delivered to the failure page, so
        // that page must not be destroyed while the click is still being handled.
        connect(&stack, &AppLoadStateStack::retryRequested, &stack, [&stack] { stack.follow(true, std::nullopt); });

        stack.follow(false, u"الخطأ الأول"_s);
        // QPointer becomes null if the widget is deleted, which is what the check after the
        // deferred deletes relies on.
        const QPointer<QWidget> failurePage = stack.currentPage();
        const QPointer<QAbstractButton> retry = stack.findChild<QAbstractButton *>(u"retryButton"_s);
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(stack.state(), AppLoadStateStack::State::loading);
        stack.follow(false, u"الخطأ الثاني"_s);
        QCOMPARE(stack.currentPage(), failurePage.data());
        QCOMPARE(stack.findChild<QAbstractButton *>(u"retryButton"_s), retry.data());
        QCOMPARE(stack.failureMessage(), u"الخطأ الثاني"_s);
        // Flushing deferred deletes makes any deleteLater on the failure page or its button take
        // effect before the pointers are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(failurePage && retry);
        // Neither loading nor failed: the content comes back, since the failure pages never
        // replaced it.
        stack.follow(false, std::nullopt);
        QCOMPARE(stack.content(), content);
        QVERIFY(content->isVisible());
    }

    // A screen's own failure look: its label shows the text, its button asks for another load, and the stock page
    // is gone.
    void aFailurePageOfTheScreensOwnLook()
    {
        AppLoadStateStack stack(new QLabel(u"المحتوى"_s));
        // The failure text is set before the custom page exists; setFailurePage carries it into
        // the new label, as the check below shows.
        stack.showFailure(u"قبل الصفحة"_s);
        auto *page = new QWidget;
        auto *message = new QLabel(page);
        auto *retry = new QPushButton(u"إعادة المحاولة"_s, page);
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(message);
        layout->addWidget(retry);
        const QPointer<QWidget> stockPage = stack.page(AppLoadStateStack::State::failed);
        // The stack is already failed, so the new page becomes current at once. The stock page is
        // scheduled for deletion and reads null once deferred deletes are flushed.
        stack.setFailurePage(page, message, retry);
        QCOMPARE(message->text(), u"قبل الصفحة"_s);
        QCOMPARE(stack.currentPage(), page);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!stockPage);

        QSignalSpy retries(&stack, &AppLoadStateStack::retryRequested);
        // Later failures write into the screen's own label, and its button emits retryRequested.
        stack.showFailure(u"تعذر التحميل"_s);
        QCOMPARE(message->text(), u"تعذر التحميل"_s);
        retry->click();
        QCOMPARE(retries.count(), 1);
    }

    // Sized as the page shown would be alone: a tall content does not make the ring's page tall.
    void takesTheSizeOfThePageShown()
    {
        auto *content = new QWidget;
        content->setMinimumHeight(900);
        // The content has a fixed vertical policy and a 900-pixel minimum, and the empty page is
        // small and fixed, so the stack's minimum height shows which page it is measured by.
        content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        AppLoadStateStack stack(content);
        auto *small = new QLabel(u"لا شيء"_s);
        small->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        stack.setEmptyPage(small);

        stack.showEmpty();
        QVERIFY(stack.minimumSizeHint().height() < 900);
        // The stack takes the vertical policy of the empty page it is showing.
        QCOMPARE(stack.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        stack.showContent();
        // Back on the content, the minimum height is the content's 900.
        QCOMPARE(stack.minimumSizeHint().height(), 900);
    }
};

QTEST_MAIN(AppLoadStateStackTest)
#include "app_load_state_stack_test.moc"

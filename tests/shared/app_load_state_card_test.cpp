/*
 * Drives AppLoadStateCard through its loading, content and failure states, finding the progress
 * ring, failure label and retry button by object name. Each test shows the card and waits for it
 * to be exposed first, because a child's isVisible is true only once its window is shown.
 */
#include "shared/presentation/widgets/app_load_state_card.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class AppLoadStateCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheRingThenTheContent()
    {
        // The label given at construction stays hidden while the card starts out loading.
        auto *content = new QLabel(u"الأسئلة"_s);
        AppLoadStateCard card(content);
        card.resize(800, 500);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));

        QCOMPARE(card.state(), AppLoadStateCard::State::loading);
        QVERIFY(card.findChild<QWidget *>(u"progressRing"_s)->isVisible());
        QVERIFY(!content->isVisible());

        card.showContent();
        QVERIFY(content->isVisible());
        QVERIFY(!card.findChild<QWidget *>(u"progressRing"_s)->isVisible());
    }

    void aFailureShowsItsTextPlainAndRetryAsksForAnotherLoad()
    {
        AppLoadStateCard card(new QLabel(u"الأسئلة"_s));
        card.resize(800, 500);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QSignalSpy retry(&card, &AppLoadStateCard::retryRequested);
        QSignalSpy stateChanged(&card, &AppLoadStateCard::stateChanged);

        // The markup is expected back as literal text, since the label's format is plain text.
        card.showFailure(u"تعذر تحميل الأسئلة: <b>timeout</b>"_s);
        auto *message = card.findChild<QLabel *>(u"failureMessage"_s);
        QVERIFY(message->isVisible());
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(message->text(), u"تعذر تحميل الأسئلة: <b>timeout</b>"_s);
        // One stateChanged signal for the move from loading to failure.
        QCOMPARE(stateChanged.count(), 1);

        auto *button = card.findChild<QAbstractButton *>(u"retryButton"_s);
        QCOMPARE(button->text(), u"إعادة المحاولة"_s);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(retry.count(), 1);

        // Going back to loading hides the failure message again.
        card.showLoading();
        QVERIFY(!message->isVisible());
        QCOMPARE(card.state(), AppLoadStateCard::State::loading);
    }

    void replacingTheContentKeepsTheState()
    {
        AppLoadStateCard card;
        card.resize(600, 400);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // Once content is set afterwards, it shows at once, so the card remembered the content
        // state asked for earlier.
        card.showContent();   // nothing to show yet: the ring stays
        QVERIFY(card.findChild<QWidget *>(u"progressRing"_s)->isVisible());

        auto *content = new QLabel(u"البطاقات"_s);
        card.setContent(content);
        QVERIFY(content->isVisible());
        QCOMPARE(card.content(), content);
    }
};

QTEST_MAIN(AppLoadStateCardTest)
#include "app_load_state_card_test.moc"

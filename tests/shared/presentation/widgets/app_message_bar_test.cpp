/*
 * Tests the message bar that AppMessageBar::of gives a host widget, calling it twice for one host
 * must return the same bar. A show call sets the text, the kind and how long the message lasts. A
 * timed message hides itself, emits dismissed and clears its text; a message shown untilClosed
 * stays up until its close button is clicked. Each new message replaces the shown one together
 * with its timing. Other tests check plain-text rendering, right-to-left layout, placement at the
 * host's bottom and the fill colour of each kind.
 */
#include "shared/presentation/widgets/app_message_bar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class AppMessageBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A shown 900 by 600 window, so the bar's placement and visibility can be measured against
        // it.
        m_host = new QWidget;
        m_host->resize(900, 600);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host));
    }

    void cleanup() { delete m_host; }

    void showsTheMessageForItsDurationThenHides()
    {
        AppMessageBar *bar = AppMessageBar::of(m_host);
        QSignalSpy dismissed(bar, &AppMessageBar::dismissed);

        bar->showSuccess(u"تم حفظ السؤال"_s, 150ms);

        QVERIFY(bar->isVisible());
        QCOMPARE(bar->text(), u"تم حفظ السؤال"_s);
        // Polled until the 150 ms run out. After that, dismissed must have fired exactly once and
        // the text must be empty.
        QTRY_VERIFY(!bar->isVisible());
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(bar->text(), QString());
    }

    void aNewMessageReplacesTheShownOneAndItsTime()
    {
        AppMessageBar *bar = AppMessageBar::of(m_host);
        // If the first message's 60 s timer survived, the bar would stay up far beyond the polling
        // timeout. Hiding therefore proves that the 150 ms of the second message governs.
        bar->showInfo(u"الأولى"_s, 60s);
        bar->showError(u"الثانية"_s, 150ms);

        QCOMPARE(bar->text(), u"الثانية"_s);
        QCOMPARE(bar->kind(), AppMessageBar::Kind::error);
        QTRY_VERIFY(!bar->isVisible());
    }

    void aMessageToActOnStaysUntilClosed()
    {
        AppMessageBar *bar = AppMessageBar::of(m_host);
        QSignalSpy dismissed(bar, &AppMessageBar::dismissed);
        // The timed message it replaces must not take it away when its own time is up.
        bar->showInfo(u"تم الحفظ"_s, 100ms);
        bar->showError(u"ربما حُفظ السؤال"_s, AppMessageBar::untilClosed);
        QVERIFY(!bar->closesItself());
        QVERIFY(bar->closeButton()->isVisible());

        // Well past the replaced message's time, and through the events that came meanwhile.
        QTimer later;
        // Waiting on a single-shot timer's signal runs the event loop for 400 ms, four times the
        // replaced message's 100 ms, so a leftover timer would have had time to fire.
        later.setSingleShot(true);
        QSignalSpy passed(&later, &QTimer::timeout);
        later.start(400ms);
        QVERIFY(passed.wait());
        QCOMPARE(bar->text(), u"ربما حُفظ السؤال"_s);
        QVERIFY(!bar->closesItself());
        QCOMPARE(dismissed.count(), 0);

        bar->closeButton()->click();
        QVERIFY(!bar->isVisible());
        QCOMPARE(dismissed.count(), 1);

        // A timed message after it closes itself again, without the button.
        bar->showSuccess(u"تم الحفظ"_s, 150ms);
        QVERIFY(bar->closesItself());
        QVERIFY(!bar->closeButton()->isVisible());
        QTRY_VERIFY(!bar->isVisible());
    }

    void theHostHasOneBar()
    {
        QCOMPARE(AppMessageBar::of(m_host), AppMessageBar::of(m_host));
    }

    void textIsPlainAndRightToLeft()
    {
        AppMessageBar *bar = AppMessageBar::of(m_host);
        // Markup tags are passed on purpose; the label must show them as literal characters.
        bar->showInfo(u"<b>سؤال</b>"_s);

        auto *label = bar->findChild<QLabel *>();
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), u"<b>سؤال</b>"_s);
        QCOMPARE(bar->layoutDirection(), Qt::RightToLeft);
        QVERIFY(label->alignment() & Qt::AlignLeading);
    }

    void liesOverTheBottomOfItsHost()
    {
        AppMessageBar *bar = AppMessageBar::of(m_host);
        bar->showInfo(u"رسالة"_s);

        const QRect geometry = bar->geometry();
        QVERIFY(m_host->rect().contains(geometry));
        // The bar must sit within 40 px of the host's bottom edge and be centred horizontally.
        QVERIFY(geometry.bottom() > m_host->height() - 40);
        QCOMPARE(geometry.center().x(), m_host->rect().center().x());

        // The bar is repositioned after the host's resize is handled, so the check is polled.
        m_host->resize(500, 400);
        QTRY_VERIFY(bar->geometry().bottom() > 400 - 40);
        QVERIFY(m_host->rect().contains(bar->geometry()));
    }

    void eachKindHasItsColour_data()
    {
        QTest::addColumn<AppMessageBar::Kind>("kind");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("info") << AppMessageBar::Kind::info << QColor(0x1B, 0x1D, 0x29);
        QTest::newRow("success") << AppMessageBar::Kind::success << QColor(0x2F, 0x9E, 0x68);
        QTest::newRow("error") << AppMessageBar::Kind::error << QColor(0xC6, 0x28, 0x28);
    }

    void eachKindHasItsColour()
    {
        QFETCH(AppMessageBar::Kind, kind);
        QFETCH(QColor, fill);
        AppMessageBar *bar = AppMessageBar::of(m_host);
        bar->showMessage(u"."_s, kind);

        // Beside the text, inside the rounded box.
        const QImage image = bar->grab().toImage();
        // The point is measured from the grabbed image's right edge, so it does not depend on how
        // wide the bar makes itself.
        QCOMPARE(QColor(image.pixel(image.width() - 12, image.height() / 2 - 4)), fill);
    }

private:
    // Created and shown in init, deleted in cleanup.
    QWidget *m_host = nullptr;
};

QTEST_MAIN(AppMessageBarTest)
#include "app_message_bar_test.moc"

/*
 * Checks the sign-in diagnostics dialog in two ways. Its static composeBody builds a
 * newline-separated report from a service probe result, a stored diagnostic snapshot and whether a
 * session exists, and formatDiagnosticDate turns stored timestamps into display text; data-driven
 * rows pin which lines appear and in what order. A shown dialog is then checked for plain-text
 * rendering, for direction marks that appear on screen but not in bodyText or the clipboard, and
 * for closing on a tap outside its card but not on one inside it.
 */
#include "features/session/presentation/auth_diagnostics_dialog.h"
#include "features/session/presentation/auth_widgets.h"
#include "shared/presentation/widgets/app_message_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A probe that reached the service. The 404 shows up twice in the expected bodies, once as its own
// "HTTP" line and once inside the detail text, so the status number and the detail are separate
// fields.
AuthServiceProbeResult reachableProbe()
{
    return {true, u"تم الوصول إلى خدمة الحسابات بنجاح."_s, 404, u"HTTP 404"_s};
}

// The HTTP status is left empty here, which is why the rows built from this probe expect no "HTTP"
// line at all.
AuthServiceProbeResult unreachableProbe()
{
    return {false, u"تعذر الوصول إلى خدمة الحسابات عبر الشبكة."_s, std::nullopt,
            u"SocketException: Connection refused"_s};
}

} // namespace

class AuthDiagnosticsDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void composesTheLinesThatHaveValues_data();
    void composesTheLinesThatHaveValues();
    void formatsStoredTimes_data();
    void formatsStoredTimes();
    void showsTheBodyAsPlainTextAndCopiesItWhole();
    void aTapOutsideTheCardClosesIt_data();
    void aTapOutsideTheCardClosesIt();
};

// Each row lists the body split on newlines. A line whose value is absent is left out rather than
// shown blank; the last row shows the one exception, a stored message that is present but empty.
void AuthDiagnosticsDialogTest::composesTheLinesThatHaveValues_data()
{
    QTest::addColumn<AuthServiceProbeResult>("probe");
    QTest::addColumn<AuthDiagnosticSnapshot>("snapshot");
    QTest::addColumn<bool>("hasSession");
    QTest::addColumn<QStringList>("lines");

    // The version and service lines lead every expected body, so they are built once and shared by
    // all rows.
    const QString version = u"الإصدار: "_s + appVersionDetailText();
    const QString service = u"خدمة الحسابات: Supabase Auth"_s;

    QTest::newRow("nothing stored, a status came back")
        << reachableProbe() << AuthDiagnosticSnapshot() << false
        << QStringList{version,
                       service,
                       u"حالة الخدمة: تم الوصول إلى خدمة الحسابات بنجاح."_s,
                       u"HTTP: 404"_s,
                       u"الجلسة الحالية: لا توجد جلسة"_s,
                       u"تفاصيل الفحص: HTTP 404"_s};
    QTest::newRow("nothing stored, no answer")
        << unreachableProbe() << AuthDiagnosticSnapshot() << false
        << QStringList{version, service, u"حالة الخدمة: تعذر الوصول إلى خدمة الحسابات عبر الشبكة."_s,
                       u"الجلسة الحالية: لا توجد جلسة"_s, u"تفاصيل الفحص: SocketException: Connection refused"_s};

    // With every field set, the expected order is code, operation, error time, message, then
    // success time, which is not the order the fields are assigned here.
    AuthDiagnosticSnapshot everything;
    everything.lastOperation = u"login"_s;
    everything.lastCode = u"AUTH-LOGIN-CREDENTIALS"_s;
    everything.lastMessage = u"Invalid login credentials"_s;
    // Stored times carry fractional seconds but are shown to the minute on a 12-hour clock, so
    // 13:45:10.123 becomes 01:45 with the afternoon marker.
    everything.lastAt = u"2026-03-01T13:45:10.123"_s;
    everything.lastSuccessAt = u"2026-02-28T08:05:00.000"_s;
    QTest::newRow("everything stored, signed in") << reachableProbe() << everything << true
                                                  << QStringList{version,
                                                                 service,
                                                                 u"حالة الخدمة: تم الوصول إلى خدمة الحسابات بنجاح."_s,
                                                                 u"HTTP: 404"_s,
                                                                 u"الجلسة الحالية: جلسة موجودة"_s,
                                                                 u"آخر رمز: AUTH-LOGIN-CREDENTIALS"_s,
                                                                 u"آخر عملية: login"_s,
                                                                 u"وقت آخر خطأ: 01/03/2026 - 01:45 م"_s,
                                                                 u"آخر خطأ تقني: Invalid login credentials"_s,
                                                                 u"آخر دخول ناجح محفوظ: 28/02/2026 - 08:05 ص"_s,
                                                                 u"تفاصيل الفحص: HTTP 404"_s};

    AuthDiagnosticSnapshot emptyMessage;
    // An engaged optional holding an empty string is not the same as an unset one: it still
    // produces the message label, with nothing after it.
    emptyMessage.lastMessage = QString(u""_s);
    QTest::newRow("an empty stored text is still shown")
        << unreachableProbe() << emptyMessage << false
        << QStringList{version,
                       service,
                       u"حالة الخدمة: تعذر الوصول إلى خدمة الحسابات عبر الشبكة."_s,
                       u"الجلسة الحالية: لا توجد جلسة"_s,
                       u"آخر خطأ تقني: "_s,
                       u"تفاصيل الفحص: SocketException: Connection refused"_s};
}

void AuthDiagnosticsDialogTest::composesTheLinesThatHaveValues()
{
    QFETCH(AuthServiceProbeResult, probe);
    QFETCH(AuthDiagnosticSnapshot, snapshot);
    QFETCH(bool, hasSession);
    QFETCH(QStringList, lines);

    // Comparing split lists shows which line differs on a failure. It also requires the body to
    // have no trailing newline, because one would add an empty last item.
    QCOMPARE(AuthDiagnosticsDialog::composeBody(probe, snapshot, hasSession).split(u'\n'), lines);
}

void AuthDiagnosticsDialogTest::formatsStoredTimes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    // Empty or whitespace-only text gives a dash, and text that does not parse as a timestamp is
    // returned unchanged rather than dropped.
    QTest::newRow("blank/empty") << QString() << u"-"_s;
    QTest::newRow("blank/spaces") << u"   "_s << u"-"_s;
    QTest::newRow("unreadable/kept as is") << u"yesterday at noon"_s << u"yesterday at noon"_s;
    // Hour 0 shows as 12 with the morning marker and hour 12 as 12 with the afternoon marker.
    // 23:59:59.500 shows as 11:59, so the seconds are cut off, not rounded.
    QTest::newRow("midnight is 12 am") << u"2026-03-01T00:05:00.000"_s << u"01/03/2026 - 12:05 ص"_s;
    QTest::newRow("morning") << u"2026-03-01T09:07:00"_s << u"01/03/2026 - 09:07 ص"_s;
    QTest::newRow("noon is 12 pm") << u"2026-03-01T12:00:00"_s << u"01/03/2026 - 12:00 م"_s;
    QTest::newRow("late evening") << u"2026-11-09T23:59:59.500"_s << u"09/11/2026 - 11:59 م"_s;
}

void AuthDiagnosticsDialogTest::formatsStoredTimes()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);

    QCOMPARE(AuthDiagnosticsDialog::formatDiagnosticDate(stored), shown);
}

void AuthDiagnosticsDialogTest::showsTheBodyAsPlainTextAndCopiesItWhole()
{
    AuthDiagnosticSnapshot snapshot;
    // Markup in a stored value checks that the label renders plain text: the tags must appear
    // literally, not as bold.
    snapshot.lastMessage = u"<b>not bold</b>"_s;
    AuthDiagnosticsDialog dialog(unreachableProbe(), snapshot, false);
    dialog.resize(640, 420);
    dialog.show();

    auto *body = dialog.findChild<QLabel *>(u"diagnosticsBody"_s);
    QVERIFY(body);
    QCOMPARE(body->textFormat(), Qt::PlainText);
    // On screen the version carries a left-to-right mark, so that "1.0.0+61" reads in order, and every other value
    // sits in an isolate, so that a Latin message with brackets reads as written after its Arabic label.
    QVERIFY(body->text().startsWith(u"الإصدار: \u200E"_s + appVersionDetailText() + u'\n'));
    // Removing the left-to-right mark (U+200E) and the isolate marks (U+2068 and U+2069) from the
    // label text must give exactly bodyText, so the marks are for display only.
    QCOMPARE(QString(body->text()).remove(QChar(0x200E)).remove(QChar(0x2068)).remove(QChar(0x2069)),
             dialog.bodyText());
    QVERIFY(body->text().contains(u"آخر خطأ تقني: \u2068<b>not bold</b>\u2069\n"_s));

    // The copy button puts bodyText on the clipboard, without the display marks, and confirms
    // through the message bar found for the dialog.
    dialog.findChild<QPushButton *>(u"copyButton"_s)->click();
    QCOMPARE(QApplication::clipboard()->text(), dialog.bodyText());
    QCOMPARE(AppMessageBar::of(&dialog)->text(), u"تم نسخ تفاصيل التشخيص"_s);
}

void AuthDiagnosticsDialogTest::aTapOutsideTheCardClosesIt_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("closes");

    QTest::newRow("outside/corner of the window") << u"corner"_s << true;
    QTest::newRow("outside/just beside the card") << u"beside"_s << true;
    QTest::newRow("inside/the card's body") << u"body"_s << false;
}

void AuthDiagnosticsDialogTest::aTapOutsideTheCardClosesIt()
{
    QFETCH(QString, where);
    QFETCH(bool, closes);
    // The dialog is given a real, exposed parent window because the test expects it to cover that
    // window's geometry exactly.
    QWidget window;
    window.setGeometry(40, 40, 1100, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    AuthDiagnosticsDialog dialog(reachableProbe(), AuthDiagnosticSnapshot(), true, &window);
    // -1 stays in place if finished never fires, which tells "stayed open" apart from any result
    // code the dialog could report.
    int result = -1;
    connect(&dialog, &QDialog::finished, this, [&result](int answer) { result = answer; });
    // open() shows the dialog without blocking, unlike exec(), so the test can go on to tap it.
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The barrier covers the whole window, so no tap outside the card can reach the screen under it.
    QCOMPARE(dialog.geometry(), window.geometry());
    const QRect card = dialog.card()->geometry();
    // The card must lie wholly inside the dialog, or the "beside" point could fall off the barrier
    // instead of just outside the card.
    QVERIFY(QRect(QPoint(), dialog.size()).contains(card));

    // The corner point sits on the barrier, and the beside point is 4 px left of the card at its
    // vertical centre. For the body point, adding the card's top-left turns the label's centre,
    // taken from its geometry, into dialog coordinates.
    const QPoint point = where == u"corner"_s ? QPoint(5, 5)
        : where == u"beside"_s                ? QPoint(card.left() - 4, card.center().y())
                               : dialog.findChild<QLabel *>(u"diagnosticsBody"_s)->geometry().center() + card.topLeft();
    // Clicks the deepest child under the point, with the point mapped into that child's
    // coordinates, so the click lands where a real tap would. If no child is there, it clicks the
    // dialog itself.
    QTest::mouseClick(dialog.childAt(point) ? dialog.childAt(point) : static_cast<QWidget *>(&dialog), Qt::LeftButton,
                      {}, dialog.childAt(point) ? dialog.childAt(point)->mapFrom(&dialog, point) : point);
    QCOMPARE(dialog.isVisible(), !closes);
    // A tap outside must reject the dialog, while a tap on the card must not finish it at all.
    QCOMPARE(result, closes ? int(QDialog::Rejected) : -1);
}

QTEST_MAIN(AuthDiagnosticsDialogTest)
#include "auth_diagnostics_dialog_test.moc"

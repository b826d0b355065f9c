// The calendar, program settings, audit-log and support-desk sections offscreen against the real backend, as an
// administrator uses them.
#include "features/admin/shared/admin_people_fixture.h"
#include "app/page_wiring.h"
#include "features/admin/presentation/academic_calendar/admin_academic_calendar_section.h"
#include "features/admin/presentation/academic_calendar/admin_academic_date_button.h"
#include "features/admin/presentation/academic_calendar/admin_academic_term_dialog.h"
#include "features/admin/presentation/audit_log/admin_audit_log_section.h"
#include "features/admin/presentation/audit_log/admin_date_range_dialog.h"
#include "features/admin/presentation/program_settings/admin_program_settings_section.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/support_desk/admin_support_section.h"
#include "features/admin/presentation/support_desk/admin_support_ticket_dialog.h"
#include "features/admin/presentation/theme/admin_date_picker_dialog.h"
#include "shared/presentation/widgets/app_glyph_view.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_switch.h"
#include "support/holding_proxy.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"
#include "support/visual_lines.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QAbstractItemView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// Collects the texts of descendant QLabels with the given object name, searched recursively. A
// null parent gives an empty list.
QStringList texts(const QWidget *parent, const QString &name)
{
    QStringList result;
    if (!parent)
        return result;
    for (const QLabel *label : parent->findChildren<QLabel *>(name))
        result.append(label->text());
    return result;
}

// Every message the panel showed or holds, in order.
QStringList shown(const AdminMessages &messages)
{
    // The current message goes first, then those still waiting to be shown.
    QStringList all = messages.pending();
    if (!messages.current().isEmpty())
        all.prepend(messages.current());
    return all;
}

// A dialog as it opens, at its own size.
void grabDialogIfAsked(QWidget &dialog, const QString &name)
{
    // Does nothing unless the environment names a folder. Otherwise the dialog is shown and given
    // 150 ms to lay out and paint, then its own area is saved as name.png.
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (folder.isEmpty())
        return;
    dialog.show();
    QTest::qWait(150);
    dialog.grab().save(folder + u'/' + name + u".png"_s);
}

} // namespace

// Runs against a live backend. Each test signs an administrator in through a fresh Host, builds
// one section or dialog inside it, and drives it as a user would, checking both the widgets and
// the stored rows. Rows a test inserts are keyed by a unique name, so tests and runs do not see
// each other's data.
class AdminConfigSectionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void theCalendarListsTermsAndAFailedSaveReopensTheDialog();
    void theTermDialogChecksItsFieldsWhileOpen();
    void aTermDeletedElsewhereIsSaidToBeGone();
    void onlyASaveThatEndsTheRunningTermAsksFirst();
    void theTermDialogKeepsItsProblemAndCalendarsInReach();
    void theTermDialogsDaysArePickedOnACalendarThatOpensOnTheDay();
    void theTermDialogsProblemLineLeavesTheSwitchRowWhole();
    void theCalendarsNameMonthsAndDaysInArabicWithLatinDigits_data();
    void theCalendarsNameMonthsAndDaysInArabicWithLatinDigits();
    void programSettingsSaveTheAddressAndShowWhoSavedIt();
    void theAuditLogPagesFiltersOnlyWhenAppliedAndShowsChanges();
    void theDeskShowsTheLatestLoadAndSavesAReply();
    void theDeskSaysWhenItsListOrATicketFails();
    void theDeskDrawsAPathInAMessageWholeInItsOrder();
    void programSettingsShowTheirLoadFailureInRedAtTheRight();

private:
    // Holds one signed-in app and its window per test. Members are destroyed in reverse order, so
    // the window and the sections parented to it go before the fixture whose services they use.
    struct Host {
        std::unique_ptr<ScreenTestFixture> app;
        std::unique_ptr<QWidget> window;
        // Parented to the window, which owns and deletes it.
        AdminMessages *messages = nullptr;
    };
    // An empty url signs in against the backend directly; a proxy's url routes every request
    // through that proxy.
    void open(Host &host, QUrl url = {});

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    // The administrator is created once for the whole run and signed in by every Host.
    std::optional<TestUser> m_admin;
};

void AdminConfigSectionsTest::initTestCase()
{
    // Without a reachable backend, every test would fail, so the whole case stops here with that
    // message.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    // Direct database access, used to seed rows, check what was stored and clean up.
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
}

void AdminConfigSectionsTest::open(Host &host, QUrl url)
{
    host.app = std::make_unique<ScreenTestFixture>();
    awaitTask(host.app->signIn(url.isEmpty() ? m_backend->url() : url, m_backend->anonKey(), *m_admin));
    host.window = std::make_unique<QWidget>();
    host.window->setLayoutDirection(Qt::RightToLeft);
    host.window->resize(1100, 900);
    host.messages = new AdminMessages(host.window.get());
    host.window->show();
}

void AdminConfigSectionsTest::theCalendarListsTermsAndAFailedSaveReopensTheDialog()
{
    // The year label is unique per run, so rows from other runs never match; the row is deleted at
    // the end.
    const QString year = TestDatabase::uniqueName(u"calendar"_s);
    m_database->query(u"insert into public.academic_terms (academic_year_label, term_name, starts_on, ends_on, "
                      "is_enabled) values ($1, 'الأول', '2031-03-05', '2031-06-30', false)"_s,
                      {year});
    Host host;
    open(host);
    FakeDialogPresenter &dialogs = host.app->dialogs();
    // The section reads today from this function. It is fixed here, so the stored term's dates
    // relate to a known day.
    auto *section = new AdminAcademicCalendarSection(
        adminPagesServices(host.app->services()), *host.messages, [] { return QDate(2031, 1, 10); }, host.window.get());
    section->resize(1000, 800);
    section->show();
    // Loading is asynchronous, so the test waits up to 15 s for the first list.
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    QVERIFY(!section->controller().errorText());
    // Titles wrap the year and the name in first-strong isolates behind a right-to-left mark.
    // Dates are written day/month/year inside left-to-right isolates.
    QVERIFY(texts(section->bodyView(), u"termTitle"_s).contains(u"\u200F\u2068"_s + year + u"\u2069 — \u2068الأول\u2069"_s));
    QVERIFY(
        texts(section->bodyView(), u"termDates"_s).contains(u"\u206605/03/2031\u2069 إلى \u206630/06/2031\u2069"_s));

    // A new term of the same year and name: refused, and the dialog opens again with what was typed.
    QList<AdminAcademicTermInput> opened;
    qsizetype askedBeforeDropping = -1;
    // The fake presenter calls this handler for each dialog instead of running it, and the
    // returned code stands for the dialog's result.
    dialogs.setDialogHandler([&](QDialog *dialog) {
        auto *termDialog = qobject_cast<AdminAcademicTermDialog *>(dialog);
        opened.append(termDialog->input());
        if (opened.size() > 1) {
            // Opened again with what was typed: Escape asks before it drops that.
            QTest::keyClick(termDialog, Qt::Key_Escape);
            // Escape must ask exactly one confirmation before the refilled dialog closes, so the
            // count is read before returning.
            askedBeforeDropping = dialogs.questions().size();
            return int(QDialog::Rejected);
        }
        termDialog->yearField()->setText(year);
        termDialog->nameField()->setText(u"الأول"_s);
        termDialog->startPicker()->setDate(QDate(2031, 1, 10));
        termDialog->endPicker()->setDate(QDate(2031, 5, 10));
        termDialog->enabledSwitch()->setChecked(false);
        return int(QDialog::Accepted);
    });
    // editTerm(nullopt) adds a term. It completes only after the refused save and the reopened
    // dialog.
    awaitTask(section->editTerm(std::nullopt));
    QCOMPARE(opened.size(), 2);
    QCOMPARE(askedBeforeDropping, 1);
    // A new term's days wait to be chosen: one that began today would empty every teacher's subjects.
    QCOMPARE(opened.first().startsOn, QDate());
    QCOMPARE(opened.first().endsOn, QDate());
    QCOMPARE(opened.last().startsOn, QDate(2031, 1, 10));
    // A new term starts enabled, and the switch value typed before the refusal comes back in the
    // reopened input.
    QVERIFY(opened.first().isEnabled);
    QCOMPARE(opened.last().academicYearLabel, year);
    QCOMPARE(opened.last().termName, u"الأول"_s);
    QVERIFY(!opened.last().isEnabled);
    // The backend refuses the duplicate year and name, and the refusal reaches the panel's
    // messages.
    QVERIFY(shown(*host.messages).contains(u"يوجد فصل بنفس الاسم داخل هذا العام الدراسي."_s));
    QVERIFY(!section->controller().isSaving());

    // Another name goes through and the list shows it.
    dialogs.setDialogHandler([&](QDialog *dialog) {
        auto *termDialog = qobject_cast<AdminAcademicTermDialog *>(dialog);
        termDialog->yearField()->setText(year);
        termDialog->nameField()->setText(u"الثاني"_s);
        termDialog->startPicker()->setDate(QDate(2031, 1, 10));
        termDialog->endPicker()->setDate(QDate(2031, 5, 10));
        termDialog->enabledSwitch()->setChecked(false);
        return int(QDialog::Accepted);
    });
    awaitTask(section->editTerm(std::nullopt));
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    QVERIFY(shown(*host.messages).contains(u"تمت إضافة الفصل الدراسي."_s));
    QVERIFY(texts(section->bodyView(), u"termTitle"_s).contains(u"\u200F\u2068"_s + year + u"\u2069 — \u2068الثاني\u2069"_s));
    // The check reads the database itself, as text, so the picked day must be stored as that exact
    // date.
    QCOMPARE(m_database
                 ->query(u"select starts_on::text from public.academic_terms where academic_year_label = $1 "
                         "and term_name = 'الثاني'"_s,
                         {year})
                 .first()
                 .value(0),
             std::optional<QString>(u"2031-01-10"_s));
    m_database->query(u"delete from public.academic_terms where academic_year_label = $1"_s, {year});
}

// The question says what the save does: a first current term empties nobody's subjects and asks nothing; moving the
// running term's end before today ends it, and the subjects chosen up to then are emptied.
void AdminConfigSectionsTest::onlyASaveThatEndsTheRunningTermAsksFirst()
{
    const QString year = TestDatabase::uniqueName(u"current"_s);
    Host host;
    open(host);
    FakeDialogPresenter &dialogs = host.app->dialogs();
    // Today is fixed in 2040, so the term saved first is already running on that day.
    auto *section = new AdminAcademicCalendarSection(
        adminPagesServices(host.app->services()), *host.messages, [] { return QDate(2040, 5, 10); }, host.window.get());
    section->show();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    int opened = 0;
    QDate endTyped = QDate(2040, 5, 20);
    QDate reopenedWith;
    dialogs.setDialogHandler([&](QDialog *dialog) {
        auto *termDialog = qobject_cast<AdminAcademicTermDialog *>(dialog);
        if (++opened > 1) { // declining comes back to the dialog with what was typed
            reopenedWith = termDialog->input().endsOn;
            return int(QDialog::Rejected);
        }
        termDialog->yearField()->setText(year);
        termDialog->nameField()->setText(u"الأول"_s);
        termDialog->startPicker()->setDate(QDate(2040, 5, 1));
        termDialog->endPicker()->setDate(endTyped);
        return int(QDialog::Accepted);
    });
    // Reads the stored end as text; no row, or a null end, gives an empty string.
    const auto storedEnd = [&] {
        const QList<QList<std::optional<QString>>> rows = m_database->query(
            u"select ends_on::text from public.academic_terms where academic_year_label = $1"_s, {year});
        return rows.isEmpty() ? QString() : rows.first().value(0).value_or(QString());
    };

    awaitTask(section->editTerm(std::nullopt));
    // Creating a running term asks nothing.
    QVERIFY(dialogs.questions().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    QCOMPARE(storedEnd(), u"2040-05-20"_s);
    // Running on the section's day (the backend's own day lies years before it).
    std::optional<AdminAcademicTerm> running;
    // The running term is found in the reloaded list by its unique year.
    for (const AdminAcademicTerm &term : section->controller().terms()) {
        if (term.academicYearLabel == year)
            running = term;
    }
    QVERIFY(running);

    opened = 0;
    // The end moves from 2040-05-20 to 2040-05-05, before the fixed today of 2040-05-10, so this
    // save would end the running term and must ask first.
    endTyped = QDate(2040, 5, 5);
    // The confirmation is declined, so nothing is saved and the dialog reopens with the typed end.
    dialogs.queueConfirmAnswer(false);
    awaitTask(section->editTerm(running));
    QCOMPARE(dialogs.questions().size(), 1);
    QCOMPARE(dialogs.questions().first().title, u"إنهاء الفصل الحالي"_s);
    QCOMPARE(dialogs.questions().first().message,
             u"بحفظ هذا الفصل تصبح نهايته \u206605/05/2040\u2069 قبل اليوم، فينتهي الفصل الدراسي الحالي وتُفرَّغ "
             u"المواد التي اختارها المعلمون حتى ذلك اليوم ليختاروا مواد الفصل من جديد. هل تريد الحفظ؟"_s);
    QCOMPARE(opened, 2);
    QCOMPARE(reopenedWith, QDate(2040, 5, 5));
    QCOMPARE(storedEnd(), u"2040-05-20"_s);

    opened = 0;
    // This time it is confirmed: the question count reaches 2 and the earlier end is stored.
    dialogs.queueConfirmAnswer(true);
    awaitTask(section->editTerm(running));
    QCOMPARE(dialogs.questions().size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    QCOMPARE(storedEnd(), u"2040-05-05"_s);
    m_database->query(u"delete from public.academic_terms where academic_year_label = $1"_s, {year});
}

// Another administrator deleted the term after this list was read: the save says so, the list drops it and the
// dialog does not open again.
void AdminConfigSectionsTest::aTermDeletedElsewhereIsSaidToBeGone()
{
    const QString year = TestDatabase::uniqueName(u"gone"_s);
    m_database->query(u"insert into public.academic_terms (academic_year_label, term_name, starts_on, ends_on, "
                      "is_enabled) values ($1, 'الأول', '2033-03-05', '2033-06-30', false)"_s,
                      {year});
    Host host;
    open(host);
    FakeDialogPresenter &dialogs = host.app->dialogs();
    auto *section = new AdminAcademicCalendarSection(
        adminPagesServices(host.app->services()), *host.messages, [] { return QDate(2033, 1, 10); }, host.window.get());
    section->show();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    const QList<AdminAcademicTerm> listed = section->controller().terms();
    const auto term = std::find_if(listed.cbegin(), listed.cend(),
                                   [&](const AdminAcademicTerm &each) { return each.academicYearLabel == year; });
    QVERIFY(term != listed.cend());
    // The row is deleted behind the section's back, after the list has already read it.
    m_database->query(u"delete from public.academic_terms where academic_year_label = $1"_s, {year});

    int opened = 0;
    dialogs.setDialogHandler([&](QDialog *dialog) {
        ++opened;
        qobject_cast<AdminAcademicTermDialog *>(dialog)->nameField()->setText(u"الأول المعدّل"_s);
        return int(QDialog::Accepted);
    });
    // Editing the vanished term means the save finds no row to update.
    awaitTask(section->editTerm(*term));
    QCOMPARE(opened, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    QVERIFY(shown(*host.messages).contains(u"لم يعد هذا الفصل الدراسي موجودًا، فربما حذفه مدير آخر. حُدّثت القائمة."_s));
    // The specific message replaces the general save failure.
    QVERIFY(!shown(*host.messages).contains(u"تعذر حفظ الفصل الدراسي."_s));
    QVERIFY(std::none_of(section->controller().terms().cbegin(), section->controller().terms().cend(),
                         [&](const AdminAcademicTerm &each) { return each.academicYearLabel == year; }));
    // No title still shows the deleted year.
    QVERIFY(!texts(section->bodyView(), u"termTitle"_s).join(u'\n').contains(year));
    QVERIFY(!section->controller().isSaving());
}

void AdminConfigSectionsTest::theTermDialogChecksItsFieldsWhileOpen()
{
    // A new-term input with no days chosen. The dialog is tested alone, with no section or
    // backend.
    AdminAcademicTermDialog dialog(true, AdminAcademicCalendar::newTermInput());
    // Neither day is chosen for the administrator.
    for (AdminAcademicDateButton *picker : {dialog.startPicker(), dialog.endPicker()})
        QCOMPARE(picker->text(), u"اختر التاريخ"_s);
    QCOMPARE(dialog.input().startsOn, QDate());
    QCOMPARE(dialog.input().endsOn, QDate());
    dialog.yearField()->setText(u"2026"_s);
    // trySave accepts only when every check passes; otherwise the result stays Rejected and the
    // problem label shows the first failing check.
    dialog.trySave();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.problemLabel()->isHidden());
    QCOMPARE(dialog.problemLabel()->text(), u"أدخل العام الدراسي واسم الفصل."_s);
    QCOMPARE(dialog.yearField()->text(), u"2026"_s); // the input stays
    grabDialogIfAsked(dialog, u"admin-term-dialog-problem"_s);
    dialog.nameField()->setText(u"الأول"_s);
    QVERIFY2(dialog.problemLabel()->isHidden(), "the message goes once its field is put right");
    dialog.trySave();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.problemLabel()->isHidden());
    // With both names filled, the missing days are the next problem reported.
    QCOMPARE(dialog.problemLabel()->text(), u"اختر تاريخي بداية الفصل ونهايته."_s);
    dialog.endPicker()->setDate(QDate(2026, 6, 30));
    // Picked days are written day/month/year.
    QCOMPARE(dialog.endPicker()->text(), u"30/06/2026"_s);
    dialog.trySave();
    QCOMPARE(dialog.result(), int(QDialog::Rejected)); // the start is still to be chosen

    // A start after the chosen end moves nothing unseen: the end stays, the dialog says why it cannot be saved and
    // stays open until the end is put right; then the end offers no earlier day.
    dialog.startPicker()->setDate(QDate(2026, 9, 1));
    QCOMPARE(dialog.endPicker()->date(), QDate(2026, 6, 30));
    QVERIFY(!dialog.problemLabel()->isHidden());
    QCOMPARE(dialog.problemLabel()->text(), u"يجب ألا تكون نهاية الفصل قبل بدايته."_s);
    grabDialogIfAsked(dialog, u"admin-term-dialog-end-before-start"_s);
    // Editing a name does not clear a date problem; only a change to the field at fault does.
    dialog.nameField()->setText(u"الأول"_s);
    QVERIFY(!dialog.problemLabel()->isHidden());
    dialog.trySave();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.input().endsOn, QDate(2026, 6, 30));
    dialog.endPicker()->setDate(QDate(2026, 9, 1));
    QVERIFY(dialog.problemLabel()->isHidden());
    // Once the end equals the start, the end picker's minimum follows the start.
    QCOMPARE(dialog.endPicker()->minimumDate(), QDate(2026, 9, 1));
    dialog.trySave();
    QCOMPARE(dialog.result(), int(QDialog::Accepted)); // one day is a term

    // Stored days outside the pickers' range come back as stored: renaming an old term moves none of its dates.
    for (const auto &[start, end] : {std::pair{QDate(2023, 9, 1), QDate(2024, 1, 20)},
                                     std::pair{QDate(2023, 9, 1), QDate(2023, 12, 31)},
                                     std::pair{QDate(2045, 2, 1), QDate(2045, 6, 30)}}) {
        AdminAcademicTermDialog stored(false, AdminAcademicTermInput{u"قديم"_s, u"الأول"_s, start, end, true});
        stored.nameField()->setText(u"الأول (معدّل)"_s);
        QCOMPARE(stored.input().startsOn, start);
        QCOMPARE(stored.input().endsOn, end);
    }

    // The range dialog hands back the range it was opened with, unchanged.
    AdminDateRangeDialog range(std::pair{QDate(2026, 3, 1), QDate(2026, 3, 20)}, QDate(2026, 3, 25));
    QCOMPARE(range.range(), std::pair(QDate(2026, 3, 1), QDate(2026, 3, 20)));
    grabDialogIfAsked(range, u"admin-date-range-dialog"_s);
}

// On a short window the form scrolls, and the reason "حفظ" refused stays in view; a calendar of a day not chosen yet
// opens on today's month, the end's on the start's.
void AdminConfigSectionsTest::theTermDialogKeepsItsProblemAndCalendarsInReach()
{
    const QDate today(2026, 12, 16);
    // Today is fixed, so the month each calendar opens on is predictable.
    AdminAcademicTermDialog dialog(true, AdminAcademicCalendar::newTermInput(), today);
    dialog.resize(480, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.trySave();
    QVERIFY(!dialog.problemLabel()->isHidden());
    // The problem label's visible region stays empty until the layout has brought it into the
    // viewport, hence the retrying wait.
    QTRY_VERIFY(!dialog.problemLabel()->visibleRegion().isEmpty());

    // Clicks near the button's trailing edge and waits for its calendar popup, then returns the
    // first of the month shown. A popup that never appears gives a null date, so the comparison
    // fails. Hiding the popup's window lets the next picker open its own.
    const auto shownMonth = [](AdminAcademicDateButton *picker) {
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 8, picker->height() / 2));
        QCalendarWidget *calendar = picker->calendarWidget();
        if (!QTest::qWaitFor([calendar] { return calendar->isVisible(); }))
            return QDate();
        const QDate month(calendar->yearShown(), calendar->monthShown(), 1);
        calendar->window()->hide();
        return month;
    };
    QCOMPARE(shownMonth(dialog.startPicker()), QDate(2026, 12, 1));
    // With no start chosen, the end also opens on today's month.
    QCOMPARE(shownMonth(dialog.endPicker()), QDate(2026, 12, 1));
    dialog.startPicker()->setDate(QDate(2027, 2, 3));
    // Once a start is picked, the end's calendar opens on the start's month, February 2027.
    QCOMPARE(shownMonth(dialog.endPicker()), QDate(2027, 2, 1));
    dialog.endPicker()->setDate(QDate(2030, 12, 1));
    QCOMPARE(dialog.endPicker()->text(), u"01/12/2030"_s);
    dialog.resize(500, 600);
    grabDialogIfAsked(dialog, u"admin-term-dialog-dates"_s);
}

// A day is picked, never typed: keys leave the button as it was (typing once ran into the "اختر التاريخ" hint and was
// dropped unseen). Its calendar opens on the chosen day, else on today (the end's on the start), never on a day
// nobody chose.
void AdminConfigSectionsTest::theTermDialogsDaysArePickedOnACalendarThatOpensOnTheDay()
{
    const QDate today(2026, 12, 16);
    AdminAcademicTermDialog dialog(true, AdminAcademicCalendar::newTermInput(), today);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    AdminAcademicDateButton *start = dialog.startPicker();
    start->setFocus();
    // Typed keys are ignored, so the text and the input both stay unset.
    QTest::keyClicks(start, u"2031-09-01"_s);
    QCOMPARE(start->text(), u"اختر التاريخ"_s);
    QCOMPARE(dialog.input().startsOn, QDate());

    // Opened by a click, answered with Enter on the day the calendar framed: the day it opened on.
    const auto pickFramed = [](AdminAcademicDateButton *picker, std::optional<QDate> moveTo = {}) {
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() / 2, picker->height() / 2));
        QCalendarWidget *calendar = picker->calendarWidget();
        if (!QTest::qWaitFor([calendar] { return calendar->isVisible(); }))
            return QDate();
        const QDate framed = calendar->selectedDate();
        if (moveTo)
            calendar->setSelectedDate(*moveTo);
        // Return on the calendar's item view accepts the selected day, as a click on the day
        // would.
        QTest::keyClick(calendar->findChild<QAbstractItemView *>(), Qt::Key_Return);
        return framed;
    };
    QCOMPARE(pickFramed(start), today);
    QTRY_VERIFY(!start->calendarWidget()->isVisible());
    QCOMPARE(dialog.input().startsOn, today);
    QCOMPARE(start->text(), u"16/12/2026"_s);
    // Written left to right inside the right-to-left dialog.
    QCOMPARE(start->findChild<QLabel *>(u"dateValue"_s)->text(), u"\u206616/12/2026\u2069"_s);

    // The end's calendar frames the start, 16/12/2026. The selection is then moved to 30/04/2027,
    // and that day is accepted as the end.
    QCOMPARE(pickFramed(dialog.endPicker(), QDate(2027, 4, 30)), today); // the end's calendar opens on the start
    QCOMPARE(dialog.input().endsOn, QDate(2027, 4, 30));
    QCOMPARE(pickFramed(dialog.endPicker()), QDate(2027, 4, 30)); // then on the end chosen
    // Reopening the start frames today, the day it holds; moving the selection to 05/01/2027
    // replaces it, and the next opening frames that day.
    QCOMPARE(pickFramed(start, QDate(2027, 1, 5)), today);
    QCOMPARE(pickFramed(start), QDate(2027, 1, 5));
    QCOMPARE(dialog.input().startsOn, QDate(2027, 1, 5));
    QCOMPARE(dialog.input().endsOn, QDate(2027, 4, 30));

    // A stored term's calendars open on its own days.
    AdminAcademicTermDialog stored(false, AdminAcademicTermInput{u"2031"_s, u"الأول"_s, QDate(2031, 9, 1),
                                                                 QDate(2031, 12, 1), true},
                                   today);
    stored.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stored));
    QCOMPARE(stored.endPicker()->text(), u"01/12/2031"_s);
    // A stored term's buttons frame its stored days, not the fixed today.
    QCOMPARE(pickFramed(stored.endPicker()), QDate(2031, 12, 1));
    QCOMPARE(pickFramed(stored.startPicker()), QDate(2031, 9, 1));
    QCOMPARE(stored.input().startsOn, QDate(2031, 9, 1));
}

void AdminConfigSectionsTest::theCalendarsNameMonthsAndDaysInArabicWithLatinDigits_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("calendar");
    // The program's own default (its numbers in Latin digits), and a system with no language at all.
    for (const auto &[name, locale] :
         {std::pair{"en_US", QLocale(QLocale::English, QLocale::UnitedStates)}, std::pair{"C", QLocale::c()}}) {
        QTest::newRow(QByteArray(name) + "/term's start") << locale << u"term"_s;
        QTest::newRow(QByteArray(name) + "/theme's date") << locale << u"theme"_s;
    }
}

// Whatever the system's language, the calendars read "ديسمبر" and "2026" over Arabic day names from Sunday, each
// day in Latin digits, Friday and Saturday marked as the days off; the term's date buttons carry a calendar.
void AdminConfigSectionsTest::theCalendarsNameMonthsAndDaysInArabicWithLatinDigits()
{
    QFETCH(QLocale, system);
    QFETCH(QString, calendar);
    // A default-constructed QLocale is the current default, kept so it can be restored.
    const QLocale before;
    // setDefault affects every widget created afterwards, so it is set before the dialogs are
    // built. The scope guard restores it even when a check returns early.
    QLocale::setDefault(system);
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });

    const QDate day(2026, 12, 16);
    std::unique_ptr<QDialog> dialog;
    QCalendarWidget *shown = nullptr;
    // The term dialog's calendar is a popup opened from the start button, whereas the date picker
    // dialog embeds its calendar.
    if (calendar == u"term") {
        auto *term = new AdminAcademicTermDialog(true, AdminAcademicCalendar::newTermInput(), day);
        dialog.reset(term);
        term->show();
        QVERIFY(QTest::qWaitForWindowExposed(term));
        AdminAcademicDateButton *start = term->startPicker();
        const AppGlyphView *icon = start->findChild<AppGlyphView *>();
        QVERIFY(icon);
        QCOMPARE(icon->appIcon(), AppIcon::calendar);
        QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(start->width() / 2, start->height() / 2));
        shown = start->calendarWidget();
        QTRY_VERIFY(shown->isVisible());
    } else {
        auto *picker = new AdminDatePickerDialog(day, QDate(2026, 1, 1), QDate(2027, 12, 31));
        dialog.reset(picker);
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        shown = picker->calendar();
    }

    // These are the object names QCalendarWidget gives its own month and year buttons and its
    // view.
    const auto *month = shown->findChild<QToolButton *>(u"qt_calendar_monthbutton"_s);
    const auto *year = shown->findChild<QToolButton *>(u"qt_calendar_yearbutton"_s);
    QVERIFY(month && year);
    QCOMPARE(month->text(), u"ديسمبر"_s);
    QCOMPARE(year->text(), u"2026"_s);
    auto *days = shown->findChild<QAbstractItemView *>(u"qt_calendar_calendarview"_s);
    QVERIFY(days);
    QStringList names;
    // Row 0 of the calendar's model holds the day-name headers, one per column, starting with the
    // first day of the week.
    for (int column = 0; column < days->model()->columnCount(); ++column)
        names.append(days->model()->index(0, column).data().toString());
    QCOMPARE(
        names,
        (QStringList{u"الأحد"_s, u"الاثنين"_s, u"الثلاثاء"_s, u"الأربعاء"_s, u"الخميس"_s, u"الجمعة"_s, u"السبت"_s}));
    // Days off are the school's Friday and Saturday; Sunday is a working day.
    const QBrush workday = shown->weekdayTextFormat(Qt::Monday).foreground();
    QCOMPARE(shown->weekdayTextFormat(Qt::Sunday).foreground(), workday);
    QVERIFY(shown->weekdayTextFormat(Qt::Friday).foreground() != workday);
    QCOMPARE(shown->weekdayTextFormat(Qt::Friday).foreground(), shown->weekdayTextFormat(Qt::Saturday).foreground());
    // The 16th as its cell writes it: the 1st of December 2026 is a Tuesday, so the 16th is the fourth row's Wednesday.
    const QModelIndex sixteenth = days->model()->index(3, 3);
    QCOMPARE(sixteenth.data().toInt(), 16);
    const auto *delegate = qobject_cast<QStyledItemDelegate *>(days->itemDelegate());
    QVERIFY(delegate);
    // The delegate's displayText is what the cell draws, so this checks the digits in the view's
    // own locale, not only the model value.
    QCOMPARE(delegate->displayText(sixteenth.data(), days->locale()), u"16"_s);
}

// The reason "حفظ" refused takes a line of its own under the form: the dialog as it opened keeps its switch row whole.
void AdminConfigSectionsTest::theTermDialogsProblemLineLeavesTheSwitchRowWhole()
{
    AdminAcademicTermDialog dialog(true, AdminAcademicCalendar::newTermInput(), QDate(2026, 12, 16));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A label counts as whole when its visible region is as tall as the label itself, so nothing
    // clips it.
    const auto whole = [&dialog](const QString &name) {
        const auto *label = dialog.findChild<QLabel *>(name);
        return label && label->visibleRegion().boundingRect().height() == label->height();
    };
    QTRY_VERIFY(whole(u"enabledTitle"_s) && whole(u"enabledNote"_s));
    dialog.trySave();
    QVERIFY(!dialog.problemLabel()->isHidden());
    QTRY_VERIFY(!dialog.problemLabel()->visibleRegion().isEmpty());
    QTRY_VERIFY2(whole(u"enabledTitle"_s) && whole(u"enabledNote"_s), "the switch row is cut under the problem's line");
    grabDialogIfAsked(dialog, u"admin-term-dialog-problem-line"_s);

    // Put right, the line goes and the dialog gives its room back.
    const int withLine = dialog.height();
    dialog.yearField()->setText(u"2026"_s);
    dialog.nameField()->setText(u"الأول"_s);
    QVERIFY(dialog.problemLabel()->isHidden());
    QVERIFY(dialog.height() < withLine);
}

void AdminConfigSectionsTest::programSettingsSaveTheAddressAndShowWhoSavedIt()
{
    Host host;
    open(host);
    auto *section = new AdminProgramSettingsSection(adminPagesServices(host.app->services()), *host.messages,
                                                    host.window.get());
    section->resize(1000, 600);
    section->show();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    // The last-update label is filled from the loaded settings.
    QVERIFY(section->lastUpdateLabel()->text().startsWith(u"آخر تحديث: "_s));

    // help@school is refused with a message, and the field keeps the text as typed.
    section->emailField()->setText(u"help@school"_s);
    section->saveButton()->click();
    QCOMPARE(shown(*host.messages).last(), u"أدخل بريد دعم فني صحيحًا."_s);
    QCOMPARE(section->emailField()->text(), u"help@school"_s);

    section->emailField()->setText(u"  desk@school.example  "_s);
    section->saveButton()->click();
    // The field is disabled while the save is in flight.
    QVERIFY(!section->emailField()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isSaving(), 15000);
    QVERIFY(shown(*host.messages).contains(u"تم حفظ إعدادات البرنامج."_s));
    // The stored address is the trimmed one, and it is written back into the field.
    QCOMPARE(section->emailField()->text(), u"desk@school.example"_s);
    // The saver is named by display name and address, each in its own bidi isolate after a
    // right-to-left mark.
    QVERIFY2(section->lastUpdateLabel()->text().contains(u"  •  بواسطة \u200F\u2068حساب اختبار\u2069 • \u2066"_s + m_admin->email
                                                         + u"\u2069"_s),
             qPrintable(section->lastUpdateLabel()->text()));

    // Typed over, then restored from the backend.
    section->emailField()->setText(u"other@school.example"_s);
    // Restore reloads from the backend and discards the typed text.
    section->restoreButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    QCOMPARE(section->emailField()->text(), u"desk@school.example"_s);
}

void AdminConfigSectionsTest::theAuditLogPagesFiltersOnlyWhenAppliedAndShowsChanges()
{
    const QString token = TestDatabase::uniqueName(u"audit-view"_s);
    // Inserts 26 entries whose summaries end in 1 to 26 and whose times step back one second each,
    // so entry 1 is the newest and is listed first.
    m_database->query(
        u"insert into public.admin_audit_log (actor_email, category, action, entity_type, entity_id, summary, details, "
        "created_at) select 'boss@school.example', 'system', 'update', 'academic_terms', 't' || i, $1 || ' ' || i, "
        "jsonb_build_object('before', jsonb_build_object('term_name', 'قديم', 'updated_at', 'x'), "
        "'after', jsonb_build_object('term_name', 'جديد', 'updated_at', 'y')), now() - make_interval(secs => i) "
        "from generate_series(1, 26) i"_s,
        {token});
    Host host;
    open(host);
    auto *section = new AdminAuditLogSection(adminPagesServices(host.app->services()), host.window.get());
    section->resize(1000, 900);
    section->show();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);

    section->searchField()->setText(token);
    QTest::keyClick(section->searchField(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    // The 26 matches fill two pages.
    QCOMPARE(section->countLabel()->text(), u"العمليات: 26"_s);
    QCOMPARE(texts(section->bodyView(), u"pageLabel"_s), QStringList{u"1 / 2"_s});
    QCOMPARE(texts(section->bodyView(), u"detailsSummary"_s), QStringList{token + u" 1"_s});
    QVERIFY(texts(section->bodyView(), u"detailValue"_s)
                .contains(u"من: \u2068قديم\u2069   |   إلى: \u2068جديد\u2069"_s));
    // The detail shows term_name before and after; the updated_at change is left out.
    QVERIFY(!texts(section->bodyView(), u"detailLabel"_s).contains(u"updated_at"_s));

    // The drop-down alone loads nothing; applying does, from the first page.
    section->controller().goToNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    // Pages are zero-based, so the next page is 1. It holds the one entry left after the first 25,
    // which makes a page 25 entries.
    QCOMPARE(section->controller().page(), qint64(1));
    section->actionChoice()->setCurrentIndex(section->actionChoice()->findData(u"delete"_s));
    Q_EMIT section->actionChoice()->activated(section->actionChoice()->currentIndex());
    // Still one entry: choosing an action alone loaded nothing.
    QCOMPARE(section->controller().entries().size(), 1);
    // Applying reloads from page 0 with the filter, and no entry with this token has the delete
    // action.
    section->findChild<AppPrimaryButton *>(u"applyButton"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    QCOMPARE(section->controller().page(), qint64(0));
    QCOMPARE(section->countLabel()->text(), u"العمليات: 0"_s);
    QCOMPARE(texts(section->bodyView(), u"emptyText"_s), QStringList{u"لا توجد عمليات مطابقة للفلاتر الحالية."_s});
}

void AdminConfigSectionsTest::theDeskShowsTheLatestLoadAndSavesAReply()
{
    const QString token = TestDatabase::uniqueName(u"desk"_s);
    const TestUser teacher = *AdminPeopleFixture::createCaller(*m_backend, Caller::teacher);
    {
        const auto session = awaitTask(m_backend->signIn(teacher));
        awaitTask(session->client().rpc(u"create_my_support_ticket"_s,
                                        QJsonObject{{u"p_product_key"_s, u"zelvora"_s},
                                                    {u"p_subject"_s, token},
                                                    {u"p_category"_s, u"technical"_s},
                                                    {u"p_message"_s, u"لا تعمل اللعبة على جهازي"_s}}));
    }
    // Every request from the administrator passes through this proxy, which can hold back requests
    // on chosen routes.
    HoldingProxy proxy(m_backend->url());
    Host host;
    open(host, proxy.url());
    auto *section = new AdminSupportSection(adminPagesServices(host.app->services()), *host.messages,
                                            host.window.get());
    section->resize(1000, 800);
    section->show();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);

    // An older load answered last changes nothing.
    proxy.holdRequestsTo("/rest/v1/rpc/admin_list_support_tickets");
    QCoro::Task<> older = section->controller().load(u"no ticket carries this"_s);
    // Waiting for held bytes shows the older request has reached the proxy before the newer one is
    // sent.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.heldBytes() > 0, 15000);
    // With holding switched off, the search's own request passes straight through.
    proxy.holdRequestsTo({});
    section->searchField()->setText(token);
    QTest::keyClick(section->searchField(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    // Releasing now makes the older answer arrive after the newer load has finished.
    proxy.release();
    awaitTask(std::move(older));
    // Only the newer search's result remains: the one ticket carrying the token.
    QCOMPARE(section->controller().tickets().size(), 1);
    QCOMPARE(texts(section->bodyView(), u"ticketStatus"_s), QStringList{u"مفتوحة"_s});

    // The ticket's dialog: a blank reply saves status and priority alone.
    const AdminSupportTicket ticket = section->controller().tickets().first();
    bool messagesShown = false;
    QString lastAuthor;
    bool replyEmptied = false;
    // Runs while the dialog is up. It waits for the single opening message, saves twice, and
    // records what the dialog shows before it is closed.
    host.app->dialogs().setDialogHandler([&](QDialog *dialog) -> int {
        auto *ticketDialog = qobject_cast<AdminSupportTicketDialog *>(dialog);
        messagesShown = QTest::qWaitFor(
            [&] { return ticketDialog->findChildren<QLabel *>(u"messageBody"_s).size() == 1; }, 15000);
        ticketDialog->statusChoice()->setCurrentIndex(ticketDialog->statusChoice()->findData(u"in_progress"_s));
        // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
        // choice would emit it.
        Q_EMIT ticketDialog->statusChoice()->activated(ticketDialog->statusChoice()->currentIndex());
        ticketDialog->replyField()->setPlainText(u"   "_s);
        // A whitespace-only reply saves the status alone.
        awaitTask(ticketDialog->save());
        ticketDialog->replyField()->setPlainText(u"أعد تشغيل البرنامج من فضلك"_s);
        awaitTask(ticketDialog->save());
        const QList<QLabel *> authors = ticketDialog->findChildren<QLabel *>(u"messageAuthor"_s);
        lastAuthor = authors.isEmpty() ? QString() : authors.last()->text();
        // A saved reply empties the field.
        replyEmptied = ticketDialog->replyField()->toPlainText().isEmpty();
        return int(QDialog::Rejected);
    });
    awaitTask(section->openTicket(ticket));
    QVERIFY(messagesShown);
    QCOMPARE(lastAuthor, u"الدعم الفني"_s);
    QVERIFY(replyEmptied);
    // Both saves report success.
    QCOMPARE(shown(*host.messages).count(u"تم تحديث التذكرة."_s), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    QCOMPARE(texts(section->bodyView(), u"ticketStatus"_s), QStringList{u"قيد المعالجة"_s});
    // Only the second save added an outbound message.
    QCOMPARE(m_database
                 ->query(u"select count(*) from public.support_ticket_messages where ticket_id = $1::uuid "
                         "and direction = 'outbound'"_s,
                         {ticket.id})
                 .first()
                 .value(0),
             std::optional<QString>(u"1"_s));
}

void AdminConfigSectionsTest::theDeskSaysWhenItsListOrATicketFails()
{
    const QString token = TestDatabase::uniqueName(u"desk-fail"_s);
    const TestUser teacher = *AdminPeopleFixture::createCaller(*m_backend, Caller::teacher);
    {
        const auto session = awaitTask(m_backend->signIn(teacher));
        awaitTask(session->client().rpc(u"create_my_support_ticket"_s,
                                        QJsonObject{{u"p_product_key"_s, u"zelvora"_s},
                                                    {u"p_subject"_s, token},
                                                    {u"p_category"_s, u"technical"_s},
                                                    {u"p_message"_s, u"لا يفتح البرنامج"_s}}));
    }
    // The proxy starts by refusing nothing; routes are refused one at a time below.
    RouteRefusingProxy proxy(m_backend->url(), {});
    Host host;
    open(host, proxy.url());
    auto *section = new AdminSupportSection(adminPagesServices(host.app->services()), *host.messages,
                                            host.window.get());
    section->resize(1000, 800);
    section->show();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    section->searchField()->setText(token);
    QTest::keyClick(section->searchField(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    QCOMPARE(section->controller().tickets().size(), 1);

    // The list cannot be read: the tickets shown stay, and the message says why nothing changed.
    proxy.refuse(u"/rest/v1/rpc/admin_list_support_tickets"_s);
    // Loads the same search again while the list route is refused.
    awaitTask(section->controller().load(token));
    QCOMPARE(shown(*host.messages).last(), u"تعذر تحميل التذاكر."_s);
    QCOMPARE(section->controller().tickets().size(), 1);

    // A ticket cannot be updated: the dialog keeps the reply typed.
    proxy.refuse(u"/rest/v1/rpc/admin_update_support_ticket"_s);
    QString replyKept;
    host.app->dialogs().setDialogHandler([&](QDialog *dialog) -> int {
        auto *ticketDialog = qobject_cast<AdminSupportTicketDialog *>(dialog);
        ticketDialog->replyField()->setPlainText(u"جرّب إعادة التشغيل"_s);
        awaitTask(ticketDialog->save());
        replyKept = ticketDialog->replyField()->toPlainText();
        return int(QDialog::Rejected);
    });
    awaitTask(section->openTicket(section->controller().tickets().first()));
    // The list read after the dialog closes is refused too, so its message may follow.
    QVERIFY(shown(*host.messages).contains(u"تعذر تحديث التذكرة."_s));
    QCOMPARE(replyKept, u"جرّب إعادة التشغيل"_s);
}

// A file's name with a space: its second word was drawn at the far end of the path, away from the first.
void AdminConfigSectionsTest::theDeskDrawsAPathInAMessageWholeInItsOrder()
{
    const QString token = TestDatabase::uniqueName(u"desk-path"_s);
    const TestUser teacher = *AdminPeopleFixture::createCaller(*m_backend, Caller::teacher);
    {
        const auto session = awaitTask(m_backend->signIn(teacher));
        awaitTask(session->client().rpc(
            u"create_my_support_ticket"_s,
            QJsonObject{{u"p_product_key"_s, u"zelvora"_s},
                        {u"p_subject"_s, token},
                        {u"p_category"_s, u"technical"_s},
                        {u"p_message"_s, u"لا يفتح C:\\Users\\معلم\\المستندات\\ملف الأسئلة.xlsx على جهازي"_s}}));
    }
    Host host;
    open(host);
    auto *section = new AdminSupportSection(adminPagesServices(host.app->services()), *host.messages,
                                            host.window.get());
    section->resize(1000, 800);
    section->show();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    section->searchField()->setText(token);
    QTest::keyClick(section->searchField(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    QCOMPARE(section->controller().tickets().size(), 1);

    QStringList drawn;
    host.app->dialogs().setDialogHandler([&](QDialog *dialog) -> int {
        // Waits for the opening message, then shows the dialog so the label gets its real width
        // before its lines are measured.
        QTest::qWaitFor([&] { return dialog->findChildren<QLabel *>(u"messageBody"_s).size() == 1; }, 15000);
        if (const QLabel *body = dialog->findChild<QLabel *>(u"messageBody"_s)) {
            dialog->show();
            QTest::qWaitFor([body] { return body->width() > 0; });
            // Lays the text out with the label's font and width and yields each line in drawing
            // order.
            drawn = visualLines(body->text(), body->font(), body->contentsRect().width());
        }
        return int(QDialog::Rejected);
    });
    awaitTask(section->openTicket(section->controller().tickets().first()));

    // Its folders left to right, the file's two Arabic words side by side and then its extension.
    const auto reversed = [](QString word) {
        std::reverse(word.begin(), word.end());
        return word;
    };
    const QString path = u"C:\\Users\\"_s + reversed(u"معلم"_s) + u'\\' + reversed(u"المستندات"_s) + u'\\'
        + reversed(u"ملف الأسئلة"_s) + u".xlsx"_s;
    QVERIFY2(std::any_of(drawn.cbegin(), drawn.cend(), [&path](const QString &line) { return line.contains(path); }),
             qPrintable(drawn.join(u" | "_s)));
}

void AdminConfigSectionsTest::programSettingsShowTheirLoadFailureInRedAtTheRight()
{
    // The settings read is refused from the very first request.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/rpc/admin_get_program_settings_v3"_s});
    Host host;
    open(host, proxy.url());
    auto *section = new AdminProgramSettingsSection(adminPagesServices(host.app->services()), *host.messages,
                                                    host.window.get());
    section->resize(1000, 600);
    section->show();
    // The failed load ends loading and leaves an error card in the section.
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    const auto *card = section->findChild<QWidget *>(u"adminErrorCard"_s);
    QVERIFY(card);
    const auto *text = card->findChild<QLabel *>(u"errorText"_s);
    QCOMPARE(text->text(), u"تعذر تحميل إعدادات البرنامج."_s);
    // The text alone, no glyph, in the fixed red, standing at the right of the right-to-left card.
    QVERIFY(!card->findChild<QWidget *>(u"errorIcon"_s));
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(0xC6, 0x28, 0x28));
    // AlignAbsolute keeps AlignRight from being mirrored in the right-to-left layout, so the text
    // stands at the physical right.
    QCOMPARE(text->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), Qt::AlignRight | Qt::AlignAbsolute);
    // The whole window is saved only when a grab folder is named.
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (!folder.isEmpty())
        host.window->grab().save(folder + u"/admin-settings-load-failed.png"_s);
}

// A full QApplication is needed, since these tests build and show widgets.
QTEST_MAIN(AdminConfigSectionsTest)
#include "admin_config_sections_test.moc"

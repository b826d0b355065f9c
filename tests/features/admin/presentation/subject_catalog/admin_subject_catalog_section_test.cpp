// The subject catalog section offscreen against the real backend, as an administrator sees it: the entry cards and
// what each allows, the pager, the editor with its required fields, and a failed save that keeps what was typed.
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/shared/admin_section_fixture.h"
#include "app/page_wiring.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/subject_catalog/admin_subject_catalog_section.h"
#include "features/admin/presentation/subject_catalog/admin_subject_editor_dialog.h"
#include "features/admin/presentation/subject_catalog/admin_subject_entry_card.h"
#include "platform/async/manual_timer_clock.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_switch.h"
#include "support/holding_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// Finds a QLabel child by object name. A null parent or a missing label gives an empty string, so
// a missing widget fails the comparison instead of crashing.
QString labelText(const QWidget *parent, const QString &name)
{
    const auto *label = parent ? parent->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : QString();
}

// The texts of every AppBadge below the card, in the order findChildren returns them.
QStringList badgeTexts(const QWidget *card)
{
    QStringList texts;
    for (const AppBadge *badge : card->findChildren<AppBadge *>())
        texts.append(badge->text());
    return texts;
}

} // namespace

// Each test builds its own signed-in app around one section and seeds rows under a fresh token.
// Across tests they share the backend, the database connection, the manual clock and the
// administrator.
class AdminSubjectCatalogSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void cardsShowWhatEachEntryAllows();
    void thePagerShowsOnlyForMoreThanOnePage();
    void aNewPageStartsAtItsTopAndAReloadKeepsThePlace();
    void theEditorNeedsTheFourMainTextsAndKeepsThemAfterAFailedSave();
    void aChangeKeepsTheWidgetsItDoesNotTouch();
    void aClickRightAfterAReloadActsOnce();

private:
    using Opened = OpenedAdminSection<AdminSubjectCatalogSection>;
    // Through `url` (a proxy in front of the backend) when given.
    void open(Opened &opened, const QString &token, const QUrl &url = {});
    void waitForLoad(AdminSubjectCatalogSection &section);
    // Inserts one row with a fixed period and returns its id as text, or an empty string if no row
    // comes back.
    QString insertEntry(const QString &stage, const QString &grade, const QString &subject, bool active,
                        const QString &version = {});

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    // Installed as the app's timer clock in open, so the search pause ends only when a test
    // advances it.
    ManualTimerClock m_clock;
    std::optional<TestUser> m_admin;
};

void AdminSubjectCatalogSectionTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    // One administrator for the whole run; the tokens keep each test's rows apart.
    m_admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
}

QString AdminSubjectCatalogSectionTest::insertEntry(const QString &stage, const QString &grade, const QString &subject,
                                                    bool active, const QString &version)
{
    return m_database
        ->query(u"insert into public.subjects_catalog (stage, grade, period, subject, catalog_version, is_active) "
                "values ($1, $2, 'الفصل الأول', $3, $4, $5::boolean) returning id::text"_s,
                {stage, grade, subject, version, active ? u"true"_s : u"false"_s})
        .first()
        .value(0)
        .value_or(QString());
}

void AdminSubjectCatalogSectionTest::waitForLoad(AdminSubjectCatalogSection &section)
{
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isLoading(), 15000);
}

void AdminSubjectCatalogSectionTest::open(Opened &opened, const QString &token, const QUrl &url)
{
    // A fresh app for every test; signIn goes through the proxy when url is given.
    opened.app = std::make_unique<ScreenTestFixture>();
    opened.app->services().setTimerClock(m_clock);
    awaitTask(opened.app->signIn(url.isEmpty() ? m_backend->url() : url, m_backend->anonKey(), *m_admin));
    // The section is placed and its first, unfiltered load is awaited before the token is typed.
    placeAdminSection(opened, {{1000, 900}, true});
    waitForLoad(*opened.section);
    // Typing the token and ending the pause narrows the list to this test's rows; its load is
    // awaited too.
    opened.section->searchField()->setText(token);
    m_clock.advance(AdminSubjectCatalogController::searchDelay);
    waitForLoad(*opened.section);
}

void AdminSubjectCatalogSectionTest::cardsShowWhatEachEntryAllows()
{
    const QString token = TestDatabase::uniqueName(u"cards"_s);
    const QString stage = u"مرحلة "_s + token;
    // The active entry with a catalog version, which gets the links below.
    const QString linked = insertEntry(stage, u"1"_s, u"العلوم"_s, true, u"1447"_s);
    const TestUser teacher = awaitTask(m_backend->createUser());
    const TestUser second = awaitTask(m_backend->createUser());
    // Two users are linked to it. The card shows this as a count of 2, and the links block
    // switching the entry off and deleting it.
    for (const TestUser &user : {teacher, second}) {
        m_database->query(u"insert into public.user_subjects (user_id, subject_catalog_id, is_active) "
                          "values ($1::uuid, $2::uuid, true)"_s,
                          {user.id, linked});
    }
    // An inactive entry with an empty subject and no version.
    insertEntry(stage, u"2"_s, QString(), false);
    Opened opened;
    open(opened, token);
    // A failed QTRY inside open only marks the test failed, so the test returns here instead of
    // acting on a section that never loaded.
    if (QTest::currentTestFailed())
        return;

    const QList<AdminSubjectEntryCard *> cards = opened.section->entryCards();
    QCOMPARE(cards.size(), 2);
    QCOMPARE(labelText(opened.section, u"countLabel"_s), u"المواد: 2"_s);
    AdminSubjectEntryCard *active = cards.at(0);
    QCOMPARE(labelText(active, u"subjectLabel"_s), u"العلوم"_s);
    QCOMPARE(labelText(active, u"scopeLabel"_s), stage + u" • 1 • الفصل الأول"_s);
    QCOMPARE(labelText(active, u"versionLabel"_s), u"إصدار الكتالوج: 1447"_s);
    // The status badge first, then three counts; the count of 2 matches the two linked users.
    QCOMPARE(badgeTexts(active), (QStringList{u"مفعلة"_s, u"مصادر: 0"_s, u"مستخدمون: 2"_s, u"مشرفون: 0"_s}));
    QVERIFY(active->activeSwitch()->isChecked());
    // The links keep the switch checked but disabled, and the delete button disabled, each with a
    // tooltip giving the reason.
    QVERIFY(!active->activeSwitch()->isEnabled());
    QCOMPARE(active->activeSwitch()->toolTip(), u"لا يمكن إيقاف المادة لارتباطها بـ مستخدمين."_s);
    QVERIFY(!active->deleteButton()->isEnabled());
    QCOMPARE(active->deleteButton()->toolTip(), u"لا يمكن الحذف لوجود روابط؛ أوقف المادة بدلًا من ذلك"_s);
    // Editing stays allowed despite the links.
    QVERIFY(active->editButton()->isEnabled());

    AdminSubjectEntryCard *inactive = cards.at(1);
    // An empty subject is shown with a placeholder name.
    QCOMPARE(labelText(inactive, u"subjectLabel"_s), u"مادة بدون اسم"_s);
    // No version was given, so no version label is made.
    QVERIFY(!inactive->findChild<QLabel *>(u"versionLabel"_s));
    QVERIFY(inactive->findChild<AppIconTile *>(u"inactiveTile"_s));
    QCOMPARE(badgeTexts(inactive).first(), u"موقوفة"_s);
    QCOMPARE(inactive->activeSwitch()->toolTip(), u"تفعيل المادة"_s);
    QCOMPARE(inactive->deleteButton()->toolTip(), u"حذف"_s);

    // Switching the inactive entry on is written, announced and shown after the reload. The bar holds a message for
    // four seconds, so what it shows is read when the message is given, not polled for: a loaded machine can be late.
    QStringList announced;
    // The context object of the connection below, so the connection ends when the test function
    // returns.
    const QObject listener;
    connect(&opened.section->controller(), &AdminSubjectCatalogController::message, &listener,
            [&announced, &opened] { announced.append(opened.messages->current()); });
    QTest::mouseClick(inactive->activeSwitch(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!announced.isEmpty(), 30000);
    QCOMPARE(announced, QStringList{u"تم تفعيل المادة."_s});
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isBusy(), 30000);
    QVERIFY(opened.section->entryCards().at(1)->activeSwitch()->isChecked());
}

void AdminSubjectCatalogSectionTest::thePagerShowsOnlyForMoreThanOnePage()
{
    const QString token = TestDatabase::uniqueName(u"pager"_s);
    // Grades 01 to 31, zero-padded to two digits, make two pages of 30 and 1.
    for (int i = 1; i <= 31; ++i)
        insertEntry(u"مرحلة "_s + token, u"%1"_s.arg(i, 2, 10, QChar(u'0')), u"مادة"_s, true);
    Opened opened;
    open(opened, token);
    if (QTest::currentTestFailed())
        return;

    QWidget *pager = opened.section->pager();
    QVERIFY(pager);
    QCOMPARE(labelText(pager, u"pageLabel"_s), u"1 / 2"_s);
    // On the first page, only the next button is enabled.
    QVERIFY(!pager->findChild<QToolButton *>(u"previousPage"_s)->isEnabled());
    QToolButton *next = pager->findChild<QToolButton *>(u"nextPage"_s);
    QVERIFY(next->isEnabled());
    next->click();
    waitForLoad(*opened.section);
    QCOMPARE(labelText(opened.section->pager(), u"pageLabel"_s), u"2 / 2"_s);
    QCOMPARE(opened.section->entryCards().size(), 1);

    // Thirty entries make one page: no pager.
    opened.section->searchField()->setText(token + u" "_s);
    m_database->query(u"delete from public.subjects_catalog where stage = $1 and grade = '31'"_s,
                      {u"مرحلة "_s + token});
    m_clock.advance(AdminSubjectCatalogController::searchDelay);
    waitForLoad(*opened.section);
    QCOMPARE(opened.section->entryCards().size(), 30);
    // With a single page, pager() returns null.
    QVERIFY(!opened.section->pager());
}

// As the panel shows it, in a page that scrolls: the next page's button is at the list's foot, and the page it brings
// is read from its first entry; a reload of the page leaves the administrator where they were.
void AdminSubjectCatalogSectionTest::aNewPageStartsAtItsTopAndAReloadKeepsThePlace()
{
    const QString token = TestDatabase::uniqueName(u"paging"_s);
    // 61 rows with grades 01 to 61 make three pages.
    m_database->query(u"insert into public.subjects_catalog (stage, grade, period, subject, is_active) "
                      "select $1, lpad(g::text, 2, '0'), 'الفصل الأول', 'مادة', true from generate_series(1, 61) g"_s,
                      {u"مرحلة "_s + token});
    Opened opened;
    open(opened, token);
    if (QTest::currentTestFailed())
        return;
    // Held in a scroll area 700 tall, so a full page of cards is taller than the view and scrolls.
    auto *scroll = new AppScrollArea(opened.host.get());
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(opened.section);
    scroll->resize(1000, 700);
    scroll->show();
    QScrollBar *bar = scroll->verticalScrollBar();
    // Waits for layout to make the content taller than the viewport.
    QTRY_VERIFY(bar->maximum() > 1000);
    // True when the first card's top lies in the upper half of the viewport, which the test takes
    // as the page being shown from its top.
    const auto firstInView = [&opened, scroll] {
        const QList<AdminSubjectEntryCard *> cards = opened.section->entryCards();
        if (cards.isEmpty())
            return false;
        const int top = cards.first()->mapTo(scroll->viewport(), QPoint(0, 0)).y();
        return top >= 0 && top < scroll->viewport()->height() / 2;
    };

    for (const QString &expected : {u"2 / 3"_s, u"3 / 3"_s}) {
        // Scrolled to the foot, where the next button is, the first card is out of view.
        bar->setValue(bar->maximum());
        QVERIFY(!firstInView());
        opened.section->pager()->findChild<QToolButton *>(u"nextPage"_s)->click();
        waitForLoad(*opened.section);
        QCOMPARE(labelText(opened.section->pager(), u"pageLabel"_s), expected);
        // After the new page loads, the view must come back to the top of the list.
        QTRY_VERIFY(firstInView());
    }

    // Back to page 2, which is full, so the bar again has room to scroll.
    opened.section->findChild<QToolButton *>(u"previousPage"_s)->click();
    waitForLoad(*opened.section);
    QTRY_VERIFY(bar->maximum() > 1000);
    bar->setValue(bar->maximum() / 2);
    // The position is read back from the bar rather than computed, so the comparison uses what the
    // bar actually holds.
    const int place = bar->value();
    opened.section->refreshButton()->click();
    // The refresh button starts its load at once.
    QVERIFY(opened.section->controller().isLoading());
    waitForLoad(*opened.section);
    // The reload leaves the scroll position where it was.
    QCOMPARE(bar->value(), place);
}

void AdminSubjectCatalogSectionTest::theEditorNeedsTheFourMainTextsAndKeepsThemAfterAFailedSave()
{
    const QString token = TestDatabase::uniqueName(u"editor"_s);
    const QString stage = u"مرحلة "_s + token;
    insertEntry(stage, u"الأول"_s, u"الرياضيات"_s, true);
    Opened opened;
    open(opened, token);
    if (QTest::currentTestFailed())
        return;

    // First: a blank grade keeps the dialog open; then the texts of an existing entry, refused by the backend.
    int opens = 0;
    QString firstTitle;
    bool firstSwitchOn = false;
    bool blankGradeAccepted = true;
    bool fieldsHoldAtMost200 = true;
    QStringList reopenedWith;
    // The test answers each editor dialog itself. The first time it fills the fields and saves
    // twice; the second time it records the fields and rejects.
    opened.app->dialogs().setDialogHandler([&](QDialog *dialog) {
        auto *editor = qobject_cast<AdminSubjectEditorDialog *>(dialog);
        ++opens;
        // The second opening is the editor shown again after the refused save.
        if (opens == 2) {
            for (const QLineEdit *field : editor->fields())
                reopenedWith.append(field->text());
            return int(QDialog::Rejected);
        }
        firstTitle = editor->windowTitle();
        firstSwitchOn = editor->activeSwitch()->isChecked();
        // Each field takes what the backend keeps of a text: 200 characters, the rest of a paste is cut off.
        for (QLineEdit *field : editor->fields()) {
            field->setText(QString(3000, u'س'));
            fieldsHoldAtMost200 = fieldsHoldAtMost200 && field->text().size() == 200;
        }
        // Six fields: the grade, second, holds only blanks, and the last two stay empty.
        const QStringList texts{stage, u"  "_s, u"الفصل الأول"_s, u"الرياضيات"_s, QString(), QString()};
        for (int i = 0; i < 6; ++i)
            editor->fields().at(i)->setText(texts.at(i));
        editor->trySave();
        // A grade of blanks alone must leave the dialog open.
        blankGradeAccepted = editor->result() == QDialog::Accepted;
        // With the grade filled in, the texts equal the existing entry's, so the backend refuses
        // the save.
        editor->fields().at(1)->setText(u"الأول"_s);
        editor->trySave();
        return editor->result();
    });
    opened.section->addButton()->click();
    // Both openings happen, the second one following the refused save.
    QTRY_COMPARE_WITH_TIMEOUT(opens, 2, 15000);
    QCOMPARE(firstTitle, u"إضافة مادة"_s);
    QVERIFY(firstSwitchOn);
    QVERIFY(fieldsHoldAtMost200);
    QVERIFY(!blankGradeAccepted);
    QCOMPARE(opened.messages->current(), u"تعذر حفظ المادة. تحقق من الحقول وعدم وجود مادة مطابقة مسبقًا."_s);
    // The editor opened again holds exactly what was typed, with the grade the second try used.
    QCOMPARE(reopenedWith, (QStringList{stage, u"الأول"_s, u"الفصل الأول"_s, u"الرياضيات"_s, QString(), QString()}));
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isBusy(), 15000);
    // Still only the original entry.
    QCOMPARE(opened.section->controller().totalCount(), qint64(1));
}

// A switch's click ends in a reload: the card of the entry that changed is made again, and the rest of the list, the
// pager and the other cards among it, is the same widgets, so a pointer, a focus or a scroll position taken before
// still holds.
void AdminSubjectCatalogSectionTest::aChangeKeepsTheWidgetsItDoesNotTouch()
{
    const QString token = TestDatabase::uniqueName(u"kept"_s);
    const QString stage = u"مرحلة "_s + token;
    // 31 rows in which only grade 02 is inactive, so its switch can be turned on and the pager
    // shows two pages.
    for (int i = 1; i <= 31; ++i)
        insertEntry(stage, u"%1"_s.arg(i, 2, 10, QChar(u'0')), u"مادة"_s, i != 2);
    Opened opened;
    open(opened, token);
    if (QTest::currentTestFailed())
        return;
    AdminSubjectCatalogSection &section = *opened.section;
    QCOMPARE(section.entryCards().size(), 30);
    // A QPointer becomes null when its widget is destroyed, which tells kept widgets apart from
    // rebuilt ones.
    const QPointer<QWidget> results = section.bodyView();
    const QPointer<QWidget> pager = section.pager();
    const QPointer<AdminSubjectEntryCard> untouched = section.entryCards().at(0);
    const QPointer<AdminSubjectEntryCard> switched = section.entryCards().at(1);
    QVERIFY(results && pager && untouched && switched);

    QVERIFY(switched->activeSwitch()->isEnabled());
    // The list stays on screen while it reloads: a page of loading in its place would take the scroll place.
    QSignalSpy states(section.findChild<AppLoadStateStack *>(), &AppLoadStateStack::stateChanged);
    switched->activeSwitch()->click();
    // While the write runs, the other cards' edit buttons are disabled.
    QVERIFY(section.controller().isBusy());
    QVERIFY(!untouched->editButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isBusy() && !section.controller().isLoading(), 30000);
    QCOMPARE(section.bodyView(), results.data());
    QCOMPARE(section.pager(), pager.data());
    QCOMPARE(section.entryCards().at(0), untouched.data());
    QVERIFY(untouched->editButton()->isEnabled());
    QVERIFY(section.entryCards().at(1)->activeSwitch()->isChecked());
    // The switched entry's old card is destroyed once its new card replaces it.
    QTRY_VERIFY(!switched);
    // No state change means the list was never swapped for a loading view.
    QCOMPARE(states.size(), 0);

    // Another page: the pager stays, with its page.
    section.pager()->findChild<QToolButton *>(u"nextPage"_s)->click();
    waitForLoad(section);
    QCOMPARE(section.pager(), pager.data());
    QCOMPARE(labelText(pager, u"pageLabel"_s), u"2 / 2"_s);
    QCOMPARE(section.entryCards().size(), 1);
    // The first page's cards are destroyed when the page changes.
    QTRY_VERIFY(!untouched);
}

// A reload that narrows a long list keeps the card of an entry that did not change, which stood squeezed among the
// others. A click handled right after the reload's answer, before anything else, still finds its switch where the
// short list shows it: it acts once, and says so.
void AdminSubjectCatalogSectionTest::aClickRightAfterAReloadActsOnce()
{
    const QString token = TestDatabase::uniqueName(u"squeezed"_s);
    const QString stage = u"مرحلة "_s + token;
    // 29 active rows plus the kept inactive one make exactly one full page of 30, with the kept
    // row last at grade 30.
    for (int i = 1; i <= 29; ++i)
        insertEntry(stage, u"%1"_s.arg(i, 2, 10, QChar(u'0')), u"مادة"_s, true);
    const QString kept = TestDatabase::uniqueName(u"kept"_s);
    // Its subject is a unique name, so searching for it narrows the list to this one row.
    const QString keptId = insertEntry(stage, u"30"_s, kept, false);
    HoldingProxy proxy(m_backend->url());
    Opened opened;
    open(opened, token, proxy.url());
    if (QTest::currentTestFailed())
        return;
    AdminSubjectCatalogSection &section = *opened.section;
    QCOMPARE(section.entryCards().size(), 30);
    const QPointer<AdminSubjectEntryCard> card = section.entryCards().last();
    QCOMPARE(labelText(card, u"subjectLabel"_s), kept);

    // The narrowing reload is held, then answered; the switch is clicked as soon as the answer is shown.
    proxy.holdRequestsTo("/rest/v1/rpc/admin_list_subject_catalog");
    section.searchField()->setText(kept);
    m_clock.advance(AdminSubjectCatalogController::searchDelay);
    // The narrowing request has reached the proxy and is held; holding stops for later requests,
    // so the switch's calls pass through.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.heldBytes() > 0, 15000);
    proxy.holdRequestsTo({});
    QStringList announced;
    bool clicked = false;
    const QObject listener;
    connect(&section.controller(), &AdminSubjectCatalogController::message, &listener,
            [&announced, &opened] { announced.append(opened.messages->current()); });
    // On the first changed signal after loading ends, the list must be the kept card alone. The
    // click happens inside this handler, before any other event is processed.
    connect(&section.controller(), &AdminSubjectCatalogController::changed, &listener, [&] {
        if (clicked || section.controller().isLoading())
            return;
        clicked = true;
        QCOMPARE(section.entryCards().size(), 1);
        QCOMPARE(section.entryCards().first(), card.data());
        QTest::mouseClick(card->activeSwitch(), Qt::LeftButton);
    });
    // Releasing the held reply starts the sequence the handler above reacts to.
    proxy.release();
    QTRY_VERIFY_WITH_TIMEOUT(clicked, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!announced.isEmpty(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isBusy(), 15000);
    QCOMPARE(announced, QStringList{u"تم تفعيل المادة."_s});
    // The proxy counted a single set-active request, so the click acted once.
    QCOMPARE(proxy.requestsTo("POST /rest/v1/rpc/admin_set_subject_catalog_active"), 1);
    QCOMPARE(m_database->query(u"select is_active::text from public.subjects_catalog where id = $1::uuid"_s, {keptId})
                 .first()
                 .value(0),
             std::optional<QString>(u"true"_s));
    // After its reload, the card shows the entry switched on.
    QVERIFY(section.entryCards().first()->activeSwitch()->isChecked());
}

// The cards and dialogs need a full GUI application.
QTEST_MAIN(AdminSubjectCatalogSectionTest)
#include "admin_subject_catalog_section_test.moc"

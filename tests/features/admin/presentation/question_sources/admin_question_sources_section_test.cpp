// The question-sources section offscreen against the real backend: each card's buttons by type, code and system
// flag, adding through the dialog, cancelling, deleting after the question, the busy gating of a write, and a write
// whose reload fails.
#include "app/page_wiring.h"
#include "features/admin/presentation/question_sources/admin_question_sources_section.h"
#include "features/admin/presentation/question_sources/question_source_dialog.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/shared/admin_section_fixture.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_switch.h"
#include "support/holding_proxy.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/second_gateway.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// Finds a card by the exact text of its sourceName label among the section's children named
// sourceCard, and returns nullptr when none matches, so callers use it both to reach a card and,
// negated, to wait for a card to disappear.
QWidget *cardOf(const QWidget &section, const QString &name)
{
    for (QWidget *card : section.findChildren<QWidget *>(u"sourceCard"_s)) {
        if (card->findChild<QLabel *>(u"sourceName"_s)->text() == name)
            return card;
    }
    return nullptr;
}

// Collects the texts of the card's sourceInfoChip badges in the order findChildren yields them, so
// each expected chip list in the data rows must match that order as well as the texts.
QStringList chipsOf(const QWidget *card)
{
    QStringList texts;
    for (const AppBadge *chip : card->findChildren<AppBadge *>(u"sourceInfoChip"_s))
        texts.append(chip->text());
    return texts;
}

// Reports which of the three named buttons exist on the card, always in the fixed order edit,
// manage, delete whatever the layout. It checks presence only, not whether a button is enabled.
QStringList buttonsOf(const QWidget *card)
{
    QStringList names;
    for (const QString &name : {u"editSource"_s, u"manageQuestions"_s, u"deleteSource"_s}) {
        if (card->findChild<QAbstractButton *>(name))
            names.append(name);
    }
    return names;
}

} // namespace

// Runs the question-sources section against a live backend. initTestCase runs once, cleanup runs
// after each test function and after each data row, and each test opens its own signed-in fixture.
class AdminQuestionSourcesSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void cardsOfferWhatEachSourceAllows_data();
    void cardsOfferWhatEachSourceAllows();
    void addingGoesThroughTheDialogAndCancellingWritesNothing();
    void deletingIsConfirmedFirst();
    void aSecondDeleteClickAsksNothingMore();
    void aWriteGatesTheButtonsAndAFailedReloadShowsItsCard();
    void aFullLoadOvertakenByAReloadKeepsItsSubjects();
    void eachWriteSaysWhetherItWent_data();
    void eachWriteSaysWhetherItWent();
    void aFailedLoadShowsItsCard_data();
    void aFailedLoadShowsItsCard();
    void aFailedDeleteWhoseReloadFailsClaimsNothing_data();
    void aFailedDeleteWhoseReloadFailsClaimsNothing();
    void aWriteOnASourceDeletedElsewhereSaysSoAndDropsIt_data();
    void aWriteOnASourceDeletedElsewhereSaysSoAndDropsIt();
    void aChangeKeepsTheWidgetsItDoesNotTouch();

private:
    using Opened = OpenedAdminSection<AdminQuestionSourcesSection>;
    // Builds a fresh screen fixture on the given url, signs in the shared admin and places the
    // section at 1000 by 900. It waits up to 15 seconds for the first load and fails if that load
    // left an error text. A failing QVERIFY here returns only from this helper, so each caller
    // checks QTest::currentTestFailed afterwards.
    void open(Opened &opened, QUrl url = {});
    // extraColumns and extraValues are pasted into the SQL text after the three fixed columns, so
    // each must start with a comma and both must list the same number of items.
    QString insertSource(const QString &name, const QString &type, const QString &extraColumns = {},
                         const QString &extraValues = {});

    // Created once from the environment and shared by every test; null means the backend was not
    // started and the run fails in initTestCase.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    TestUser m_admin;
    // Codes of rows written directly by insertSource, deleted again in cleanup.
    QStringList m_sourceCodes;
    QStringList m_sourceNames; // of the sources added through the dialog, whose codes the section makes
};

// The admin is created once, so every test signs in as the same caller.
void AdminQuestionSourcesSectionTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_admin = *AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
}

// The sources table is shared by every test of the run: every other list of sources would show these.
void AdminQuestionSourcesSectionTest::cleanup()
{
    // Rows written directly are removed by code and rows added through the dialog by name. Both
    // lists are then cleared, so the next test does not delete them again.
    for (const QString &code : std::as_const(m_sourceCodes))
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
    for (const QString &name : std::as_const(m_sourceNames))
        m_database->query(u"DELETE FROM public.question_sources WHERE name_ar = $1"_s, {name});
    m_sourceCodes.clear();
    m_sourceNames.clear();
}

void AdminQuestionSourcesSectionTest::open(Opened &opened, QUrl url)
{
    opened.app = std::make_unique<ScreenTestFixture>(*m_backend, url);
    opened.app->signIn(m_admin);
    placeAdminSection(opened, {{1000, 900}});
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isLoading(), 15000);
    QVERIFY(!opened.section->controller().errorText());
}

// A source row written as the database owner; its code.
QString AdminQuestionSourcesSectionTest::insertSource(const QString &name, const QString &type,
                                                      const QString &extraColumns, const QString &extraValues)
{
    // A unique code keeps this row apart from the rows that tests running at the same time write
    // into the shared table.
    const QString code = TestDatabase::uniqueName(u"card"_s);
    m_database->query(u"insert into public.question_sources (code, name_ar, source_type"_s + extraColumns
                          + u") values ($1, $2, $3"_s + extraValues + u")"_s,
                      {code, name, type});
    m_sourceCodes.append(code);
    return code;
}

// Each row inserts one source of the given type, with extra SQL columns, and states the buttons
// and chips its card must show. The all and noManage lists show that only the aggregate and bank
// rows lose manageQuestions, and only the system row loses deleteSource.
void AdminQuestionSourcesSectionTest::cardsOfferWhatEachSourceAllows_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("extraColumns");
    QTest::addColumn<QString>("extraValues");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("chips");

    const QStringList all{u"editSource"_s, u"manageQuestions"_s, u"deleteSource"_s};
    const QStringList noManage{u"editSource"_s, u"deleteSource"_s};
    // gen_random_uuid gives a subject_catalog_id that points to no catalog row, yet the card still
    // shows the linked-subject chip.
    QTest::newRow("custom/linked to a missing subject")
        << u"custom"_s << u", subject_catalog_id"_s << u", gen_random_uuid()"_s << all
        << QStringList{u"مصدر مخصص"_s, u"مادة مرتبطة"_s, u"الوحدات متاحة"_s, u"لا يفرض نوع لوحة"_s};
    QTest::newRow("general/unlinked, locked, board")
        << u"general"_s << u", lock_units, forced_board_type"_s << u", true, 'numbers'"_s << all
        << QStringList{u"مصدر عام"_s, u"غير مرتبط بمادة محددة"_s, u"الوحدات مقفلة"_s, u"لوحة أرقام"_s};
    QTest::newRow("aggregate/without scope")
        << u"aggregate"_s << QString() << QString() << noManage
        << QStringList{u"مصدر مجمّع أكاديمي"_s, u"نطاق أكاديمي غير مكتمل"_s, u"الوحدات متاحة"_s, u"لا يفرض نوع لوحة"_s};
    QTest::newRow("aggregate/with a stage")
        << u"aggregate"_s << u", scope_stage"_s << u", 'المرحلة المتوسطة'"_s << noManage
        << QStringList{u"مصدر مجمّع أكاديمي"_s, u"المرحلة المتوسطة"_s, u"الوحدات متاحة"_s, u"لا يفرض نوع لوحة"_s};
    QTest::newRow("bank type/not managed")
        << u"bank"_s << QString() << QString() << noManage
        << QStringList{u"بنك أسئلة"_s, u"غير مرتبط بمادة محددة"_s, u"الوحدات متاحة"_s, u"لا يفرض نوع لوحة"_s};
    QTest::newRow("system/no delete") << u"custom"_s << u", is_system"_s << u", true"_s
                                      << QStringList{u"editSource"_s, u"manageQuestions"_s}
                                      << QStringList{u"مصدر مخصص"_s, u"غير مرتبط بمادة محددة"_s, u"الوحدات متاحة"_s,
                                                     u"لا يفرض نوع لوحة"_s};
    // A type that is a single space yields the unset chip but still offers all three buttons.
    QTest::newRow("blank type/unset") << u" "_s << QString() << QString() << all
                                      << QStringList{u"غير محدد"_s, u"غير مرتبط بمادة محددة"_s, u"الوحدات متاحة"_s,
                                                     u"لا يفرض نوع لوحة"_s};
}

// Inserts the source before opening, so the first load already lists it.
void AdminQuestionSourcesSectionTest::cardsOfferWhatEachSourceAllows()
{
    QFETCH(QString, type);
    QFETCH(QString, extraColumns);
    QFETCH(QString, extraValues);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, chips);
    const QString name = TestDatabase::uniqueName(u"بطاقة"_s);
    const QString code = insertSource(name, type, extraColumns, extraValues);
    Opened opened;
    open(opened);
    if (QTest::currentTestFailed())
        return;

    const QWidget *card = cardOf(*opened.section, name);
    QVERIFY(card);
    QCOMPARE(buttonsOf(card), buttons);
    QCOMPARE(chipsOf(card), chips);
    QCOMPARE(card->findChild<QLabel *>(u"sourceSubtitle"_s)->text(), u"الرمز: "_s + code);
    // The system flag is taken from the absence of deleteSource. This holds because, of the data
    // rows, only the system row lacks it.
    const bool system = !buttons.contains(u"deleteSource"_s);
    QCOMPARE(card->findChild<AppBadge *>(u"systemBadge"_s) != nullptr, system);
    QCOMPARE(card->findChild<AppBadge *>(u"stateBadge"_s)->text(), u"مفعّل"_s);
    // The count is compared with arabicCount of the controller's whole list, not with a fixed
    // number, because built-in sources and other tests' rows are listed too.
    QCOMPARE(opened.section->countLabel()->text(),
             arabicCount(opened.section->controller().sources().size(), ArabicNouns::source()));

    // The built-in sources are there too, and never offer deletion or a question bank.
    const QWidget *mine = cardOf(*opened.section, u"أسئلتي"_s);
    QVERIFY(mine);
    QCOMPARE(buttonsOf(mine), QStringList{u"editSource"_s});
    QCOMPARE(mine->findChild<AppBadge *>(u"systemBadge"_s)->text(), u"أساسي"_s);
}

// One queued Rejected result answers the first dialog. A single opened dialog, no busy state and
// an empty message together show that cancelling started no write.
void AdminQuestionSourcesSectionTest::addingGoesThroughTheDialogAndCancellingWritesNothing()
{
    Opened opened;
    open(opened);
    if (QTest::currentTestFailed())
        return;
    opened.app->dialogs().queueDialogResult(QDialog::Rejected);
    opened.section->addButton()->click();
    QTRY_COMPARE(opened.app->dialogs().openedDialogs(), 1);
    QVERIFY(!opened.section->controller().isBusy());
    QCOMPARE(opened.messages->current(), QString());

    const QString name = TestDatabase::uniqueName(u"مضاف"_s);
    m_sourceNames.append(name);
    // The handler fills only the Arabic name and submits. It returns the dialog's own result, so
    // the presenter reports whatever submit set.
    opened.app->dialogs().setDialogHandler([&name](QDialog *dialog) {
        auto *sourceDialog = qobject_cast<QuestionSourceDialog *>(dialog);
        sourceDialog->nameArField()->setText(name);
        sourceDialog->submit();
        return sourceDialog->QDialog::result();
    });
    opened.section->addButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(cardOf(*opened.section, name), 15000);
    QCOMPARE(opened.messages->current(), u"تمت إضافة مصدر الأسئلة"_s);
    // Other tests write sources at the same time: count only this one, added exactly once.
    const QList<AdminQuestionSource> sources = opened.section->controller().sources();
    QCOMPARE(std::count_if(sources.cbegin(), sources.cend(),
                           [&name](const AdminQuestionSource &source) { return source.nameAr == name; }),
             1);
    // Busy is awaited rather than checked at once, because the new card can appear before the
    // write's busy state ends.
    QTRY_VERIFY(!opened.section->controller().isBusy());
    const QWidget *card = cardOf(*opened.section, name);
    // The section generates the code, and the test checks only its custom_ prefix.
    QVERIFY(card->findChild<QLabel *>(u"sourceSubtitle"_s)->text().startsWith(u"الرمز: custom_"_s));
}

void AdminQuestionSourcesSectionTest::deletingIsConfirmedFirst()
{
    const QString name = TestDatabase::uniqueName(u"محذوف"_s);
    const QString code = insertSource(name, u"custom"_s);
    // Three curated questions go with the source: the question counts them.
    for (int i = 0; i < 3; ++i)
        m_database->query(u"insert into public.questions (id, owner_id, source_type, stage, grade, period, subject, "
                          "text) values ($1, $2::uuid, $3, 'م', 'ص', 'ف', 'مادة', 'سؤال')"_s,
                          {TestDatabase::uniqueName(u"q"_s), m_admin.id, code});
    Opened opened;
    open(opened);
    if (QTest::currentTestFailed())
        return;

    // The first click is answered no: one question is recorded with the title and the count of 3,
    // and the card stays.
    opened.app->dialogs().queueConfirmAnswer(false);
    cardOf(*opened.section, name)->findChild<QAbstractButton *>(u"deleteSource"_s)->click();
    QTRY_COMPARE(opened.app->dialogs().questions().size(), 1);
    const FakeDialogPresenter::Question question = opened.app->dialogs().questions().first();
    QCOMPARE(question.title, u"حذف مصدر الأسئلة"_s);
    QCOMPARE(question.message, u"هل تريد حذف «"_s + name
                                   + u"»؟ ستُحذف معه أسئلته المنسقة، وعددها 3. لا يمكن التراجع عن هذه العملية."_s);
    QVERIFY(cardOf(*opened.section, name));

    // The second click is answered yes; the card then goes and the success message follows.
    opened.app->dialogs().queueConfirmAnswer(true);
    cardOf(*opened.section, name)->findChild<QAbstractButton *>(u"deleteSource"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!cardOf(*opened.section, name), 15000);
    QTRY_COMPARE(opened.messages->current(), u"تم حذف المصدر"_s);
    // No question with that source_type remains, so the curated questions were deleted together
    // with the source.
    QCOMPARE(m_database->query(u"select count(*)::text from public.questions where source_type = $1"_s, {code})
                 .first()
                 .value(0),
             std::optional<QString>(u"0"_s));
}

void AdminQuestionSourcesSectionTest::aWriteGatesTheButtonsAndAFailedReloadShowsItsCard()
{
    const QString name = TestDatabase::uniqueName(u"متوقف"_s);
    const QString code = insertSource(name, u"custom"_s);
    // An empty refusal set lets the first load through; the refusal is added only after open.
    RouteRefusingProxy proxy(m_backend->url(), {});
    Opened opened;
    open(opened, proxy.url());
    if (QTest::currentTestFailed())
        return;

    // The write goes through; the list read after it does not.
    proxy.refuse(u"GET /rest/v1/question_sources"_s);
    AppSwitch *toggle = cardOf(*opened.section, name)->findChild<AppSwitch *>(u"sourceSwitch"_s);
    QVERIFY(toggle->isChecked());
    // Busy and the disabled buttons are checked right after the click, with no waiting, so the
    // gating must be in place synchronously.
    toggle->click();
    QVERIFY(opened.section->controller().isBusy());
    QVERIFY2(toggle->isChecked(), "the switch shows the stored state until the list is read again");
    QVERIFY(!opened.section->addButton()->isEnabled());
    QVERIFY2(opened.section->refreshButton()->isEnabled(), "a full load may still start during a write");
    // Every button inside the body view, including each card's buttons, must be disabled while the
    // write runs. The failing button's name is printed.
    for (const QAbstractButton *button : opened.section->bodyView()->findChildren<QAbstractButton *>())
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));

    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isBusy(), 15000);
    QCOMPARE(opened.messages->current(), u"تم إيقاف المصدر"_s);
    const QLabel *error = opened.section->bodyView()->findChild<QLabel *>(u"errorText"_s);
    QVERIFY(error);
    QCOMPARE(error->text(), u"تمت العملية لكن تعذر تحديث قائمة المصادر."_s);
    // The stored row is disabled although the reload failed, so the success message and the error
    // card both reflect what really happened.
    QCOMPARE(m_database->query(u"select enabled::text from public.question_sources where code = $1"_s, {code})
                 .first()
                 .value(0),
             std::optional<QString>(u"false"_s));
    // Add is enabled again once the write ends, even though the list could not be read.
    QVERIFY(opened.section->addButton()->isEnabled());
}

void AdminQuestionSourcesSectionTest::aFullLoadOvertakenByAReloadKeepsItsSubjects()
{
    const QString name = TestDatabase::uniqueName(u"متجاوز"_s);
    const QString code = insertSource(name, u"custom"_s);
    // Only id, code and nameAr are filled in; this is enough for toggleSource to reach the row.
    AdminQuestionSource source;
    source.id =
        *m_database->query(u"select id::text from public.question_sources where code = $1"_s, {code}).first().value(0);
    source.code = code;
    source.nameAr = name;
    // An active subject of its own: the catalog may hold none when this test runs first.
    const QString subjectId = *m_database
                                   ->query(u"insert into public.subjects_catalog (stage, grade, period, subject, "
                                           "is_active) values ($1, 'الأول', 'الفصل الأول', 'علوم', true) "
                                           "returning id::text"_s,
                                           {TestDatabase::uniqueName(u"مرحلة"_s)})
                                   .first()
                                   .value(0);

    // The section's first load waits on its subjects while a write's reload brings the sources first.
    HoldingProxy proxy(m_backend->url());
    // Parks every request to the subjects catalog, so the section's first load stays unfinished.
    proxy.holdRequestsTo("/rest/v1/subjects_catalog");
    Opened opened;
    opened.app = std::make_unique<ScreenTestFixture>(*m_backend, proxy.url());
    opened.app->signIn(m_admin);
    placeAdminSection(opened, {});
    // Once held bytes arrive, the first load's subjects request is parked. Clearing the hold route
    // then lets the toggle's reload pass freely.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.heldBytes() > 0, 15000);
    proxy.holdRequestsTo({});
    // awaitTask runs the toggle, including its reload, to the end before the parked request is
    // released.
    awaitTask(opened.section->controller().toggleSource(source, false));
    QCOMPARE(opened.messages->current(), u"تم إيقاف المصدر"_s);
    // Releasing the parked request lets the older load finish after the reload. The checks below
    // require the reload's sources to stay and the older load's subjects to be kept.
    proxy.release();
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isLoading(), 15000);
    const QList<AdminQuestionSource> sources = opened.section->controller().sources();
    const auto listed = std::find_if(sources.cbegin(), sources.cend(),
                                     [&code](const AdminQuestionSource &each) { return each.code == code; });
    QVERIFY(listed != sources.cend());
    QVERIFY2(!listed->enabled, "the reload's newer list stays");
    const QList<AdminSubjectCatalogItem> subjects = opened.section->controller().subjects();
    QVERIFY2(std::any_of(subjects.cbegin(), subjects.cend(),
                         [&subjectId](const AdminSubjectCatalogItem &each) { return each.id == subjectId; }),
             "the overtaken load's subjects are kept");
    QVERIFY(!opened.section->controller().errorText());
    // The subject is removed here because cleanup only clears question sources.
    m_database->query(u"delete from public.subjects_catalog where id = $1"_s, {subjectId});
}

// The question's count is one number read with the buttons held: a second click while it is read (a click delivered
// before the cards showed the wait) asks nothing, so no second question ends in a failure after the deletion.
void AdminQuestionSourcesSectionTest::aSecondDeleteClickAsksNothingMore()
{
    const QString name = TestDatabase::uniqueName(u"محذوف"_s);
    const QString code = insertSource(name, u"custom"_s);
    for (int i = 0; i < 2; ++i)
        m_database->query(u"insert into public.questions (id, owner_id, source_type, stage, grade, period, subject, "
                          "text) values ($1, $2::uuid, $3, 'م', 'ص', 'ف', 'مادة', 'سؤال')"_s,
                          {TestDatabase::uniqueName(u"q"_s), m_admin.id, code});
    // With no hold set yet, the proxy lets open's first load through untouched.
    HoldingProxy proxy(m_backend->url());
    Opened opened;
    open(opened, proxy.url());
    if (QTest::currentTestFailed())
        return;
    AdminQuestionSourcesSection &section = *opened.section;
    const QByteArray countRoute = "POST /rest/v1/rpc/admin_count_source_questions";
    // Parks the count call, so the first click stays in its wait with the buttons held.
    proxy.holdRequestsBefore(countRoute);

    // The source value is copied before the click, because the second attempt below needs it.
    const auto source = std::find_if(section.controller().sources().cbegin(), section.controller().sources().cend(),
                                     [&code](const AdminQuestionSource &listed) { return listed.code == code; });
    QVERIFY(source != section.controller().sources().cend());
    const AdminQuestionSource chosen = *source;
    cardOf(section, name)->findChild<QAbstractButton *>(u"deleteSource"_s)->click();
    QVERIFY(section.controller().isBusy());
    QVERIFY(!cardOf(section, name)->findChild<QAbstractButton *>(u"deleteSource"_s)->isEnabled());
    // Calling confirmDeleteSource directly stands in for the late click. isReady shows it returned
    // without waiting or asking anything.
    QCoro::Task<> second = section.confirmDeleteSource(chosen);
    QVERIFY(second.isReady());

    // Two yes answers are queued, so a second question, if one were asked, would be answered and
    // go on. The single recorded question therefore shows that none was asked.
    opened.app->dialogs().queueConfirmAnswer(true);
    opened.app->dialogs().queueConfirmAnswer(true);
    proxy.release();
    QTRY_VERIFY_WITH_TIMEOUT(!cardOf(section, name), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isBusy(), 15000);
    QCOMPARE(opened.app->dialogs().questions().size(), 1);
    QCOMPARE(opened.app->dialogs().questions().first().message,
             u"هل تريد حذف «"_s + name + u"»؟ ستُحذف معه أسئلته المنسقة، وعددها 2. لا يمكن التراجع عن هذه العملية."_s);
    QCOMPARE(opened.messages->current(), u"تم حذف المصدر"_s);
    // No further message waits behind the success, so nothing failed after the deletion.
    QVERIFY(opened.messages->pending().isEmpty());
    // A count, not every id of the source's questions.
    QCOMPARE(proxy.requestsTo(countRoute), 1);
    QCOMPARE(proxy.requestsTo("GET /rest/v1/questions"), 0);
}

// The refused column holds a proxy route to refuse, an empty string for a write that goes through,
// or the word gone, which means the row is deleted in the database before the write.
void AdminQuestionSourcesSectionTest::eachWriteSaysWhetherItWent_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("refused"); // the route refused, none for a write that goes through
    QTest::addColumn<QString>("said");
    QTest::newRow("edit/saved") << u"edit"_s << QString() << u"تم حفظ تعديلات المصدر"_s;
    QTest::newRow("edit/refused") << u"edit"_s << u"PATCH /rest/v1/question_sources"_s
                                  << u"تعذر حفظ تعديلات المصدر"_s;
    QTest::newRow("add/refused") << u"add"_s << u"POST /rest/v1/rpc/admin_add_question_source"_s
                                 << u"تعذر إضافة مصدر الأسئلة"_s;
    QTest::newRow("switch/refused") << u"switch"_s << u"PATCH /rest/v1/question_sources"_s
                                    << u"تعذر تحديث حالة المصدر"_s;
    QTest::newRow("delete/refused") << u"delete"_s << u"DELETE /rest/v1/question_sources"_s << u"تعذر حذف المصدر"_s;
    // The source went meanwhile: the write reaches no row, the list is read again, and the sentence says it is gone.
    const QString gone = u"لم يعد هذا المصدر موجودًا، فربما حذفه مدير آخر. حُدّثت القائمة."_s;
    QTest::newRow("edit/source gone") << u"edit"_s << u"gone"_s << gone;
    QTest::newRow("switch/source gone") << u"switch"_s << u"gone"_s << gone;
    // A delete that finds the source gone has what it asked for.
    QTest::newRow("delete/source gone") << u"delete"_s << u"gone"_s << u"تم حذف المصدر"_s;
}

// Each row inserts its own source and opens the section before any refusal or deletion, so the
// card is always listed.
void AdminQuestionSourcesSectionTest::eachWriteSaysWhetherItWent()
{
    QFETCH(QString, write);
    QFETCH(QString, refused);
    QFETCH(QString, said);
    const QString name = TestDatabase::uniqueName(u"مكتوب"_s);
    const QString code = insertSource(name, u"custom"_s);
    RouteRefusingProxy proxy(m_backend->url(), {});
    Opened opened;
    open(opened, proxy.url());
    if (QTest::currentTestFailed())
        return;
    // The row is deleted behind the open section, so the card still shows a source that no longer
    // exists.
    if (refused == u"gone")
        m_database->query(u"delete from public.question_sources where code = $1"_s, {code});
    else if (!refused.isEmpty())
        proxy.refuse(refused);

    const QString renamed = name + u" معدّل"_s;
    // One handler serves both edit and add: add gets a fresh unique name, edit gets the renamed
    // text.
    opened.app->dialogs().setDialogHandler([&](QDialog *dialog) {
        auto *sourceDialog = qobject_cast<QuestionSourceDialog *>(dialog);
        sourceDialog->nameArField()->setText(write == u"add" ? TestDatabase::uniqueName(u"جديد"_s) : renamed);
        sourceDialog->submit();
        return sourceDialog->QDialog::result();
    });
    // The yes answer is only consumed by delete; the other writes ask no question.
    opened.app->dialogs().queueConfirmAnswer(true);
    QWidget *card = cardOf(*opened.section, name);
    QVERIFY(card);
    if (write == u"edit")
        card->findChild<QAbstractButton *>(u"editSource"_s)->click();
    else if (write == u"add")
        opened.section->addButton()->click();
    else if (write == u"switch")
        card->findChild<AppSwitch *>(u"sourceSwitch"_s)->click();
    else
        card->findChild<QAbstractButton *>(u"deleteSource"_s)->click();
    // The expected sentence may be the current message or one still pending, since another message
    // can show first.
    QTRY_VERIFY_WITH_TIMEOUT(opened.messages->current() == said || opened.messages->pending().contains(said), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isBusy(), 15000);

    // A refused write changes nothing stored; the edit that went through is listed.
    const auto stored =
        m_database->query(u"select name_ar, enabled::text from public.question_sources where code = $1"_s, {code});
    // In the gone rows nothing is stored, whatever the write was.
    if (refused == u"gone") {
        QVERIFY(stored.isEmpty());
        return;
    }
    QCOMPARE(stored.size(), 1);
    // The name changes only for the edit that went through. In the add row the inserted source is
    // untouched and keeps its name.
    QCOMPARE(stored.first().value(0), std::optional<QString>(refused.isEmpty() ? renamed : name));
    // Enabled stays true in every remaining row: the refused switch changed nothing and the edit
    // does not touch the flag.
    QCOMPARE(stored.first().value(1), std::optional<QString>(u"true"_s));
    // After a saved edit, the reload must show the card under its new name.
    if (refused.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(cardOf(*opened.section, renamed), 15000);
}

// status is the HTTP status the proxy answers with, and 0 means the body is cut off mid-answer.
// said is the expected start of the error text, and setUp tells whether the set-up heading shows.
void AdminQuestionSourcesSectionTest::aFailedLoadShowsItsCard_data()
{
    QTest::addColumn<int>("status"); // 0: the link is cut
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("setUp"); // headed "تهيئة مطلوبة"
    // Only a backend without the sources' table is sent to set it up; a failing server is told as such.
    QTest::newRow("server failing") << 503 << QByteArray(R"({"message":"upstream connect error"})")
                                    << u"تعذر تحميل مصادر الأسئلة: حدث خطأ في الخادم"_s << false;
    // The expected text stops after the colon, because the cause that follows comes from the
    // network layer.
    QTest::newRow("link cut") << 0 << QByteArray() << u"تعذر تحميل مصادر الأسئلة: "_s << false;
    QTest::newRow("table missing")
        << 404 << QByteArray(R"({"code":"PGRST205","message":"Could not find the table 'public.question_sources'"})")
        << u"تعذر تحميل مصادر الأسئلة. إذا كانت هذه أول مرة تستخدم فيها لوحة المدير"_s << true;
}

// The proxy is armed before the fixture is built, so the very first load meets the failure.
void AdminQuestionSourcesSectionTest::aFailedLoadShowsItsCard()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, said);
    QFETCH(bool, setUp);
    RouteRefusingProxy proxy(m_backend->url(), {});
    if (status == 0)
        proxy.resetMidBody(u"GET /rest/v1/question_sources"_s, RouteRefusingProxy::everyRequest);
    else
        proxy.answer(u"GET /rest/v1/question_sources"_s, status, body);
    Opened opened;
    opened.app = std::make_unique<ScreenTestFixture>(*m_backend, proxy.url());
    opened.app->signIn(m_admin);
    placeAdminSection(opened, {});
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isLoading(), 15000);
    const QLabel *error = opened.section->bodyView()->findChild<QLabel *>(u"errorText"_s);
    QVERIFY(error);
    QVERIFY2(error->text().startsWith(said), qPrintable(error->text()));
    // isVisibleTo is measured against the body view, so the check does not depend on the window
    // being shown. The heading is visible only in the table-missing row.
    QCOMPARE(opened.section->bodyView()->findChild<QWidget *>(u"setUpHead"_s)->isVisibleTo(opened.section->bodyView()),
             setUp);
    QVERIFY(opened.section->controller().sources().isEmpty());
    // No "0 مصدر" beside a list that was never read.
    QVERIFY(opened.section->findChild<QLabel *>(u"sourcesCount"_s)->isHidden());
}

// link selects how the delete fails: cut loses its answer, 503 refuses with a server error, and
// refused stops the gateway.
void AdminQuestionSourcesSectionTest::aFailedDeleteWhoseReloadFailsClaimsNothing_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("told"); // the start of the delete's message
    QTest::addColumn<QString>("cause"); // the start of the list's failure after its lead

    const QString mayBeDeleted = u"ربما حُذف المصدر: "_s;
    // The delete's answer and every read after it are cut: nobody can tell whether it went.
    QTest::newRow("link cut") << u"cut"_s << mayBeDeleted << QString();
    // The server refused both the delete and the read, so the section can tell that nothing was
    // deleted and can name the server error as the cause.
    QTest::newRow("server failing") << u"503"_s << u"تعذر حذف المصدر"_s << u"حدث خطأ في الخادم"_s;
    // Nothing reached the server: not deleted.
    QTest::newRow("connection refused") << u"refused"_s << u"تعذر حذف المصدر"_s << QString();
}

// The delete fails or may have gone, and the list read after it fails too: the card says the list could not be read,
// never that the operation was done, and asks for no set-up.
void AdminQuestionSourcesSectionTest::aFailedDeleteWhoseReloadFailsClaimsNothing()
{
    QFETCH(QString, link);
    QFETCH(QString, told);
    QFETCH(QString, cause);
    const QString name = TestDatabase::uniqueName(u"باق"_s);
    const QString code = insertSource(name, u"custom"_s);
    // The proxy sits in front of a second gateway, so that gateway can be stopped without touching
    // the shared backend.
    SecondGateway gateway(*m_backend, {});
    RouteRefusingProxy proxy(gateway.url(), {});
    Opened opened;
    // A refused connection is the gateway's own address not answering.
    open(opened, link == u"refused" ? gateway.url() : proxy.url());
    if (QTest::currentTestFailed())
        return;
    const QString remove = u"DELETE /rest/v1/question_sources"_s;
    const QString read = u"GET /rest/v1/question_sources"_s;
    if (link == u"cut") {
        // The delete reaches the server but its answer is lost, and every later read is cut
        // mid-body.
        proxy.loseAnswers(remove, RouteRefusingProxy::everyRequest);
        proxy.resetMidBody(read, RouteRefusingProxy::everyRequest);
    } else if (link == u"503") {
        proxy.refuse(remove);
        proxy.refuse(read);
    } else {
        gateway.stop();
    }

    opened.app->dialogs().queueConfirmAnswer(true);
    cardOf(*opened.section, name)->findChild<QAbstractButton *>(u"deleteSource"_s)->click();
    // Waits for both the end of the busy state and a message, with a longer timeout than
    // elsewhere.
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isBusy() && !opened.messages->current().isEmpty(), 30000);
    QVERIFY2(opened.messages->current().startsWith(told), qPrintable(opened.messages->current()));
    const QLabel *error = opened.section->bodyView()->findChild<QLabel *>(u"errorText"_s);
    QVERIFY(error);
    const QString lead = u"تعذر تحميل مصادر الأسئلة: "_s;
    // When the cause is empty, only the lead is required.
    QVERIFY2(error->text().startsWith(lead + cause), qPrintable(error->text()));
    QVERIFY(!opened.section->bodyView()->findChild<QWidget *>(u"setUpHead"_s)->isVisibleTo(opened.section->bodyView()));
    // Stored or deleted, as the server carried it out: cut on its way back, the delete went; refused, it did not.
    const int stored = m_database
                           ->query(u"select count(*)::text from public.question_sources where code = $1"_s, {code})
                           .first()
                           .value(0)
                           .value_or(QString())
                           .toInt();
    // Only the cut row deleted the row: its answer was lost on the way back, while the other rows
    // never reached or were refused by the server.
    QCOMPARE(stored, link == u"cut" ? 0 : 1);
}

void AdminQuestionSourcesSectionTest::aWriteOnASourceDeletedElsewhereSaysSoAndDropsIt_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("edit") << u"edit"_s;
    QTest::newRow("switch") << u"switch"_s;
    QTest::newRow("delete") << u"delete"_s;
}

// Another administrator deleted the source after this list was read: the write says so, and the card goes.
void AdminQuestionSourcesSectionTest::aWriteOnASourceDeletedElsewhereSaysSoAndDropsIt()
{
    QFETCH(QString, write);
    const QString name = TestDatabase::uniqueName(u"محذوف"_s);
    const QString code = insertSource(name, u"custom"_s);
    Opened opened;
    open(opened);
    if (QTest::currentTestFailed())
        return;
    AdminQuestionSourcesController &controller = opened.section->controller();
    const auto listed = std::find_if(controller.sources().cbegin(), controller.sources().cend(),
                                     [&code](const AdminQuestionSource &source) { return source.code == code; });
    QVERIFY(listed != controller.sources().cend());
    // The copy is taken from the loaded list before the database row goes, so it still describes
    // the deleted source.
    AdminQuestionSource source = *listed;
    m_database->query(u"delete from public.question_sources where code = $1"_s, {code});

    if (write == u"edit") {
        source.nameAr = name + u" معدّل"_s;
        awaitTask(controller.updateSource(source));
    } else if (write == u"switch") {
        // The toggle asks for the opposite of the listed state, so the request is a real change.
        awaitTask(controller.toggleSource(source, !source.enabled));
    } else {
        awaitTask(controller.deleteSource(source));
    }
    // A delete that finds the source gone has what it asked for.
    const QString said = write == u"delete" ? u"تم حذف المصدر"_s
                                             : u"لم يعد هذا المصدر موجودًا، فربما حذفه مدير آخر. حُدّثت القائمة."_s;
    QTRY_VERIFY_WITH_TIMEOUT(opened.messages->current() == said || opened.messages->pending().contains(said), 15000);
    // No busy state and no error text: the reload after the write succeeded and left the source
    // out of the list.
    QVERIFY(!controller.isBusy());
    QVERIFY(!controller.errorText());
    QVERIFY(std::none_of(controller.sources().cbegin(), controller.sources().cend(),
                         [&code](const AdminQuestionSource &source) { return source.code == code; }));
    QTRY_VERIFY(!cardOf(*opened.section, name));
}

// A switch's click ends in a reload: the card of the source that changed is made again, and the rest of the list is
// the same widgets, so a pointer, a focus or a scroll position taken before still holds.
void AdminQuestionSourcesSectionTest::aChangeKeepsTheWidgetsItDoesNotTouch()
{
    const QString untouchedName = TestDatabase::uniqueName(u"باق"_s);
    const QString switchedName = TestDatabase::uniqueName(u"مبدل"_s);
    insertSource(untouchedName, u"custom"_s);
    insertSource(switchedName, u"custom"_s);
    Opened opened;
    open(opened);
    if (QTest::currentTestFailed())
        return;
    AdminQuestionSourcesSection &section = *opened.section;
    // Each QPointer becomes null once its widget is deleted, which lets the test tell a kept
    // widget from a rebuilt one.
    const QPointer<QWidget> list = section.bodyView();
    const QPointer<QWidget> untouched = cardOf(section, untouchedName);
    const QPointer<QWidget> switched = cardOf(section, switchedName);
    QVERIFY(list && untouched && switched);

    switched->findChild<AppSwitch *>(u"sourceSwitch"_s)->click();
    QVERIFY(section.controller().isBusy());
    // During the write, even a card the switch does not touch has its edit button disabled.
    QVERIFY(!untouched->findChild<QAbstractButton *>(u"editSource"_s)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isBusy() && !section.controller().isLoading(), 15000);
    QCOMPARE(opened.messages->current(), u"تم إيقاف المصدر"_s);
    // The same body view and the same untouched card widget remain after the reload.
    QCOMPARE(section.bodyView(), list.data());
    QCOMPARE(cardOf(section, untouchedName), untouched.data());
    QVERIFY(untouched->findChild<QAbstractButton *>(u"editSource"_s)->isEnabled());
    // The switched source is shown by a new card whose switch is off.
    QVERIFY(!cardOf(section, switchedName)->findChild<AppSwitch *>(u"sourceSwitch"_s)->isChecked());
    // The old card of the switched source is deleted, though not necessarily at once, so its
    // pointer is awaited until it becomes null.
    QTRY_VERIFY(!switched);

    // A reload that finds the source as it was keeps its card.
    section.refreshButton()->click();
    // Loading starts synchronously on the refresh click.
    QVERIFY(section.controller().isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isLoading(), 15000);
    QCOMPARE(section.bodyView(), list.data());
    QCOMPARE(cardOf(section, untouchedName), untouched.data());
}

// QTEST_MAIN creates the application and runs every private slot, each data row as its own case.
QTEST_MAIN(AdminQuestionSourcesSectionTest)
#include "admin_question_sources_section_test.moc"

// The moderators section offscreen against the real backend: appointing through the editor, switching and revoking
// a moderator, the editor's refusal of a subject moderator without subjects, and a subject no longer active kept
// through an edit.
#include "app/page_wiring.h"
#include "features/admin/data/question_moderators_admin_repository.h"
#include "features/admin/presentation/moderators/admin_moderators_section.h"
#include "features/admin/presentation/moderators/moderator_editor_dialog.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/shared/admin_section_fixture.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_switch.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

QWidget *cardOf(const QWidget &section, const QString &label)
{
    for (QWidget *card : section.findChildren<QWidget *>(u"moderatorCard"_s)) {
        if (card->findChild<QLabel *>(u"moderatorName"_s)->text() == label)
            return card;
    }
    return nullptr;
}

QStringList chipsOf(const QWidget *card)
{
    QStringList labels;
    for (const AppBadge *badge : card->findChildren<AppBadge *>(u"subjectChip"_s))
        labels.append(badge->text());
    return labels;
}


// A dialog as it opens, at its own size.
void grabDialogIfAsked(QWidget &dialog, const QString &name)
{
    // The dialog is shown and grabbed only when this environment variable names a folder;
    // otherwise the function leaves it untouched.
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (folder.isEmpty())
        return;
    dialog.show();
    // The 150 ms pause gives the shown dialog time to lay out and paint before it is grabbed.
    QTest::qWait(150);
    dialog.grab().save(folder + u'/' + name + u".png"_s);
}

} // namespace

// QTest runs each private slot as a case, after initTestCase. All cases share one backend, one
// database connection and one admin, and each case opens its own section and creates its own
// users.
class AdminModeratorsSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void appointsSwitchesAndRevokesAModerator();
    void aSubjectModeratorNeedsASubject();
    void aSubjectNoLongerActiveStaysAssignedThroughAnEdit();
    void aRefusedLoadOrWriteSaysSo_data();
    void aRefusedLoadOrWriteSaysSo();
    void aChangeKeepsTheWidgetsItDoesNotTouch();
    void aSuspendedModeratorIsShownAsSuspended();

private:
    using Opened = OpenedAdminSection<AdminModeratorsSection>;
    void open(Opened &opened, QUrl url = {});
    std::optional<QuestionModeratorAssignment> assignmentOf(Opened &opened, const QString &userId);

    // The test backend, direct SQL access for rows the screens cannot create, and the admin that
    // every opened section is signed in as.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    TestUser m_admin;
};

void AdminModeratorsSectionTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    // The admin is created once for the whole run, and the optional it comes in is dereferenced
    // without a check.
    m_admin = *AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
}

// Builds a fixture pointed at url: the backend itself when url is empty, otherwise a proxy. It
// signs in as the admin, places the section at 1000×900 and waits up to 15 s for the first load to
// end. A clean load is required only without a proxy, since proxied runs may refuse the load on
// purpose.
void AdminModeratorsSectionTest::open(Opened &opened, QUrl url)
{
    opened.app = std::make_unique<ScreenTestFixture>(*m_backend, url);
    opened.app->signIn(m_admin);
    placeAdminSection(opened, {{1000, 900}});
    QTRY_VERIFY_WITH_TIMEOUT(!opened.section->controller().isLoading(), 15000);
    if (url.isEmpty())
        QVERIFY(!opened.section->controller().errorText());
}

// Reads every stored assignment through a fresh repository on the app's backend, bypassing the
// section's controller, so it sees what was written rather than what is shown; nullopt when the
// user has no row.
std::optional<QuestionModeratorAssignment> AdminModeratorsSectionTest::assignmentOf(Opened &opened,
                                                                                    const QString &userId)
{
    QuestionModeratorsAdminRepository repository(opened.app->services().backend());
    for (const QuestionModeratorAssignment &assignment : awaitTask(repository.getAssignments())) {
        if (assignment.userId == userId)
            return assignment;
    }
    return std::nullopt;
}

void AdminModeratorsSectionTest::appointsSwitchesAndRevokesAModerator()
{
    // A unique name keeps the label lookup from matching a moderator left over from an earlier
    // run.
    const QString name = TestDatabase::uniqueName(u"مشرف"_s);
    const TestUser moderator = awaitTask(m_backend->createUser({}, QJsonObject{{u"full_name"_s, name}}));
    Opened opened;
    open(opened);
    if (QTest::currentTestFailed())
        return;
    AdminModeratorsSection &section = *opened.section;
    // The label as the card renders it: a right-to-left mark, the name in a first-strong isolate,
    // a bullet, then the email in a left-to-right isolate. Any difference in these marks makes
    // cardOf miss the card.
    const QString label = u"\u200F\u2068"_s + name + u"\u2069 • \u2066"_s + moderator.email + u"\u2069"_s;

    // The handler stands in for running the dialog. It fills the editor and submits, then returns
    // the dialog's own result, so whether the dialog is accepted follows what submit decided.
    opened.app->dialogs().setDialogHandler([&moderator](QDialog *dialog) {
        auto *editor = qobject_cast<ModeratorEditorDialog *>(dialog);
        editor->userChoice()->setCurrentIndex(editor->userChoice()->findData(moderator.id));
        editor->roleChoice()->setCurrentIndex(editor->roleChoice()->findData(u"general"_s));
        editor->noteField()->setPlainText(u"  لجنة العلوم  "_s);
        editor->submit();
        return editor->QDialog::result();
    });
    section.findChild<QAbstractButton *>(u"appointModerator"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(cardOf(section, label), 15000);
    // The success message can come after the card appears, so it is waited for separately.
    QTRY_COMPARE(opened.messages->current(), u"تم حفظ صلاحية المشرف"_s);
    QWidget *card = cardOf(section, label);
    QCOMPARE(card->findChild<QLabel *>(u"moderatorRole"_s)->text(), u"مشرف عام"_s);
    QCOMPARE(card->findChild<QLabel *>(u"moderatorNote"_s)->text(), u"لجنة العلوم"_s);
    // A general moderator carries no subject chips.
    QVERIFY(chipsOf(card).isEmpty());

    AppSwitch *toggle = card->findChild<AppSwitch *>(u"moderatorSwitch"_s);
    // The appointment was saved as enabled, so the switch starts on.
    QVERIFY(toggle->isChecked());
    toggle->click();
    // Checked right after the click, before the event loop runs, so the controller must be busy
    // from the moment of the click.
    QVERIFY(section.controller().isBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isBusy(), 15000);
    // The card is looked up again because the reload rebuilds the card whose moderator changed.
    QVERIFY(!cardOf(section, label)->findChild<AppSwitch *>(u"moderatorSwitch"_s)->isChecked());
    // The stored row must be disabled too, not only the switch.
    QVERIFY(!assignmentOf(opened, moderator.id)->enabled);

    // The first confirmation is answered no. The question must still be asked once, and the row
    // must survive.
    opened.app->dialogs().queueConfirmAnswer(false);
    cardOf(section, label)->findChild<QAbstractButton *>(u"removeModerator"_s)->click();
    QTRY_COMPARE(opened.app->dialogs().questions().size(), 1);
    // The question quotes the card's label with its bidi marks, exactly as shown.
    QCOMPARE(opened.app->dialogs().questions().first().message, u"هل تريد سحب صلاحية الإشراف من "_s + label + u"؟"_s);
    QVERIFY(assignmentOf(opened, moderator.id));

    // The second attempt is answered yes and removes the assignment.
    opened.app->dialogs().queueConfirmAnswer(true);
    cardOf(section, label)->findChild<QAbstractButton *>(u"removeModerator"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!cardOf(section, label), 15000);
    // The list reloads after the removal: its spinner shows no cards and no count, so wait for the list itself.
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isBusy() && !section.controller().isLoading(), 15000);
    QVERIFY(!cardOf(section, label));
    QVERIFY(!assignmentOf(opened, moderator.id));
    QVERIFY(section.findChild<QLabel *>(u"moderatorsCount"_s));
    // The count label must match the controller's list after the reload, so the text and the cards
    // stay in step.
    QCOMPARE(section.findChild<QLabel *>(u"moderatorsCount"_s)->text(),
             arabicCount(section.controller().assignments().size(), ArabicNouns::moderator()));
}

void AdminModeratorsSectionTest::aSubjectModeratorNeedsASubject()
{
    // A user with no full name is enough here; the case never looks for its card.
    const TestUser moderator = awaitTask(m_backend->createUser());
    Opened opened;
    open(opened);
    if (QTest::currentTestFailed())
        return;

    QString refusal;
    QString role;
    bool subjectsShown = false;
    bool closedWithResult = true;
    opened.app->dialogs().setDialogHandler([&](QDialog *dialog) {
        auto *editor = qobject_cast<ModeratorEditorDialog *>(dialog);
        editor->userChoice()->setCurrentIndex(editor->userChoice()->findData(moderator.id));
        role = editor->roleChoice()->currentData().toString();
        subjectsShown = !editor->subjectsBlock()->isHidden();
        editor->submit();
        // The refusal is read from the editor's own messages right after submit, while the dialog
        // is still open.
        refusal = editor->messages().current();
        grabDialogIfAsked(*editor, u"moderator-editor-refused"_s);
        closedWithResult = editor->result().has_value();
        // Rejected is returned by hand because submit refused and did not close the dialog.
        return int(QDialog::Rejected);
    });
    opened.section->findChild<QAbstractButton *>(u"appointModerator"_s)->click();
    // Waiting for the one dialog guarantees that the handler has run before its captured values
    // are checked.
    QTRY_COMPARE(opened.app->dialogs().openedDialogs(), 1);
    QCOMPARE(role, u"subject"_s);
    QVERIFY(subjectsShown);
    QCOMPARE(refusal, u"اختر مادة واحدة على الأقل لمشرف المادة"_s);
    QVERIFY(!closedWithResult);
    QVERIFY(!opened.section->controller().isBusy());
    // The refusal happens in the editor, so nothing reaches the backend.
    QVERIFY(!assignmentOf(opened, moderator.id));
}

void AdminModeratorsSectionTest::aSubjectNoLongerActiveStaysAssignedThroughAnEdit()
{
    const QString active = awaitTask(
        m_backend->createCatalogEntry(u"المرحلة الثانوية"_s, u"الصف الثاني"_s, u"الفصل الأول"_s, u"الفيزياء"_s));
    // The trailing false creates this entry as not active; the returned string is kept as its id.
    const QString inactive = awaitTask(
        m_backend->createCatalogEntry(u"المرحلة الثانوية"_s, u"الصف الثاني"_s, u"الفصل الأول"_s, u"الأحياء"_s, false));
    const TestUser moderator = awaitTask(m_backend->createUser());
    Opened opened;
    open(opened);
    if (QTest::currentTestFailed())
        return;
    awaitTask(QuestionModeratorsAdminRepository(opened.app->services().backend())
                  .saveAssignment(moderator.id, u"subject"_s, true, QString(), {active, inactive}));
    // A refresh picks up the outside write; without it the section would not show the new
    // assignment.
    opened.section->findChild<QAbstractButton *>(u"refreshModerators"_s)->click();
    // This user has no full name, so the label is only the mark and the email in its isolate.
    QTRY_VERIFY_WITH_TIMEOUT(cardOf(*opened.section, u"\u200F\u2066"_s + moderator.email + u"\u2069"_s), 15000);
    const QStringList chips = chipsOf(cardOf(*opened.section, u"\u200F\u2066"_s + moderator.email + u"\u2069"_s));
    QCOMPARE(chips.size(), 2);
    // The inactive subject's chip shows its returned id, while the active one shows its four
    // levels joined by bullets.
    QVERIFY(chips.contains(inactive));
    QVERIFY(chips.contains(u"المرحلة الثانوية • الصف الثاني • الفصل الأول • الفيزياء"_s));

    QStringList listed;
    bool accountFixed = false;
    opened.app->dialogs().setDialogHandler([&](QDialog *dialog) {
        auto *editor = qobject_cast<ModeratorEditorDialog *>(dialog);
        // When an assignment is edited, the account choice is disabled.
        accountFixed = !editor->userChoice()->isEnabled();
        // Each check box carries its subject's id in the subjectId property; only the checked ones
        // are collected.
        for (QCheckBox *check : editor->subjectChecks()) {
            if (check->isChecked())
                listed.append(check->property("subjectId").toString());
        }
        editor->submit();
        return editor->QDialog::result();
    });
    cardOf(*opened.section, u"\u200F\u2066"_s + moderator.email + u"\u2069"_s)->findChild<QAbstractButton *>(u"editModerator"_s)->click();
    QTRY_COMPARE(opened.messages->current(), u"تم حفظ صلاحية المشرف"_s);
    QVERIFY(accountFixed);
    QCOMPARE(listed, QStringList{active});
    const QStringList kept = assignmentOf(opened, moderator.id)->subjectIds;
    // After the edit is submitted, the inactive subject is still stored next to the active one.
    // The sets are compared because the stored order is not checked.
    QCOMPARE(QSet<QString>(kept.cbegin(), kept.cend()), (QSet<QString>{active, inactive}));
}

void AdminModeratorsSectionTest::aRefusedLoadOrWriteSaysSo_data()
{
    // refused is a route for the proxy to refuse, or one of the words missing and gone; step is
    // the action; said is the expected message.
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("said");
    // A failing server is told as such; only a backend without the moderators' table is sent to set it up.
    QTest::newRow("load") << u"GET /rest/v1/question_moderators"_s << u"load"_s
                          << u"تعذر تحميل المشرفين: حدث خطأ في الخادم"_s;
    // missing makes the proxy answer the load with a 404 and a PostgREST table-not-found body
    // instead of refusing it.
    QTest::newRow("load/table missing") << u"missing"_s << u"load"_s
                                        << u"تعذر تحميل المشرفين. تأكد من تنفيذ SQL الخاص بـ Batch 33"_s;
    QTest::newRow("appoint") << u"POST /rest/v1/question_moderators"_s << u"appoint"_s
                             << u"تعذر حفظ صلاحية المشرف"_s;
    QTest::newRow("switch") << u"PATCH /rest/v1/question_moderators"_s << u"switch"_s
                            << u"تعذر تحديث صلاحية المشرف"_s;
    QTest::newRow("revoke") << u"DELETE /rest/v1/question_moderators"_s << u"revoke"_s
                            << u"تعذر سحب صلاحية الإشراف"_s;
    // The assignment went meanwhile: the write reaches no row, and the sentence says so and what to do.
    QTest::newRow("switch/assignment gone")
        << u"gone"_s << u"switch"_s
        << u"لم يتغير شيء: لم يعد هذا المشرف معيّنًا أو لم تعد لديك صلاحية تعديله. حدّث القائمة ثم حاول مرة أخرى."_s;
    // A revoke that finds the assignment gone has what it asked for: it is told as done.
    QTest::newRow("revoke/assignment gone") << u"gone"_s << u"revoke"_s << u"تم سحب صلاحية الإشراف"_s;
}

void AdminModeratorsSectionTest::aRefusedLoadOrWriteSaysSo()
{
    QFETCH(QString, refused);
    QFETCH(QString, step);
    QFETCH(QString, said);
    const QString name = TestDatabase::uniqueName(u"مشرف"_s);
    const TestUser moderator = awaitTask(m_backend->createUser({}, QJsonObject{{u"full_name"_s, name}}));
    // Every step except appoint needs an enabled general row in place beforehand, so that its card
    // exists to be switched or revoked.
    if (step != u"appoint")
        m_database->query(u"insert into public.question_moderators (user_id, role, enabled) values ($1, 'general', true)"_s,
                          {moderator.id});
    RouteRefusingProxy proxy(m_backend->url(),
                             step == u"load" && refused != u"missing" ? QStringList{refused} : QStringList());
    if (refused == u"missing")
        proxy.answer(u"GET /rest/v1/question_moderators"_s, 404,
                     R"({"code":"PGRST205","message":"Could not find the table 'public.question_moderators'"})");
    Opened opened;
    // Because the url is not empty, open does not require an error-free load, and the load cases
    // can check the error below.
    open(opened, proxy.url());
    if (QTest::currentTestFailed())
        return;
    AdminModeratorsSection &section = *opened.section;
    if (step == u"load") {
        QVERIFY(section.controller().errorText());
        // The error is compared by prefix, and the full text is printed if it does not match.
        QVERIFY2(section.controller().errorText()->startsWith(said), qPrintable(*section.controller().errorText()));
        return;
    }
    QVERIFY(!section.controller().errorText());
    // gone deletes the row behind the section's back, so the write finds no row.
    if (refused == u"gone")
        m_database->query(u"delete from public.question_moderators where user_id = $1"_s, {moderator.id});
    else
        proxy.refuse(refused);
    const QString label = u"\u200F\u2068"_s + name + u"\u2069 • \u2066"_s + moderator.email + u"\u2069"_s;
    if (step == u"appoint") {
        opened.app->dialogs().setDialogHandler([&moderator](QDialog *dialog) {
            auto *editor = qobject_cast<ModeratorEditorDialog *>(dialog);
            editor->userChoice()->setCurrentIndex(editor->userChoice()->findData(moderator.id));
            editor->roleChoice()->setCurrentIndex(editor->roleChoice()->findData(u"general"_s));
            editor->submit();
            return editor->QDialog::result();
        });
        section.findChild<QAbstractButton *>(u"appointModerator"_s)->click();
    } else if (step == u"switch") {
        // The seeded row is enabled, so this click tries to disable it.
        cardOf(section, label)->findChild<AppSwitch *>(u"moderatorSwitch"_s)->click();
    } else {
        opened.app->dialogs().queueConfirmAnswer(true);
        cardOf(section, label)->findChild<QAbstractButton *>(u"removeModerator"_s)->click();
    }
    QTRY_COMPARE_WITH_TIMEOUT(opened.messages->current(), said, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isBusy(), 15000);
    // Nothing changed: the stored assignment is as it was, and so is its card's switch.
    const std::optional<QuestionModeratorAssignment> stored = assignmentOf(opened, moderator.id);
    // A row should remain only after a refused switch or revoke. An appoint never stored one, and
    // gone deleted it.
    QCOMPARE(stored.has_value(), step != u"appoint" && refused != u"gone");
    if (stored) {
        // The refused switch left the row enabled, and the card's switch must be back on as well.
        QVERIFY(stored->enabled);
        QVERIFY(cardOf(section, label)->findChild<AppSwitch *>(u"moderatorSwitch"_s)->isChecked());
    }
}

// A switch's click ends in a reload: the card of the moderator who changed is made again, and the rest of the list,
// the toolbar and the other cards, is the same widgets, so a pointer, a focus or a scroll position taken before still
// holds.
void AdminModeratorsSectionTest::aChangeKeepsTheWidgetsItDoesNotTouch()
{
    // Two enabled general moderators: one is switched and the other is only watched.
    const TestUser untouchedUser = awaitTask(m_backend->createUser());
    const TestUser switchedUser = awaitTask(m_backend->createUser());
    for (const TestUser &user : {untouchedUser, switchedUser}) {
        m_database->query(
            u"insert into public.question_moderators (user_id, role, enabled) values ($1, 'general', true)"_s, {user.id});
    }
    Opened opened;
    open(opened);
    if (QTest::currentTestFailed())
        return;
    AdminModeratorsSection &section = *opened.section;
    const QString untouchedLabel = u"\u200F\u2066"_s + untouchedUser.email + u"\u2069"_s;
    const QString switchedLabel = u"\u200F\u2066"_s + switchedUser.email + u"\u2069"_s;
    // Guarded pointers turn null if their widget is deleted, which lets the checks below tell a
    // kept widget from a rebuilt one.
    const QPointer<QWidget> content = section.bodyView();
    const QPointer<QAbstractButton> refresh = section.findChild<QAbstractButton *>(u"refreshModerators"_s);
    const QPointer<QWidget> untouched = cardOf(section, untouchedLabel);
    const QPointer<QWidget> switched = cardOf(section, switchedLabel);
    QVERIFY(content && refresh && untouched && switched);

    switched->findChild<AppSwitch *>(u"moderatorSwitch"_s)->click();
    QVERIFY(section.controller().isBusy());
    // While a change runs, the other cards' edit buttons are disabled, and they are enabled again
    // once it ends.
    QVERIFY(!untouched->findChild<QAbstractButton *>(u"editModerator"_s)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isBusy() && !section.controller().isLoading(), 15000);
    QCOMPARE(section.bodyView(), content.data());
    QCOMPARE(section.findChild<QAbstractButton *>(u"refreshModerators"_s), refresh.data());
    QCOMPARE(cardOf(section, untouchedLabel), untouched.data());
    QVERIFY(untouched->findChild<QAbstractButton *>(u"editModerator"_s)->isEnabled());
    QVERIFY(!cardOf(section, switchedLabel)->findChild<AppSwitch *>(u"moderatorSwitch"_s)->isChecked());
    // The old card may be deleted only once the event loop runs, so the check waits for its
    // guarded pointer to clear.
    QTRY_VERIFY(!switched);

    // A reload that finds the moderator as he was keeps his card.
    refresh->click();
    // The refresh marks the controller as loading at the moment of the click.
    QVERIFY(section.controller().isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isLoading(), 15000);
    QCOMPARE(section.bodyView(), content.data());
    QCOMPARE(cardOf(section, untouchedLabel), untouched.data());
}

// A suspended account keeps its assignment, switch and all, but reviews nothing: the card says so, and stops saying
// it once the suspension is lifted.
void AdminModeratorsSectionTest::aSuspendedModeratorIsShownAsSuspended()
{
    // A unique name keeps the label lookup to this run's moderator.
    const QString name = TestDatabase::uniqueName(u"مشرف موقوف"_s);
    const TestUser moderator = awaitTask(m_backend->createUser({}, QJsonObject{{u"full_name"_s, name}}));
    m_database->query(u"INSERT INTO public.question_moderators (user_id, role, enabled) VALUES ($1, 'general', true)"_s,
                      {moderator.id});
    // The profile is suspended directly in SQL, while the assignment row stays enabled.
    m_database->query(u"UPDATE public.profiles SET status = 'suspended' WHERE id = $1"_s, {moderator.id});
    // The guard removes the assignment row on every exit, including early returns from failed
    // checks.
    const auto cleanup = qScopeGuard([this, &moderator] {
        m_database->query(u"DELETE FROM public.question_moderators WHERE user_id = $1"_s, {moderator.id});
    });
    Opened opened;
    open(opened);
    if (QTest::currentTestFailed())
        return;
    AdminModeratorsSection &section = *opened.section;
    const QString label = u"\u200F\u2068"_s + name + u"\u2069 • \u2066"_s + moderator.email + u"\u2069"_s;
    QWidget *card = cardOf(section, label);
    QVERIFY(card);
    const auto *badge = card->findChild<AppBadge *>(u"moderatorSuspended"_s);
    // isVisibleTo is used because the section need not be on screen; it asks whether the badge
    // would show inside the card.
    QVERIFY(badge && badge->isVisibleTo(card));
    QCOMPARE(badge->text(), u"الحساب موقوف"_s);
    const auto *why = card->findChild<QLabel *>(u"moderatorSuspendedNote"_s);
    QVERIFY(why && why->isVisibleTo(card));
    QCOMPARE(why->text(), u"لا يراجع هذا المشرف الأسئلة ما دام حسابه موقوفًا، وتعود صلاحيته برفع الإيقاف."_s);
    QVERIFY(card->findChild<AppSwitch *>(u"moderatorSwitch"_s)->isChecked()); // the assignment itself is unchanged
    // The card is grabbed only when a screen-grab folder is named, and only after the window has
    // been shown and exposed.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        section.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(section.window()));
        card->grab().save(folder + u"/moderator-suspended-card.png"_s);
    }

    m_database->query(u"UPDATE public.profiles SET status = 'active' WHERE id = $1"_s, {moderator.id});
    section.findChild<QAbstractButton *>(u"refreshModerators"_s)->click();
    // After the refresh the badge must be missing altogether, not merely hidden, and the card must
    // still be present.
    QTRY_VERIFY_WITH_TIMEOUT(cardOf(section, label) && !cardOf(section, label)->findChild<AppBadge *>(
                                                             u"moderatorSuspended"_s),
                             15000);
    QVERIFY(!cardOf(section, label)->findChild<QLabel *>(u"moderatorSuspendedNote"_s));
}

// Widgets are created here, so the test needs a full application object.
QTEST_MAIN(AdminModeratorsSectionTest)
#include "admin_moderators_section_test.moc"

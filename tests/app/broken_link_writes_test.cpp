// Writes over a link that breaks: each row runs one real flow against the test backend through the proxy, breaks
// the link the way a poor school network does, and checks what the user is told and what the database holds
// afterwards; where a row says so, the user then tries again on a healthy link.

#include "app/page_wiring.h"
#include "features/admin/presentation/academic_calendar/admin_academic_calendar_controller.h"
#include "features/admin/presentation/panel/admin_panel_page.h"
#include "features/admin/presentation/question_sources/admin_question_sources_controller.h"
#include "features/admin/presentation/question_sources/admin_question_sources_section.h"
#include "features/admin/presentation/question_sources/question_source_dialog.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/subject_catalog/admin_subject_catalog_controller.h"
#include "features/admin/presentation/support_desk/admin_support_ticket_controller.h"
#include "features/admin/presentation/users/admin_users_controller.h"
#include "features/admin/shared/admin_people_fixture.h"
#include "features/moderation/presentation/question_review_panel.h"
#include "features/moderation/presentation/review_dialogs.h"
#include "features/moderation/review_fixture.h"
#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/presentation/add_number_question_cards_page.h"
#include "features/question_cards/presentation/add_number_question_cards_page_state.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/presentation/question_cards_page.h"
#include "features/question_cards/question_cards_fixture.h"
#include "features/questions/data/question_import_export_service.h"
#include "features/questions/presentation/add_question_controller.h"
#include "features/questions/presentation/questions_controller.h"
#include "features/questions/presentation/questions_page.h"
#include "features/questions/presentation/questions_page_controller.h"
#include "features/questions/question_pages_fixture.h"
#include "features/settings/presentation/subject_section_controller.h"
#include "features/settings/settings_test_services.h"
#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "features/source_bank/presentation/admin_source_questions_controller.h"
#include "features/support/presentation/support_controller.h"
#include "platform/async/detach.h"
#include "platform/async/manual_timer_clock.h"
#include "platform/backend/repeatable_write.h"
#include "platform/xlsx/xlsx_writer.h"
#include "shared/presentation/widgets/app_limited_text_edit.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/holding_proxy.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

enum class Flow {
    questionEditor,
    numberCards,
    // As numberCards with units 1 and 2 ticked; pressed again, the teacher has ticked them anew in the other order.
    numberCardsReticked,
    subjectsSave,
    activeSubject,
    accountStatus,
    supportTicket,
    curatedImport,
    reviewerMessage,
    reviewDecision,
    importStopped,
    // Creations and appends whose answers are lost: each carries a request id, and a lost outcome is read back.
    curatedSave,
    supportReply,
    academicTerm,
    catalogEntry,
    questionSource,
    themeSave,
    teacherImport,
    supportTicketMail,
    questionReport,
    // As supportTicket and supportTicketMail; pressed again, the user has edited the description first.
    supportTicketEdited,
    supportTicketMailEdited,
};

enum class Fault {
    answerLostOnce, // the backend did the write; the answer is lost once (Qt's stack sends the request again)
    everyAnswerLost, // every answer to the write is lost, also those to the repeats
    resetMidBody, // every request of the write is cut off half-way: the backend never sees one
    everyAnswerLostAndNoReadBack, // as everyAnswerLost, and the flow's read of the truth is refused too
    // As everyAnswerLostAndNoReadBack, but only the reads after the first lost answer are refused: those before the
    // write (an import's look for duplicates) still work.
    everyAnswerLostAndNoLaterRead,
};

// The write's route, and the read that tells whether it went through.
struct Routes {
    QString write;
    QString readBack;
};

// The backend's record of the caller's request ids.
const QString writeRecord = u"POST /rest/v1/rpc/find_my_client_write"_s;

Routes routesOf(Flow flow)
{
    switch (flow) {
    case Flow::questionEditor:
        return {u"POST /rest/v1/questions"_s, u"GET /rest/v1/questions"_s};
    case Flow::numberCards:
    case Flow::numberCardsReticked:
        return {u"POST /rest/v1/rpc/create_my_question_cards"_s, writeRecord};
    case Flow::subjectsSave:
        return {u"POST /rest/v1/rpc/replace_my_subjects"_s, u"GET /rest/v1/user_subjects"_s};
    case Flow::activeSubject:
        return {u"POST /rest/v1/rpc/set_my_active_subject"_s, u"GET /rest/v1/user_subjects"_s};
    case Flow::accountStatus:
        return {u"POST /rest/v1/rpc/admin_set_user_status"_s, u"POST /rest/v1/rpc/admin_list_users"_s};
    case Flow::supportTicket:
        return {u"POST /rest/v1/rpc/create_my_support_ticket"_s,
                u"POST /rest/v1/rpc/find_my_support_ticket_by_request"_s};
    case Flow::curatedImport:
        return {u"POST /rest/v1/rpc/admin_import_source_questions"_s, u"GET /rest/v1/questions"_s};
    case Flow::reviewerMessage:
        return {u"POST /rest/v1/rpc/send_question_review_message"_s,
                u"POST /rest/v1/rpc/find_my_question_review_message"_s};
    case Flow::reviewDecision:
        return {u"POST /rest/v1/rpc/review_question_report"_s, u"GET /rest/v1/question_reports"_s};
    case Flow::importStopped:
        return {u"POST /rest/v1/questions"_s, u"GET /rest/v1/questions"_s};
    case Flow::curatedSave:
        return {u"POST /rest/v1/rpc/admin_save_source_question"_s, writeRecord};
    case Flow::supportReply:
        return {u"POST /rest/v1/rpc/admin_update_support_ticket"_s, writeRecord};
    case Flow::academicTerm:
        return {u"POST /rest/v1/rpc/admin_save_academic_term"_s, writeRecord};
    case Flow::catalogEntry:
        return {u"POST /rest/v1/rpc/admin_save_subject_catalog"_s, writeRecord};
    case Flow::questionSource:
        return {u"POST /rest/v1/rpc/admin_add_question_source"_s, writeRecord};
    case Flow::themeSave:
        return {u"POST /rest/v1/user_visual_preferences"_s, u"GET /rest/v1/user_visual_preferences"_s};
    case Flow::teacherImport:
        return {u"POST /rest/v1/questions"_s, u"GET /rest/v1/questions"_s};
    case Flow::supportTicketMail:
    case Flow::supportTicketEdited:
    case Flow::supportTicketMailEdited:
        return routesOf(Flow::supportTicket);
    case Flow::questionReport:
        return {u"POST /rest/v1/question_reports"_s, u"POST /rest/v1/rpc/is_my_question_report"_s};
    }
    return {};
}

void breakLink(RouteRefusingProxy &proxy, const Routes &routes, Fault fault)
{
    switch (fault) {
    case Fault::answerLostOnce:
        proxy.loseAnswers(routes.write, 1);
        break;
    case Fault::everyAnswerLost:
        proxy.loseAnswers(routes.write, RouteRefusingProxy::everyRequest);
        break;
    case Fault::resetMidBody:
        proxy.resetMidBody(routes.write, RouteRefusingProxy::everyRequest);
        break;
    case Fault::everyAnswerLostAndNoReadBack:
        proxy.loseAnswers(routes.write, RouteRefusingProxy::everyRequest);
        proxy.refuse(routes.readBack);
        break;
    case Fault::everyAnswerLostAndNoLaterRead:
        proxy.loseAnswers(routes.write, RouteRefusingProxy::everyRequest);
        proxy.refuseAfterFirstFault(routes.readBack);
        break;
    }
}

// One flow on accounts of its own: set up on a healthy link, then run once per press.
class FlowRun
{
public:
    virtual ~FlowRun() = default;
    // What the user is told.
    virtual QString press() = 0;
    // The rows that tell whether the write took effect (for a change of state: 1 when it did).
    virtual int storedRows() = 0;
};

QString lastOf(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
}

int countOf(TestDatabase &database, const QString &sql, const QString &parameter)
{
    return database.query(sql, {parameter}).first().first().value_or(QString()).toInt();
}

class QuestionEditorRun : public FlowRun
{
public:
    QuestionEditorRun(TestBackend &backend, const QUrl &url)
    {
        m_fixture.start(backend, true, url);
        m_controller = std::make_unique<AddQuestionController>(m_fixture.services(), std::nullopt);
        m_messages = std::make_unique<QSignalSpy>(m_controller.get(), &AddQuestionController::messageRequested);
    }
    QString press() override
    {
        QuestionForm form;
        form.unit = u"1"_s;
        form.text = u"ما عاصمة المملكة؟"_s;
        form.type = QuestionType::fillBlank;
        form.options = {QString(), QString(), QString(), QString()};
        form.fillAnswer = u"الرياض"_s;
        const std::optional<QString> done = awaitTask(m_controller->save(form));
        return done ? *done : lastOf(*m_messages);
    }
    int storedRows() override { return int(m_fixture.ownQuestions().size()); }

private:
    QuestionPagesFixture m_fixture;
    std::unique_ptr<AddQuestionController> m_controller;
    std::unique_ptr<QSignalSpy> m_messages;
};

class NumberCardsRun : public FlowRun
{
public:
    NumberCardsRun(TestBackend &backend, TestDatabase &database, const QUrl &url, bool reticking = false)
        : m_database(database)
        , m_reticking(reticking)
    {
        const TestScope scope = TestScope::unique();
        m_teacher = awaitTask(backend.createUser());
        awaitTask(backend.chooseActiveSubject(m_teacher.id, scope));
        QList<OwnQuestion> questions;
        const QString prefix = uniqueQuestionId();
        for (int i = 0; i < 13; ++i)
            questions.append(OwnQuestion{prefix + u'_' + QString::number(i), u"1"_s, u"جواب"_s, i});
        seedOwnQuestions(backend, m_teacher.id, scope, questions);
        m_session = awaitTask(backend.signIn(m_teacher, url));
        m_controller = std::make_unique<QuestionCardsController>(
            std::make_shared<SupabaseQuestionCardsRepository>(m_session->client()), m_session->client());
        m_wizard = std::make_unique<AddNumberQuestionCardsPageState>(m_controller->creations());
        QObject::connect(m_wizard.get(), &AddNumberQuestionCardsPageState::messageRequested, m_wizard.get(),
                         [this](const QuestionCardsMessage &message) { m_told = message.text; });
        if (m_reticking)
            m_wizard->toggleUnit(u"2"_s); // unit 1 is ticked from the start
    }
    QString press() override
    {
        if (m_reticking && m_presses > 0) {
            m_wizard->toggleUnit(u"1"_s);
            m_wizard->toggleUnit(u"2"_s);
            m_wizard->toggleUnit(u"2"_s);
            m_wizard->toggleUnit(u"1"_s);
            if (m_wizard->selectedUnits() != QStringList{u"2"_s, u"1"_s})
                return u"the units were not ticked anew"_s;
        }
        ++m_presses;
        awaitTask(m_wizard->create());
        return m_told;
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.question_cards WHERE owner_id = $1::uuid"_s,
                       m_teacher.id);
    }

private:
    TestDatabase &m_database;
    const bool m_reticking;
    int m_presses = 0;
    TestUser m_teacher;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<QuestionCardsController> m_controller;
    std::unique_ptr<AddNumberQuestionCardsPageState> m_wizard;
    QString m_told;
};

// A teacher with two subjects of one grade offered; `saved` saves both (the first active) before the link breaks.
class SubjectsRun : public FlowRun
{
public:
    SubjectsRun(TestBackend &backend, TestDatabase &database, const QUrl &url, bool activating)
        : m_database(database)
        , m_activating(activating)
    {
        const TestScope scope = TestScope::unique();
        const QString first = awaitTask(backend.createCatalogEntry(scope.stage, scope.grade, scope.period, u"أ"_s));
        m_second = awaitTask(backend.createCatalogEntry(scope.stage, scope.grade, scope.period, u"ب"_s));
        m_teacher = awaitTask(backend.createUser());
        m_session = awaitTask(backend.signIn(m_teacher, url));
        m_controller = std::make_unique<SubjectSectionController>(m_session->client());
        m_messages = std::make_unique<QSignalSpy>(m_controller.get(), &SubjectSectionController::messageRequested);
        awaitTask(m_controller->load());
        m_controller->chooseStage(scope.stage);
        m_controller->chooseGrade(scope.grade);
        m_controller->choosePeriod(scope.period);
        for (const QString &id : {first, m_second}) {
            for (const QJsonObject &row : m_controller->selection().subjects) {
                if (SubjectSelection::textOf(row, u"id") == id)
                    m_controller->toggleSubject(row);
            }
        }
        if (m_activating)
            awaitTask(m_controller->save());
    }
    QString press() override
    {
        if (!m_activating) {
            awaitTask(m_controller->save());
            return lastOf(*m_messages);
        }
        QJsonObject entry;
        for (const QJsonObject &selected : m_controller->selection().selectedSubjects) {
            if (SubjectSelection::textOf(selected, u"id") == m_second)
                entry = selected;
        }
        awaitTask(m_controller->activate(entry));
        return lastOf(*m_messages);
    }
    int storedRows() override
    {
        if (!m_activating)
            return countOf(m_database, u"SELECT count(*) FROM public.user_subjects WHERE user_id = $1::uuid"_s,
                           m_teacher.id);
        return countOf(m_database,
                       u"SELECT count(*) FROM public.user_subjects WHERE user_id = $1::uuid AND is_active "
                       u"AND subject_catalog_id = '%1'"_s.arg(m_second),
                       m_teacher.id);
    }

private:
    TestDatabase &m_database;
    bool m_activating;
    QString m_second;
    TestUser m_teacher;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<SubjectSectionController> m_controller;
    std::unique_ptr<QSignalSpy> m_messages;
};

class AccountStatusRun : public FlowRun
{
public:
    AccountStatusRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        const QString token = TestDatabase::uniqueName(u"link"_s);
        m_account = AdminPeopleFixture::insertAccounts(database, token, 1).first();
        const std::optional<TestUser> admin
            = AdminPeopleFixture::createCaller(backend, AdminPeopleFixture::Caller::adminByRow);
        m_session = AdminPeopleFixture::openAs(backend, admin, url);
        m_controller = std::make_unique<AdminUsersController>(m_session->client(), m_clock, admin->id);
        QObject::connect(m_controller.get(), &AdminUsersController::message, m_controller.get(),
                         [this](const QString &text) { m_told = text; });
        m_controller->setSearchText(token);
        m_clock.advance(AdminUsersController::searchDelay);
        if (!QTest::qWaitFor([this] { return !m_controller->isLoading() && m_controller->users().size() == 1; },
                             15000))
            throw std::runtime_error("the account did not show up in the list");
    }
    QString press() override
    {
        awaitTask(m_controller->changeStatus(m_controller->users().first(), u"suspended"_s));
        return m_told;
    }
    int storedRows() override { return AdminPeopleFixture::statusOf(m_database, m_account) == u"suspended" ? 1 : 0; }

private:
    TestDatabase &m_database;
    ManualTimerClock m_clock;
    QString m_account;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<AdminUsersController> m_controller;
    QString m_told;
};

class SupportTicketRun : public FlowRun
{
public:
    SupportTicketRun(TestBackend &backend, TestDatabase &database, const QUrl &url, bool editedOnRetry = false)
        : m_database(database)
        , m_editedOnRetry(editedOnRetry)
    {
        m_user = awaitTask(backend.createUser());
        m_session = awaitTask(backend.signIn(m_user, url));
        m_controller = std::make_unique<SupportController>(m_session->client());
    }
    QString press() override
    {
        const QString description = m_editedOnRetry && m_presses > 0 ? u"لا تظهر أسئلة الوحدتين الثانية والثالثة."_s
                                                                     : u"لا تظهر أسئلة الوحدة الثانية."_s;
        ++m_presses;
        const std::optional<QString> number = awaitTask(
            m_controller->createTicket(u"لا تظهر الأسئلة"_s, u"technical"_s, description));
        if (number)
            return u"تم إرسال الطلب"_s;
        return m_controller->creationRefusal().isEmpty() ? u"تعذر إرسال طلب الدعم"_s : m_controller->creationRefusal();
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.support_tickets WHERE requester_id = $1::uuid"_s,
                       m_user.id);
    }

protected:
    TestDatabase &database() { return m_database; }
    const QString &userId() const { return m_user.id; }

private:
    TestDatabase &m_database;
    const bool m_editedOnRetry;
    int m_presses = 0;
    TestUser m_user;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<SupportController> m_controller;
};

// An administrator with a source of their own and the curated questions' controller over it; the rows are the
// source's questions.
class CuratedSourceRun : public FlowRun
{
public:
    CuratedSourceRun(TestBackend &backend, TestDatabase &database, const QUrl &url, const QString &codeTag,
                     const QString &name)
        : m_database(database)
        , m_code(TestDatabase::uniqueName(codeTag))
    {
        const TestUser admin = awaitTask(backend.createAdmin());
        m_session = awaitTask(backend.signIn(admin, url));
        database.query(u"INSERT INTO public.question_sources (code, name_ar, source_type) VALUES ($1, $2, 'custom')"_s,
                       {m_code, name});
        AdminQuestionSource source;
        source.code = m_code;
        source.nameAr = name;
        m_controller = std::make_unique<AdminSourceQuestionsController>(source, m_session->client());
        QObject::connect(m_controller.get(), &AdminSourceQuestionsController::message, m_controller.get(),
                         [this](const QString &text) { m_told = text; });
    }
    // Every teacher of the run would be offered the source in the games, and every game page shown would build its
    // card: it goes with its questions.
    ~CuratedSourceRun() override
    {
        m_database.query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {m_code});
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.questions WHERE source_type = $1"_s, m_code);
    }

protected:
    TestDatabase &m_database;
    const QString m_code;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<AdminSourceQuestionsController> m_controller;
    QString m_told;
};

// An administrator imports a workbook of three new questions into a source of their own; told the report's counts.
class CuratedImportRun : public CuratedSourceRun
{
public:
    CuratedImportRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : CuratedSourceRun(backend, database, url, u"link"_s, u"مصدر الرابط المتقطع"_s)
    {
        QObject::connect(m_controller.get(), &AdminSourceQuestionsController::importReported, m_controller.get(),
                         [this](const QString &, const QStringList &lines) { m_told = lines.mid(0, 3).join(u" | "_s); });
        // Pressed again, the questions stored meanwhile are duplicates: skipped.
        QObject::connect(m_controller.get(), &AdminSourceQuestionsController::importPrompted, m_controller.get(),
                         [this](const SourceImportPrompt &prompt) {
                             m_controller->answerImportPrompt(SourceImportAnswer{
                                 prompt.kind == SourceImportPrompt::Kind::duplicates
                                     ? SourceImportAnswer::Choice::skipDuplicates
                                     : SourceImportAnswer::Choice::stop,
                                 std::nullopt});
                         });
        QList<AdminSourceQuestion> questions;
        for (int i = 1; i <= 3; ++i) {
            AdminSourceQuestion question;
            question.category = u"جغرافيا"_s;
            question.difficulty = u"easy"_s;
            question.text = u"ما عاصمة الدولة رقم "_s + QString::number(i) + u"؟"_s;
            question.options = {{u"opt_1"_s, u"القاهرة"_s, true}, {u"opt_2"_s, u"دمشق"_s, false}};
            question.correct = u"القاهرة"_s;
            questions.append(question);
        }
        m_path = m_folder.filePath(u"import.xlsx"_s);
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(AdminSourceQuestionsExcelService::exportBytes(questions)) < 0)
            throw std::runtime_error("cannot write the workbook");
    }
    QString press() override
    {
        m_told.clear();
        awaitTask(m_controller->importWorkbook(m_path));
        return m_told;
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

// An administrator acts on a reported question from the review section of the admin panel: writes to its owner, or
// dismisses the report ("رفض البلاغ وإعادة النشر"; the moderator's page runs the same controller). Told what the
// panel's message bar says.
class ReviewPanelRun : public FlowRun
{
public:
    ReviewPanelRun(TestBackend &backend, TestDatabase &database, const QUrl &url, bool dismissing)
        : m_database(database)
        , m_dismissing(dismissing)
        , m_review(backend)
        , m_app(backend, url)
    {
        m_reportId = m_review
                         .fileReports({dismissing ? u"سؤال يُرفض بلاغه فوق رابط متقطع"_s : u"سؤال فوق رابط متقطع"_s})
                         .first();
        m_app.signIn(awaitTask(backend.createAdmin()));
        m_page = std::make_unique<AdminPanelPage>(adminPagesServices(m_app.services()), u"reviewQueue"_s);
        m_page->resize(1366, 768);
        m_page->show();
        const bool loaded = QTest::qWaitFor(
            [this] {
                m_panel = m_page->findChild<QuestionReviewPanel *>();
                return m_panel && !m_panel->controller().isLoading();
            },
            20000);
        if (!loaded || !m_panel->cardOf(m_reportId))
            throw std::runtime_error("the report did not show in the review section");
        const QString note = dismissing ? u"السؤال صحيح كما هو"_s : u"شكرًا على التصحيح"_s;
        m_app.dialogs().setDialogHandler([note](QDialog *dialog) {
            auto *noteDialog = qobject_cast<ReviewNoteDialog *>(dialog);
            noteDialog->field()->setPlainText(note);
            noteDialog->submit();
            return noteDialog->QDialog::result();
        });
    }
    QString press() override
    {
        QWidget *card = m_panel->cardOf(m_reportId);
        auto *button = card ? card->findChild<QAbstractButton *>(m_dismissing ? u"dismissButton"_s : u"messageButton"_s)
                            : nullptr;
        if (!button)
            return m_dismissing ? u"the card offers no dismissal"_s : u"the card offers no message"_s;
        QSignalSpy results(&m_panel->controller(), &QuestionReviewController::message);
        button->click();
        if (results.isEmpty() && !results.wait(20000))
            return QString();
        // A message still on the bar keeps a newer one waiting behind it.
        const QStringList waiting = m_page->messages().pending();
        const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
        // A dismissal's grab is of the sentence that stays: its outcome unknown.
        if (!folder.isEmpty() && waiting.isEmpty() && !(m_dismissing && m_page->messages().bar()->closesItself())) {
            for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
                m_page->resize(size);
                QCoreApplication::processEvents();
                m_page->grab().save(folder
                                    + (m_dismissing ? u"/admin-review-decision-unknown-%1.png"_s
                                                    : u"/admin-review-message-%1.png"_s)
                                          .arg(size.width()));
            }
        }
        return waiting.isEmpty() ? m_page->messages().current() : waiting.last();
    }
    int storedRows() override
    {
        return countOf(m_database,
                       m_dismissing ? u"SELECT count(*) FROM public.question_reports WHERE id = $1::uuid "
                                      u"AND status = 'dismissed'"_s
                                    : u"SELECT count(*) FROM public.question_moderation_events "
                                      u"WHERE report_id = $1::uuid AND action = 'reviewer_message'"_s,
                       m_reportId);
    }

private:
    TestDatabase &m_database;
    const bool m_dismissing;
    ReviewFixture m_review;
    ScreenTestFixture m_app;
    QString m_reportId;
    std::unique_ptr<AdminPanelPage> m_page;
    QuestionReviewPanel *m_panel = nullptr;
};

// A teacher leaves the questions page with "إيقاف الاستيراد والمغادرة" while the one insert of a 300-row workbook is
// on its way (held before the link breaks it); told what the window says once the page has gone.
class ImportStoppedRun : public FlowRun
{
public:
    ImportStoppedRun(TestBackend &backend, const QUrl &url)
        : m_holding(url)
    {
        m_fixture.start(backend, true, m_holding.url());
        QList<Question> questions;
        for (int i = 1; i <= 300; ++i) {
            Question question;
            question.unit = u"1"_s;
            question.type = QuestionType::fillBlank;
            question.text = u"سؤال الرابط المتقطع رقم %1"_s.arg(i);
            question.correct = u"جواب"_s;
            questions.append(question);
        }
        QuestionImportExportService workbooks(m_fixture.session->client());
        const QString written = awaitTask(workbooks.exportUserQuestions(m_fixture.folder.path(), questions));
        m_path = m_fixture.folder.filePath(u"stopped.xlsx"_s);
        if (!QFile::rename(written, m_path))
            throw std::runtime_error("cannot write the workbook");
        m_navigator = new Navigator(&m_window);
        detach(m_navigator, m_navigator->push(new QWidget));
        m_page = new QuestionsPage(m_fixture.services());
        detach(m_navigator, m_navigator->push(m_page));
        if (!QTest::qWaitFor([this] { return !m_page->controller().isLoading(); }, 20000))
            throw std::runtime_error("the questions page did not load");
    }
    QString press() override
    {
        const QByteArray inserts = "POST /rest/v1/questions";
        m_holding.holdRequestsBefore(inserts);
        m_fixture.files.queueAnswer(m_path);
        QCoro::Task<> importing = m_page->importQuestionsFromExcel();
        if (!QTest::qWaitFor([&] { return m_holding.requestsTo(inserts) >= 1; }, 20000))
            throw std::runtime_error("the insert was not sent");
        m_fixture.dialogs.queueConfirmAnswer(true);
        QCoro::Task<bool> leaving = m_navigator->maybePop();
        m_holding.release();
        awaitTask(std::move(leaving));
        awaitTask(std::move(importing));
        return AppMessageBar::of(&m_window)->text();
    }
    int storedRows() override { return int(m_fixture.ownQuestions().size()); }

private:
    HoldingProxy m_holding;
    QuestionPagesFixture m_fixture;
    QStackedWidget m_window;
    Navigator *m_navigator = nullptr;
    QPointer<QuestionsPage> m_page;
    QString m_path;
};

// An administrator adds one curated question to a source of their own, as the question editor does: every attempt of
// one editor sends the same request id.
class CuratedSaveRun : public CuratedSourceRun
{
public:
    CuratedSaveRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : CuratedSourceRun(backend, database, url, u"save"_s, u"مصدر الحفظ المتقطع"_s)
    {
    }
    QString press() override
    {
        AdminSourceQuestion question;
        question.sourceType = m_code;
        question.category = u"جغرافيا"_s;
        question.difficulty = u"easy"_s;
        question.text = u"ما عاصمة مصر؟"_s;
        question.options = {{u"opt_1"_s, u"القاهرة"_s, true}, {u"opt_2"_s, u"دمشق"_s, false}};
        question.correct = u"القاهرة"_s;
        awaitTask(m_controller->saveQuestion(question, true, m_editorRequest));
        return m_told;
    }

private:
    const QString m_editorRequest = RepeatableWrite::newRequestId();
};

// An administrator's reply to a teacher's ticket.
class SupportReplyRun : public FlowRun
{
public:
    SupportReplyRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        const TestUser teacher = awaitTask(backend.createUser());
        const std::unique_ptr<TestClient> asTeacher = awaitTask(backend.signIn(teacher));
        SupportController tickets(asTeacher->client());
        const std::optional<QString> number = awaitTask(
            tickets.createTicket(u"لا تظهر الأسئلة"_s, u"technical"_s, u"لا تظهر أسئلة الوحدة الثانية."_s));
        if (!number)
            throw std::runtime_error("the ticket was not created");
        AdminSupportTicket ticket;
        ticket.id = database.query(u"SELECT id::text FROM public.support_tickets WHERE ticket_number = $1"_s, {*number})
                        .first()
                        .first()
                        .value_or(QString());
        ticket.ticketNumber = *number;
        ticket.status = u"open"_s;
        ticket.priority = u"normal"_s;
        m_ticketId = ticket.id;
        const TestUser admin = awaitTask(backend.createAdmin());
        m_session = awaitTask(backend.signIn(admin, url));
        m_controller = std::make_unique<AdminSupportTicketController>(AdminSupportRepository(m_session->client()),
                                                                      ticket);
        QObject::connect(m_controller.get(), &AdminSupportTicketController::message, m_controller.get(),
                         [this](const QString &text) { m_told = text; });
    }
    QString press() override
    {
        awaitTask(m_controller->save(u"جرّب تحديث الصفحة ثم أخبرنا."_s));
        return m_told;
    }
    int storedRows() override
    {
        return countOf(m_database,
                       u"SELECT count(*) FROM public.support_ticket_messages WHERE ticket_id = $1::uuid "
                       u"AND direction = 'outbound'"_s,
                       m_ticketId);
    }

private:
    TestDatabase &m_database;
    QString m_ticketId;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<AdminSupportTicketController> m_controller;
    QString m_told;
};

// An administrator adds a term (switched off, so that it overlaps no other test's terms).
class AcademicTermRun : public FlowRun
{
public:
    AcademicTermRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        const TestUser admin = awaitTask(backend.createAdmin());
        m_session = awaitTask(backend.signIn(admin, url));
        m_controller = std::make_unique<AdminAcademicCalendarController>(m_session->client());
        QObject::connect(m_controller.get(), &AdminAcademicCalendarController::message, m_controller.get(),
                         [this](const QString &text) { m_told = text; });
    }
    QString press() override
    {
        AdminAcademicTermInput input;
        input.academicYearLabel = m_year;
        input.termName = u"الفصل الأول"_s;
        input.startsOn = QDate(2091, 9, 1);
        input.endsOn = QDate(2092, 1, 15);
        input.isEnabled = false;
        const bool saved = awaitTask(m_controller->saveTerm(std::nullopt, input));
        // A term told as added is in the section's list.
        const QList<AdminAcademicTerm> &terms = m_controller->terms();
        if (saved && std::none_of(terms.begin(), terms.end(), [this](const AdminAcademicTerm &term) {
                return term.academicYearLabel == m_year;
            }))
            return u"the list was not read again"_s;
        return m_told;
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.academic_terms WHERE academic_year_label = $1"_s,
                       m_year);
    }

private:
    TestDatabase &m_database;
    const QString m_year = TestDatabase::uniqueName(u"term"_s);
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<AdminAcademicCalendarController> m_controller;
    QString m_told;
};

class CatalogEntryRun : public FlowRun
{
public:
    CatalogEntryRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        const TestUser admin = awaitTask(backend.createAdmin());
        m_session = awaitTask(backend.signIn(admin, url));
        m_controller = std::make_unique<AdminSubjectCatalogController>(m_session->client(), m_clock);
        QObject::connect(m_controller.get(), &AdminSubjectCatalogController::message, m_controller.get(),
                         [this](const QString &text) { m_told = text; });
    }
    QString press() override
    {
        AdminSubjectCatalogDraft draft;
        draft.stage = m_scope.stage;
        draft.grade = m_scope.grade;
        draft.period = m_scope.period;
        draft.subject = m_subject;
        awaitTask(m_controller->save(std::nullopt, draft));
        return m_told;
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.subjects_catalog WHERE subject = $1"_s, m_subject);
    }

private:
    TestDatabase &m_database;
    ManualTimerClock m_clock;
    const TestScope m_scope = TestScope::unique();
    const QString m_subject = TestDatabase::uniqueName(u"مادة"_s);
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<AdminSubjectCatalogController> m_controller;
    QString m_told;
};

// An administrator adds a source through the section's dialog, as in the panel. Each opening of the dialog makes a
// new code: only what the administrator entered ties one attempt to the next.
class QuestionSourceRun : public FlowRun
{
public:
    QuestionSourceRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
        , m_app(backend, url)
    {
        m_app.signIn(awaitTask(backend.createAdmin()));
        m_host.resize(1000, 900);
        m_messages = new AdminMessages(&m_host);
        m_section = new AdminQuestionSourcesSection(adminPagesServices(m_app.services()), *m_messages, &m_host);
        if (!QTest::qWaitFor([this] { return !m_section->controller().isLoading(); }, 15000))
            throw std::runtime_error("the sources did not load");
        QObject::connect(&m_section->controller(), &AdminQuestionSourcesController::message, m_section,
                         [this](const QString &text) { m_told = text; });
        m_app.dialogs().setDialogHandler([this](QDialog *dialog) {
            auto *sourceDialog = qobject_cast<QuestionSourceDialog *>(dialog);
            sourceDialog->nameArField()->setText(m_name);
            sourceDialog->submit();
            return sourceDialog->QDialog::result();
        });
    }
    // Every list of sources of the run would show it: what the attempts added goes, found by its name.
    ~QuestionSourceRun() override
    {
        m_database.query(u"DELETE FROM public.question_sources WHERE name_ar = $1"_s, {m_name});
    }
    QString press() override
    {
        m_told.clear();
        awaitTask(m_section->openSourceDialog(std::nullopt));
        return m_told;
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.question_sources WHERE name_ar = $1"_s, m_name);
    }

private:
    TestDatabase &m_database;
    const QString m_name = TestDatabase::uniqueName(u"مصدر"_s);
    ScreenTestFixture m_app;
    QWidget m_host;
    AdminMessages *m_messages = nullptr;
    AdminQuestionSourcesSection *m_section = nullptr;
    QString m_told;
};

// A teacher picks a theme in the settings; its upload to the account loses its answers.
class ThemeSaveRun : public FlowRun
{
public:
    ThemeSaveRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
        , m_fixture(backend, url)
    {
        m_teacher = m_fixture.signInNewTeacher(backend);
        m_fixture.services().themeController().initialize();
        m_state = std::make_unique<SettingsScreenState>(settingsStateServices(m_fixture));
        QObject::connect(m_state.get(), &SettingsScreenState::messageRequested, m_state.get(),
                         [this](const QString &text) { m_told = text; });
        if (!QTest::qWaitFor([this] { return m_fixture.services().themeController().uploads().isIdle(m_teacher.id); },
                             15000))
            throw std::runtime_error("the theme's first upload did not end");
    }
    QString press() override
    {
        awaitTask(m_state->applyTheme(u"green"_s));
        return m_told;
    }
    int storedRows() override
    {
        return countOf(m_database,
                       u"SELECT count(*) FROM public.user_visual_preferences WHERE user_id = $1::uuid "
                       u"AND theme_id = 'green'"_s,
                       m_teacher.id);
    }

private:
    TestDatabase &m_database;
    ScreenTestFixture m_fixture;
    TestUser m_teacher;
    std::unique_ptr<SettingsScreenState> m_state;
    QString m_told;
};

// A teacher imports a workbook of one new question. The file is read on a healthy link (as the page reads it before
// the first insert); the report's counts are what the teacher is told.
class TeacherImportRun : public FlowRun
{
public:
    TeacherImportRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        m_teacher = awaitTask(backend.createUser());
        awaitTask(backend.chooseActiveSubject(m_teacher.id, TestScope::unique()));
        m_session = awaitTask(backend.signIn(m_teacher, url));
        XlsxWorkbookWriter writer(u"أسئلتي"_s);
        const QStringList row{u"الوحدة"_s, u"نوع السؤال"_s, u"نص السؤال"_s, u"الإجابة الصحيحة"_s};
        for (int column = 0; column < row.size(); ++column)
            writer.writeText(0, column, row.at(column));
        writer.writeNumber(1, 0, 1);
        writer.writeText(1, 1, u"صح / خطأ"_s);
        writer.writeText(1, 2, u"الشمس نجم"_s);
        writer.writeText(1, 3, u"TRUE"_s);
        const QString path = m_folder.filePath(u"one.xlsx"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(writer.toBytes()) < 0)
            throw std::runtime_error("cannot write the workbook");
        file.close();
        m_service = std::make_unique<QuestionImportExportService>(m_session->client());
        m_import = awaitTask(m_service->openImport(path));
    }
    QString press() override
    {
        const QuestionImportResult result = awaitTask(m_service->importRows(*m_import, DuplicateQuestionPolicy::skip));
        return u"imported %1 | failed %2 | unknown %3"_s.arg(result.importedCount)
            .arg(result.failedCount())
            .arg(result.unknown.size());
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.questions WHERE owner_id = $1::uuid"_s, m_teacher.id);
    }

private:
    TestDatabase &m_database;
    QTemporaryDir m_folder;
    TestUser m_teacher;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<QuestionImportExportService> m_service;
    std::optional<QuestionWorkbookImport> m_import;
};

// A support ticket as SupportTicketRun sends it; the rows are the staff's mails about the user's tickets.
class SupportTicketMailRun : public SupportTicketRun
{
public:
    using SupportTicketRun::SupportTicketRun;
    int storedRows() override
    {
        return countOf(database(),
                       u"SELECT count(*) FROM zelvora_local.mail_outbox m JOIN public.support_tickets t "
                       u"ON position(t.ticket_number in m.body) > 0 "
                       u"WHERE m.kind = 'support_ticket_created' AND t.requester_id = $1::uuid"_s,
                       userId());
    }
};

// A teacher reports another teacher's public question of the subject.
class QuestionReportRun : public FlowRun
{
public:
    QuestionReportRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        m_fixture.start(backend, true, url);
        const TestUser author = awaitTask(backend.createUser());
        const SeedQuestion question = m_fixture.question(author.id, u"ما أكبر الكواكب؟"_s);
        seedQuestions(backend, {question});
        m_question.id = question.id;
        m_controller = std::make_unique<QuestionsPageController>(m_fixture.services());
        QObject::connect(m_controller.get(), &QuestionsPageController::messageRequested, m_controller.get(),
                         [this](const QuestionsPageMessage &message) { m_told = message.text; });
    }
    QString press() override
    {
        awaitTask(m_controller->reportQuestion(m_question, u"wrong_answer"_s, u"الإجابة خطأ"_s));
        return m_told;
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.question_reports WHERE question_id = $1"_s,
                       m_question.id);
    }

private:
    TestDatabase &m_database;
    QuestionPagesFixture m_fixture;
    Question m_question;
    std::unique_ptr<QuestionsPageController> m_controller;
    QString m_told;
};

// A creation whose outcome the user cannot know, sent again after leaving its page (or dialog) and opening it anew:
// nothing of the first page remains but the signed-in session.
class ComeBackRun
{
public:
    virtual ~ComeBackRun() = default;
    // What the user is told.
    virtual QString press() = 0;
    // Leaves the page and opens it anew; false when the page did not come back.
    virtual bool leaveAndComeBack() = 0;
    // What the page come back to lists of what was stored (nothing when it lists nothing of it).
    virtual std::optional<int> shownRows() = 0;
    virtual int storedRows() = 0;
};

// The cards list with the numbered cards wizard over it, as in the program; the wizard is left by its back button.
class NumberCardsComeBackRun : public ComeBackRun
{
public:
    NumberCardsComeBackRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
        , m_app(backend, url)
    {
        const TestScope scope = TestScope::unique();
        m_teacher = m_app.signInNewTeacher(backend);
        awaitTask(backend.chooseActiveSubject(m_teacher.id, scope));
        QList<OwnQuestion> questions;
        const QString prefix = uniqueQuestionId();
        for (int i = 0; i < 13; ++i)
            questions.append(OwnQuestion{prefix + u'_' + QString::number(i), u"1"_s, u"جواب"_s, i});
        seedOwnQuestions(backend, m_teacher.id, scope, questions);
        m_list = new QuestionCardsPage(questionCardPagesServices(m_app.services()));
        m_app.showWindow();
        m_app.start(m_list);
        if (!QTest::qWaitFor([this] { return !m_list->state().controller().isLoading(); }, 20000))
            throw std::runtime_error("the cards list did not load");
    }
    QString press() override
    {
        if (!m_wizard) {
            QTest::mouseClick(m_list->findChild<QWidget *>(u"numberedCardsAction"_s), Qt::LeftButton);
            m_wizard = qobject_cast<AddNumberQuestionCardsPage *>(m_app.navigator().currentPage());
            if (!m_wizard)
                return u"the wizard did not open"_s;
            for (int step = 0; step < 3; ++step)
                m_wizard->state().next();
        }
        m_wizard->findChild<QAbstractButton *>(u"primaryButton"_s)->click();
        if (!QTest::qWaitFor([this] { return !m_wizard || !m_wizard->state().isSaving(); }, 30000))
            return u"the cards were still being made"_s;
        // Made, the wizard closes and the list tells; otherwise the wizard does.
        return AppMessageBar::of(m_app.navigator().currentPage())->text();
    }
    bool leaveAndComeBack() override
    {
        if (!m_wizard)
            return false;
        m_wizard->findChild<QAbstractButton *>(u"backButton"_s)->click();
        return QTest::qWaitFor([this] { return !m_wizard && m_app.navigator().currentPage() == m_list; }, 15000);
    }
    std::optional<int> shownRows() override
    {
        const QuestionCardsController &cards = m_list->state().controller();
        return cards.isLoading() ? -1 : int(cards.cards().size());
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.question_cards WHERE owner_id = $1::uuid"_s,
                       m_teacher.id);
    }

private:
    TestDatabase &m_database;
    ScreenTestFixture m_app;
    TestUser m_teacher;
    QuestionCardsPage *m_list = nullptr;
    QPointer<AddNumberQuestionCardsPage> m_wizard;
};

// The sources section of the admin panel, left and opened anew; each press adds the same source through its dialog,
// which makes a new code each time it opens.
class QuestionSourceComeBackRun : public ComeBackRun
{
public:
    QuestionSourceComeBackRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
        , m_app(backend, url)
    {
        m_app.signIn(awaitTask(backend.createAdmin()));
        m_host.resize(1000, 900);
        m_app.dialogs().setDialogHandler([this](QDialog *dialog) {
            auto *sourceDialog = qobject_cast<QuestionSourceDialog *>(dialog);
            sourceDialog->nameArField()->setText(m_name);
            sourceDialog->submit();
            return sourceDialog->QDialog::result();
        });
        if (!openSection())
            throw std::runtime_error("the sources did not load");
    }
    ~QuestionSourceComeBackRun() override
    {
        m_database.query(u"DELETE FROM public.question_sources WHERE name_ar = $1"_s, {m_name});
    }
    QString press() override
    {
        m_told.clear();
        awaitTask(m_section->openSourceDialog(std::nullopt));
        return m_told;
    }
    bool leaveAndComeBack() override
    {
        delete m_section;
        delete m_messages;
        return openSection();
    }
    std::optional<int> shownRows() override
    {
        const QList<AdminQuestionSource> &sources = m_section->controller().sources();
        return int(std::count_if(sources.begin(), sources.end(),
                                 [this](const AdminQuestionSource &source) { return source.nameAr == m_name; }));
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.question_sources WHERE name_ar = $1"_s, m_name);
    }

private:
    bool openSection()
    {
        m_messages = new AdminMessages(&m_host);
        m_section = new AdminQuestionSourcesSection(adminPagesServices(m_app.services()), *m_messages, &m_host);
        QObject::connect(&m_section->controller(), &AdminQuestionSourcesController::message, m_section,
                         [this](const QString &text) { m_told = text; });
        return QTest::qWaitFor([this] { return !m_section->controller().isLoading(); }, 15000);
    }

    TestDatabase &m_database;
    const QString m_name = TestDatabase::uniqueName(u"مصدر"_s);
    ScreenTestFixture m_app;
    QWidget m_host;
    AdminMessages *m_messages = nullptr;
    AdminQuestionSourcesSection *m_section = nullptr;
    QString m_told;
};

// The support screen's controller, made anew when the user comes back; `mails` counts the staff's mails about the
// user's tickets in place of the tickets.
class SupportTicketComeBackRun : public ComeBackRun
{
public:
    SupportTicketComeBackRun(TestBackend &backend, TestDatabase &database, const QUrl &url, bool mails)
        : m_database(database)
        , m_mails(mails)
    {
        m_user = awaitTask(backend.createUser());
        m_session = awaitTask(backend.signIn(m_user, url));
        m_controller = std::make_unique<SupportController>(m_session->client());
    }
    QString press() override
    {
        const std::optional<QString> number = awaitTask(
            m_controller->createTicket(u"لا تظهر الأسئلة"_s, u"technical"_s, u"لا تظهر أسئلة الوحدة الثانية."_s));
        if (number)
            return u"تم إرسال الطلب"_s;
        return m_controller->creationRefusal().isEmpty() ? u"تعذر إرسال طلب الدعم"_s : m_controller->creationRefusal();
    }
    bool leaveAndComeBack() override
    {
        m_controller = std::make_unique<SupportController>(m_session->client());
        awaitTask(m_controller->load());
        return !m_controller->isLoading();
    }
    std::optional<int> shownRows() override
    {
        if (m_mails)
            return std::nullopt;
        return int(m_controller->tickets().size());
    }
    int storedRows() override
    {
        if (!m_mails)
            return countOf(m_database, u"SELECT count(*) FROM public.support_tickets WHERE requester_id = $1::uuid"_s,
                           m_user.id);
        return countOf(m_database,
                       u"SELECT count(*) FROM zelvora_local.mail_outbox m JOIN public.support_tickets t "
                       u"ON position(t.ticket_number in m.body) > 0 "
                       u"WHERE m.kind = 'support_ticket_created' AND t.requester_id = $1::uuid"_s,
                       m_user.id);
    }

private:
    TestDatabase &m_database;
    const bool m_mails;
    TestUser m_user;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<SupportController> m_controller;
};

// The question editor, closed and opened anew (the questions page below reads its list whenever it closes).
class QuestionEditorComeBackRun : public ComeBackRun
{
public:
    QuestionEditorComeBackRun(TestBackend &backend, const QUrl &url)
    {
        m_fixture.start(backend, true, url);
        leaveAndComeBack();
    }
    QString press() override
    {
        QuestionForm form;
        form.unit = u"1"_s;
        form.text = u"ما عاصمة المملكة؟"_s;
        form.type = QuestionType::fillBlank;
        form.options = {QString(), QString(), QString(), QString()};
        form.fillAnswer = u"الرياض"_s;
        const std::optional<QString> done = awaitTask(m_controller->save(form));
        return done ? *done : lastOf(*m_messages);
    }
    bool leaveAndComeBack() override
    {
        m_messages.reset();
        m_controller = std::make_unique<AddQuestionController>(m_fixture.services(), std::nullopt);
        m_messages = std::make_unique<QSignalSpy>(m_controller.get(), &AddQuestionController::messageRequested);
        return true;
    }
    std::optional<int> shownRows() override { return std::nullopt; }
    int storedRows() override { return int(m_fixture.ownQuestions().size()); }

private:
    QuestionPagesFixture m_fixture;
    std::unique_ptr<AddQuestionController> m_controller;
    std::unique_ptr<QSignalSpy> m_messages;
};

} // namespace

class BrokenLinkWritesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aWriteIsStoredOnceAndTheUserToldTheTruth_data();
    void aWriteIsStoredOnceAndTheUserToldTheTruth();
    void aCreationSentAgainAfterComingBackIsStoredOnce_data();
    void aCreationSentAgainAfterComingBackIsStoredOnce();

private:
    std::unique_ptr<FlowRun> start(Flow flow, const QUrl &url);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
};

void BrokenLinkWritesTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

std::unique_ptr<FlowRun> BrokenLinkWritesTest::start(Flow flow, const QUrl &url)
{
    switch (flow) {
    case Flow::questionEditor:
        return std::make_unique<QuestionEditorRun>(*m_backend, url);
    case Flow::numberCards:
        return std::make_unique<NumberCardsRun>(*m_backend, *m_database, url);
    case Flow::numberCardsReticked:
        return std::make_unique<NumberCardsRun>(*m_backend, *m_database, url, true);
    case Flow::subjectsSave:
        return std::make_unique<SubjectsRun>(*m_backend, *m_database, url, false);
    case Flow::activeSubject:
        return std::make_unique<SubjectsRun>(*m_backend, *m_database, url, true);
    case Flow::accountStatus:
        return std::make_unique<AccountStatusRun>(*m_backend, *m_database, url);
    case Flow::supportTicket:
        return std::make_unique<SupportTicketRun>(*m_backend, *m_database, url);
    case Flow::curatedImport:
        return std::make_unique<CuratedImportRun>(*m_backend, *m_database, url);
    case Flow::reviewerMessage:
        return std::make_unique<ReviewPanelRun>(*m_backend, *m_database, url, false);
    case Flow::reviewDecision:
        return std::make_unique<ReviewPanelRun>(*m_backend, *m_database, url, true);
    case Flow::importStopped:
        return std::make_unique<ImportStoppedRun>(*m_backend, url);
    case Flow::curatedSave:
        return std::make_unique<CuratedSaveRun>(*m_backend, *m_database, url);
    case Flow::supportReply:
        return std::make_unique<SupportReplyRun>(*m_backend, *m_database, url);
    case Flow::academicTerm:
        return std::make_unique<AcademicTermRun>(*m_backend, *m_database, url);
    case Flow::catalogEntry:
        return std::make_unique<CatalogEntryRun>(*m_backend, *m_database, url);
    case Flow::questionSource:
        return std::make_unique<QuestionSourceRun>(*m_backend, *m_database, url);
    case Flow::themeSave:
        return std::make_unique<ThemeSaveRun>(*m_backend, *m_database, url);
    case Flow::teacherImport:
        return std::make_unique<TeacherImportRun>(*m_backend, *m_database, url);
    case Flow::supportTicketMail:
        return std::make_unique<SupportTicketMailRun>(*m_backend, *m_database, url);
    case Flow::supportTicketEdited:
        return std::make_unique<SupportTicketRun>(*m_backend, *m_database, url, true);
    case Flow::supportTicketMailEdited:
        return std::make_unique<SupportTicketMailRun>(*m_backend, *m_database, url, true);
    case Flow::questionReport:
        return std::make_unique<QuestionReportRun>(*m_backend, *m_database, url);
    }
    return nullptr;
}

void BrokenLinkWritesTest::aWriteIsStoredOnceAndTheUserToldTheTruth_data()
{
    QTest::addColumn<Flow>("flow");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("told"); // the start of what the user is told
    QTest::addColumn<int>("rows");
    // Pressed again once the link is healthy (nothing when the row does not press again).
    QTest::addColumn<QString>("toldAgain");
    QTest::addColumn<int>("rowsAgain");

    const QString questionSaved = u"تم حفظ السؤال بنجاح"_s;
    const QString questionFailed = u"تعذر حفظ السؤال: تعذر الاتصال بالخادم"_s;
    QTest::newRow("question editor/answer lost once") << Flow::questionEditor << Fault::answerLostOnce << questionSaved
                                                      << 1 << QString() << 0;
    QTest::newRow("question editor/every answer lost") << Flow::questionEditor << Fault::everyAnswerLost
                                                       << questionSaved << 1 << QString() << 0;
    QTest::newRow("question editor/reset mid-body") << Flow::questionEditor << Fault::resetMidBody << questionFailed
                                                    << 0 << questionSaved << 1;
    QTest::newRow("question editor/no read-back, pressed again")
        << Flow::questionEditor << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظ السؤال: "_s << 1 << questionSaved
        << 1;

    const QString cardsMade = u"تم إنشاء بطاقتين مرقمتين بنجاح"_s;
    const QString cardsFailed = u"تعذر إنشاء البطاقات المرقمة: تعذر الاتصال بالخادم"_s;
    QTest::newRow("number cards/answer lost once") << Flow::numberCards << Fault::answerLostOnce << cardsMade << 2
                                                   << QString() << 0;
    QTest::newRow("number cards/every answer lost") << Flow::numberCards << Fault::everyAnswerLost << cardsMade << 2
                                                    << QString() << 0;
    QTest::newRow("number cards/reset mid-body, pressed again")
        << Flow::numberCards << Fault::resetMidBody << cardsFailed << 0 << cardsMade << 2;

    const QString subjectsSaved = u"تم حفظ إعدادات المادة بنجاح"_s;
    QTest::newRow("subjects save/answer lost once") << Flow::subjectsSave << Fault::answerLostOnce << subjectsSaved
                                                    << 2 << QString() << 0;
    QTest::newRow("subjects save/every answer lost") << Flow::subjectsSave << Fault::everyAnswerLost << subjectsSaved
                                                     << 2 << QString() << 0;
    QTest::newRow("subjects save/reset mid-body") << Flow::subjectsSave << Fault::resetMidBody
                                                  << u"تعذر حفظ إعدادات المادة: تعذر الاتصال بالخادم"_s << 0
                                                  << subjectsSaved << 2;
    QTest::newRow("subjects save/no read-back, pressed again")
        << Flow::subjectsSave << Fault::everyAnswerLostAndNoReadBack
        << u"لم يصل رد الخادم على حفظ إعدادات المادة، وتعذر التحقق من حفظها."_s << 2 << subjectsSaved << 2;

    const QString activated = u"تم تفعيل المادة بنجاح"_s;
    const QString notActivated = u"تعذر تفعيل المادة"_s;
    QTest::newRow("active subject/answer lost once") << Flow::activeSubject << Fault::answerLostOnce << activated << 1
                                                     << QString() << 0;
    QTest::newRow("active subject/every answer lost") << Flow::activeSubject << Fault::everyAnswerLost << activated
                                                      << 1 << QString() << 0;
    QTest::newRow("active subject/reset mid-body") << Flow::activeSubject << Fault::resetMidBody << notActivated << 0
                                                   << activated << 1;
    QTest::newRow("active subject/no read-back, pressed again")
        << Flow::activeSubject << Fault::everyAnswerLostAndNoReadBack << notActivated << 1 << activated << 1;

    const QString suspended = u"تم إيقاف الحساب"_s;
    const QString notChanged = u"تعذر تغيير حالة الحساب"_s;
    QTest::newRow("account status/answer lost once") << Flow::accountStatus << Fault::answerLostOnce << suspended << 1
                                                     << QString() << 0;
    QTest::newRow("account status/every answer lost") << Flow::accountStatus << Fault::everyAnswerLost << suspended
                                                      << 1 << QString() << 0;
    QTest::newRow("account status/reset mid-body") << Flow::accountStatus << Fault::resetMidBody << notChanged << 0
                                                   << suspended << 1;

    const QString ticketSent = u"تم إرسال الطلب"_s;
    QTest::newRow("support ticket/answer lost once") << Flow::supportTicket << Fault::answerLostOnce << ticketSent
                                                     << 1 << QString() << 0;
    QTest::newRow("support ticket/every answer lost") << Flow::supportTicket << Fault::everyAnswerLost << ticketSent
                                                      << 1 << QString() << 0;
    QTest::newRow("support ticket/reset mid-body") << Flow::supportTicket << Fault::resetMidBody
                                                   << u"تعذر إرسال طلب الدعم"_s << 0 << ticketSent << 1;
    QTest::newRow("support ticket/no read-back, pressed again")
        << Flow::supportTicket << Fault::everyAnswerLostAndNoReadBack << u"لم يصل رد الخادم، وربما أُرسل طلب الدعم."_s
        << 1 << ticketSent << 1;

    // The repeat of the import call is answered with the first call's counts, not as three skipped duplicates.
    QTest::newRow("curated import/answer lost once")
        << Flow::curatedImport << Fault::answerLostOnce
        << u"تمت الإضافة: 3 | تم التحديث/الاستبدال: 0 | تم تجاهل المكرر: 0"_s << 3 << QString() << 0;

    // The outcome shows on the admin panel's bar, not below the window on the review box's own.
    const QString messageSent = u"تم إرسال الرسالة"_s;
    QTest::newRow("reviewer message/answer lost once")
        << Flow::reviewerMessage << Fault::answerLostOnce << messageSent << 1 << QString() << 0;
    QTest::newRow("reviewer message/reset mid-body, pressed again")
        << Flow::reviewerMessage << Fault::resetMidBody << u"تعذر إرسال الرسالة"_s << 0 << messageSent << 1;

    // A decision whose answer was lost is read back from the report: it went through, and is told so.
    const QString decided = u"تم حفظ قرار المراجعة"_s;
    QTest::newRow("review decision/answer lost once")
        << Flow::reviewDecision << Fault::answerLostOnce << decided << 1 << QString() << 0;
    QTest::newRow("review decision/every answer lost")
        << Flow::reviewDecision << Fault::everyAnswerLost << decided << 1 << QString() << 0;
    QTest::newRow("review decision/reset mid-body, pressed again")
        << Flow::reviewDecision << Fault::resetMidBody << u"تعذر تنفيذ قرار المراجعة: تعذر الاتصال بالخادم"_s << 0
        << decided << 1;
    QTest::newRow("review decision/no read-back, pressed again")
        << Flow::reviewDecision << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظ قرار المراجعة: "_s << 1 << decided
        << 1;

    // The stop waits for the insert on its way and says what it stored.
    const QString stoppedWhole = u"تم إيقاف الاستيراد بعد حفظ 300 سؤال من 300."_s;
    QTest::newRow("import stopped/answer lost once")
        << Flow::importStopped << Fault::answerLostOnce << stoppedWhole << 300 << QString() << 0;
    QTest::newRow("import stopped/every answer lost")
        << Flow::importStopped << Fault::everyAnswerLost << stoppedWhole << 300 << QString() << 0;
    // Nobody could tell whether the rows were stored: the stop says they may have been.
    QTest::newRow("import stopped/no read-back")
        << Flow::importStopped << Fault::everyAnswerLostAndNoLaterRead
        << u"تم إيقاف الاستيراد بعد حفظ 0 سؤال من 300، وربما حُفظ أيضًا 300 سؤال: "_s << 300 << QString() << 0;

    // Creations and appends with a request id: a repeat answers the first call's result, a lost outcome is read
    // back from the backend's record of the id, and one that cannot be read is told as possibly saved.
    QTest::newRow("number cards/no read-back, pressed again")
        << Flow::numberCards << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظت البطاقات المرقمة: "_s << 2
        << cardsMade << 2;
    QTest::newRow("number cards/no read-back, units ticked anew in another order")
        << Flow::numberCardsReticked << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظت البطاقات المرقمة: "_s << 2
        << cardsMade << 2;
    QTest::newRow("account status/no read-back, pressed again")
        << Flow::accountStatus << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظت حالة الحساب الجديدة: "_s << 1
        << suspended << 1;

    const QString curatedAdded = u"تمت إضافة السؤال ونشره"_s;
    QTest::newRow("curated save/answer lost once") << Flow::curatedSave << Fault::answerLostOnce << curatedAdded << 1
                                                   << QString() << 0;
    QTest::newRow("curated save/every answer lost") << Flow::curatedSave << Fault::everyAnswerLost << curatedAdded
                                                    << 1 << QString() << 0;
    QTest::newRow("curated save/no read-back, pressed again")
        << Flow::curatedSave << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظ السؤال: "_s << 1 << curatedAdded
        << 1;

    const QString replied = u"تم تحديث التذكرة."_s;
    QTest::newRow("support reply/answer lost once") << Flow::supportReply << Fault::answerLostOnce << replied << 1
                                                    << QString() << 0;
    QTest::newRow("support reply/every answer lost") << Flow::supportReply << Fault::everyAnswerLost << replied << 1
                                                     << QString() << 0;
    QTest::newRow("support reply/no read-back, pressed again")
        << Flow::supportReply << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظ تحديث التذكرة: "_s << 1
        << replied << 1;

    const QString termAdded = u"تمت إضافة الفصل الدراسي."_s;
    QTest::newRow("academic term/answer lost once") << Flow::academicTerm << Fault::answerLostOnce << termAdded << 1
                                                    << QString() << 0;
    QTest::newRow("academic term/every answer lost") << Flow::academicTerm << Fault::everyAnswerLost << termAdded
                                                     << 1 << QString() << 0;
    QTest::newRow("academic term/no read-back, pressed again")
        << Flow::academicTerm << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظ الفصل الدراسي: "_s << 1
        << termAdded << 1;

    const QString entryAdded = u"تمت إضافة المادة."_s;
    QTest::newRow("catalog entry/answer lost once") << Flow::catalogEntry << Fault::answerLostOnce << entryAdded << 1
                                                    << QString() << 0;
    QTest::newRow("catalog entry/every answer lost") << Flow::catalogEntry << Fault::everyAnswerLost << entryAdded
                                                     << 1 << QString() << 0;
    QTest::newRow("catalog entry/no read-back, pressed again")
        << Flow::catalogEntry << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظت المادة: "_s << 1 << entryAdded
        << 1;

    const QString sourceAdded = u"تمت إضافة مصدر الأسئلة"_s;
    QTest::newRow("question source/answer lost once") << Flow::questionSource << Fault::answerLostOnce << sourceAdded
                                                      << 1 << QString() << 0;
    QTest::newRow("question source/every answer lost") << Flow::questionSource << Fault::everyAnswerLost
                                                       << sourceAdded << 1 << QString() << 0;
    // Added again through the dialog, under a new code, with the same name and settings.
    QTest::newRow("question source/no read-back, added again")
        << Flow::questionSource << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظ مصدر الأسئلة: "_s << 1
        << sourceAdded << 1;

    QTest::newRow("reviewer message/every answer lost") << Flow::reviewerMessage << Fault::everyAnswerLost
                                                        << messageSent << 1 << QString() << 0;
    QTest::newRow("reviewer message/no read-back, pressed again")
        << Flow::reviewerMessage << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظت الرسالة وأُرسلت: "_s << 1
        << messageSent << 1;

    const QString themeStored = u"تم تطبيق وحفظ الثيم في حسابك"_s;
    QTest::newRow("theme save/every answer lost") << Flow::themeSave << Fault::everyAnswerLost << themeStored << 1
                                                  << QString() << 0;
    QTest::newRow("theme save/no read-back, pressed again")
        << Flow::themeSave << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظ الثيم في حسابك: "_s << 1
        << themeStored << 1;

    // A row whose insert and read-back both lost their answers may be stored: it is not counted as failed.
    QTest::newRow("teacher import/no read-back") << Flow::teacherImport << Fault::everyAnswerLostAndNoReadBack
                                                 << u"imported 0 | failed 0 | unknown 1"_s << 1 << QString() << 0;

    const QString reported = u"تم إرسال البلاغ"_s;
    QTest::newRow("question report/answer lost once") << Flow::questionReport << Fault::answerLostOnce << reported
                                                      << 1 << QString() << 0;
    QTest::newRow("question report/every answer lost") << Flow::questionReport << Fault::everyAnswerLost << reported
                                                       << 1 << QString() << 0;
    QTest::newRow("question report/no read-back, pressed again")
        << Flow::questionReport << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظ البلاغ: "_s << 1 << reported
        << 1;

    // A ticket found by its request id is mailed to the staff once, as a confirmed one is.
    QTest::newRow("support ticket mail/every answer lost") << Flow::supportTicketMail << Fault::everyAnswerLost
                                                           << ticketSent << 1 << QString() << 0;

    // Edited after "ربما أُرسل", the request first reads whether the earlier one went: it did, so the edited one is
    // not sent as a second ticket, and the staff are told of the one that went.
    const QString maySent = u"لم يصل رد الخادم، وربما أُرسل طلب الدعم."_s;
    const QString earlierSent = u"تبيّن أن طلب الدعم السابق قد أُرسل رقم "_s;
    QTest::newRow("support ticket/no read-back, edited and sent again")
        << Flow::supportTicketEdited << Fault::everyAnswerLostAndNoReadBack << maySent << 1 << earlierSent << 1;
    QTest::newRow("support ticket mail/no read-back, edited and sent again")
        << Flow::supportTicketMailEdited << Fault::everyAnswerLostAndNoReadBack << maySent << 0 << earlierSent << 1;
}

void BrokenLinkWritesTest::aWriteIsStoredOnceAndTheUserToldTheTruth()
{
    QFETCH(Flow, flow);
    QFETCH(Fault, fault);
    QFETCH(QString, told);
    QFETCH(int, rows);
    QFETCH(QString, toldAgain);
    QFETCH(int, rowsAgain);

    RouteRefusingProxy proxy(m_backend->url(), {});
    const std::unique_ptr<FlowRun> run = start(flow, proxy.url());
    const Routes routes = routesOf(flow);
    breakLink(proxy, routes, fault);

    const QString shown = run->press();
    QVERIFY2(shown.startsWith(told), qPrintable(shown));
    // A database's own words never reach the user.
    QVERIFY2(!shown.contains(u"duplicate key"_s) && !shown.contains(u"violates"_s), qPrintable(shown));
    QCOMPARE(run->storedRows(), rows);
    QVERIFY(proxy.requestsTo(routes.write) >= 1);

    if (toldAgain.isEmpty())
        return;
    proxy.heal();
    const QString shownAgain = run->press();
    QVERIFY2(shownAgain.startsWith(toldAgain), qPrintable(shownAgain));
    QCOMPARE(run->storedRows(), rowsAgain);
}

// The flows of ComeBackRun, each with the routes of its write in routesOf().
enum class ComeBack { numberCards, questionSource, supportTicket, supportTicketMail, questionEditor };

void BrokenLinkWritesTest::aCreationSentAgainAfterComingBackIsStoredOnce_data()
{
    QTest::addColumn<ComeBack>("flow");
    QTest::addColumn<Flow>("routes");
    QTest::addColumn<QString>("told"); // the start of what the user is told, with every answer and the check lost
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("toldAgain"); // sent again on a healthy link from the page opened anew
    QTest::addColumn<int>("rowsAgain");

    QTest::newRow("number cards") << ComeBack::numberCards << Flow::numberCards << u"ربما حُفظت البطاقات المرقمة: "_s
                                  << 2 << u"تم إنشاء بطاقتين مرقمتين بنجاح"_s << 2;
    QTest::newRow("question source") << ComeBack::questionSource << Flow::questionSource << u"ربما حُفظ مصدر الأسئلة: "_s
                                     << 1 << u"تمت إضافة مصدر الأسئلة"_s << 1;
    const QString maySent = u"لم يصل رد الخادم، وربما أُرسل طلب الدعم."_s;
    QTest::newRow("support ticket") << ComeBack::supportTicket << Flow::supportTicket << maySent << 1
                                    << u"تم إرسال الطلب"_s << 1;
    // The ticket found by its first request id is the one the staff hear of, once.
    QTest::newRow("support ticket mail") << ComeBack::supportTicketMail << Flow::supportTicket << maySent << 0
                                         << u"تم إرسال الطلب"_s << 1;
    QTest::newRow("question editor") << ComeBack::questionEditor << Flow::questionEditor << u"ربما حُفظ السؤال: "_s << 1
                                     << u"تم حفظ السؤال بنجاح"_s << 1;
}

void BrokenLinkWritesTest::aCreationSentAgainAfterComingBackIsStoredOnce()
{
    QFETCH(ComeBack, flow);
    QFETCH(Flow, routes);
    QFETCH(QString, told);
    QFETCH(int, rows);
    QFETCH(QString, toldAgain);
    QFETCH(int, rowsAgain);

    RouteRefusingProxy proxy(m_backend->url(), {});
    std::unique_ptr<ComeBackRun> run;
    switch (flow) {
    case ComeBack::numberCards:
        run = std::make_unique<NumberCardsComeBackRun>(*m_backend, *m_database, proxy.url());
        break;
    case ComeBack::questionSource:
        run = std::make_unique<QuestionSourceComeBackRun>(*m_backend, *m_database, proxy.url());
        break;
    case ComeBack::supportTicket:
    case ComeBack::supportTicketMail:
        run = std::make_unique<SupportTicketComeBackRun>(*m_backend, *m_database, proxy.url(),
                                                         flow == ComeBack::supportTicketMail);
        break;
    case ComeBack::questionEditor:
        run = std::make_unique<QuestionEditorComeBackRun>(*m_backend, proxy.url());
        break;
    }
    breakLink(proxy, routesOf(routes), Fault::everyAnswerLostAndNoReadBack);

    const QString shown = run->press();
    QVERIFY2(shown.startsWith(told), qPrintable(shown));
    QCOMPARE(run->storedRows(), rows);

    proxy.heal();
    QVERIFY(run->leaveAndComeBack());
    // The page come back to shows what the first attempt may have stored, before anything is sent again.
    if (run->shownRows())
        QTRY_COMPARE_WITH_TIMEOUT(run->shownRows().value_or(-1), rows, 15000);
    const QString shownAgain = run->press();
    QVERIFY2(shownAgain.startsWith(toldAgain), qPrintable(shownAgain));
    QCOMPARE(run->storedRows(), rowsAgain);
    if (run->shownRows())
        QTRY_COMPARE_WITH_TIMEOUT(run->shownRows().value_or(-1), rowsAgain, 15000);
}

QTEST_MAIN(BrokenLinkWritesTest)
#include "broken_link_writes_test.moc"

// Writes over a link that breaks: each row runs one real flow against the test backend through the proxy, breaks
// the link the way a poor school network does, and checks what the user is told and what the database holds
// afterwards; where a row says so, the user then tries again on a healthy link.

#include "app/page_wiring.h"
#include "features/admin/presentation/academic_calendar/admin_academic_calendar_controller.h"
#include "features/admin/presentation/academic_calendar/admin_academic_calendar_section.h"
#include "features/admin/presentation/academic_calendar/admin_academic_term_dialog.h"
#include "features/admin/presentation/moderators/admin_moderators_controller.h"
#include "features/admin/presentation/moderators/admin_moderators_section.h"
#include "features/admin/presentation/panel/admin_panel_page.h"
#include "features/admin/presentation/question_sources/admin_question_sources_controller.h"
#include "features/admin/presentation/question_sources/admin_question_sources_section.h"
#include "features/admin/presentation/question_sources/question_source_dialog.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/subject_catalog/admin_subject_catalog_controller.h"
#include "features/admin/presentation/subject_catalog/admin_subject_catalog_section.h"
#include "features/admin/presentation/subject_catalog/admin_subject_editor_dialog.h"
#include "features/admin/presentation/subject_catalog/admin_subject_entry_card.h"
#include "features/admin/presentation/support_desk/admin_support_section.h"
#include "features/admin/presentation/support_desk/admin_support_ticket_controller.h"
#include "features/admin/presentation/support_desk/admin_support_ticket_dialog.h"
#include "features/admin/presentation/theme/admin_permanent_theme_dialog.h"
#include "features/admin/presentation/theme/admin_theme_section.h"
#include "features/admin/presentation/users/admin_users_controller.h"
#include "features/admin/shared/admin_people_fixture.h"
#include "features/moderation/presentation/question_review_panel.h"
#include "features/moderation/presentation/review_dialogs.h"
#include "features/moderation/review_fixture.h"
#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/presentation/add_letter_question_card_page.h"
#include "features/question_cards/presentation/add_letter_question_card_page_state.h"
#include "features/question_cards/presentation/add_number_question_cards_page.h"
#include "features/question_cards/presentation/add_number_question_cards_page_state.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/presentation/question_cards_page.h"
#include "features/question_cards/presentation/question_cards_page_state.h"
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
#include "features/source_bank/presentation/admin_source_question_dialog.h"
#include "features/source_bank/presentation/admin_source_questions_controller.h"
#include "features/source_bank/presentation/admin_source_questions_page.h"
#include "features/source_bank/presentation/source_question_widgets.h"
#include "features/support/data/support_ticket_repository.h"
#include "features/support/presentation/support_controller.h"
#include "features/support/presentation/support_screen.h"
#include "features/support/presentation/support_ticket_dialog.h"
#include "platform/async/detach.h"
#include "platform/async/manual_timer_clock.h"
#include "platform/backend/repeatable_write.h"
#include "platform/xlsx/xlsx_writer.h"
#include "shared/presentation/widgets/app_limited_text_edit.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/holding_proxy.h"
#include "support/requests_in_flight.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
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
                u"POST /rest/v1/rpc/find_my_support_ticket_of_request"_s};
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

// Deletes over a link that breaks: each run deletes one row of its own through the page's or section's controller.
// `questions` is the teacher's bulk delete of the listed results.
enum class Deleted { question, card, curatedQuestion, source, catalogEntry, moderator, questions };

// What breaks a delete: the link, as breakLink() breaks it, the caller's rights while the page is open, or both.
enum class DeleteFault {
    answerLostOnce,
    everyAnswerLost,
    resetMidBody,
    everyAnswerLostAndNoReadBack,
    // Every answer to the delete is lost, and so is the first read of whether the row is gone; the reads after pass.
    everyAnswerLostAndFirstReadBackLost,
    // The administrator is demoted (or suspended), the teacher suspended, once the row is listed.
    rightsLost,
    // As rightsLost, and the delete is cut off on its way: the backend never sees it.
    rightsLostAndResetMidBody,
};

// The delete's route, the read that tells whether the row is gone, and the list's own read.
struct DeleteRoutes {
    QString remove;
    QString readBack;
    QString list;
};

DeleteRoutes deleteRoutesOf(Deleted deleted)
{
    switch (deleted) {
    case Deleted::question:
    case Deleted::questions:
        return {u"DELETE /rest/v1/questions"_s, u"GET /rest/v1/questions"_s, u"GET /rest/v1/questions"_s};
    case Deleted::card:
        return {u"DELETE /rest/v1/question_cards"_s, u"GET /rest/v1/question_cards"_s,
                u"GET /rest/v1/question_cards"_s};
    case Deleted::curatedQuestion:
        return {u"POST /rest/v1/rpc/admin_delete_source_question"_s, u"GET /rest/v1/questions"_s,
                u"GET /rest/v1/questions"_s};
    case Deleted::source:
        return {u"DELETE /rest/v1/question_sources"_s, u"GET /rest/v1/question_sources"_s,
                u"GET /rest/v1/question_sources"_s};
    case Deleted::catalogEntry:
        return {u"POST /rest/v1/rpc/admin_delete_subject_catalog"_s, u"GET /rest/v1/subjects_catalog"_s,
                u"POST /rest/v1/rpc/admin_list_subject_catalog"_s};
    case Deleted::moderator:
        return {u"DELETE /rest/v1/question_moderators"_s, u"GET /rest/v1/question_moderators"_s,
                u"GET /rest/v1/question_moderators"_s};
    }
    return {};
}

// One row of its own, listed on a healthy link before the link breaks.
class DeleteRun
{
public:
    virtual ~DeleteRun() = default;
    // Deletes the row; what the user is told.
    virtual QString press() = 0;
    // Whether what the user was told last stays until closed (as a sentence of an unknown outcome must).
    virtual bool toldUntilClosed() = 0;
    // 1 while the row is stored.
    virtual int storedRows() = 0;
    // Whether the list on screen still shows the row.
    virtual bool listed() = 0;
    // The caller loses the rights to delete the row, with the page still open.
    virtual void loseRights() = 0;
};

bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 20000);
}

void suspend(TestDatabase &database, const QString &userId)
{
    database.query(u"UPDATE public.profiles SET status = 'suspended' WHERE id = $1::uuid"_s, {userId});
}

// An administrator by the role's row, which is taken away again by demote().
TestUser createDemotableAdmin(TestBackend &backend)
{
    return *AdminPeopleFixture::createCaller(backend, AdminPeopleFixture::Caller::adminByRow);
}

void demote(TestDatabase &database, const QString &userId)
{
    database.query(u"DELETE FROM public.app_admins WHERE user_id = $1::uuid"_s, {userId});
}

// The teacher's own questions on the questions page; one deleted from its card, or `count` of them (the listed
// results) at once, in the list's order: the first listed is the one a fault meets first.
class QuestionDeleteRun : public DeleteRun
{
public:
    QuestionDeleteRun(TestBackend &backend, TestDatabase &database, const QUrl &url, int count = 1)
        : m_database(database)
        , m_count(count)
        , m_bulk(count > 1)
    {
        m_fixture.start(backend, true, url);
        QList<OwnQuestion> seeds;
        for (int i = 0; i < count; ++i) {
            Question question;
            question.id = uniqueQuestionId();
            m_questions.append(question);
            seeds.append(OwnQuestion{question.id});
        }
        seedOwnQuestions(backend, m_fixture.teacher.id, m_fixture.scope, seeds);
        m_controller = std::make_unique<QuestionsPageController>(m_fixture.services());
        QObject::connect(m_controller.get(), &QuestionsPageController::messageRequested, m_controller.get(),
                         [this](const QuestionsPageMessage &message) { m_told = message; });
        m_controller->selectTab(QuestionsTab::mine);
        if (!waitFor([this] {
                return !m_controller->list().isLoading() && m_controller->list().questions().size() == m_count;
            }))
            throw std::runtime_error("the questions were not listed");
        m_firstMet = m_controller->list().questions().first().id;
    }
    QString press() override
    {
        if (m_bulk)
            awaitTask(m_controller->deleteQuestions(m_controller->list().questions()));
        else
            awaitTask(m_controller->deleteQuestion(m_questions.first()));
        return m_told.text;
    }
    bool toldUntilClosed() override { return m_told.duration == AppMessageBar::untilClosed; }
    // The question the delete meets first: the delete of the results stops at a failure and leaves those after it.
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.questions WHERE id = $1"_s, m_firstMet);
    }
    bool listed() override
    {
        const QList<Question> &questions = m_controller->list().questions();
        return std::any_of(questions.begin(), questions.end(),
                           [this](const Question &question) { return question.id == m_firstMet; });
    }
    void loseRights() override { suspend(m_database, m_fixture.teacher.id); }

private:
    TestDatabase &m_database;
    const qsizetype m_count;
    const bool m_bulk;
    QString m_firstMet;
    QuestionPagesFixture m_fixture;
    QList<Question> m_questions;
    std::unique_ptr<QuestionsPageController> m_controller;
    QuestionsPageMessage m_told;
};

class CardDeleteRun : public DeleteRun
{
public:
    CardDeleteRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        const TestScope scope = TestScope::unique();
        m_teacher = awaitTask(backend.createUser());
        awaitTask(backend.chooseActiveSubject(m_teacher.id, scope));
        m_cardId = TestDatabase::uniqueName(u"card"_s);
        seedCards(backend, {scopeCard(scope, m_teacher.id, m_cardId, 1)});
        m_session = awaitTask(backend.signIn(m_teacher, url));
        m_state = std::make_unique<QuestionCardsPageState>(m_session->client());
        QObject::connect(m_state.get(), &QuestionCardsPageState::messageRequested, m_state.get(),
                         [this](const QuestionCardsMessage &message) { m_told = message; });
        awaitTask(m_state->load());
        if (!listed())
            throw std::runtime_error("the card was not listed");
    }
    QString press() override
    {
        awaitTask(m_state->deleteCard(m_cardId));
        return m_told.text;
    }
    bool toldUntilClosed() override { return m_told.duration == AppMessageBar::untilClosed; }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.question_cards WHERE id = $1"_s, m_cardId);
    }
    bool listed() override
    {
        const QList<QuestionCard> cards = m_state->cardsOnScreen();
        return std::any_of(cards.begin(), cards.end(),
                           [this](const QuestionCard &card) { return card.id == m_cardId; });
    }
    void loseRights() override { suspend(m_database, m_teacher.id); }

private:
    TestDatabase &m_database;
    TestUser m_teacher;
    QString m_cardId;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<QuestionCardsPageState> m_state;
    QuestionCardsMessage m_told;
};

// One curated question of a source of the administrator's own, saved through the controller.
class CuratedDeleteRun : public DeleteRun, private CuratedSourceRun
{
public:
    CuratedDeleteRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : CuratedSourceRun(backend, database, url, u"delete"_s, u"مصدر الحذف المتقطع"_s)
    {
        QObject::connect(m_controller.get(), &AdminSourceQuestionsController::message, m_controller.get(),
                         [this](const QString &, AdminSourceQuestionsController::MessageKind kind) { m_kind = kind; });
        AdminSourceQuestion question;
        question.sourceType = m_code;
        question.category = u"جغرافيا"_s;
        question.difficulty = u"easy"_s;
        question.text = u"ما عاصمة تونس؟"_s;
        question.options = {{u"opt_1"_s, u"تونس"_s, true}, {u"opt_2"_s, u"دمشق"_s, false}};
        question.correct = u"تونس"_s;
        if (!awaitTask(m_controller->saveQuestion(question, true)))
            throw std::runtime_error("the question was not saved");
        awaitTask(m_controller->load());
        if (m_controller->questions().size() != 1)
            throw std::runtime_error("the question was not listed");
        m_question = m_controller->questions().first();
    }
    QString press() override
    {
        m_told.clear();
        awaitTask(m_controller->deleteQuestion(m_question));
        return m_told;
    }
    // The page shows an uncertain message until closed.
    bool toldUntilClosed() override { return m_kind == AdminSourceQuestionsController::MessageKind::uncertain; }
    int storedRows() override { return CuratedSourceRun::storedRows(); }
    bool listed() override
    {
        const QList<AdminSourceQuestion> &questions = m_controller->questions();
        return std::any_of(questions.begin(), questions.end(),
                           [this](const AdminSourceQuestion &question) { return question.id == m_question.id; });
    }
    // The administrator's role is in the session's token here: a suspension takes the rights it gives.
    void loseRights() override { suspend(m_database, m_session->client().currentUser()->id); }

private:
    AdminSourceQuestion m_question;
    AdminSourceQuestionsController::MessageKind m_kind = AdminSourceQuestionsController::MessageKind::success;
};

// Whether an admin section's message stays until closed: the panel keeps an uncertain one until then.
bool staysUntilClosed(AdminMessageKind kind)
{
    return kind == AdminMessageKind::uncertain;
}

// A switched-off source: row rules show it to administrators alone.
class SourceDeleteRun : public DeleteRun
{
public:
    SourceDeleteRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        database.query(u"INSERT INTO public.question_sources (code, name_ar, source_type, enabled) "
                       u"VALUES ($1, $2, 'custom', false)"_s,
                       {m_code, u"مصدر يُحذف"_s});
        m_admin = createDemotableAdmin(backend);
        m_session = awaitTask(backend.signIn(m_admin, url));
        m_controller = std::make_unique<AdminQuestionSourcesController>(m_session->client());
        QObject::connect(m_controller.get(), &AdminQuestionSourcesController::message, m_controller.get(),
                         [this](const QString &text, AdminMessageKind kind) {
                             m_told = text;
                             m_kind = kind;
                         });
        awaitTask(m_controller->loadSources());
        for (const AdminQuestionSource &source : m_controller->sources()) {
            if (source.code == m_code)
                m_source = source;
        }
        if (!listed())
            throw std::runtime_error("the source was not listed");
    }
    ~SourceDeleteRun() override
    {
        m_database.query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {m_code});
    }
    QString press() override
    {
        awaitTask(m_controller->deleteSource(m_source));
        return m_told;
    }
    bool toldUntilClosed() override { return staysUntilClosed(m_kind); }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.question_sources WHERE code = $1"_s, m_code);
    }
    bool listed() override
    {
        const QList<AdminQuestionSource> &sources = m_controller->sources();
        return std::any_of(sources.begin(), sources.end(),
                           [this](const AdminQuestionSource &source) { return source.code == m_code; });
    }
    void loseRights() override { demote(m_database, m_admin.id); }

private:
    TestDatabase &m_database;
    const QString m_code = TestDatabase::uniqueName(u"gone"_s);
    TestUser m_admin;
    AdminQuestionSource m_source;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<AdminQuestionSourcesController> m_controller;
    QString m_told;
    AdminMessageKind m_kind = AdminMessageKind::info;
};

// A switched-off entry: row rules show it to administrators alone.
class CatalogDeleteRun : public DeleteRun
{
public:
    CatalogDeleteRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        const TestScope scope = TestScope::unique();
        m_id = awaitTask(backend.createCatalogEntry(scope.stage, scope.grade, scope.period, m_subject, false));
        m_admin = createDemotableAdmin(backend);
        m_session = awaitTask(backend.signIn(m_admin, url));
        m_controller = std::make_unique<AdminSubjectCatalogController>(m_session->client(), m_clock);
        QObject::connect(m_controller.get(), &AdminSubjectCatalogController::message, m_controller.get(),
                         [this](const QString &text, AdminMessageKind kind) {
                             m_told = text;
                             m_kind = kind;
                         });
        m_controller->setSearchText(m_subject);
        m_clock.advance(AdminSubjectCatalogController::searchDelay);
        if (!waitFor([this] { return !m_controller->isLoading() && listed(); }))
            throw std::runtime_error("the entry was not listed");
        m_entry = m_controller->entries().first();
    }
    QString press() override
    {
        awaitTask(m_controller->remove(m_entry));
        return m_told;
    }
    bool toldUntilClosed() override { return staysUntilClosed(m_kind); }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.subjects_catalog WHERE id = $1::uuid"_s, m_id);
    }
    bool listed() override
    {
        const QList<AdminSubjectCatalogEntry> &entries = m_controller->entries();
        return std::any_of(entries.begin(), entries.end(),
                           [this](const AdminSubjectCatalogEntry &entry) { return entry.id == m_id; });
    }
    void loseRights() override { demote(m_database, m_admin.id); }

private:
    TestDatabase &m_database;
    ManualTimerClock m_clock;
    const QString m_subject = TestDatabase::uniqueName(u"مادة تُحذف"_s);
    QString m_id;
    TestUser m_admin;
    AdminSubjectCatalogEntry m_entry;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<AdminSubjectCatalogController> m_controller;
    QString m_told;
    AdminMessageKind m_kind = AdminMessageKind::info;
};

class ModeratorDeleteRun : public DeleteRun
{
public:
    ModeratorDeleteRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        m_moderator = awaitTask(backend.createUser()).id;
        database.query(
            u"INSERT INTO public.question_moderators (user_id, role, enabled) VALUES ($1, 'general', true)"_s,
            {m_moderator});
        m_admin = createDemotableAdmin(backend);
        m_session = awaitTask(backend.signIn(m_admin, url));
        m_controller = std::make_unique<AdminModeratorsController>(m_session->client());
        QObject::connect(m_controller.get(), &AdminModeratorsController::message, m_controller.get(),
                         [this](const QString &text, AdminMessageKind kind) {
                             m_told = text;
                             m_kind = kind;
                         });
        awaitTask(m_controller->load());
        for (const QuestionModeratorAssignment &assignment : m_controller->assignments()) {
            if (assignment.userId == m_moderator)
                m_assignment = assignment;
        }
        if (!listed())
            throw std::runtime_error("the moderator was not listed");
    }
    QString press() override
    {
        awaitTask(m_controller->remove(m_assignment));
        return m_told;
    }
    bool toldUntilClosed() override { return staysUntilClosed(m_kind); }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.question_moderators WHERE user_id = $1::uuid"_s,
                       m_moderator);
    }
    bool listed() override
    {
        const QList<QuestionModeratorAssignment> &assignments = m_controller->assignments();
        return std::any_of(assignments.begin(), assignments.end(), [this](const QuestionModeratorAssignment &item) {
            return item.userId == m_moderator;
        });
    }
    void loseRights() override { demote(m_database, m_admin.id); }

private:
    TestDatabase &m_database;
    QString m_moderator;
    TestUser m_admin;
    QuestionModeratorAssignment m_assignment;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<AdminModeratorsController> m_controller;
    QString m_told;
    AdminMessageKind m_kind = AdminMessageKind::info;
};

// The switches that write at once: the row of the run starts switched on.
enum class Switched { catalogEntry, source, moderator };

// How the link treats the first click's write.
enum class SwitchLink {
    answerHeld, // its answer waits until the double-click is over
    quickAnswer, // it and the list read after it end before the second click
    answersLost, // every answer to it is lost: the server carried it out, and only a read tells
};

// A section of the admin panel over the holding proxy, in a window of its own, with the one row of the run listed.
class SwitchRun
{
public:
    explicit SwitchRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
        , m_app(backend, url)
    {
        m_app.signIn(awaitTask(backend.createAdmin()));
        m_host.setLayoutDirection(Qt::RightToLeft);
        m_host.resize(1100, 700);
        m_messages = new AdminMessages(&m_host);
        m_host.show();
    }
    virtual ~SwitchRun() = default;
    // The switch of the run's row as the section shows it now (its card may have been made again).
    virtual AppSwitch *toggle() = 0;
    virtual bool storedOn() = 0;
    virtual bool isBusy() = 0;
    // The write a change of the switch sends, as its request line starts.
    virtual QByteArray writeRoute() const = 0;
    // What the section says once the row is switched off.
    virtual QString offText() const = 0;

    // The message the administrator reads last: the one waiting behind the others, else the one shown.
    QString lastMessage() const
    {
        const QStringList waiting = m_messages->pending();
        return waiting.isEmpty() ? m_messages->current() : waiting.last();
    }

protected:
    TestDatabase &m_database;
    ScreenTestFixture m_app;
    QWidget m_host;
    AdminMessages *m_messages = nullptr;
};

class CatalogSwitchRun : public SwitchRun
{
public:
    CatalogSwitchRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : SwitchRun(backend, database, url)
    {
        const TestScope scope = TestScope::unique();
        m_id = awaitTask(backend.createCatalogEntry(scope.stage, scope.grade, scope.period, m_subject));
        m_section = new AdminSubjectCatalogSection(adminPagesServices(m_app.services()), *m_messages, &m_host);
        m_section->resize(m_host.size());
        m_section->searchField()->setText(m_subject);
        if (!QTest::qWaitFor([this] { return toggle() != nullptr && !isBusy(); }, 20000))
            throw std::runtime_error("the entry was not listed");
    }
    AppSwitch *toggle() override
    {
        for (AdminSubjectEntryCard *card : m_section->entryCards()) {
            if (card->entryId() == m_id)
                return card->activeSwitch();
        }
        return nullptr;
    }
    bool storedOn() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.subjects_catalog WHERE id = $1::uuid AND is_active"_s,
                       m_id)
            == 1;
    }
    bool isBusy() override { return m_section->controller().isBusy() || m_section->controller().isLoading(); }
    QByteArray writeRoute() const override { return "POST /rest/v1/rpc/admin_set_subject_catalog_active"; }
    QString offText() const override { return u"تم إيقاف المادة."_s; }

private:
    const QString m_subject = TestDatabase::uniqueName(u"مادة تُبدّل"_s);
    QString m_id;
    AdminSubjectCatalogSection *m_section = nullptr;
};

class SourceSwitchRun : public SwitchRun
{
public:
    SourceSwitchRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : SwitchRun(backend, database, url)
    {
        database.query(u"INSERT INTO public.question_sources (code, name_ar, source_type) VALUES ($1, $2, 'custom')"_s,
                       {m_code, m_name});
        m_section = new AdminQuestionSourcesSection(adminPagesServices(m_app.services()), *m_messages, &m_host);
        m_section->resize(m_host.size());
        if (!QTest::qWaitFor([this] { return toggle() != nullptr && !isBusy(); }, 20000))
            throw std::runtime_error("the source was not listed");
    }
    ~SourceSwitchRun() override
    {
        m_database.query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {m_code});
    }
    AppSwitch *toggle() override
    {
        for (QWidget *card : m_section->findChildren<QWidget *>(u"sourceCard"_s)) {
            const QLabel *name = card->findChild<QLabel *>(u"sourceName"_s);
            if (name && name->text() == m_name)
                return card->findChild<AppSwitch *>(u"sourceSwitch"_s);
        }
        return nullptr;
    }
    bool storedOn() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.question_sources WHERE code = $1 AND enabled"_s,
                       m_code)
            == 1;
    }
    bool isBusy() override { return m_section->controller().isBusy() || m_section->controller().isLoading(); }
    QByteArray writeRoute() const override { return "PATCH /rest/v1/question_sources"; }
    QString offText() const override { return u"تم إيقاف المصدر"_s; }

private:
    const QString m_code = TestDatabase::uniqueName(u"switch"_s);
    const QString m_name = TestDatabase::uniqueName(u"مصدر يُبدّل"_s);
    AdminQuestionSourcesSection *m_section = nullptr;
};

class ModeratorSwitchRun : public SwitchRun
{
public:
    ModeratorSwitchRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : SwitchRun(backend, database, url)
    {
        m_moderator = awaitTask(backend.createUser()).id;
        database.query(
            u"INSERT INTO public.question_moderators (user_id, role, enabled) VALUES ($1, 'general', true)"_s,
            {m_moderator});
        m_section = new AdminModeratorsSection(adminPagesServices(m_app.services()), *m_messages, &m_host);
        m_section->resize(m_host.size());
        if (!QTest::qWaitFor([this] { return toggle() != nullptr && !isBusy(); }, 20000))
            throw std::runtime_error("the moderator was not listed");
    }
    AppSwitch *toggle() override
    {
        const QString label = m_section->controller().userLabel(m_moderator);
        for (QWidget *card : m_section->findChildren<QWidget *>(u"moderatorCard"_s)) {
            const QLabel *name = card->findChild<QLabel *>(u"moderatorName"_s);
            if (name && name->text() == label)
                return card->findChild<AppSwitch *>(u"moderatorSwitch"_s);
        }
        return nullptr;
    }
    bool storedOn() override
    {
        return countOf(m_database,
                       u"SELECT count(*) FROM public.question_moderators WHERE user_id = $1::uuid AND enabled"_s,
                       m_moderator)
            == 1;
    }
    bool isBusy() override { return m_section->controller().isBusy() || m_section->controller().isLoading(); }
    QByteArray writeRoute() const override { return "PATCH /rest/v1/question_moderators"; }
    QString offText() const override { return u"تم إيقاف صلاحية المشرف"_s; }

private:
    QString m_moderator;
    AdminModeratorsSection *m_section = nullptr;
};

// A list read over a link whose answer is a failure: what the list shows, read from its widgets.
enum class ListRead { myTickets, ticketMessages, supportDesk, deskMessages, questions, cards };

// How the read fails, as the server or a proxy in front of it answers.
enum class ReadFault {
    proxyUpstream, // a proxy's own plain text: its backend could not be reached
    rightsRevoked, // 42501: the grant on the table is gone
    statementTimeout, // 57014: the statement ran past the server's limit
    serializationFailure, // XX000: a conflict with another transaction
};

// The route each list reads, and the lead-in its failure keeps (the rest of the text is the cause, in Arabic).
struct ListRoute {
    QString route;
    QString leadIn;
};

ListRoute routeOf(ListRead list)
{
    switch (list) {
    case ListRead::myTickets:
        return {u"POST /rest/v1/rpc/list_my_support_tickets"_s, u"تعذر تحميل طلبات الدعم: "_s};
    case ListRead::ticketMessages:
        return {u"POST /rest/v1/rpc/get_my_support_ticket_messages"_s, u"تعذر تحميل رسائل التذكرة: "_s};
    case ListRead::supportDesk:
        return {u"POST /rest/v1/rpc/admin_list_support_tickets"_s, u"تعذر تحميل التذاكر."_s};
    case ListRead::deskMessages:
        return {u"POST /rest/v1/rpc/admin_get_support_ticket_messages"_s, u"تعذر تحميل رسائل التذكرة: "_s};
    case ListRead::questions:
        return {u"GET /rest/v1/questions"_s, u"Failed to load questions: "_s};
    case ListRead::cards:
        return {u"GET /rest/v1/question_cards"_s, u"فشل في تحميل البطاقات: "_s};
    }
    return {};
}

void failReads(RouteRefusingProxy &proxy, const QString &route, ReadFault fault)
{
    switch (fault) {
    case ReadFault::proxyUpstream:
        proxy.answer(route, 503,
                     "upstream connect error or disconnect/reset before headers. reset reason: connection failure");
        break;
    case ReadFault::rightsRevoked:
        proxy.answer(route, 403,
                     R"({"code":"42501","message":"permission denied for table question_cards","details":null,)"
                     R"("hint":null})");
        break;
    case ReadFault::statementTimeout:
        proxy.answer(route, 500, R"({"code":"57014","message":"canceling statement due to statement timeout"})");
        break;
    case ReadFault::serializationFailure:
        proxy.answer(route, 500,
                     R"({"code":"XX000","message":"could not serialize access due to read/write dependencies )"
                     R"(among transactions"})");
        break;
    }
}

// One list on screen, opened on a link that fails its read; it has rows to show once the link heals.
class ListScreen
{
public:
    virtual ~ListScreen() = default;
    // The read has ended, well or not.
    virtual bool settled() const = 0;
    // The failure the list shows, or nothing when it shows none.
    virtual QString failureShown() const = 0;
    // The list says it has nothing to show.
    virtual bool emptyShown() const = 0;
    // The rows the backend holds are on screen.
    virtual bool rowsShown() const = 0;
    // The visible button that reads the list again, if any.
    virtual QAbstractButton *retry() const = 0;
};

QAbstractButton *visibleButton(const QWidget *within, const QString &name)
{
    const QList<QAbstractButton *> buttons = within->findChildren<QAbstractButton *>(name);
    const auto shown = std::find_if(buttons.cbegin(), buttons.cend(),
                                    [within](const QAbstractButton *button) { return button->isVisibleTo(within); });
    return shown == buttons.cend() ? nullptr : *shown;
}

QString shownFailureOf(const AppLoadStateStack *stack)
{
    return stack->state() == AppLoadStateStack::State::failed ? stack->failureMessage() : QString();
}

// A ticket of the teacher's, made on a healthy link; its id.
QString createTicketOf(TestBackend &backend, TestDatabase &database, const TestUser &teacher, const QString &subject)
{
    const std::unique_ptr<TestClient> direct = awaitTask(backend.signIn(teacher));
    SupportController tickets(direct->client());
    const std::optional<QString> number =
        awaitTask(tickets.createTicket(subject, u"technical"_s, u"لا تظهر أسئلة الوحدة الثانية."_s));
    if (!number)
        throw std::runtime_error("the ticket was not created");
    return database.query(u"SELECT id::text FROM public.support_tickets WHERE ticket_number = $1"_s, {*number})
        .first()
        .first()
        .value_or(QString());
}

// The teacher's "طلباتي" on the support screen.
class MyTicketsScreen : public ListScreen
{
public:
    MyTicketsScreen(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_app(backend, url)
    {
        const TestUser teacher = m_app.signInNewTeacher(backend);
        createTicketOf(backend, database, teacher, u"لا تظهر الأسئلة"_s);
        m_screen = new SupportScreen(supportPagesServices(m_app.services()));
        m_app.showWindow();
        m_app.start(m_screen);
        m_state = m_screen->findChild<AppLoadStateStack *>(u"ticketsState"_s);
    }
    bool settled() const override { return !m_screen->controller().isLoading(); }
    QString failureShown() const override { return shownFailureOf(m_state); }
    bool emptyShown() const override
    {
        return m_state->state() == AppLoadStateStack::State::loaded
            && m_screen->findChild<QLabel *>(u"noTickets"_s)->isVisibleTo(m_state);
    }
    bool rowsShown() const override
    {
        return m_state->state() == AppLoadStateStack::State::loaded && visibleTicketCards() > 0;
    }
    QAbstractButton *retry() const override { return visibleButton(m_state, u"retryButton"_s); }

private:
    int visibleTicketCards() const
    {
        const QList<QWidget *> cards = m_state->findChildren<QWidget *>(u"ticketCard"_s);
        return int(std::count_if(cards.cbegin(), cards.cend(),
                                 [this](const QWidget *card) { return card->isVisibleTo(m_state); }));
    }

    ScreenTestFixture m_app;
    QPointer<SupportScreen> m_screen;
    AppLoadStateStack *m_state = nullptr;
};

// The conversation of one of the teacher's tickets.
class TicketMessagesScreen : public ListScreen
{
public:
    TicketMessagesScreen(TestBackend &backend, TestDatabase &database, const QUrl &url)
    {
        const TestUser teacher = awaitTask(backend.createUser());
        SupportTicket ticket;
        ticket.id = createTicketOf(backend, database, teacher, u"لا تظهر الأسئلة"_s);
        ticket.subject = u"لا تظهر الأسئلة"_s;
        ticket.status = u"open"_s;
        m_session = awaitTask(backend.signIn(teacher, url));
        m_repository = std::make_unique<SupportTicketRepository>(m_session->client());
        m_dialog = std::make_unique<SupportTicketDialog>(*m_repository, ticket);
        m_dialog->show();
        m_state = m_dialog->findChild<AppLoadStateStack *>();
    }
    bool settled() const override { return !m_dialog->isLoading(); }
    QString failureShown() const override { return shownFailureOf(m_state); }
    bool emptyShown() const override
    {
        return m_state->state() == AppLoadStateStack::State::loaded && m_dialog->messages().isEmpty();
    }
    bool rowsShown() const override
    {
        return m_state->state() == AppLoadStateStack::State::loaded && !m_dialog->messages().isEmpty();
    }
    QAbstractButton *retry() const override { return visibleButton(m_state, u"retryButton"_s); }

private:
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<SupportTicketRepository> m_repository;
    std::unique_ptr<SupportTicketDialog> m_dialog;
    AppLoadStateStack *m_state = nullptr;
};

// The administrators' support desk, and one ticket's conversation there.
class SupportDeskScreen : public ListScreen
{
public:
    SupportDeskScreen(TestBackend &backend, TestDatabase &database, const QUrl &url, bool conversation)
        : m_conversation(conversation)
    {
        const TestUser teacher = awaitTask(backend.createUser());
        const QString subject = TestDatabase::uniqueName(u"desk-read"_s);
        AdminSupportTicket ticket;
        ticket.id = createTicketOf(backend, database, teacher, subject);
        ticket.subject = subject;
        ticket.status = u"open"_s;
        ticket.priority = u"normal"_s;
        const TestUser admin = awaitTask(backend.createAdmin());
        m_app = std::make_unique<ScreenTestFixture>(backend, url);
        m_app->signIn(admin);
        m_window.setLayoutDirection(Qt::RightToLeft);
        m_window.resize(1100, 800);
        m_messages = new AdminMessages(&m_window);
        m_window.show();
        if (conversation) {
            m_ticket = std::make_unique<AdminSupportTicketController>(
                AdminSupportRepository(m_app->services().backend()), ticket);
            m_dialog = new AdminSupportTicketDialog(*m_ticket, &m_window);
            m_dialog->show();
            detach(m_dialog, m_ticket->loadMessages());
        } else {
            m_section = new AdminSupportSection(adminPagesServices(m_app->services()), *m_messages, &m_window);
            m_section->resize(1000, 700);
            m_section->show();
        }
    }
    bool settled() const override
    {
        return m_conversation ? !m_ticket->isLoadingMessages() : !m_section->controller().isLoading();
    }
    QString failureShown() const override
    {
        if (m_conversation) {
            const auto *text = m_dialog->findChild<QLabel *>(u"messagesError"_s);
            return text && text->isVisibleTo(m_dialog) ? text->text() : QString();
        }
        const auto *body = m_section->findChild<AppLoadStateStack *>(u"supportBody"_s);
        return shownFailureOf(body);
    }
    bool emptyShown() const override
    {
        if (m_conversation)
            return failureShown().isEmpty() && m_dialog->findChildren<QWidget *>(u"messageBox"_s).isEmpty();
        return m_section->findChild<AppLoadStateStack *>(u"supportBody"_s)->state()
            == AppLoadStateStack::State::empty;
    }
    bool rowsShown() const override
    {
        if (m_conversation)
            return failureShown().isEmpty() && !m_dialog->findChildren<QWidget *>(u"messageBox"_s).isEmpty();
        return m_section->findChild<AppLoadStateStack *>(u"supportBody"_s)->state()
            == AppLoadStateStack::State::loaded;
    }
    QAbstractButton *retry() const override
    {
        return m_conversation ? visibleButton(m_dialog, u"retryButton"_s)
                              : visibleButton(m_section->findChild<AppLoadStateStack *>(u"supportBody"_s),
                                              u"retryButton"_s);
    }

private:
    const bool m_conversation;
    std::unique_ptr<ScreenTestFixture> m_app;
    // Outlives the window, whose dialog shows it.
    std::unique_ptr<AdminSupportTicketController> m_ticket;
    QWidget m_window;
    AdminMessages *m_messages = nullptr;
    QPointer<AdminSupportTicketDialog> m_dialog;
    QPointer<AdminSupportSection> m_section;
};

// The teacher's questions, and their cards, for an active subject that has some.
class TeacherListScreen : public ListScreen
{
public:
    TeacherListScreen(TestBackend &backend, const QUrl &url, bool cards)
        : m_app(backend, url)
        , m_cards(cards)
    {
        const TestUser teacher = m_app.signInNewTeacher(backend);
        const TestScope scope = TestScope::unique();
        awaitTask(backend.chooseActiveSubject(teacher.id, scope));
        const QString prefix = uniqueQuestionId(u"lrd"_s);
        seedOwnQuestions(backend, teacher.id, scope, {OwnQuestion{prefix + u"_q"_s}});
        if (cards) {
            seedCards(backend, {scopeCard(scope, teacher.id, prefix + u"_card"_s, 1767225600000000)});
            m_page = new QuestionCardsPage(questionCardPagesServices(m_app.services()));
        } else {
            m_page = new QuestionsPage(questionPagesServices(m_app.services()));
        }
        m_app.showWindow();
        m_app.start(m_page);
    }
    bool settled() const override
    {
        return m_cards ? !cardsPage()->state().controller().isLoading()
                       : !questionsPage()->controller().isLoading();
    }
    QString failureShown() const override
    {
        const auto *text = m_page->findChild<QLabel *>(m_cards ? u"errorText"_s : u"listError"_s);
        return text->isVisibleTo(m_page) ? text->text() : QString();
    }
    bool emptyShown() const override
    {
        return m_page->findChild<QLabel *>(m_cards ? u"emptyText"_s : u"emptyMessage"_s)->isVisibleTo(m_page);
    }
    bool rowsShown() const override
    {
        if (m_cards)
            return failureShown().isEmpty() && !emptyShown() && !cardsPage()->state().controller().cards().isEmpty();
        return questionsPage()->controller().isListShown() && !questionsPage()->controller().questions().isEmpty();
    }
    QAbstractButton *retry() const override { return visibleButton(m_page, u"retryButton"_s); }

private:
    QuestionCardsPage *cardsPage() const { return static_cast<QuestionCardsPage *>(m_page.data()); }
    QuestionsPage *questionsPage() const { return static_cast<QuestionsPage *>(m_page.data()); }

    ScreenTestFixture m_app;
    const bool m_cards;
    QPointer<QWidget> m_page;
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

// The asks of an administrator through the panel's sections and their editors: each in two contents (0 and 1), or in
// the one only.
enum class AdminAsk {
    questionSource, // a new source of a typed name
    catalogEntry, // a new catalog entry
    catalogEdit, // an entry's academic track set to one of two
    termSwitch, // a term switched off (0) or on (1) in its editor
    themeEdit, // a theme's colour set to one of two
    newTheme, // a new theme of a typed name and colour, its order as the editor offers it
    curatedQuestion, // a new curated question of a source
};

// What comes between an ask whose every answer is lost (the read of its outcome too) and the same ask again.
enum class AskSequence {
    lostDeletedSame, // what it made is deleted in the section
    lostOtherFirst, // the other content is asked for, on a healthy link
    lostComeBackSame, // the section is left and opened anew
};

QString adminAskRoute(AdminAsk ask)
{
    switch (ask) {
    case AdminAsk::questionSource:
        return u"POST /rest/v1/rpc/admin_add_question_source"_s;
    case AdminAsk::catalogEntry:
    case AdminAsk::catalogEdit:
        return u"POST /rest/v1/rpc/admin_save_subject_catalog"_s;
    case AdminAsk::termSwitch:
        return u"POST /rest/v1/rpc/admin_save_academic_term"_s;
    case AdminAsk::themeEdit:
    case AdminAsk::newTheme:
        return u"POST /rest/v1/rpc/admin_save_theme_catalog"_s;
    case AdminAsk::curatedQuestion:
        return u"POST /rest/v1/rpc/admin_save_source_question"_s;
    }
    return {};
}

class AdminAskRun
{
public:
    virtual ~AdminAskRun() = default;
    // Asks for the content through the section's editor; what the administrator is told.
    virtual QString ask(int content) = 0;
    // A creation: how many rows the asks made. An edit: the content the row holds (-1: neither).
    virtual int stored() = 0;
    // Deletes what the asks made, as the section does; false when something of it is left.
    virtual bool deleteMade() { return false; }
    // Leaves the section and opens it anew; false when it did not come back.
    virtual bool leaveAndComeBack() { return false; }
};

// An administrator signed in over the link, with a section of the panel (or a page it opens) in a window of its own.
// Each ask fills the editor it opens once: opened again after a failure, the editor is closed.
class AdminSectionAskRun : public AdminAskRun
{
public:
    QString ask(int content) override
    {
        m_content = content;
        m_filled = false;
        m_told.clear();
        awaitTask(openEditor());
        return m_told;
    }

protected:
    AdminSectionAskRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
        , m_app(backend, url)
    {
        m_app.signIn(awaitTask(backend.createAdmin()));
        m_host.resize(1000, 900);
        m_app.dialogs().setDialogHandler([this](QDialog *dialog) {
            // The quality review's notes on a curated question: published as it is.
            if (qobject_cast<SourceLinesDialog *>(dialog))
                return int(QDialog::Accepted);
            if (m_filled)
                return int(QDialog::Rejected);
            m_filled = true;
            return fill(dialog, m_content);
        });
    }
    virtual QCoro::Task<> openEditor() = 0;
    // Fills the editor with the content and confirms it; the editor's result.
    virtual int fill(QDialog *dialog, int content) = 0;
    void tell(const QString &text) { m_told = text; }
    int rowsOf(const QString &sql, const QString &parameter) { return countOf(m_database, sql, parameter); }

    TestDatabase &m_database;
    ScreenTestFixture m_app;
    QWidget m_host;

private:
    int m_content = 0;
    bool m_filled = false;
    QString m_told;
};

// The sources section; every opening of its dialog makes a new code.
class SourceAskRun : public AdminSectionAskRun
{
public:
    SourceAskRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : AdminSectionAskRun(backend, database, url)
    {
        auto *messages = new AdminMessages(&m_host);
        m_section = new AdminQuestionSourcesSection(adminPagesServices(m_app.services()), *messages, &m_host);
        QObject::connect(&m_section->controller(), &AdminQuestionSourcesController::message, m_section,
                         [this](const QString &text) { tell(text); });
        if (!waitFor([this] { return !m_section->controller().isLoading(); }))
            throw std::runtime_error("the sources did not load");
    }
    ~SourceAskRun() override
    {
        m_database.query(u"DELETE FROM public.question_sources WHERE name_ar = $1"_s, {m_name});
    }
    int stored() override
    {
        return rowsOf(u"SELECT count(*) FROM public.question_sources WHERE name_ar = $1"_s, m_name);
    }
    bool deleteMade() override
    {
        AdminQuestionSourcesController &sources = m_section->controller();
        awaitTask(sources.loadSources());
        const QList<AdminQuestionSource> listed = sources.sources();
        for (const AdminQuestionSource &source : listed) {
            if (source.nameAr == m_name)
                awaitTask(sources.deleteSource(source));
        }
        return stored() == 0;
    }

protected:
    QCoro::Task<> openEditor() override { return m_section->openSourceDialog(std::nullopt); }
    int fill(QDialog *dialog, int) override
    {
        auto *editor = qobject_cast<QuestionSourceDialog *>(dialog);
        if (!editor)
            return QDialog::Rejected;
        editor->nameArField()->setText(m_name);
        editor->submit();
        return editor->QDialog::result();
    }

private:
    const QString m_name = TestDatabase::uniqueName(u"مصدر"_s);
    AdminQuestionSourcesSection *m_section = nullptr;
};

// The catalog section searched for an entry of its own: a new one added, or one stored before edited.
class CatalogAskRun : public AdminSectionAskRun
{
public:
    CatalogAskRun(TestBackend &backend, TestDatabase &database, const QUrl &url, bool editing)
        : AdminSectionAskRun(backend, database, url)
    {
        if (editing)
            m_id = awaitTask(backend.createCatalogEntry(m_scope.stage, m_scope.grade, m_scope.period, m_subject));
        auto *messages = new AdminMessages(&m_host);
        m_section = new AdminSubjectCatalogSection(adminPagesServices(m_app.services()), *messages, &m_host);
        QObject::connect(&m_section->controller(), &AdminSubjectCatalogController::message, m_section,
                         [this](const QString &text) { tell(text); });
        m_section->controller().setSearchText(m_subject);
        if (editing) {
            m_entry = listedEntry();
            if (!m_entry)
                throw std::runtime_error("the entry was not listed");
        }
    }
    ~CatalogAskRun() override
    {
        m_database.query(u"DELETE FROM public.subjects_catalog WHERE subject = $1"_s, {m_subject});
    }
    int stored() override
    {
        if (!m_entry)
            return rowsOf(u"SELECT count(*) FROM public.subjects_catalog WHERE subject = $1"_s, m_subject);
        const QString track =
            m_database.query(u"SELECT academic_track FROM public.subjects_catalog WHERE id = $1::uuid"_s, {m_id})
                .value(0)
                .value(0)
                .value_or(QString());
        return int(m_tracks.indexOf(track));
    }
    bool deleteMade() override
    {
        const std::optional<AdminSubjectCatalogEntry> entry = listedEntry();
        if (!entry)
            return false;
        awaitTask(m_section->controller().remove(*entry));
        return stored() == 0;
    }

protected:
    QCoro::Task<> openEditor() override { return m_section->openEditor(m_entry); }
    int fill(QDialog *dialog, int content) override
    {
        auto *editor = qobject_cast<AdminSubjectEditorDialog *>(dialog);
        if (!editor)
            return QDialog::Rejected;
        if (m_entry) {
            editor->fields().at(4)->setText(m_tracks.at(content));
        } else {
            const QStringList texts{m_scope.stage, m_scope.grade, m_scope.period, m_subject};
            for (int i = 0; i < texts.size(); ++i)
                editor->fields().at(i)->setText(texts.at(i));
        }
        editor->trySave();
        return editor->result();
    }

private:
    std::optional<AdminSubjectCatalogEntry> listedEntry()
    {
        AdminSubjectCatalogController &catalog = m_section->controller();
        awaitTask(catalog.load(false));
        const auto find = [this, &catalog]() -> std::optional<AdminSubjectCatalogEntry> {
            for (const AdminSubjectCatalogEntry &entry : catalog.entries()) {
                if (entry.subject == m_subject)
                    return entry;
            }
            return std::nullopt;
        };
        if (!waitFor([&catalog, &find] { return !catalog.isLoading() && find().has_value(); }))
            return std::nullopt;
        return find();
    }

    const TestScope m_scope = TestScope::unique();
    const QString m_subject = TestDatabase::uniqueName(u"مادة"_s);
    const QStringList m_tracks{u"علمي"_s, u"أدبي"_s};
    QString m_id;
    std::optional<AdminSubjectCatalogEntry> m_entry;
    AdminSubjectCatalogSection *m_section = nullptr;
};

// The calendar section with an enabled term of its own, far from every other test's terms, switched in its editor.
class TermSwitchAskRun : public AdminSectionAskRun
{
public:
    TermSwitchAskRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : AdminSectionAskRun(backend, database, url)
    {
        database.query(u"INSERT INTO public.academic_terms (academic_year_label, term_name, starts_on, ends_on, "
                       u"is_enabled) VALUES ($1, 'الفصل الأول', '2387-09-01', '2388-01-15', true)"_s,
                       {m_year});
        auto *messages = new AdminMessages(&m_host);
        m_section = new AdminAcademicCalendarSection(
            adminPagesServices(m_app.services()), *messages, [] { return QDate(2030, 1, 10); }, &m_host);
        QObject::connect(&m_section->controller(), &AdminAcademicCalendarController::message, m_section,
                         [this](const QString &text) { tell(text); });
        if (!waitFor([this] { return !m_section->controller().isLoading(); }))
            throw std::runtime_error("the terms did not load");
        for (const AdminAcademicTerm &term : m_section->controller().terms()) {
            if (term.academicYearLabel == m_year)
                m_term = term;
        }
        if (m_term.id.isEmpty())
            throw std::runtime_error("the term was not listed");
    }
    ~TermSwitchAskRun() override
    {
        m_database.query(u"DELETE FROM public.academic_terms WHERE academic_year_label = $1"_s, {m_year});
    }
    int stored() override
    {
        return rowsOf(u"SELECT count(*) FROM public.academic_terms WHERE academic_year_label = $1 AND is_enabled"_s,
                      m_year);
    }

protected:
    QCoro::Task<> openEditor() override { return m_section->editTerm(m_term); }
    int fill(QDialog *dialog, int content) override
    {
        auto *editor = qobject_cast<AdminAcademicTermDialog *>(dialog);
        if (!editor)
            return QDialog::Rejected;
        editor->enabledSwitch()->setChecked(content == 1);
        return QDialog::Accepted;
    }

private:
    const QString m_year = TestDatabase::uniqueName(u"term"_s);
    AdminAcademicTerm m_term;
    AdminAcademicCalendarSection *m_section = nullptr;
};

// The theme section: a theme of its own stored before and edited, or a new one of a typed name and colour.
class ThemeAskRun : public AdminSectionAskRun
{
public:
    ThemeAskRun(TestBackend &backend, TestDatabase &database, const QUrl &url, bool editing)
        : AdminSectionAskRun(backend, database, url)
        , m_editing(editing)
    {
        if (editing)
            database.query(u"INSERT INTO public.app_theme_catalog (theme_key, label_ar, color_hex, sort_order) "
                           u"VALUES ($1, $2, '#444444', 900)"_s,
                           {m_key, m_label});
        if (!leaveAndComeBack())
            throw std::runtime_error("the themes did not load");
    }
    ~ThemeAskRun() override
    {
        m_database.query(u"DELETE FROM public.app_theme_catalog WHERE label_ar = $1"_s, {m_label});
    }
    int stored() override
    {
        if (!m_editing)
            return rowsOf(u"SELECT count(*) FROM public.app_theme_catalog WHERE label_ar = $1"_s, m_label);
        const QString color =
            m_database.query(u"SELECT color_hex FROM public.app_theme_catalog WHERE theme_key = $1"_s, {m_key})
                .value(0)
                .value(0)
                .value_or(QString());
        return int(m_colors.indexOf(color));
    }
    bool leaveAndComeBack() override
    {
        delete m_section;
        delete m_messages;
        m_messages = new AdminMessages(&m_host);
        m_section = new AdminThemeSection(adminPagesServices(m_app.services()), *m_messages, &m_host);
        QObject::connect(&m_section->controller(), &AdminThemeSectionController::message, m_section,
                         [this](const QString &text) { tell(text); });
        return waitFor([this] { return !m_section->controller().isLoading(); });
    }

protected:
    QCoro::Task<> openEditor() override
    {
        std::optional<AppThemeCatalogItem> edited;
        for (const AppThemeCatalogItem &theme : m_section->controller().themes()) {
            if (m_editing && theme.themeKey == m_key)
                edited = theme;
        }
        return m_section->openPermanentThemeEditor(edited);
    }
    int fill(QDialog *dialog, int content) override
    {
        auto *editor = qobject_cast<AdminPermanentThemeDialog *>(dialog);
        if (!editor)
            return QDialog::Rejected;
        if (!m_editing)
            editor->nameField()->setText(m_label);
        editor->colorField()->setText(m_colors.at(content));
        editor->trySave();
        return editor->result() ? QDialog::Accepted : QDialog::Rejected;
    }

private:
    const bool m_editing;
    const QString m_key = TestDatabase::uniqueName(u"theme"_s);
    const QString m_label = TestDatabase::uniqueName(u"ثيم"_s);
    const QStringList m_colors{u"#1F6F8B"_s, u"#8B3A1F"_s};
    AdminMessages *m_messages = nullptr;
    AdminThemeSection *m_section = nullptr;
};

// The curated questions page of a source of its own, with its question editor.
class CuratedAskRun : public AdminSectionAskRun
{
public:
    CuratedAskRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : AdminSectionAskRun(backend, database, url)
    {
        database.query(u"INSERT INTO public.question_sources (code, name_ar, source_type) VALUES ($1, $2, 'custom')"_s,
                       {m_code, u"مصدر الطلب الواحد"_s});
        AdminQuestionSource source;
        source.code = m_code;
        source.nameAr = u"مصدر الطلب الواحد"_s;
        m_page = new AdminSourceQuestionsPage(sourceBankPagesServices(m_app.services()), source, &m_host);
        QObject::connect(&m_page->controller(), &AdminSourceQuestionsController::message, m_page,
                         [this](const QString &text) { tell(text); });
        if (!waitFor([this] { return !m_page->controller().isLoading(); }))
            throw std::runtime_error("the questions did not load");
    }
    ~CuratedAskRun() override { m_database.query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {m_code}); }
    int stored() override { return rowsOf(u"SELECT count(*) FROM public.questions WHERE source_type = $1"_s, m_code); }
    bool deleteMade() override
    {
        AdminSourceQuestionsController &questions = m_page->controller();
        awaitTask(questions.load());
        const QList<AdminSourceQuestion> listed = questions.questions();
        for (const AdminSourceQuestion &question : listed)
            awaitTask(questions.deleteQuestion(question));
        return stored() == 0;
    }

protected:
    QCoro::Task<> openEditor() override { return m_page->openQuestionDialog(std::nullopt); }
    int fill(QDialog *dialog, int) override
    {
        auto *editor = qobject_cast<AdminSourceQuestionDialog *>(dialog);
        if (!editor)
            return QDialog::Rejected;
        editor->findChild<QLineEdit *>(u"categoryField"_s)->setText(u"جغرافيا"_s);
        editor->findChild<QPlainTextEdit *>(u"textField"_s)->setPlainText(u"ما عاصمة اليابان؟"_s);
        auto *type = editor->findChild<QComboBox *>(u"typeBox"_s);
        type->setCurrentIndex(type->findData(int(QuestionType::multipleChoice)));
        const QStringList cities{u"طوكيو"_s, u"بكين"_s, u"سيول"_s, u"بانكوك"_s};
        for (int row = 0; row < AdminSourceQuestionDialog::optionRows; ++row)
            editor->findChild<QLineEdit *>(u"option"_s + QString::number(row + 1))->setText(cities.at(row));
        editor->findChild<QToolButton *>(u"correctRadio1"_s)->click();
        editor->submit();
        return editor->result();
    }

private:
    const QString m_code = TestDatabase::uniqueName(u"ask"_s);
    AdminSourceQuestionsPage *m_page = nullptr;
};

std::unique_ptr<AdminAskRun> startAdminAsk(AdminAsk ask, TestBackend &backend, TestDatabase &database, const QUrl &url)
{
    switch (ask) {
    case AdminAsk::questionSource:
        return std::make_unique<SourceAskRun>(backend, database, url);
    case AdminAsk::catalogEntry:
    case AdminAsk::catalogEdit:
        return std::make_unique<CatalogAskRun>(backend, database, url, ask == AdminAsk::catalogEdit);
    case AdminAsk::termSwitch:
        return std::make_unique<TermSwitchAskRun>(backend, database, url);
    case AdminAsk::themeEdit:
    case AdminAsk::newTheme:
        return std::make_unique<ThemeAskRun>(backend, database, url, ask == AdminAsk::themeEdit);
    case AdminAsk::curatedQuestion:
        return std::make_unique<CuratedAskRun>(backend, database, url);
    }
    return nullptr;
}

} // namespace

namespace {

// One ask of the support flows, made through its page over a link that loses the answers: what happens before the
// same ask is made again decides whether it is still the first ask (stored once) or a new one (stored again).
enum class SupportAsk { ticketForm, teacherReply, deskStatus, deskReply, reviewerMessage };

// What happens between the first ask, whose outcome the user could not know, and the same ask again (the link is
// healthy again by then).
enum class Meanwhile {
    nothing,
    shown, // the conversation or the history is read anew, and shows what the first ask made
    closedAndShown, // the staff close the ticket, and "طلباتي" is read again
    closed, // the staff close the ticket; nothing is read
    otherContent, // another status is set in between
    signedInLater, // the teacher signs out, and signs in again eleven minutes on: the support screen opens anew
    readAtOnce, // "طلباتي" is read at once by the screen and by another session of the teacher's
};

class SupportAskRun
{
public:
    virtual ~SupportAskRun() = default;
    // What the user is told.
    virtual QString press() = 0;
    // False when the step did not go as it does for the user.
    virtual bool meanwhile(Meanwhile step) = 0;
    virtual int storedRows() = 0;
    // The staff's mails about the teacher's tickets, and the calls that asked for them, once no request is running
    // (nothing: not counted here).
    virtual std::optional<std::pair<int, int>> staffTold() { return std::nullopt; }
};

const QString askedComplaint = u"لا تظهر أسئلة الوحدة الثانية."_s;

// The teacher's support screen; each press sends the same complaint through its form. The rows are the teacher's
// tickets.
class SupportFormAskRun : public SupportAskRun
{
public:
    SupportFormAskRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_backend(backend)
        , m_database(database)
        , m_app(backend, url)
    {
        m_teacher = m_app.signInNewTeacher(backend);
        m_app.showWindow();
        if (!openScreen())
            throw std::runtime_error("the support screen did not load");
    }
    QString press() override
    {
        const qsizetype dialogs = m_app.dialogs().opened().size();
        m_screen->findChild<QLineEdit *>(u"subjectField"_s)->setText(u"لا تظهر الأسئلة"_s);
        m_screen->findChild<AppLimitedTextEdit *>(u"descriptionField"_s)->setPlainText(askedComplaint);
        QTest::mouseClick(m_screen->findChild<QAbstractButton *>(u"submitButton"_s), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return !m_screen->isSubmitting(); }, 30000))
            return u"the ticket was still being sent"_s;
        if (m_app.dialogs().opened().size() > dialogs) {
            const FakeDialogPresenter::OpenedDialog &made = m_app.dialogs().opened().last();
            return made.title + u'\n' + made.texts.join(u'\n');
        }
        return AppMessageBar::of(m_screen)->text();
    }
    bool meanwhile(Meanwhile step) override
    {
        switch (step) {
        case Meanwhile::nothing:
            return true;
        case Meanwhile::closed:
        case Meanwhile::closedAndShown: {
            m_database.query(u"UPDATE public.support_tickets SET status = 'closed' WHERE requester_id = $1::uuid"_s,
                             {m_teacher.id});
            if (step == Meanwhile::closed)
                return true;
            m_screen->findChild<QAbstractButton *>(u"refreshTicketsButton"_s)->click();
            const QList<SupportTicket> &tickets = m_screen->controller().tickets();
            return QTest::qWaitFor([&tickets] { return tickets.size() == 1 && tickets.first().isClosed(); }, 15000);
        }
        case Meanwhile::signedInLater: {
            m_database.query(u"UPDATE public.support_tickets SET created_at = created_at - interval '11 minutes' "
                             u"WHERE requester_id = $1::uuid"_s,
                             {m_teacher.id});
            awaitTask(m_app.services().backend().signOut());
            m_app.signIn(m_teacher);
            return openScreen() && m_screen->controller().tickets().size() == 1;
        }
        case Meanwhile::readAtOnce: {
            const std::unique_ptr<TestClient> elsewhere = awaitTask(m_backend.signIn(m_teacher));
            SupportController otherScreen(elsewhere->client());
            QCoro::Task<> here = m_screen->controller().load();
            QCoro::Task<> there = otherScreen.load();
            awaitTask(std::move(here));
            awaitTask(std::move(there));
            return m_screen->controller().tickets().size() == 1 && otherScreen.tickets().size() == 1;
        }
        case Meanwhile::shown:
        case Meanwhile::otherContent:
            break;
        }
        return false;
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.support_tickets WHERE requester_id = $1::uuid"_s,
                       m_teacher.id);
    }
    std::optional<std::pair<int, int>> staffTold() override
    {
        if (!QTest::qWaitFor([this] { return requestsRunning(m_app.services().backend()) == 0; }, 15000))
            return std::pair{-1, -1};
        const int mails = countOf(m_database,
                                  u"SELECT count(*) FROM zelvora_local.mail_outbox m JOIN public.support_tickets t "
                                  u"ON position(t.ticket_number in m.body) > 0 "
                                  u"WHERE m.kind = 'support_ticket_created' AND t.requester_id = $1::uuid"_s,
                                  m_teacher.id);
        const int calls = countOf(m_database,
                                  u"SELECT count(*) FROM zelvora_local.function_calls c JOIN public.support_tickets t "
                                  u"ON c.body ->> 'ticket_number' = t.ticket_number "
                                  u"WHERE c.name = 'support-ticket-created' AND t.requester_id = $1::uuid"_s,
                                  m_teacher.id);
        return std::pair{mails, calls};
    }

private:
    bool openScreen()
    {
        m_screen = new SupportScreen(supportPagesServices(m_app.services()));
        m_app.start(m_screen);
        return QTest::qWaitFor([this] { return m_screen && !m_screen->controller().isLoading(); }, 20000);
    }

    TestBackend &m_backend;
    TestDatabase &m_database;
    ScreenTestFixture m_app;
    TestUser m_teacher;
    QPointer<SupportScreen> m_screen;
};

// A teacher's reply "شكرًا" in one ticket's conversation; the rows are the replies stored with that text.
class TeacherReplyAskRun : public SupportAskRun
{
public:
    TeacherReplyAskRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        const TestUser teacher = awaitTask(backend.createUser());
        m_ticket.id = createTicketOf(backend, database, teacher, u"لا تظهر الأسئلة"_s);
        m_ticket.subject = u"لا تظهر الأسئلة"_s;
        m_ticket.status = u"open"_s;
        m_session = awaitTask(backend.signIn(teacher, url));
        m_repository = std::make_unique<SupportTicketRepository>(m_session->client());
        if (!openDialog())
            throw std::runtime_error("the conversation did not load");
    }
    // The field keeps a reply that was not sent; an empty one is typed anew.
    QString press() override
    {
        auto *field = m_dialog->findChild<AppLimitedTextEdit *>(u"replyField"_s);
        if (field->toPlainText().isEmpty())
            field->setPlainText(u"شكرًا"_s);
        m_dialog->findChild<QAbstractButton *>(u"sendReplyButton"_s)->click();
        if (!QTest::qWaitFor([this] { return !m_dialog->isSending(); }, 30000))
            return u"the reply was still being sent"_s;
        const auto *bar = m_dialog->findChild<AppMessageBar *>();
        const QString told = bar ? bar->text() : QString();
        const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
        if (!folder.isEmpty() && !told.isEmpty())
            m_dialog->grab().save(folder + u"/support-reply-told.png"_s);
        return told.isEmpty() && field->toPlainText().isEmpty() ? u"أُرسل الرد وفُرّغ الحقل"_s : told;
    }
    bool meanwhile(Meanwhile step) override
    {
        if (step == Meanwhile::nothing)
            return true;
        if (step != Meanwhile::shown || !openDialog())
            return false;
        const QList<SupportTicketMessage> &messages = m_dialog->messages();
        return std::any_of(messages.cbegin(), messages.cend(),
                           [](const SupportTicketMessage &message) { return message.body == u"شكرًا"_s; });
    }
    int storedRows() override
    {
        return countOf(m_database,
                       u"SELECT count(*) FROM public.support_ticket_messages WHERE ticket_id = $1::uuid "
                       u"AND sender_type = 'user' AND body = 'شكرًا'"_s,
                       m_ticket.id);
    }

private:
    // The conversation opened (anew): nothing of the one before remains.
    bool openDialog()
    {
        m_dialog.reset();
        m_dialog = std::make_unique<SupportTicketDialog>(*m_repository, m_ticket);
        m_dialog->show();
        return QTest::qWaitFor([this] { return !m_dialog->isLoading(); }, 15000);
    }

    TestDatabase &m_database;
    SupportTicket m_ticket;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<SupportTicketRepository> m_repository;
    std::unique_ptr<SupportTicketDialog> m_dialog;
};

// The support desk's dialog of a teacher's open ticket. Setting the status, each press asks "closed" and the rows tell
// whether the ticket is closed; replying, each press saves the reply in the field (typed when empty) and the rows are
// the staff's replies.
class DeskAskRun : public SupportAskRun
{
public:
    DeskAskRun(TestBackend &backend, TestDatabase &database, const QUrl &url, bool replying)
        : m_database(database)
        , m_replying(replying)
    {
        const TestUser teacher = awaitTask(backend.createUser());
        m_ticket.id = createTicketOf(backend, database, teacher, u"لا تظهر الأسئلة"_s);
        m_ticket.subject = u"لا تظهر الأسئلة"_s;
        m_ticket.status = u"open"_s;
        m_ticket.priority = u"normal"_s;
        m_session = awaitTask(backend.signIn(awaitTask(backend.createAdmin()), url));
        if (!openDialog())
            throw std::runtime_error("the desk's conversation did not load");
    }
    QString press() override
    {
        if (m_replying && m_dialog->replyField()->toPlainText().isEmpty())
            m_dialog->replyField()->setPlainText(reply);
        if (!m_replying)
            m_controller->setStatus(u"closed"_s);
        m_told.clear();
        awaitTask(m_dialog->save());
        return m_told;
    }
    bool meanwhile(Meanwhile step) override
    {
        switch (step) {
        case Meanwhile::nothing:
            return true;
        case Meanwhile::otherContent:
            // Replying, another status is picked, the reply still in its field, before saving again.
            if (m_replying) {
                m_controller->setStatus(u"waiting_user"_s);
                return true;
            }
            m_controller->setStatus(u"open"_s);
            m_told.clear();
            awaitTask(m_dialog->save());
            return m_told == u"تم تحديث التذكرة."_s && storedRows() == 0;
        case Meanwhile::shown: {
            if (!openDialog())
                return false;
            const QList<AdminSupportMessage> &messages = m_controller->messages();
            return std::any_of(messages.cbegin(), messages.cend(),
                               [](const AdminSupportMessage &message) { return message.body == reply; });
        }
        case Meanwhile::closed:
        case Meanwhile::closedAndShown:
        case Meanwhile::signedInLater:
        case Meanwhile::readAtOnce:
            break;
        }
        return false;
    }
    int storedRows() override
    {
        if (!m_replying)
            return countOf(m_database,
                           u"SELECT count(*) FROM public.support_tickets WHERE id = $1::uuid AND status = 'closed'"_s,
                           m_ticket.id);
        return countOf(m_database,
                       u"SELECT count(*) FROM public.support_ticket_messages WHERE ticket_id = $1::uuid "
                       u"AND direction = 'outbound' AND body = '%1'"_s.arg(reply),
                       m_ticket.id);
    }

private:
    static inline const QString reply = u"جرّب تحديث الصفحة ثم أخبرنا."_s;

    // The ticket opened (anew) from the desk, as it is now.
    bool openDialog()
    {
        m_dialog.reset();
        m_controller.reset();
        AdminSupportTicket ticket = m_ticket;
        ticket.status = storedRows() > 0 && !m_replying ? u"closed"_s : u"open"_s;
        m_controller = std::make_unique<AdminSupportTicketController>(AdminSupportRepository(m_session->client()),
                                                                      ticket);
        QObject::connect(m_controller.get(), &AdminSupportTicketController::message, m_controller.get(),
                         [this](const QString &text) { m_told = text; });
        m_dialog = std::make_unique<AdminSupportTicketDialog>(*m_controller);
        m_dialog->show();
        detach(m_controller.get(), m_controller->loadMessages());
        return QTest::qWaitFor([this] { return !m_controller->isLoadingMessages(); }, 15000);
    }

    TestDatabase &m_database;
    const bool m_replying;
    AdminSupportTicket m_ticket;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<AdminSupportTicketController> m_controller;
    std::unique_ptr<AdminSupportTicketDialog> m_dialog;
    QString m_told;
};

// A reviewer's message to the owner of a reported question, from the review section's card; the history is opened
// from the same card. The rows are the messages stored.
class ReviewerMessageAskRun : public SupportAskRun
{
public:
    ReviewerMessageAskRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
        , m_review(backend)
        , m_app(backend, url)
    {
        m_reportId = m_review.fileReports({u"سؤال يُراسل صاحبه مرتين"_s}).first();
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
        m_app.dialogs().setDialogHandler([](QDialog *dialog) {
            auto *noteDialog = qobject_cast<ReviewNoteDialog *>(dialog);
            if (!noteDialog)
                return int(QDialog::Accepted); // the history, read and closed
            noteDialog->field()->setPlainText(note);
            noteDialog->submit();
            return noteDialog->QDialog::result();
        });
    }
    QString press() override
    {
        QSignalSpy results(&m_panel->controller(), &QuestionReviewController::message);
        if (!clickOnCard(u"messageButton"_s))
            return u"the card offers no message"_s;
        if (results.isEmpty() && !results.wait(20000))
            return QString();
        const QStringList waiting = m_page->messages().pending();
        return waiting.isEmpty() ? m_page->messages().current() : waiting.last();
    }
    bool meanwhile(Meanwhile step) override
    {
        if (step == Meanwhile::nothing)
            return true;
        const qsizetype opened = m_app.dialogs().opened().size();
        if (step != Meanwhile::shown || !clickOnCard(u"historyButton"_s)
            || !QTest::qWaitFor([&] { return m_app.dialogs().opened().size() > opened; }, 15000))
            return false;
        return m_app.dialogs().opened().last().texts.join(u'\n').contains(note);
    }
    int storedRows() override
    {
        return countOf(m_database,
                       u"SELECT count(*) FROM public.question_moderation_events "
                       u"WHERE report_id = $1::uuid AND action = 'reviewer_message'"_s,
                       m_reportId);
    }

private:
    static inline const QString note = u"شكرًا على التصحيح"_s;

    bool clickOnCard(const QString &name)
    {
        QWidget *card = m_panel->cardOf(m_reportId);
        auto *button = card ? card->findChild<QAbstractButton *>(name) : nullptr;
        if (!button)
            return false;
        button->click();
        return true;
    }

    TestDatabase &m_database;
    ReviewFixture m_review;
    ScreenTestFixture m_app;
    QString m_reportId;
    std::unique_ptr<AdminPanelPage> m_page;
    QuestionReviewPanel *m_panel = nullptr;
};

} // namespace

namespace {

// A teacher's ask whose every answer is lost (and the check of it too), then something the teacher does on a healthy
// link, then the same ask again: the second is carried out as asked then, and told as it went.
enum class AskedAgain {
    questionInAnotherSubject,
    numberCardsInAnotherSubject,
    letterCardInAnotherSubject,
    numberCardsDeleted,
    letterCardDeleted,
    numberCardsDeletedElsewhere,
    subjectsChosenOtherwise,
    subjectActivatedOtherwise,
    reportClosedByAReviewer,
    numberCardsAfterSigningOutAndIn,
    numberCardsShownOnTheList,
    letterCardShownOnTheList,
    numberCardsShownAfterLeaving,
};

class AskAgainRun
{
public:
    virtual ~AskAgainRun() = default;
    // What the user is told.
    virtual QString ask() = 0;
    // What the teacher does between the two asks; what went wrong, or nothing.
    virtual QString between() = 0;
    // The rows that show the ask carried out as the teacher asked it last.
    virtual int storedRows() = 0;
    // What the page on screen tells now (nothing where no page is on screen).
    virtual QString toldNow() { return {}; }
};

int countWith(TestDatabase &database, const QString &sql, const QStringList &parameters)
{
    return database.query(sql, parameters).first().first().value_or(QString()).toInt();
}

// Thirteen questions of unit 1 of the teacher's own in the scope, their answers starting with "أ": two numbered cards,
// or one letter card.
void seedCardQuestions(TestBackend &backend, const QString &teacherId, const TestScope &scope)
{
    QList<OwnQuestion> questions;
    const QString prefix = uniqueQuestionId();
    for (int i = 0; i < 13; ++i)
        questions.append(OwnQuestion{prefix + u'_' + QString::number(i), u"1"_s, u"أسد"_s, i});
    seedOwnQuestions(backend, teacherId, scope, questions);
}

// Another subject becomes the teacher's one active subject, as choosing it in the settings leaves it.
void switchActiveSubject(TestBackend &backend, TestDatabase &database, const QString &teacherId, const TestScope &scope)
{
    database.query(u"UPDATE public.user_subjects SET is_active = false WHERE user_id = $1::uuid"_s, {teacherId});
    awaitTask(backend.chooseActiveSubject(teacherId, scope));
}

// The editor's question, asked in the teacher's subject; between the asks another subject becomes the active one.
class QuestionInAnotherSubjectRun : public AskAgainRun
{
public:
    QuestionInAnotherSubjectRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_backend(backend)
        , m_database(database)
    {
        m_fixture.start(backend, true, url);
        m_scope = m_fixture.scope;
        m_controller = std::make_unique<AddQuestionController>(m_fixture.services(), std::nullopt);
        m_messages = std::make_unique<QSignalSpy>(m_controller.get(), &AddQuestionController::messageRequested);
    }
    QString ask() override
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
    QString between() override
    {
        m_scope = TestScope::unique(u"الرياضيات"_s);
        switchActiveSubject(m_backend, m_database, m_fixture.teacher.id, m_scope);
        return {};
    }
    int storedRows() override
    {
        return countWith(m_database,
                         u"SELECT count(*) FROM public.questions WHERE owner_id = $1::uuid AND stage = $2 "
                         u"AND grade = $3 AND period = $4 AND subject = $5"_s,
                         {m_fixture.teacher.id, m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject});
    }

private:
    TestBackend &m_backend;
    TestDatabase &m_database;
    QuestionPagesFixture m_fixture;
    TestScope m_scope;
    std::unique_ptr<AddQuestionController> m_controller;
    std::unique_ptr<QSignalSpy> m_messages;
};

// The numbered cards' or the letter card's wizard over the cards list's state, as the list lends it; between the
// asks, another subject becomes the active one, or the teacher deletes the cards from the list, or elsewhere (on
// another computer: this list never showed them).
class CardsAskedAgainRun : public AskAgainRun
{
public:
    enum class Between { anotherSubject, deleted, deletedElsewhere };

    CardsAskedAgainRun(TestBackend &backend, TestDatabase &database, const QUrl &url, bool letter, Between between)
        : m_backend(backend)
        , m_database(database)
        , m_letter(letter)
        , m_between(between)
        , m_scope(TestScope::unique())
    {
        m_teacher = awaitTask(backend.createUser());
        awaitTask(backend.chooseActiveSubject(m_teacher.id, m_scope));
        seedCardQuestions(backend, m_teacher.id, m_scope);
        m_session = awaitTask(backend.signIn(m_teacher, url));
        m_list = std::make_unique<QuestionCardsPageState>(m_session->client());
        const auto tell = [this](const QuestionCardsMessage &message) { m_told = message.text; };
        QObject::connect(m_list.get(), &QuestionCardsPageState::messageRequested, m_list.get(), tell);
        if (letter) {
            m_letterWizard = std::make_unique<AddLetterQuestionCardPageState>(m_list->controller().creations());
            QObject::connect(m_letterWizard.get(), &AddLetterQuestionCardPageState::messageRequested,
                             m_letterWizard.get(), tell);
        } else {
            m_numberWizard = std::make_unique<AddNumberQuestionCardsPageState>(m_list->controller().creations());
            QObject::connect(m_numberWizard.get(), &AddNumberQuestionCardsPageState::messageRequested,
                             m_numberWizard.get(), tell);
        }
    }
    QString ask() override
    {
        m_told.clear();
        if (m_letter)
            awaitTask(m_letterWizard->create());
        else
            awaitTask(m_numberWizard->create());
        return m_told;
    }
    QString between() override
    {
        if (m_between == Between::anotherSubject) {
            m_scope = TestScope::unique(u"الرياضيات"_s);
            switchActiveSubject(m_backend, m_database, m_teacher.id, m_scope);
            seedCardQuestions(m_backend, m_teacher.id, m_scope);
            return {};
        }
        if (m_between == Between::deletedElsewhere) {
            m_database.query(u"DELETE FROM public.question_cards WHERE owner_id = $1::uuid"_s, {m_teacher.id});
            return storedRows() == 0 ? QString() : u"the cards were not deleted"_s;
        }
        awaitTask(m_list->load());
        const QList<QuestionCard> cards = m_list->cardsOnScreen();
        if (cards.isEmpty())
            return u"the list shows no card to delete"_s;
        for (const QuestionCard &card : cards) {
            awaitTask(m_list->deleteCard(card.id));
            if (m_told != u"تم حذف البطاقة بنجاح"_s)
                return u"deleting a card told: "_s + m_told;
        }
        return storedRows() == 0 ? QString() : u"the cards were not deleted"_s;
    }
    int storedRows() override
    {
        return countWith(m_database,
                         u"SELECT count(*) FROM public.question_cards WHERE owner_id = $1::uuid AND stage = $2 "
                         u"AND grade = $3 AND period = $4 AND subject = $5"_s,
                         {m_teacher.id, m_scope.stage, m_scope.grade, m_scope.period, m_scope.subject});
    }

private:
    TestBackend &m_backend;
    TestDatabase &m_database;
    const bool m_letter;
    const Between m_between;
    TestScope m_scope;
    TestUser m_teacher;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<QuestionCardsPageState> m_list;
    std::unique_ptr<AddNumberQuestionCardsPageState> m_numberWizard;
    std::unique_ptr<AddLetterQuestionCardPageState> m_letterWizard;
    QString m_told;
};

// The subject section with two subjects of one grade offered, A and B. Saving: {A, B} is asked, then {A}, then {A, B}
// again. Activating (both saved, A active): B is asked, then A, then B again.
class SubjectsAskedAgainRun : public AskAgainRun
{
public:
    SubjectsAskedAgainRun(TestBackend &backend, TestDatabase &database, const QUrl &url, bool activating)
        : m_database(database)
        , m_activating(activating)
    {
        const TestScope scope = TestScope::unique();
        m_first = awaitTask(backend.createCatalogEntry(scope.stage, scope.grade, scope.period, u"أ"_s));
        m_second = awaitTask(backend.createCatalogEntry(scope.stage, scope.grade, scope.period, u"ب"_s));
        m_teacher = awaitTask(backend.createUser());
        m_session = awaitTask(backend.signIn(m_teacher, url));
        m_controller = std::make_unique<SubjectSectionController>(m_session->client());
        m_messages = std::make_unique<QSignalSpy>(m_controller.get(), &SubjectSectionController::messageRequested);
        awaitTask(m_controller->load());
        m_controller->chooseStage(scope.stage);
        m_controller->chooseGrade(scope.grade);
        m_controller->choosePeriod(scope.period);
        toggle(m_first);
        toggle(m_second);
        if (m_activating)
            awaitTask(m_controller->save());
    }
    QString ask() override
    {
        if (m_activating)
            awaitTask(m_controller->activate(entryOf(m_second)));
        else
            awaitTask(m_controller->save());
        return lastOf(*m_messages);
    }
    QString between() override
    {
        if (m_activating) {
            awaitTask(m_controller->activate(entryOf(m_first)));
            if (lastOf(*m_messages) != u"تم تفعيل المادة بنجاح"_s)
                return u"activating the first told: "_s + lastOf(*m_messages);
            return {};
        }
        toggle(m_second);
        awaitTask(m_controller->save());
        if (lastOf(*m_messages) != u"تم حفظ إعدادات المادة بنجاح"_s)
            return u"saving the first alone told: "_s + lastOf(*m_messages);
        toggle(m_second); // the teacher ticks it again for the next save
        return {};
    }
    int storedRows() override
    {
        if (m_activating)
            return countWith(m_database,
                             u"SELECT count(*) FROM public.user_subjects WHERE user_id = $1::uuid AND is_active "
                             u"AND subject_catalog_id = $2::uuid"_s,
                             {m_teacher.id, m_second});
        return countWith(m_database, u"SELECT count(*) FROM public.user_subjects WHERE user_id = $1::uuid"_s,
                         {m_teacher.id});
    }

private:
    void toggle(const QString &catalogId)
    {
        for (const QJsonObject &row : m_controller->selection().subjects) {
            if (SubjectSelection::textOf(row, u"id") == catalogId)
                m_controller->toggleSubject(row);
        }
    }
    QJsonObject entryOf(const QString &catalogId) const
    {
        for (const QJsonObject &selected : m_controller->selection().selectedSubjects) {
            if (SubjectSelection::textOf(selected, u"id") == catalogId)
                return selected;
        }
        return {};
    }

    TestDatabase &m_database;
    const bool m_activating;
    QString m_first;
    QString m_second;
    TestUser m_teacher;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<SubjectSectionController> m_controller;
    std::unique_ptr<QSignalSpy> m_messages;
};

// A teacher reports another teacher's public question of the subject; between the reports, a reviewer dismisses the
// first (which brings the question back), and the teacher, finding it as wrong as before, reports it again.
class ReportAfterItClosedRun : public AskAgainRun
{
public:
    ReportAfterItClosedRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_backend(backend)
        , m_database(database)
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
    QString ask() override
    {
        m_told.clear();
        awaitTask(m_controller->reportQuestion(m_question, u"wrong_answer"_s, u"الإجابة خطأ"_s));
        return m_told;
    }
    QString between() override
    {
        const auto open = m_database.query(
            u"SELECT id FROM public.question_reports WHERE question_id = $1 AND status = 'reported'"_s,
            {m_question.id});
        if (open.size() != 1)
            return u"the question has %1 open reports"_s.arg(open.size());
        const std::unique_ptr<TestClient> reviewer = awaitTask(m_backend.signIn(awaitTask(m_backend.createAdmin())));
        awaitTask(QuestionModerationRepository(reviewer->client())
                      .review(ReviewDecision::dismissReport, u"السؤال صحيح كما هو"_s,
                              open.first().first().value_or(QString())));
        return storedRows() == 0 ? QString() : u"the report is still open"_s;
    }
    // Open reports of the question that hold it withdrawn.
    int storedRows() override
    {
        return countWith(m_database,
                         u"SELECT count(*) FROM public.question_reports r JOIN public.questions q "
                         u"ON q.id = r.question_id WHERE r.question_id = $1 AND r.status = 'reported' "
                         u"AND q.moderation_status = 'reported'"_s,
                         {m_question.id});
    }

private:
    TestBackend &m_backend;
    TestDatabase &m_database;
    QuestionPagesFixture m_fixture;
    Question m_question;
    std::unique_ptr<QuestionsPageController> m_controller;
    QString m_told;
};

// The cards list with the numbered cards wizard over it, as in the program; between the asks the teacher signs out,
// signs in again and opens the cards list anew.
class NumberCardsAfterSigningOutRun : public AskAgainRun
{
public:
    NumberCardsAfterSigningOutRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
        , m_app(backend, url)
    {
        const TestScope scope = TestScope::unique();
        m_teacher = m_app.signInNewTeacher(backend);
        awaitTask(backend.chooseActiveSubject(m_teacher.id, scope));
        seedCardQuestions(backend, m_teacher.id, scope);
        m_app.showWindow();
        if (!openList())
            throw std::runtime_error("the cards list did not load");
    }
    QString ask() override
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
    QString between() override
    {
        BackendClient &backend = m_app.services().backend();
        awaitTask(backend.signOut());
        if (backend.currentUser())
            return u"the teacher is still signed in"_s;
        m_app.signIn(m_teacher);
        return openList() ? QString() : u"the cards list did not load after signing in again"_s;
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.question_cards WHERE owner_id = $1::uuid"_s,
                       m_teacher.id);
    }

private:
    bool openList()
    {
        m_list = new QuestionCardsPage(questionCardPagesServices(m_app.services()));
        m_app.start(m_list);
        return QTest::qWaitFor(
            [this] { return m_app.navigator().currentPage() == m_list && !m_list->state().controller().isLoading(); },
            20000);
    }

    TestDatabase &m_database;
    ScreenTestFixture m_app;
    TestUser m_teacher;
    QuestionCardsPage *m_list = nullptr;
    QPointer<AddNumberQuestionCardsPage> m_wizard;
};

// The cards list with the numbered cards wizard (a shuffled run) or the letter card page over it, as in the program.
// Between the asks the teacher is back on the list, whose read shows the cards the first ask made: the same cards
// asked for again are a second set, made on purpose. `leaving`: the teacher leaves the wizard at once while the first
// ask saves, and the list tells its outcome; otherwise the teacher leaves it after its outcome.
class CardsShownOnTheListRun : public AskAgainRun
{
public:
    CardsShownOnTheListRun(TestBackend &backend, TestDatabase &database, const QUrl &url, bool letter, bool leaving)
        : m_database(database)
        , m_app(backend, url)
        , m_letter(letter)
        , m_leaving(leaving)
    {
        const TestScope scope = TestScope::unique();
        m_teacher = m_app.signInNewTeacher(backend);
        awaitTask(backend.chooseActiveSubject(m_teacher.id, scope));
        seedCardQuestions(backend, m_teacher.id, scope);
        m_list = new QuestionCardsPage(questionCardPagesServices(m_app.services()));
        m_app.showWindow();
        m_app.start(m_list);
        // What the list says the moment a creation left while it saved ends, before any read of the list.
        QObject::connect(&m_list->state().controller().creations(), &QuestionCardCreations::creationEndedAfterLeaving,
                         m_list, [this] { m_toldAfterLeaving = toldNow(); });
        if (!listShows(0))
            throw std::runtime_error("the cards list did not load");
    }
    QString ask() override
    {
        QTest::mouseClick(m_list->findChild<QWidget *>(m_letter ? u"letterCardAction"_s : u"numberedCardsAction"_s),
                          Qt::LeftButton);
        m_page = m_app.navigator().currentPage();
        auto *wizard = qobject_cast<AddNumberQuestionCardsPage *>(m_page);
        auto *letterPage = qobject_cast<AddLetterQuestionCardPage *>(m_page);
        if (m_letter ? !letterPage : !wizard)
            return u"the creation page did not open"_s;
        if (wizard) {
            wizard->state().setShuffle(true);
            for (int step = 0; step < 3; ++step)
                wizard->state().next();
        }
        m_page->findChild<QAbstractButton *>(m_letter ? u"createButton"_s : u"primaryButton"_s)->click();
        if (m_leaving && ++m_asks == 1) {
            m_toldAfterLeaving.clear();
            m_app.dialogs().queueConfirmAnswer(true);
            m_page->findChild<QAbstractButton *>(u"backButton"_s)->click();
            if (!QTest::qWaitFor([this] { return !m_toldAfterLeaving.isEmpty(); }, 30000))
                return u"the list told nothing of the cards"_s;
            return m_toldAfterLeaving;
        }
        if (!QTest::qWaitFor([this] { return !m_page || !isSaving(); }, 30000))
            return u"the cards were still being made"_s;
        // Made, the page closes and the list tells; otherwise the page does.
        return toldNow();
    }
    QString between() override
    {
        if (!m_leaving) {
            if (!m_page)
                return u"the creation page closed"_s;
            m_page->findChild<QAbstractButton *>(u"backButton"_s)->click();
        }
        return listShows(storedRows()) ? QString() : u"the list does not show the cards stored"_s;
    }
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.question_cards WHERE owner_id = $1::uuid"_s,
                       m_teacher.id);
    }
    QString toldNow() override { return AppMessageBar::of(m_app.navigator().currentPage())->text(); }

private:
    bool isSaving()
    {
        if (auto *wizard = qobject_cast<AddNumberQuestionCardsPage *>(m_page.data()))
            return wizard->state().isSaving();
        return qobject_cast<AddLetterQuestionCardPage *>(m_page.data())->state().isSaving();
    }
    bool listShows(int cards)
    {
        return QTest::qWaitFor(
            [this, cards] {
                const QuestionCardsController &controller = m_list->state().controller();
                return m_app.navigator().currentPage() == m_list && !controller.isLoading()
                    && !controller.errorMessage() && controller.cards().size() == cards;
            },
            20000);
    }

    TestDatabase &m_database;
    ScreenTestFixture m_app;
    const bool m_letter;
    const bool m_leaving;
    int m_asks = 0;
    TestUser m_teacher;
    QuestionCardsPage *m_list = nullptr;
    QPointer<QWidget> m_page;
    QString m_toldAfterLeaving;
};

std::unique_ptr<AskAgainRun> startAskAgain(AskedAgain asked, TestBackend &backend, TestDatabase &database,
                                           const QUrl &url)
{
    using Between = CardsAskedAgainRun::Between;
    switch (asked) {
    case AskedAgain::questionInAnotherSubject:
        return std::make_unique<QuestionInAnotherSubjectRun>(backend, database, url);
    case AskedAgain::numberCardsInAnotherSubject:
        return std::make_unique<CardsAskedAgainRun>(backend, database, url, false, Between::anotherSubject);
    case AskedAgain::letterCardInAnotherSubject:
        return std::make_unique<CardsAskedAgainRun>(backend, database, url, true, Between::anotherSubject);
    case AskedAgain::numberCardsDeleted:
        return std::make_unique<CardsAskedAgainRun>(backend, database, url, false, Between::deleted);
    case AskedAgain::letterCardDeleted:
        return std::make_unique<CardsAskedAgainRun>(backend, database, url, true, Between::deleted);
    case AskedAgain::numberCardsDeletedElsewhere:
        return std::make_unique<CardsAskedAgainRun>(backend, database, url, false, Between::deletedElsewhere);
    case AskedAgain::subjectsChosenOtherwise:
        return std::make_unique<SubjectsAskedAgainRun>(backend, database, url, false);
    case AskedAgain::subjectActivatedOtherwise:
        return std::make_unique<SubjectsAskedAgainRun>(backend, database, url, true);
    case AskedAgain::reportClosedByAReviewer:
        return std::make_unique<ReportAfterItClosedRun>(backend, database, url);
    case AskedAgain::numberCardsAfterSigningOutAndIn:
        return std::make_unique<NumberCardsAfterSigningOutRun>(backend, database, url);
    case AskedAgain::numberCardsShownOnTheList:
        return std::make_unique<CardsShownOnTheListRun>(backend, database, url, false, false);
    case AskedAgain::letterCardShownOnTheList:
        return std::make_unique<CardsShownOnTheListRun>(backend, database, url, true, false);
    case AskedAgain::numberCardsShownAfterLeaving:
        return std::make_unique<CardsShownOnTheListRun>(backend, database, url, false, true);
    }
    return nullptr;
}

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
    void aDeleteIsToldAsItWent_data();
    void aDeleteIsToldAsItWent();
    void aDoubleClickedSwitchActsOnce_data();
    void aDoubleClickedSwitchActsOnce();
    void aStopInTheRowByRowPhaseSendsNothingMore();
    void aFailedReadOfAListIsToldAndReadAgain_data();
    void aFailedReadOfAListIsToldAndReadAgain();
    void anAdministratorsAskIsMadeOnceAndNeverReplayedAfterItsOutcome_data();
    void anAdministratorsAskIsMadeOnceAndNeverReplayedAfterItsOutcome();
    void aSupportAskIsMadeOnceAndNeverReplayedAfterItsOutcome_data();
    void aSupportAskIsMadeOnceAndNeverReplayedAfterItsOutcome();
    void aTeachersAskIsMadeOnceAndNeverReplayedAfterItsOutcome_data();
    void aTeachersAskIsMadeOnceAndNeverReplayedAfterItsOutcome();

private:
    std::unique_ptr<FlowRun> start(Flow flow, const QUrl &url);
    std::unique_ptr<ListScreen> open(ListRead list, const QUrl &url);
    std::unique_ptr<DeleteRun> startDelete(Deleted deleted, const QUrl &url);
    std::unique_ptr<SwitchRun> startSwitch(Switched switched, const QUrl &url);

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
        << Flow::activeSubject << Fault::everyAnswerLostAndNoReadBack << u"ربما حُفظ تفعيل المادة: "_s << 1 << activated
        << 1;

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
    // not sent as a second ticket. The list read after "ربما أُرسل" found the ticket and told the staff of it, once.
    const QString maySent = u"لم يصل رد الخادم، وربما أُرسل طلب الدعم."_s;
    const QString earlierSent = u"تبيّن أن طلب الدعم السابق قد أُرسل رقم "_s;
    QTest::newRow("support ticket/no read-back, edited and sent again")
        << Flow::supportTicketEdited << Fault::everyAnswerLostAndNoReadBack << maySent << 1 << earlierSent << 1;
    QTest::newRow("support ticket mail/no read-back, edited and sent again")
        << Flow::supportTicketMailEdited << Fault::everyAnswerLostAndNoReadBack << maySent << 1 << earlierSent << 1;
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

std::unique_ptr<DeleteRun> BrokenLinkWritesTest::startDelete(Deleted deleted, const QUrl &url)
{
    switch (deleted) {
    case Deleted::question:
        return std::make_unique<QuestionDeleteRun>(*m_backend, *m_database, url);
    case Deleted::questions:
        return std::make_unique<QuestionDeleteRun>(*m_backend, *m_database, url, 2);
    case Deleted::card:
        return std::make_unique<CardDeleteRun>(*m_backend, *m_database, url);
    case Deleted::curatedQuestion:
        return std::make_unique<CuratedDeleteRun>(*m_backend, *m_database, url);
    case Deleted::source:
        return std::make_unique<SourceDeleteRun>(*m_backend, *m_database, url);
    case Deleted::catalogEntry:
        return std::make_unique<CatalogDeleteRun>(*m_backend, *m_database, url);
    case Deleted::moderator:
        return std::make_unique<ModeratorDeleteRun>(*m_backend, *m_database, url);
    }
    return nullptr;
}

namespace {

void breakDelete(RouteRefusingProxy &proxy, const DeleteRoutes &routes, DeleteFault fault, DeleteRun &run)
{
    const Routes link{routes.remove, routes.readBack};
    switch (fault) {
    case DeleteFault::answerLostOnce:
        breakLink(proxy, link, Fault::answerLostOnce);
        break;
    case DeleteFault::everyAnswerLost:
        breakLink(proxy, link, Fault::everyAnswerLost);
        break;
    case DeleteFault::resetMidBody:
        breakLink(proxy, link, Fault::resetMidBody);
        break;
    case DeleteFault::everyAnswerLostAndNoReadBack:
        breakLink(proxy, link, Fault::everyAnswerLostAndNoReadBack);
        break;
    case DeleteFault::everyAnswerLostAndFirstReadBackLost:
        proxy.loseAnswers(routes.remove, RouteRefusingProxy::everyRequest);
        // Twice: Qt's stack may send a read cut off before its answer again at once.
        proxy.resetMidBody(routes.readBack, 2);
        break;
    case DeleteFault::rightsLost:
        run.loseRights();
        break;
    case DeleteFault::rightsLostAndResetMidBody:
        run.loseRights();
        proxy.resetMidBody(routes.remove, RouteRefusingProxy::everyRequest);
        break;
    }
}

} // namespace

void BrokenLinkWritesTest::aDeleteIsToldAsItWent_data()
{
    QTest::addColumn<Deleted>("deleted");
    QTest::addColumn<DeleteFault>("fault");
    QTest::addColumn<QString>("told"); // the start of what the user is told
    QTest::addColumn<int>("rows");
    // Whether the list still shows the row afterwards (-1: not asked, as when the list could not be read again).
    QTest::addColumn<int>("listed");
    // Pressed again once the link is healthy (nothing when the row does not press again): told, and the row is gone.
    QTest::addColumn<QString>("toldAgain");

    struct Texts {
        const char *name;
        Deleted deleted;
        QString done;
        QString failed;
        QString unknown;
        // A refusal for want of rights, told as such.
        QString refused;
        // The row is the caller's own, which the caller reads whatever the rights to delete it.
        bool own;
        // The list is read apart from the read of whether the row is gone, with the administrator's rights.
        bool listReadApart = false;
    };
    const QString questionFailed = u"تعذر حذف السؤال: "_s;
    const QString nothingDeleted = u"لم يُحذف شيء: "_s;
    const QList<Texts> all{
        {"question", Deleted::question, u"تم حذف السؤال بنجاح"_s, questionFailed, u"ربما حُذف السؤال: "_s,
         questionFailed, true},
        {"card", Deleted::card, u"تم حذف البطاقة بنجاح"_s, u"تعذر حذف البطاقة: "_s, u"ربما حُذفت البطاقة: "_s,
         u"تعذر حذف البطاقة: "_s, true},
        {"curated question", Deleted::curatedQuestion, u"تم حذف السؤال"_s, questionFailed, u"ربما حُذف السؤال: "_s,
         questionFailed, false},
        {"source", Deleted::source, u"تم حذف المصدر"_s, u"تعذر حذف المصدر"_s, u"ربما حُذف المصدر: "_s, nothingDeleted,
         false},
        {"catalog entry", Deleted::catalogEntry, u"تم حذف المادة."_s, u"تعذر حذف المادة."_s, u"ربما حُذفت المادة: "_s,
         u"تعذر حذف المادة."_s, false, true},
        {"moderator", Deleted::moderator, u"تم سحب صلاحية الإشراف"_s, u"تعذر سحب صلاحية الإشراف"_s,
         u"ربما حُذفت صلاحية الإشراف: "_s, nothingDeleted, false},
        // The results: the sentences name the questions, as the action does.
        {"listed questions", Deleted::questions, u"تم حذف سؤالين بنجاح"_s, u"تعذر حذف الأسئلة: "_s,
         u"ربما حُذفت الأسئلة: "_s, u"تعذر حذف الأسئلة: "_s, true},
    };
    for (const Texts &texts : all) {
        const auto row = [&texts](const char *fault) -> QTestData & {
            return QTest::addRow("%s/%s", texts.name, fault) << texts.deleted;
        };
        // The repeat Qt's stack sends finds nothing left to delete: the row is gone, so the delete went.
        row("answer lost once") << DeleteFault::answerLostOnce << texts.done << 0 << 0 << QString();
        row("every answer lost") << DeleteFault::everyAnswerLost << texts.done << 0 << 0 << QString();
        // Not deleted: said so, and the list is read again.
        row("reset mid-body") << DeleteFault::resetMidBody << texts.failed << 1 << 1 << QString();
        if (texts.listReadApart) {
            // The list read again no longer holds the row it would show: the delete went, and is told so.
            row("no read-back") << DeleteFault::everyAnswerLostAndNoReadBack << texts.done << 0 << 0 << QString();
        } else {
            // Nobody could tell: said so; pressed again, it is found gone.
            row("no read-back, pressed again")
                << DeleteFault::everyAnswerLostAndNoReadBack << texts.unknown << 0 << -1 << texts.done;
        }
        // Once reads pass again, the administrator's sections read the row's fate; the teacher's pages show the
        // list read again under the sentence.
        row("first read-back lost") << DeleteFault::everyAnswerLostAndFirstReadBackLost
                                    << (texts.own ? texts.unknown : texts.done) << 0 << -1 << QString();
        // Refused: told so, never as done, though the caller can no longer see the row.
        row("rights lost") << DeleteFault::rightsLost << texts.refused << 1 << (texts.own ? 1 : -1) << QString();
        // Cut off on its way: the caller's own row is read, and is there; a row out of the caller's sight is neither
        // there nor gone.
        row("rights lost, reset mid-body")
            << DeleteFault::rightsLostAndResetMidBody
            << (texts.own || texts.deleted == Deleted::curatedQuestion ? texts.failed : texts.unknown) << 1
            << (texts.own ? 1 : -1) << QString();
    }
}

void BrokenLinkWritesTest::aDeleteIsToldAsItWent()
{
    QFETCH(Deleted, deleted);
    QFETCH(DeleteFault, fault);
    QFETCH(QString, told);
    QFETCH(int, rows);
    QFETCH(int, listed);
    QFETCH(QString, toldAgain);

    RouteRefusingProxy proxy(m_backend->url(), {});
    const std::unique_ptr<DeleteRun> run = startDelete(deleted, proxy.url());
    const DeleteRoutes routes = deleteRoutesOf(deleted);
    breakDelete(proxy, routes, fault, *run);
    const int listReads = proxy.requestsTo(routes.list);

    const QString shown = run->press();
    QVERIFY2(shown.startsWith(told), qPrintable(shown));
    // An outcome nobody could tell is the user's to check: its sentence stays until closed.
    if (told.startsWith(u"ربما"_s))
        QVERIFY(run->toldUntilClosed());
    QCOMPARE(run->storedRows(), rows);
    if (listed >= 0)
        QCOMPARE(run->listed(), listed == 1);
    // A failed delete reads the list again, as a done one does: past the read of whether the row is gone.
    if (fault == DeleteFault::resetMidBody)
        QVERIFY(proxy.requestsTo(routes.list) - listReads >= (routes.list == routes.readBack ? 2 : 1));

    if (toldAgain.isEmpty())
        return;
    proxy.heal();
    const QString shownAgain = run->press();
    QVERIFY2(shownAgain.startsWith(toldAgain), qPrintable(shownAgain));
    QCOMPARE(run->storedRows(), 0);
    QVERIFY(!run->listed());
}

std::unique_ptr<SwitchRun> BrokenLinkWritesTest::startSwitch(Switched switched, const QUrl &url)
{
    switch (switched) {
    case Switched::catalogEntry:
        return std::make_unique<CatalogSwitchRun>(*m_backend, *m_database, url);
    case Switched::source:
        return std::make_unique<SourceSwitchRun>(*m_backend, *m_database, url);
    case Switched::moderator:
        return std::make_unique<ModeratorSwitchRun>(*m_backend, *m_database, url);
    }
    return nullptr;
}

void BrokenLinkWritesTest::aDoubleClickedSwitchActsOnce_data()
{
    QTest::addColumn<Switched>("switched");
    QTest::addColumn<SwitchLink>("link");
    const QList<std::pair<const char *, Switched>> switches{
        {"catalog entry", Switched::catalogEntry}, {"source", Switched::source}, {"moderator", Switched::moderator}};
    for (const auto &[name, switched] : switches) {
        QTest::addRow("%s/answer held", name) << switched << SwitchLink::answerHeld;
        QTest::addRow("%s/quick answer", name) << switched << SwitchLink::quickAnswer;
        QTest::addRow("%s/every answer lost", name) << switched << SwitchLink::answersLost;
    }
}

void BrokenLinkWritesTest::aDoubleClickedSwitchActsOnce()
{
    QFETCH(Switched, switched);
    QFETCH(SwitchLink, link);
    const bool answerHeld = link == SwitchLink::answerHeld;
    HoldingProxy proxy(m_backend->url());
    const std::unique_ptr<SwitchRun> run = startSwitch(switched, proxy.url());
    QVERIFY(run->storedOn());
    if (answerHeld)
        proxy.holdRequestsTo(run->writeRoute());
    if (link == SwitchLink::answersLost)
        proxy.loseAnswersTo(run->writeRoute(), 100);

    // A double-click as the window hands it to the switch: a click, then a press that is the double-click, and its
    // release.
    AppSwitch *first = run->toggle();
    const QPoint middle = first->rect().center();
    QTest::mousePress(first, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(first, Qt::LeftButton, {}, middle);
    if (answerHeld)
        QTRY_VERIFY_WITH_TIMEOUT(proxy.heldBytes() > 0, 20000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(!run->isBusy() && run->toggle(), 20000);
    AppSwitch *second = run->toggle();
    QTest::mouseDClick(second, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(second, Qt::LeftButton, {}, middle);
    proxy.release();
    QTRY_VERIFY_WITH_TIMEOUT(!run->isBusy() && run->toggle(), 20000);

    // Once the answer is lost, the stack sends the same write again, as it may.
    if (link != SwitchLink::answersLost)
        QCOMPARE(proxy.requestsTo(run->writeRoute()), 1);
    QVERIFY(!run->storedOn());
    // What the administrator reads last, and the switch, say what is stored.
    QCOMPARE(run->lastMessage(), run->offText());
    QVERIFY(!run->toggle()->isChecked());
}

// The backend refuses the teacher's one insert of a 300-row workbook, so its rows go one by one (minutes over a slow
// link). The teacher leaves with "إيقاف الاستيراد والمغادرة" while a row is on its way: that row ends, no other is
// sent, and what the teacher is told counts the rows handled apart from those stored (none).
void BrokenLinkWritesTest::aStopInTheRowByRowPhaseSendsNothingMore()
{
    const QString inserts = u"POST /rest/v1/questions"_s;
    RouteRefusingProxy refusing(m_backend->url(), {});
    HoldingProxy holding(refusing.url());
    QuestionPagesFixture fixture;
    fixture.start(*m_backend, true, holding.url());
    QList<Question> questions;
    for (int i = 1; i <= 300; ++i) {
        Question question;
        question.unit = u"1"_s;
        question.type = QuestionType::fillBlank;
        question.text = u"سؤال يُرفض رقم %1"_s.arg(i);
        question.correct = u"جواب"_s;
        questions.append(question);
    }
    const QString written = awaitTask(
        QuestionImportExportService(fixture.session->client()).exportUserQuestions(fixture.folder.path(), questions));
    const QString path = fixture.folder.filePath(u"refused.xlsx"_s);
    QVERIFY(QFile::rename(written, path));
    QStackedWidget window;
    auto *navigator = new Navigator(&window);
    detach(navigator, navigator->push(new QWidget));
    const QPointer<QuestionsPage> page = new QuestionsPage(fixture.services());
    detach(navigator, navigator->push(page));
    QTRY_VERIFY_WITH_TIMEOUT(!page->controller().isLoading(), 20000);

    // Every insert is refused as a check of the table would refuse it: the batch, then each row on its own. Once
    // three rows have been handled on their own, the next one is held on its way.
    refusing.answer(inserts, 400, R"({"code":"23514","message":"new row violates check constraint"})");
    QSignalSpy held(&holding, &HoldingProxy::requestHeld);
    std::optional<int> sentAtStop; // the inserts that reached the backend by the moment the stop is asked for
    const QObject listener;
    QuestionsPageController &controller = page->pageController();
    connect(&controller, &QuestionsPageController::changed, &listener, [&] {
        if (held.isEmpty() && controller.importDone() >= 3)
            holding.holdRequestsBefore(inserts.toUtf8());
        if (!sentAtStop && controller.isStoppingImport())
            sentAtStop = refusing.requestsTo(inserts);
    });
    fixture.files.queueAnswer(path);
    QCoro::Task<> importing = page->importQuestionsFromExcel();
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), 20000);
    fixture.dialogs.queueConfirmAnswer(true);
    QCoro::Task<bool> leaving = navigator->maybePop();
    QTRY_VERIFY(sentAtStop);
    holding.release();
    QVERIFY(awaitTask(std::move(leaving)));
    awaitTask(std::move(importing));

    // The row on its way when the teacher chose, and nothing after it.
    QCOMPARE(refusing.requestsTo(inserts), *sentAtStop + 1);
    QCOMPARE(fixture.ownQuestions().size(), 0);
    // Rows handled are not called imported: none was stored.
    QCOMPARE(fixture.dialogs.questions().size(), 1);
    const QString asked = fixture.dialogs.questions().first().message;
    QVERIFY2(asked.startsWith(u"الصفوف المعالجة: 3 من 300، والأسئلة المحفوظة منها: 0. "_s), qPrintable(asked));
    QCOMPARE(AppMessageBar::of(&window)->text(), u"تم إيقاف الاستيراد بعد حفظ 0 سؤال من 300."_s);
}

std::unique_ptr<ListScreen> BrokenLinkWritesTest::open(ListRead list, const QUrl &url)
{
    switch (list) {
    case ListRead::myTickets:
        return std::make_unique<MyTicketsScreen>(*m_backend, *m_database, url);
    case ListRead::ticketMessages:
        return std::make_unique<TicketMessagesScreen>(*m_backend, *m_database, url);
    case ListRead::supportDesk:
        return std::make_unique<SupportDeskScreen>(*m_backend, *m_database, url, false);
    case ListRead::deskMessages:
        return std::make_unique<SupportDeskScreen>(*m_backend, *m_database, url, true);
    case ListRead::questions:
        return std::make_unique<TeacherListScreen>(*m_backend, url, false);
    case ListRead::cards:
        return std::make_unique<TeacherListScreen>(*m_backend, url, true);
    }
    return nullptr;
}

void BrokenLinkWritesTest::aFailedReadOfAListIsToldAndReadAgain_data()
{
    QTest::addColumn<ListRead>("list");
    QTest::addColumn<ReadFault>("fault");
    // The start of the sentence the cause becomes (empty: the list's own sentence says it all).
    QTest::addColumn<QString>("cause");

    const QString noRights = u"لا تملك صلاحية"_s;
    const QString serverFault = u"حدث خطأ في الخادم"_s;
    const std::initializer_list<std::pair<ReadFault, QString>> faults{
        {ReadFault::proxyUpstream, serverFault},
        {ReadFault::rightsRevoked, noRights},
        {ReadFault::statementTimeout, serverFault},
        {ReadFault::serializationFailure, serverFault},
    };
    const std::initializer_list<std::pair<ListRead, const char *>> lists{
        {ListRead::myTickets, "my tickets"},       {ListRead::ticketMessages, "ticket conversation"},
        {ListRead::questions, "questions"},        {ListRead::cards, "cards"},
        {ListRead::deskMessages, "desk conversation"},
    };
    const char *faultNames[] = {"proxy upstream", "42501", "57014", "XX000"};
    for (const auto &[list, listName] : lists) {
        int index = 0;
        for (const auto &[fault, cause] : faults)
            QTest::addRow("%s/%s", listName, faultNames[index++]) << list << fault << cause;
    }
    // The desk's list says its own sentence alone, whatever the cause.
    QTest::addRow("support desk/42501") << ListRead::supportDesk << ReadFault::rightsRevoked << QString();
    QTest::addRow("support desk/proxy upstream") << ListRead::supportDesk << ReadFault::proxyUpstream << QString();
}

void BrokenLinkWritesTest::aFailedReadOfAListIsToldAndReadAgain()
{
    QFETCH(ListRead, list);
    QFETCH(ReadFault, fault);
    QFETCH(QString, cause);

    RouteRefusingProxy proxy(m_backend->url(), {});
    const ListRoute route = routeOf(list);
    failReads(proxy, route.route, fault);
    const std::unique_ptr<ListScreen> screen = open(list, proxy.url());
    QTRY_VERIFY_WITH_TIMEOUT(screen->settled() && proxy.requestsTo(route.route) >= 1, 20000);

    // Told as a failure, never as a list with nothing in it.
    const QString shown = screen->failureShown();
    QVERIFY2(!screen->emptyShown(), qPrintable(shown));
    QVERIFY(!screen->rowsShown());
    QVERIFY2(shown.startsWith(route.leadIn), qPrintable(shown));
    // The cause in a sentence a teacher reads: no database's or proxy's own words, no code.
    const QString told = shown.mid(route.leadIn.size());
    if (cause.isEmpty())
        QVERIFY2(told.isEmpty(), qPrintable(shown));
    else
        QVERIFY2(told.startsWith(cause), qPrintable(shown));
    static const QRegularExpression foreign(u"[A-Za-z0-9]"_s);
    QVERIFY2(!told.contains(foreign), qPrintable(shown));

    // Read again on a healed link: the rows appear.
    QAbstractButton *retry = screen->retry();
    QVERIFY(retry);
    proxy.heal();
    const int readsBefore = proxy.requestsTo(route.route);
    retry->click();
    QTRY_VERIFY_WITH_TIMEOUT(proxy.requestsTo(route.route) > readsBefore && screen->settled(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(screen->rowsShown(), 20000);
    QCOMPARE(screen->failureShown(), QString());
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
    // The read of the list come back to, refused while coming back: nothing has shown what the first attempt stored,
    // so the press again is the same ask (nothing: the list is read).
    QTest::addColumn<QString>("unreadList");

    QTest::newRow("number cards") << ComeBack::numberCards << Flow::numberCards << u"ربما حُفظت البطاقات المرقمة: "_s
                                  << 2 << u"تم إنشاء بطاقتين مرقمتين بنجاح"_s << 2 << u"GET /rest/v1/question_cards"_s;
    QTest::newRow("question source") << ComeBack::questionSource << Flow::questionSource << u"ربما حُفظ مصدر الأسئلة: "_s
                                     << 1 << u"تمت إضافة مصدر الأسئلة"_s << 1 << QString();
    const QString maySent = u"لم يصل رد الخادم، وربما أُرسل طلب الدعم."_s;
    QTest::newRow("support ticket") << ComeBack::supportTicket << Flow::supportTicket << maySent << 1
                                    << u"تم إرسال الطلب"_s << 1 << QString();
    // The ticket is the one the staff hear of, once: from the list read after "ربما أُرسل", which found it.
    QTest::newRow("support ticket mail") << ComeBack::supportTicketMail << Flow::supportTicket << maySent << 1
                                         << u"تم إرسال الطلب"_s << 1 << QString();
    QTest::newRow("question editor") << ComeBack::questionEditor << Flow::questionEditor << u"ربما حُفظ السؤال: "_s << 1
                                     << u"تم حفظ السؤال بنجاح"_s << 1 << QString();
}

void BrokenLinkWritesTest::aCreationSentAgainAfterComingBackIsStoredOnce()
{
    QFETCH(ComeBack, flow);
    QFETCH(Flow, routes);
    QFETCH(QString, told);
    QFETCH(int, rows);
    QFETCH(QString, toldAgain);
    QFETCH(int, rowsAgain);
    QFETCH(QString, unreadList);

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
    const int refusedBefore = proxy.refusedCount();
    if (!unreadList.isEmpty())
        proxy.refuse(unreadList);
    QVERIFY(run->leaveAndComeBack());
    if (!unreadList.isEmpty()) {
        // The list's read failed: it shows nothing of what the first attempt stored.
        QTRY_VERIFY_WITH_TIMEOUT(proxy.refusedCount() > refusedBefore && run->shownRows() == 0, 15000);
        proxy.heal();
    } else if (run->shownRows()) {
        // The page come back to shows what the first attempt may have stored, before anything is sent again.
        QTRY_COMPARE_WITH_TIMEOUT(run->shownRows().value_or(-1), rows, 15000);
    }
    const QString shownAgain = run->press();
    QVERIFY2(shownAgain.startsWith(toldAgain), qPrintable(shownAgain));
    QCOMPARE(run->storedRows(), rowsAgain);
    if (run->shownRows())
        QTRY_COMPARE_WITH_TIMEOUT(run->shownRows().value_or(-1), rowsAgain, 15000);
}

// An administrator's ask whose every answer was lost, and the read of its outcome too, is kept for the same ask
// again; once its outcome is known it is never answered with the record of that first send. What the first send made
// is deleted meanwhile (the same ask makes it anew), or the administrator asks for other content and then for the
// first again (the first is set again), or leaves the section and comes back to type the same (made once, though the
// editor offers the new theme another order). Each row asserts what is stored and what the administrator is told.
void BrokenLinkWritesTest::anAdministratorsAskIsMadeOnceAndNeverReplayedAfterItsOutcome_data()
{
    QTest::addColumn<AdminAsk>("ask");
    QTest::addColumn<AskSequence>("sequence");
    QTest::addColumn<QString>("toldLost"); // the start of what the first ask is told
    QTest::addColumn<int>("storedLost");
    // The last ask's sends are cut off half-way: none reaches the backend.
    QTest::addColumn<bool>("lastAskCut");
    QTest::addColumn<QString>("told"); // the start of what each later ask is told
    QTest::addColumn<int>("stored"); // in the end

    QTest::newRow("question source/lost, deleted, the same")
        << AdminAsk::questionSource << AskSequence::lostDeletedSame << u"ربما حُفظ مصدر الأسئلة: "_s << 1 << false
        << u"تمت إضافة مصدر الأسئلة"_s << 1;
    QTest::newRow("catalog entry/lost, deleted, the same")
        << AdminAsk::catalogEntry << AskSequence::lostDeletedSame << u"ربما حُفظت المادة: "_s << 1 << false
        << u"تمت إضافة المادة."_s << 1;
    // The same question sent again after its first was deleted makes it anew; a send that never arrives is not
    // answered by the record of the first.
    QTest::newRow("curated question/lost, deleted, the same over a cut link")
        << AdminAsk::curatedQuestion << AskSequence::lostDeletedSame << u"ربما حُفظ السؤال: "_s << 1 << true
        << u"تعذر حفظ السؤال"_s << 0;
    QTest::newRow("catalog entry edit/lost, the other, the first again")
        << AdminAsk::catalogEdit << AskSequence::lostOtherFirst << u"ربما حُفظت المادة: "_s << 0 << false
        << u"تم حفظ تعديل المادة."_s << 0;
    QTest::newRow("term switched off/lost, on, off again")
        << AdminAsk::termSwitch << AskSequence::lostOtherFirst << u"ربما حُفظ الفصل الدراسي: "_s << 0 << false
        << u"تم حفظ تعديل الفصل الدراسي."_s << 0;
    QTest::newRow("theme edit/lost, the other, the first again")
        << AdminAsk::themeEdit << AskSequence::lostOtherFirst << u"ربما حُفظ الثيم الدائم: "_s << 0 << false
        << u"تم تحديث الثيم الدائم."_s << 0;
    QTest::newRow("new theme/lost, left and come back, the same")
        << AdminAsk::newTheme << AskSequence::lostComeBackSame << u"ربما حُفظ الثيم الدائم: "_s << 1 << false
        << u"تمت إضافة الثيم الدائم."_s << 1;
}

void BrokenLinkWritesTest::anAdministratorsAskIsMadeOnceAndNeverReplayedAfterItsOutcome()
{
    QFETCH(AdminAsk, ask);
    QFETCH(AskSequence, sequence);
    QFETCH(QString, toldLost);
    QFETCH(int, storedLost);
    QFETCH(bool, lastAskCut);
    QFETCH(QString, told);
    QFETCH(int, stored);

    RouteRefusingProxy proxy(m_backend->url(), {});
    const std::unique_ptr<AdminAskRun> run = startAdminAsk(ask, *m_backend, *m_database, proxy.url());
    const QString write = adminAskRoute(ask);
    breakLink(proxy, {write, writeRecord}, Fault::everyAnswerLostAndNoReadBack);

    const QString lost = run->ask(0);
    QVERIFY2(lost.startsWith(toldLost), qPrintable(lost));
    QCOMPARE(run->stored(), storedLost);

    proxy.heal();
    switch (sequence) {
    case AskSequence::lostDeletedSame:
        QVERIFY(run->deleteMade());
        break;
    case AskSequence::lostOtherFirst: {
        const QString other = run->ask(1);
        QVERIFY2(other.startsWith(told), qPrintable(other));
        QCOMPARE(run->stored(), 1);
        break;
    }
    case AskSequence::lostComeBackSame:
        QVERIFY(run->leaveAndComeBack());
        break;
    }
    if (lastAskCut)
        proxy.resetMidBody(write, RouteRefusingProxy::everyRequest);
    const QString again = run->ask(0);
    QVERIFY2(again.startsWith(told), qPrintable(again));
    QCOMPARE(run->stored(), stored);
}

void BrokenLinkWritesTest::aSupportAskIsMadeOnceAndNeverReplayedAfterItsOutcome_data()
{
    QTest::addColumn<SupportAsk>("ask");
    QTest::addColumn<QStringList>("lost"); // routes whose every answer is lost on the first ask
    QTest::addColumn<QStringList>("refused"); // routes refused on the first ask
    QTest::addColumn<QString>("told"); // the start of what the user is told
    QTest::addColumn<int>("rows");
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<QString>("toldAgain"); // the same ask again (nothing: it is not made again)
    QTest::addColumn<int>("rowsAgain");
    // The staff's mails about the teacher's tickets at the end, and the calls of the function that sends them (-1:
    // not counted).
    QTest::addColumn<int>("staffMails");
    QTest::addColumn<int>("staffCalls");

    const QString createTicket = u"POST /rest/v1/rpc/create_my_support_ticket"_s;
    const QStringList ticketReadBacks{routesOf(Flow::supportTicket).readBack};
    const QString myTickets = u"POST /rest/v1/rpc/list_my_support_tickets"_s;
    const QString staffFunction = u"POST /functions/v1/support-ticket-created"_s;
    const QString ticketMade = u"تم إنشاء تذكرة الدعم"_s;
    const QString maySent = u"لم يصل رد الخادم، وربما أُرسل طلب الدعم."_s;

    // Closed since by the staff, the ticket no longer stands for the complaint sent now: it is a new ticket, whether
    // the list showed it closed or the backend's answer to the repeat did.
    QTest::newRow("ticket/lost, closed by the staff and listed, sent again")
        << SupportAsk::ticketForm << QStringList{createTicket} << ticketReadBacks << maySent << 1
        << Meanwhile::closedAndShown << ticketMade << 2 << 2 << 2;
    QTest::newRow("ticket/lost, closed by the staff unread, sent again")
        << SupportAsk::ticketForm << QStringList{createTicket} << ticketReadBacks << maySent << 1 << Meanwhile::closed
        << ticketMade << 2 << 2 << 2;
    // Nothing of the first send could be read; signed in again later, the screen finds the ticket and tells the
    // staff, once, and the same complaint sent again is that ticket.
    QTest::newRow("ticket/lost and unread, signed out and in later, sent again")
        << SupportAsk::ticketForm << QStringList{createTicket} << (QStringList(ticketReadBacks) << myTickets) << maySent
        << 1 << Meanwhile::signedInLater << ticketMade << 1 << 1 << 1;
    // Two sessions find the untold ticket at once: one of them tells the staff.
    QTest::newRow("ticket/lost and unread, listed by two sessions at once")
        << SupportAsk::ticketForm << QStringList{createTicket} << (QStringList(ticketReadBacks) << myTickets) << maySent
        << 1 << Meanwhile::readAtOnce << QString() << 1 << 1 << 1;
    // The call that was to tell the staff failed: the next session that reads the ticket tells them.
    QTest::newRow("ticket/the staff not reached, signed out and in later")
        << SupportAsk::ticketForm << QStringList{createTicket} << QStringList{staffFunction} << ticketMade << 1
        << Meanwhile::signedInLater << QString() << 1 << 1 << 1;

    const QStringList replyLost{u"POST /rest/v1/rpc/add_my_support_message"_s};
    const QStringList conversationRefused{u"POST /rest/v1/rpc/get_my_support_ticket_messages"_s};
    const QString replyMaySent = u"ربما حُفظ الرد وأُرسل: "_s;
    const QString replySent = u"أُرسل الرد وفُرّغ الحقل"_s;
    QTest::newRow("teacher reply/lost, sent again as it stands")
        << SupportAsk::teacherReply << replyLost << conversationRefused << replyMaySent << 1 << Meanwhile::nothing
        << replySent << 1 << -1 << -1;
    QTest::newRow("teacher reply/lost, shown, sent again on purpose")
        << SupportAsk::teacherReply << replyLost << conversationRefused << replyMaySent << 1 << Meanwhile::shown
        << replySent << 2 << -1 << -1;

    const QStringList deskLost{u"POST /rest/v1/rpc/admin_update_support_ticket"_s};
    const QStringList deskRecordRefused{writeRecord};
    const QString deskMaySaved = u"ربما حُفظ تحديث التذكرة: "_s;
    const QString deskSaved = u"تم تحديث التذكرة."_s;
    QTest::newRow("desk status/closed lost, reopened, closed again")
        << SupportAsk::deskStatus << deskLost << deskRecordRefused << deskMaySaved << 1 << Meanwhile::otherContent
        << deskSaved << 1 << -1 << -1;
    // The reply stays in its field for a repeat: saved again with another status, it is not added twice.
    QTest::newRow("desk reply/lost, another status picked, saved again")
        << SupportAsk::deskReply << deskLost << deskRecordRefused << deskMaySaved << 1 << Meanwhile::otherContent
        << deskSaved << 1 << -1 << -1;
    QTest::newRow("desk reply/lost, shown, sent again on purpose")
        << SupportAsk::deskReply << deskLost << deskRecordRefused << deskMaySaved << 1 << Meanwhile::shown << deskSaved
        << 2 << -1 << -1;

    QTest::newRow("reviewer message/lost, in the history, sent again on purpose")
        << SupportAsk::reviewerMessage << QStringList{u"POST /rest/v1/rpc/send_question_review_message"_s}
        << QStringList{u"POST /rest/v1/rpc/find_my_question_review_message"_s} << u"ربما حُفظت الرسالة وأُرسلت: "_s << 1
        << Meanwhile::shown << u"تم إرسال الرسالة"_s << 2 << -1 << -1;
}

void BrokenLinkWritesTest::aSupportAskIsMadeOnceAndNeverReplayedAfterItsOutcome()
{
    QFETCH(SupportAsk, ask);
    QFETCH(QStringList, lost);
    QFETCH(QStringList, refused);
    QFETCH(QString, told);
    QFETCH(int, rows);
    QFETCH(Meanwhile, meanwhile);
    QFETCH(QString, toldAgain);
    QFETCH(int, rowsAgain);
    QFETCH(int, staffMails);
    QFETCH(int, staffCalls);

    RouteRefusingProxy proxy(m_backend->url(), {});
    std::unique_ptr<SupportAskRun> run;
    switch (ask) {
    case SupportAsk::ticketForm:
        run = std::make_unique<SupportFormAskRun>(*m_backend, *m_database, proxy.url());
        break;
    case SupportAsk::teacherReply:
        run = std::make_unique<TeacherReplyAskRun>(*m_backend, *m_database, proxy.url());
        break;
    case SupportAsk::deskStatus:
    case SupportAsk::deskReply:
        run = std::make_unique<DeskAskRun>(*m_backend, *m_database, proxy.url(), ask == SupportAsk::deskReply);
        break;
    case SupportAsk::reviewerMessage:
        run = std::make_unique<ReviewerMessageAskRun>(*m_backend, *m_database, proxy.url());
        break;
    }
    for (const QString &route : std::as_const(lost))
        proxy.loseAnswers(route, RouteRefusingProxy::everyRequest);
    for (const QString &route : std::as_const(refused))
        proxy.refuse(route);

    const QString shown = run->press();
    QVERIFY2(shown.startsWith(told), qPrintable(shown));
    QCOMPARE(run->storedRows(), rows);

    proxy.heal();
    QVERIFY(run->meanwhile(meanwhile));
    if (!toldAgain.isEmpty()) {
        const QString shownAgain = run->press();
        QVERIFY2(shownAgain.startsWith(toldAgain), qPrintable(shownAgain));
        QCOMPARE(run->storedRows(), rowsAgain);
    }
    if (staffMails < 0)
        return;
    const std::optional<std::pair<int, int>> staff = run->staffTold();
    QVERIFY(staff);
    QCOMPARE(staff->first, staffMails);
    QCOMPARE(staff->second, staffCalls);
}

void BrokenLinkWritesTest::aTeachersAskIsMadeOnceAndNeverReplayedAfterItsOutcome_data()
{
    QTest::addColumn<AskedAgain>("asked");
    QTest::addColumn<Flow>("routes");
    QTest::addColumn<QString>("told"); // the start of what the user is told, with every answer and the check lost
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("toldAgain"); // asked again on a healthy link, after the step between
    QTest::addColumn<int>("rowsAgain");
    // A list read refused during the step between: nothing shows the first ask's outcome (nothing: none is).
    QTest::addColumn<QString>("unreadList");
    // What the page on screen tells after the step between (nothing: not looked at).
    QTest::addColumn<QString>("toldBetween");

    const QString questionMaySaved = u"ربما حُفظ السؤال: "_s;
    const QString cardsMaySaved = u"ربما حُفظت البطاقات المرقمة: "_s;
    const QString cardMaySaved = u"ربما حُفظت البطاقة: "_s;
    const QString cardsMade = u"تم إنشاء بطاقتين مرقمتين بنجاح"_s;
    const QString cardMade = u"تم إنشاء بطاقة حرف أ بنجاح"_s;

    // The same content in another subject is another question, other cards: stored there.
    QTest::newRow("question/lost, another subject, the same")
        << AskedAgain::questionInAnotherSubject << Flow::questionEditor << questionMaySaved << 1
        << u"تم حفظ السؤال بنجاح"_s << 1 << QString() << QString();
    QTest::newRow("number cards/lost, another subject, the same")
        << AskedAgain::numberCardsInAnotherSubject << Flow::numberCards << cardsMaySaved << 2 << cardsMade << 2
        << QString() << QString();
    QTest::newRow("letter card/lost, another subject, the same")
        << AskedAgain::letterCardInAnotherSubject << Flow::numberCards << cardMaySaved << 1 << cardMade << 1
        << QString() << QString();

    // What the first run made was deleted since: the same run asked again is made again.
    QTest::newRow("number cards/lost, deleted, the same")
        << AskedAgain::numberCardsDeleted << Flow::numberCards << cardsMaySaved << 2 << cardsMade << 2 << QString()
        << QString();
    QTest::newRow("letter card/lost, deleted, the same")
        << AskedAgain::letterCardDeleted << Flow::numberCards << cardMaySaved << 1 << cardMade << 1 << QString()
        << QString();
    // Deleted where this list never showed them: the first run's record answers the same run asked again, and its
    // cards are gone.
    QTest::newRow("number cards/lost, deleted elsewhere, the same")
        << AskedAgain::numberCardsDeletedElsewhere << Flow::numberCards << cardsMaySaved << 2 << cardsMade << 2
        << QString() << QString();

    // A write that sets state leaves the state asked for last.
    QTest::newRow("subjects/{A,B} lost, {A}, {A,B} again")
        << AskedAgain::subjectsChosenOtherwise << Flow::subjectsSave
        << u"لم يصل رد الخادم على حفظ إعدادات المادة، وتعذر التحقق من حفظها."_s << 2 << u"تم حفظ إعدادات المادة بنجاح"_s
        << 2 << QString() << QString();
    QTest::newRow("activation/B lost, A, B again")
        << AskedAgain::subjectActivatedOtherwise << Flow::activeSubject << u"ربما حُفظ تفعيل المادة: "_s << 1
        << u"تم تفعيل المادة بنجاح"_s << 1 << QString() << QString();

    // The first report was closed by a reviewer: the same report is filed anew, and withdraws the question again.
    QTest::newRow("report/lost, closed by a reviewer, the same")
        << AskedAgain::reportClosedByAReviewer << Flow::questionReport << u"ربما حُفظ البلاغ: "_s << 1
        << u"تم إرسال البلاغ وإيقاف السؤال مؤقتًا حتى تتم مراجعته."_s << 1 << QString() << QString();

    // Signing out and in again is no new ask: the run is found, never made twice, while nothing has shown it.
    QTest::newRow("number cards/lost, signed out and in, the same")
        << AskedAgain::numberCardsAfterSigningOutAndIn << Flow::numberCards << cardsMaySaved << 2 << cardsMade << 2
        << u"GET /rest/v1/question_cards"_s << QString();

    // The list's read shows what the first ask made: its outcome is known, and told. The same cards asked for again
    // are made again, on purpose.
    QTest::newRow("number cards/lost, the list shows them, the same again")
        << AskedAgain::numberCardsShownOnTheList << Flow::numberCards << cardsMaySaved << 2 << cardsMade << 4
        << QString() << cardsMade;
    QTest::newRow("letter card/lost, the list shows it, the same again")
        << AskedAgain::letterCardShownOnTheList << Flow::numberCards << cardMaySaved << 1 << cardMade << 2 << QString()
        << cardMade;
    QTest::newRow("number cards/lost after leaving the wizard, the list shows them, the same again")
        << AskedAgain::numberCardsShownAfterLeaving << Flow::numberCards << cardsMaySaved << 2 << cardsMade << 4
        << QString() << cardsMade;
}

void BrokenLinkWritesTest::aTeachersAskIsMadeOnceAndNeverReplayedAfterItsOutcome()
{
    QFETCH(AskedAgain, asked);
    QFETCH(Flow, routes);
    QFETCH(QString, told);
    QFETCH(int, rows);
    QFETCH(QString, toldAgain);
    QFETCH(int, rowsAgain);
    QFETCH(QString, unreadList);
    QFETCH(QString, toldBetween);

    RouteRefusingProxy proxy(m_backend->url(), {});
    const std::unique_ptr<AskAgainRun> run = startAskAgain(asked, *m_backend, *m_database, proxy.url());
    breakLink(proxy, routesOf(routes), Fault::everyAnswerLostAndNoReadBack);

    const QString shown = run->ask();
    QVERIFY2(shown.startsWith(told), qPrintable(shown));
    QCOMPARE(run->storedRows(), rows);

    proxy.heal();
    const int refusedBefore = proxy.refusedCount();
    if (!unreadList.isEmpty())
        proxy.refuse(unreadList);
    const QString notDone = run->between();
    QVERIFY2(notDone.isEmpty(), qPrintable(notDone));
    if (!unreadList.isEmpty()) {
        QVERIFY(proxy.refusedCount() > refusedBefore);
        proxy.heal();
    }
    if (!toldBetween.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(run->toldNow(), toldBetween, 15000);
    const QString shownAgain = run->ask();
    QVERIFY2(shownAgain.startsWith(toldAgain), qPrintable(shownAgain));
    QCOMPARE(run->storedRows(), rowsAgain);
}

QTEST_MAIN(BrokenLinkWritesTest)
#include "broken_link_writes_test.moc"

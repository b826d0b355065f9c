// Writes over a link that breaks: each row runs one real flow against the test backend through the proxy, breaks
// the link the way a poor school network does, and checks what the user is told and what the database holds
// afterwards; where a row says so, the user then tries again on a healthy link.

#include "app/page_wiring.h"
#include "features/admin/admin_people_fixture.h"
#include "features/admin/presentation/panel/admin_panel_page.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/users/admin_users_controller.h"
#include "features/moderation/presentation/question_review_panel.h"
#include "features/moderation/presentation/review_dialogs.h"
#include "features/moderation/review_fixture.h"
#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/presentation/add_number_question_cards_page_state.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/question_cards_fixture.h"
#include "features/questions/data/question_import_export_service.h"
#include "features/questions/presentation/add_question_controller.h"
#include "features/questions/presentation/questions_controller.h"
#include "features/questions/presentation/questions_page.h"
#include "features/questions/question_pages_fixture.h"
#include "features/settings/presentation/subject_section_controller.h"
#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "features/source_bank/presentation/admin_source_questions_controller.h"
#include "features/support/presentation/support_controller.h"
#include "platform/async/detach.h"
#include "platform/async/manual_timer_clock.h"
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
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

enum class Flow {
    questionEditor,
    numberCards,
    subjectsSave,
    activeSubject,
    accountStatus,
    supportTicket,
    curatedImport,
    reviewerMessage,
    importStopped,
};

enum class Fault {
    answerLostOnce, // the backend did the write; the answer is lost once (Qt's stack sends the request again)
    everyAnswerLost, // every answer to the write is lost, also those to the repeats
    resetMidBody, // every request of the write is cut off half-way: the backend never sees one
    everyAnswerLostAndNoReadBack, // as everyAnswerLost, and the flow's read of the truth is refused too
};

// The write's route, and the read that tells whether it went through.
struct Routes {
    QString write;
    QString readBack;
};

Routes routesOf(Flow flow)
{
    switch (flow) {
    case Flow::questionEditor:
        return {u"POST /rest/v1/questions"_s, u"GET /rest/v1/questions"_s};
    case Flow::numberCards:
        return {u"POST /rest/v1/rpc/create_my_question_cards"_s, QString()};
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
        return {u"POST /rest/v1/rpc/send_question_review_message"_s, QString()};
    case Flow::importStopped:
        return {u"POST /rest/v1/questions"_s, u"GET /rest/v1/questions"_s};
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
    NumberCardsRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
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
        m_wizard = std::make_unique<AddNumberQuestionCardsPageState>(*m_controller);
        QObject::connect(m_wizard.get(), &AddNumberQuestionCardsPageState::messageRequested, m_wizard.get(),
                         [this](const QuestionCardsMessage &message) { m_told = message.text; });
    }
    QString press() override
    {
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
    SupportTicketRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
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
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.support_tickets WHERE requester_id = $1::uuid"_s,
                       m_user.id);
    }

private:
    TestDatabase &m_database;
    TestUser m_user;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<SupportController> m_controller;
};

// An administrator imports a workbook of three new questions into a source of their own; told the report's counts.
class CuratedImportRun : public FlowRun
{
public:
    CuratedImportRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
    {
        const TestUser admin = awaitTask(backend.createAdmin());
        m_session = awaitTask(backend.signIn(admin, url));
        m_code = TestDatabase::uniqueName(u"link"_s);
        database.query(u"INSERT INTO public.question_sources (code, name_ar, source_type) "
                       u"VALUES ($1, 'مصدر الرابط المتقطع', 'custom')"_s,
                       {m_code});
        AdminQuestionSource source;
        source.code = m_code;
        source.nameAr = u"مصدر الرابط المتقطع"_s;
        m_controller = std::make_unique<AdminSourceQuestionsController>(source, m_session->client());
        QObject::connect(m_controller.get(), &AdminSourceQuestionsController::importReported, m_controller.get(),
                         [this](const QString &, const QStringList &lines) { m_told = lines.mid(0, 3).join(u" | "_s); });
        QObject::connect(m_controller.get(), &AdminSourceQuestionsController::message, m_controller.get(),
                         [this](const QString &text) { m_told = text; });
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
    int storedRows() override
    {
        return countOf(m_database, u"SELECT count(*) FROM public.questions WHERE source_type = $1"_s, m_code);
    }

private:
    TestDatabase &m_database;
    QTemporaryDir m_folder;
    QString m_code;
    QString m_path;
    std::unique_ptr<TestClient> m_session;
    std::unique_ptr<AdminSourceQuestionsController> m_controller;
    QString m_told;
};

// An administrator writes to the owner of a reported question from the review section of the admin panel; told what
// the panel's message bar says.
class ReviewerMessageRun : public FlowRun
{
public:
    ReviewerMessageRun(TestBackend &backend, TestDatabase &database, const QUrl &url)
        : m_database(database)
        , m_review(backend)
        , m_app(backend, url)
    {
        m_reportId = m_review.fileReports({u"سؤال فوق رابط متقطع"_s}).first();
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
            auto *note = qobject_cast<ReviewNoteDialog *>(dialog);
            note->field()->setPlainText(u"شكرًا على التصحيح"_s);
            note->submit();
            return note->QDialog::result();
        });
    }
    QString press() override
    {
        QSignalSpy results(&m_panel->controller(), &QuestionReviewController::message);
        m_panel->cardOf(m_reportId)->findChild<QAbstractButton *>(u"messageButton"_s)->click();
        if (results.isEmpty() && !results.wait(20000))
            return QString();
        // A message still on the bar keeps a newer one waiting behind it.
        const QStringList waiting = m_page->messages().pending();
        const QString told = waiting.isEmpty() ? m_page->messages().current() : waiting.last();
        const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
        if (!folder.isEmpty() && waiting.isEmpty()) {
            for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
                m_page->resize(size);
                QCoreApplication::processEvents();
                m_page->grab().save(folder + u"/admin-review-message-%1.png"_s.arg(size.width()));
            }
        }
        return told;
    }
    int storedRows() override
    {
        return countOf(m_database,
                       u"SELECT count(*) FROM public.question_moderation_events "
                       u"WHERE report_id = $1::uuid AND action = 'reviewer_message'"_s,
                       m_reportId);
    }

private:
    TestDatabase &m_database;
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

} // namespace

class BrokenLinkWritesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aWriteIsStoredOnceAndTheUserToldTheTruth_data();
    void aWriteIsStoredOnceAndTheUserToldTheTruth();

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
        return std::make_unique<ReviewerMessageRun>(*m_backend, *m_database, url);
    case Flow::importStopped:
        return std::make_unique<ImportStoppedRun>(*m_backend, url);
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
        << Flow::questionEditor << Fault::everyAnswerLostAndNoReadBack << questionFailed << 1 << questionSaved << 1;

    const QString cardsMade = u"تم إنشاء 2 بطاقة مرقمة بنجاح"_s;
    const QString cardsFailed = u"تعذر إنشاء البطاقات المرقمة: تعذر الاتصال بالخادم"_s;
    QTest::newRow("number cards/answer lost once") << Flow::numberCards << Fault::answerLostOnce << cardsMade << 2
                                                   << QString() << 0;
    QTest::newRow("number cards/every answer lost, pressed again")
        << Flow::numberCards << Fault::everyAnswerLost << cardsFailed << 2 << cardsMade << 2;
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

    // The stop waits for the insert on its way and says what it stored.
    const QString stoppedWhole = u"تم إيقاف الاستيراد بعد حفظ 300 سؤال من 300."_s;
    QTest::newRow("import stopped/answer lost once")
        << Flow::importStopped << Fault::answerLostOnce << stoppedWhole << 300 << QString() << 0;
    QTest::newRow("import stopped/every answer lost")
        << Flow::importStopped << Fault::everyAnswerLost << stoppedWhole << 300 << QString() << 0;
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

QTEST_MAIN(BrokenLinkWritesTest)
#include "broken_link_writes_test.moc"

#pragma once

// The page of a managed source's curated questions, opened for a test against the real backend by a signed-in
// administrator with its dialogs answered by script, and the rows, questions and form fillings its tests share.
#include "app/page_wiring.h"
#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "features/source_bank/data/admin_source_questions_repository.h"
#include "features/source_bank/presentation/admin_source_question_dialog.h"
#include "features/source_bank/presentation/admin_source_questions_controller.h"
#include "features/source_bank/presentation/admin_source_questions_page.h"
#include "features/source_bank/presentation/source_question_import_dialogs.h"
#include "features/source_bank/presentation/source_question_widgets.h"
#include "shared/presentation/widgets/app_badge.h"
#include "support/holding_proxy.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

// The base of the page's test classes: one administrator for the whole class, a source per test, and the page opened
// on it with every dialog answered as the test says. The helpers are members, so that no test file's own helper of the
// same name meets them in a unit of the test program.
class SourceQuestionsPageFixture
{
public:
    // How the page reaches the backend: directly, through a proxy that refuses the routes it is told, or through one
    // that holds them.
    enum class Link { direct, refusing, holding };

    struct Opened {
        std::unique_ptr<RouteRefusingProxy> proxy;
        std::unique_ptr<HoldingProxy> holding;
        std::unique_ptr<ScreenTestFixture> app;
        QPointer<AdminSourceQuestionsPage> page;
        QStringList editorTitles;
        QList<QStringList> shownLines; // title, then the lines, of each lines dialog
        QList<bool> busyWhileShown; // whether the page was busy while each lines dialog was open
        QList<bool> answers; // for the lines dialogs that ask; none left: no
        QList<std::function<void(AdminSourceQuestionDialog *)>> edits; // one per editor opening; none left: cancel
        QStringList importAnswers; // the button pressed in each of the import's own dialogs; none left: closed
        std::function<void()> onImportDialog;
    };

protected:
    static inline const QStringList fourCities{
        QStringLiteral("طوكيو"), QStringLiteral("بكين"), QStringLiteral("سيول"), QStringLiteral("بانكوك")};

    static QJsonObject blankRow(int rowNumber, const QString &text, const QString &category,
                                const QString &correct = QStringLiteral("جواب"))
    {
        using namespace Qt::StringLiterals;
        return QJsonObject{{u"row_number"_s, rowNumber}, {u"question_id"_s, QString()},
                           {u"category"_s, category},    {u"difficulty"_s, u"easy"_s},
                           {u"unit"_s, QString()},       {u"text"_s, text},
                           {u"type"_s, u"fill_blank"_s}, {u"options"_s, QJsonArray()},
                           {u"correct"_s, correct},      {u"review_status"_s, u"published"_s}};
    }

    static AdminSourceQuestion listed(const QString &id, const QString &text, const QString &category,
                                      const QString &correct)
    {
        AdminSourceQuestion question;
        question.id = id;
        question.category = category;
        question.text = text;
        question.type = QuestionType::fillBlank;
        question.correct = correct;
        return question;
    }

    static QStringList textsOf(const QList<AdminSourceQuestion> &questions)
    {
        QStringList texts;
        for (const AdminSourceQuestion &question : questions)
            texts.append(question.text);
        return texts;
    }

    // The editor's form as an administrator fills it: the four option rows and the radio for multiple choice.
    static void fillChoice(AdminSourceQuestionDialog *dialog, const QString &category, const QString &text,
                           const QStringList &options, int correctIndex)
    {
        using namespace Qt::StringLiterals;
        dialog->findChild<QLineEdit *>(u"categoryField"_s)->setText(category);
        dialog->findChild<QPlainTextEdit *>(u"textField"_s)->setPlainText(text);
        auto *type = dialog->findChild<QComboBox *>(u"typeBox"_s);
        type->setCurrentIndex(type->findData(int(QuestionType::multipleChoice)));
        for (int row = 0; row < AdminSourceQuestionDialog::optionRows; ++row)
            dialog->findChild<QLineEdit *>(u"option"_s + QString::number(row + 1))->setText(options.value(row));
        dialog->findChild<QToolButton *>(u"correctRadio"_s + QString::number(correctIndex + 1))->click();
    }

    static QString badgeText(const QWidget *page, const QString &name)
    {
        const auto *badge = page->findChild<AppBadge *>(name);
        return badge ? badge->text() : QString();
    }

    static QString labelText(const QWidget *widget, const QString &name)
    {
        const auto *label = widget->findChild<QLabel *>(name);
        return label ? label->text() : QString();
    }

    // For a person to look at: the widget at the walk's three window sizes, when ZELVORA_SCREEN_GRABS names a folder.
    static void grabAtThreeSizesIfAsked(QWidget &widget, const QString &name)
    {
        using namespace Qt::StringLiterals;
        const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
        if (folder.isEmpty())
            return;
        for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)}) {
            widget.resize(size);
            QTRY_COMPARE(widget.size(), size);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            widget.grab().save(folder + u'/' + name + u'-' + QString::number(size.width()) + u".png"_s);
        }
    }

    // A dialog as it opens, at its own size.
    static void grabDialogIfAsked(QWidget &dialog, const QString &name)
    {
        using namespace Qt::StringLiterals;
        const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
        if (folder.isEmpty())
            return;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        dialog.grab().save(folder + u'/' + name + u".png"_s);
    }

    // Every teacher of the run would be offered these sources in the games, and every game page shown would build
    // their cards: they go with their questions.
    ~SourceQuestionsPageFixture()
    {
        using namespace Qt::StringLiterals;
        if (m_database) {
            for (const QString &code : std::as_const(m_sourceCodes))
                m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
        }
    }

    // From initTestCase.
    void startFixture()
    {
        m_backend = TestBackend::fromEnvironment();
        if (!m_backend)
            QFAIL(TestBackend::notStarted);
        m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
        m_admin = awaitTask(m_backend->createAdmin());
        m_adminClient = awaitTask(m_backend->signIn(m_admin));
        QVERIFY(m_downloads.isValid());
    }

    QString newSource(const QString &name = QStringLiteral("مصدر الاختبار"))
    {
        using namespace Qt::StringLiterals;
        const QString code = TestDatabase::uniqueName(u"sbp"_s);
        m_database->query(
            u"INSERT INTO public.question_sources (code, name_ar, source_type) VALUES ($1, $2, 'custom')"_s,
            {code, name});
        m_sourceCodes.append(code);
        return code;
    }

    void addQuestions(const QString &code, const QList<QJsonObject> &rows)
    {
        AdminSourceQuestionsRepository repository(m_adminClient->client());
        QJsonArray array;
        for (const QJsonObject &row : rows)
            array.append(row);
        awaitTask(repository.importQuestions(code, array, false));
    }

    int storedCount(const QString &code)
    {
        using namespace Qt::StringLiterals;
        return m_database->query(u"SELECT count(*) FROM public.questions WHERE source_type = $1"_s, {code})
            .value(0)
            .value(0)
            .value_or(QString())
            .toInt();
    }

    void open(Opened &opened, const QString &code,
              const QString &name = QStringLiteral("مصدر الاختبار"), Link link = Link::direct, bool enabled = true)
    {
        QUrl url;
        if (link == Link::refusing) {
            opened.proxy = std::make_unique<RouteRefusingProxy>(m_backend->url(), QStringList());
            url = opened.proxy->url();
        } else if (link == Link::holding) {
            opened.holding = std::make_unique<HoldingProxy>(m_backend->url());
            url = opened.holding->url();
        }
        opened.app = std::make_unique<ScreenTestFixture>(*m_backend, url);
        opened.app->signIn(m_admin);
        opened.app->dialogs().setDialogHandler([&opened](QDialog *dialog) -> int {
            if (auto *editor = qobject_cast<AdminSourceQuestionDialog *>(dialog)) {
                opened.editorTitles.append(editor->windowTitle());
                if (opened.edits.isEmpty())
                    return QDialog::Rejected;
                opened.edits.takeFirst()(editor);
                editor->submit();
                return editor->result();
            }
            if (qobject_cast<SourceQuestionImportDialog *>(dialog)) {
                if (opened.onImportDialog)
                    opened.onImportDialog();
                const QString answer = opened.importAnswers.isEmpty() ? QString() : opened.importAnswers.takeFirst();
                for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
                    if (!answer.isEmpty() && button->text() == answer) {
                        button->click();
                        return dialog->result();
                    }
                }
                return QDialog::Rejected;
            }
            if (auto *lines = qobject_cast<SourceLinesDialog *>(dialog)) {
                opened.shownLines.append(QStringList{lines->windowTitle()} + lines->lines());
                opened.busyWhileShown.append(opened.page && opened.page->controller().isBusy());
                if (lines->asksAQuestion() && (opened.answers.isEmpty() || !opened.answers.takeFirst()))
                    return QDialog::Rejected;
                return QDialog::Accepted;
            }
            return QDialog::Rejected;
        });
        AdminQuestionSource source;
        source.code = code;
        source.nameAr = name;
        source.enabled = enabled;
        const SourceBankPagesServices wired = sourceBankPagesServices(opened.app->services());
        const QString folder = m_downloads.path();
        const SourceBankPagesServices services{wired.backend, wired.dialogs, opened.app->files(),
                                               [folder] { return std::optional<QString>(folder); }};
        opened.page = new AdminSourceQuestionsPage(services, source);
        opened.app->start(opened.page);
        QTRY_VERIFY_WITH_TIMEOUT(!opened.page->controller().isLoading(), 20000);
        QVERIFY(!opened.page->controller().errorText());
    }

    // A workbook of clean multiple-choice questions of the category "جغرافيا", one per text.
    QString importWorkbook(const QStringList &texts)
    {
        using namespace Qt::StringLiterals;
        QList<AdminSourceQuestion> questions;
        for (const QString &text : texts) {
            AdminSourceQuestion question;
            question.category = u"جغرافيا"_s;
            question.difficulty = u"easy"_s;
            question.text = text;
            question.options = {{u"opt_1"_s, u"القاهرة"_s, true}, {u"opt_2"_s, u"دمشق"_s, false}};
            question.correct = u"القاهرة"_s;
            questions.append(question);
        }
        const QString path = QDir(m_downloads.path()).filePath(u"import_%1.xlsx"_s.arg(++m_workbooksMade));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(AdminSourceQuestionsExcelService::exportBytes(questions)) <= 0)
            qFatal("cannot write the workbook");
        return path;
    }

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TestClient> m_adminClient;
    TestUser m_admin;
    QTemporaryDir m_downloads;
    int m_workbooksMade = 0;
    QStringList m_sourceCodes;
};

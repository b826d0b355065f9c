// The deletions of a source's questions on the page, offscreen against the real backend: the confirmations, a
// failed deletion, delete all, and a partial delete all with its lines.
#include "features/source_bank/admin_source_questions_page_fixture.h"
#include "shared/presentation/widgets/app_message_bar.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Tells of each focus-in event of the objects it filters.
class FocusInWatch : public QObject
{
public:
    explicit FocusInWatch(std::function<void(QObject *)> focused)
        : m_focused(std::move(focused))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_focused(watched);
        return false;
    }

private:
    std::function<void(QObject *)> m_focused;
};

} // namespace

class AdminSourceQuestionsPageDeletionTest : public QObject, public SourceQuestionsPageFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void cancelledConfirmationsSendNothing();
    void deleteAllEmptiesTheSource();
    void aPartialDeleteAllShowsItsLinesAndReloads();
    void deletingAQuestionKeepsTheListsPlace();
};

void AdminSourceQuestionsPageDeletionTest::initTestCase()
{
    startFixture();
}

void AdminSourceQuestionsPageDeletionTest::cancelledConfirmationsSendNothing()
{
    const QString code = newSource();
    addQuestions(code,
                 {blankRow(2, u"ما أطول نهر؟"_s, u"جغرافيا"_s, u"النيل"_s),
                  blankRow(3, u"ما أكبر محيط؟"_s, u"جغرافيا"_s, u"الهادئ"_s)});
    Opened opened;
    open(opened, code, u"مصدر الجغرافيا"_s, Link::refusing);
    opened.proxy->refuse(u"/rest/v1/rpc/admin_delete_source_question"_s);
    opened.proxy->refuse(u"/rest/v1/rpc/admin_delete_all_source_questions"_s);
    AdminSourceQuestionsPage *page = opened.page;

    awaitTask(page->confirmDelete(page->controller().questions().first()));
    awaitTask(page->confirmDeleteAll());
    const QList<FakeDialogPresenter::Question> &asked = opened.app->dialogs().questions();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).title, u"حذف السؤال"_s);
    QCOMPARE(asked.at(0).message, u"سيُحذف السؤال من هذا المصدر نهائيًا. هل تريد المتابعة؟"_s);
    QCOMPARE(asked.at(1).title, u"حذف جميع أسئلة المصدر"_s);
    QCOMPARE(asked.at(1).message,
             u"سيتم حذف سؤالين من مصدر «مصدر الجغرافيا» فقط. لن تتأثر أسئلة أي مصدر آخر، ولا "
             u"يمكن التراجع عن الحذف. هل تريد المتابعة؟"_s);
    QCOMPARE(asked.at(1).yesText, u"حذف الكل"_s);
    QCOMPARE(opened.proxy->refusedCount(), 0);
    QCOMPARE(page->controller().questions().size(), 2);

    // A failed single deletion keeps the list and says why.
    opened.app->dialogs().queueConfirmAnswer(true);
    awaitTask(page->confirmDelete(page->controller().questions().first()));
    QVERIFY2(page->messageBar()->text().startsWith(u"تعذر حذف السؤال: "_s), qPrintable(page->messageBar()->text()));
    QCOMPARE(page->controller().questions().size(), 2);
    opened.app->dialogs().queueConfirmAnswer(true);
    awaitTask(page->confirmDeleteAll());
    QVERIFY2(page->messageBar()->text().startsWith(u"تعذر حذف جميع الأسئلة: "_s),
             qPrintable(page->messageBar()->text()));
    QCOMPARE(page->controller().questions().size(), 2);
    QVERIFY(!page->controller().isBusy());
    QCOMPARE(storedCount(code), 2);
}

// A question deleted from the middle of the list: the cards below it move up, and the list stays where it was read.
void AdminSourceQuestionsPageDeletionTest::deletingAQuestionKeepsTheListsPlace()
{
    const QString code = newSource();
    QList<QJsonObject> rows;
    for (int index = 0; index < 30; ++index)
        rows.append(blankRow(index + 2, u"سؤال الجغرافيا رقم "_s + QString::number(index), u"جغرافيا"_s));
    addQuestions(code, rows);
    Opened opened;
    open(opened, code);
    AdminSourceQuestionsPage *page = opened.page;
    auto *scroll = page->findChild<QScrollArea *>(u"contentScroll"_s);
    QVERIFY(scroll);
    QScrollBar *bar = scroll->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 2000);
    const int before = bar->maximum();
    // The place the page restores after it drew the list, posted to the scroll area then, is restored first.
    QCoreApplication::sendPostedEvents(scroll, QEvent::MetaCall);
    bar->setValue(1200);

    // Deleted by its card's button, which holds the focus, as after a click.
    SourceQuestionCard *card = nullptr;
    for (SourceQuestionCard *each : page->findChildren<SourceQuestionCard *>()) {
        if (each->question().id == page->controller().shownQuestions().at(12).id)
            card = each;
    }
    QVERIFY(card);
    auto *remove = card->findChild<QAbstractButton *>(u"deleteQuestion"_s);
    QVERIFY(remove);
    opened.app->window().activateWindow();
    remove->setFocus(Qt::MouseFocusReason);
    QCOMPARE(bar->value(), 1200);
    // Every place the list takes on the way: a jump put right afterwards is still a jump the administrator sees.
    QSignalSpy moves(bar, &QScrollBar::valueChanged);
    // A disabled button that holds the focus hands it down the chain, to the next card's buttons; in the running
    // program the scroll area brings each card handed the focus into view, and the list runs to its end. The window
    // here drops the focus handed on at once, so the hand-over itself is watched: no other card gets the focus.
    QStringList focusedCards;
    FocusInWatch watch([&focusedCards](QObject *button) { focusedCards.append(button->objectName()); });
    for (SourceQuestionCard *each : page->findChildren<SourceQuestionCard *>()) {
        if (each == card)
            continue;
        for (QAbstractButton *button : each->findChildren<QAbstractButton *>())
            button->installEventFilter(&watch);
    }
    // A pass of the area that was already due can run before what the change leaves for later: the list must be whole
    // by then, or the area shrinks to the cards it can see and drops its place.
    QObject::connect(&page->controller(), &AdminSourceQuestionsController::listChanged, scroll, [scroll] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QEvent due(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(scroll, &due);
    });
    opened.app->dialogs().queueConfirmAnswer(true);
    awaitTask(page->confirmDelete(card->question()));
    QCOMPARE(page->controller().questions().size(), 29);
    // Laid out again with one card less, the list has not moved.
    QTRY_VERIFY(bar->maximum() < before);
    QCOMPARE(bar->value(), 1200);
    for (const QList<QVariant> &move : std::as_const(moves))
        QCOMPARE(move.first().toInt(), 1200);
    QCOMPARE(focusedCards, QStringList());
}

void AdminSourceQuestionsPageDeletionTest::deleteAllEmptiesTheSource()
{
    const QString code = newSource(u"مصدر العلوم"_s);
    QList<QJsonObject> rows;
    for (int index = 0; index < 57; ++index)
        rows.append(
            blankRow(index + 2, u"سؤال علوم "_s + QString::number(index), index % 2 ? u"أحياء"_s : u"فيزياء"_s));
    addQuestions(code, rows);
    const QString other = newSource();
    addQuestions(other, {blankRow(2, u"سؤال مصدر آخر"_s, u"عام"_s)});
    Opened opened;
    open(opened, code, u"مصدر العلوم"_s);
    AdminSourceQuestionsPage *page = opened.page;
    page->controller().setSelectedCategory(u"أحياء"_s);
    page->controller().setPage(1);

    opened.app->dialogs().queueConfirmAnswer(true);
    awaitTask(page->confirmDeleteAll());
    QCOMPARE(page->messageBar()->text(), u"تم حذف 57 سؤالًا من مصدر مصدر العلوم."_s);
    QVERIFY(page->controller().questions().isEmpty());
    QCOMPARE(page->controller().selectedCategory(), u"all"_s);
    QCOMPARE(page->controller().requestedPage(), 0);
    QVERIFY(page->cards().isEmpty());
    QCOMPARE(labelText(page, u"emptyHint"_s), u"أضف سؤالًا يدويًا أو استورد ملف Excel."_s);
    QCOMPARE(storedCount(code), 0);
    QCOMPARE(storedCount(other), 1);
}

void AdminSourceQuestionsPageDeletionTest::aPartialDeleteAllShowsItsLinesAndReloads()
{
    const QString code = newSource();
    QList<QJsonObject> rows;
    for (int index = 0; index < 12; ++index)
        rows.append(blankRow(index + 2, u"سؤال للحذف "_s + QString::number(index), u"عام"_s));
    addQuestions(code, rows);
    Opened opened;
    open(opened, code, u"مصدر الاختبار"_s, Link::refusing);
    // A backend without the delete-all procedure: the page's ids go one by one, and ten of them are gone already.
    opened.proxy->answer(u"/rest/v1/rpc/admin_delete_all_source_questions"_s, 404,
                         R"({"code":"PGRST202","message":"Could not find the function"})");
    const QList<AdminSourceQuestion> loaded = opened.page->controller().questions();
    QStringList goneIds;
    for (int index = 0; index < 10; ++index)
        goneIds.append(loaded.at(index).id);
    m_database->query(u"DELETE FROM public.questions WHERE id::text = ANY(string_to_array($1, ','))"_s,
                      {goneIds.join(u',')});
    addQuestions(code, {blankRow(2, u"سؤال أضيف من مكان آخر"_s, u"عام"_s)});

    opened.app->dialogs().queueConfirmAnswer(true);
    awaitTask(opened.page->confirmDeleteAll());
    QCOMPARE(opened.shownLines.size(), 1);
    const QStringList lines = opened.shownLines.first();
    QCOMPARE(lines.mid(0, 3), (QStringList{u"نتيجة حذف الكل"_s, u"• تم الحذف: 2"_s, u"• تعذر حذف: 10"_s}));
    QCOMPARE(lines.size(), 3 + 8);
    QVERIFY2(lines.at(3).startsWith(u"• السؤال "_s), qPrintable(lines.at(3)));
    // Read again: what was deleted is no longer offered for editing or deletion.
    QCOMPARE(textsOf(opened.page->controller().questions()), QStringList{u"سؤال أضيف من مكان آخر"_s});
    QVERIFY(!opened.page->controller().isBusy());
}

QTEST_MAIN(AdminSourceQuestionsPageDeletionTest)
#include "admin_source_questions_page_deletion_test.moc"

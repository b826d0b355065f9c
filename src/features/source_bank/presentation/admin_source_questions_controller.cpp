#include "features/source_bank/presentation/admin_source_questions_controller.h"

#include "features/source_bank/domain/source_question_errors.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"
#include "platform/errors/failure_text.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_text_direction.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The backend's own Arabic words without its error code ("(P0001)"), or a sentence of ours when it has none.
QString failureOf(const QString &sentence, const std::exception &error)
{
    if (dynamic_cast<const BackendError *>(&error))
        return backendFailureText(sentence, error);
    return failureText(sentence, cleanSourceQuestionError(QString::fromUtf8(error.what())));
}

const QString sourceGoneText = u"لم يعد هذا المصدر موجودًا، فقد حُذف مع أسئلته. ارجع إلى قائمة المصادر."_s;
const QString mayHaveBeenSavedText
    = u"ربما حُفظ السؤال: لم يصل رد الخادم وتعذر التحقق من الحفظ. أعد الحفظ للتحقق: لن يُحفظ السؤال مرتين."_s;

QString searchKeyOf(const AdminSourceQuestion &question)
{
    // A search text never holds a line break, so it cannot match across two of the fields.
    return question.text.toLower() + u'\n' + question.correct.toLower() + u'\n' + question.category.toLower();
}

} // namespace

AdminSourceQuestionsController::AdminSourceQuestionsController(
    AdminQuestionSource source, BackendClient &backend,
    AdminSourceQuestionsExcelService::DownloadsFolder downloadsFolder, Clock now, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_now(now ? std::move(now) : systemClock())
    , m_repository(backend)
    , m_workbooks(std::move(downloadsFolder), m_now)
{
}

AdminSourceQuestionsController::~AdminSourceQuestionsController()
{
    // An import waiting on the page's answer hears that nobody is left to give it.
    if (m_answer)
        m_answer->complete(std::nullopt);
}

void AdminSourceQuestionsController::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    m_page = 0;
    refilter();
    touchList();
    Q_EMIT changed();
}

void AdminSourceQuestionsController::setSelectedCategory(const QString &category)
{
    const QString chosen = category == allCategories || m_categories.contains(category) ? category
                                                                                        : allCategories.toString();
    if (m_selectedCategory == chosen)
        return;
    m_selectedCategory = chosen;
    m_page = 0;
    refilter();
    touchList();
    Q_EMIT changed();
}

void AdminSourceQuestionsController::setPage(int page)
{
    const int clamped = std::clamp(page, 0, pageCount() - 1);
    if (clamped == shownPage() && clamped == m_page)
        return;
    m_page = clamped;
    touchList();
    Q_EMIT changed();
}

int AdminSourceQuestionsController::pageCount() const
{
    return std::max(1, int((m_filtered.size() + pageSize - 1) / pageSize));
}

int AdminSourceQuestionsController::shownPage() const
{
    return std::min(m_page, pageCount() - 1);
}

QList<AdminSourceQuestion> AdminSourceQuestionsController::filteredQuestions() const
{
    QList<AdminSourceQuestion> questions;
    questions.reserve(m_filtered.size());
    for (const int index : m_filtered)
        questions.append(m_questions.at(index));
    return questions;
}

QList<AdminSourceQuestion> AdminSourceQuestionsController::shownQuestions() const
{
    QList<AdminSourceQuestion> questions;
    const qsizetype first = qsizetype(shownPage()) * pageSize;
    const qsizetype end = std::min(m_filtered.size(), first + pageSize);
    for (qsizetype position = first; position < end; ++position)
        questions.append(m_questions.at(m_filtered.at(position)));
    return questions;
}

void AdminSourceQuestionsController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

void AdminSourceQuestionsController::touchList()
{
    Q_EMIT listChanged();
}

void AdminSourceQuestionsController::refilter()
{
    const QString query = m_searchText.trimmed().toLower();
    const bool everyCategory = m_selectedCategory == allCategories;
    m_filtered.clear();
    for (qsizetype index = 0; index < m_questions.size(); ++index) {
        if (!everyCategory && m_trimmedCategories.at(index) != m_selectedCategory)
            continue;
        if (!query.isEmpty() && !m_searchKeys.at(index).contains(query))
            continue;
        m_filtered.append(int(index));
    }
}

// Every change of the list lands here: the audit no longer describes it, and a chosen category that is gone from it
// falls back to every category, so the filter agrees with what the drop-down shows.
void AdminSourceQuestionsController::setQuestions(QList<AdminSourceQuestion> questions)
{
    m_questions = std::move(questions);
    m_searchKeys.clear();
    m_trimmedCategories.clear();
    m_searchKeys.reserve(m_questions.size());
    m_trimmedCategories.reserve(m_questions.size());
    QSet<QString> distinct;
    for (const AdminSourceQuestion &question : std::as_const(m_questions)) {
        m_searchKeys.append(searchKeyOf(question));
        const QString category = question.category.trimmed();
        m_trimmedCategories.append(category);
        if (!category.isEmpty())
            distinct.insert(category);
    }
    m_categories = QStringList(distinct.cbegin(), distinct.cend());
    std::sort(m_categories.begin(), m_categories.end());
    if (m_selectedCategory != allCategories && !distinct.contains(m_selectedCategory))
        m_selectedCategory = allCategories.toString();
    m_qualityReports.reset();
    m_auditIssueCount.reset();
    refilter();
    touchList();
}

void AdminSourceQuestionsController::replaceQuestions(QList<AdminSourceQuestion> questions)
{
    m_lists.supersede();
    setQuestions(std::move(questions));
    Q_EMIT changed();
}

QCoro::Task<> AdminSourceQuestionsController::load()
{
    const FlowGuard guard(this, m_lists.next()); // a newer read, or a write, overtakes this one
    if (!m_loading) {
        m_loading = true;
        Q_EMIT changed();
    }
    // Both reads are under way before either is awaited: a deleted source has no questions either, and an empty
    // list would pass for an empty bank.
    QCoro::Task<QList<AdminSourceQuestion>> questionsRead = m_repository.getQuestions(m_source.code);
    QCoro::Task<bool> sourceRead = m_repository.sourceExists(m_source.code);
    std::optional<QList<AdminSourceQuestion>> loaded;
    std::optional<bool> sourceThere;
    try {
        loaded = co_await std::move(questionsRead);
    } catch (const std::exception &) {
        // The page shows its fixed sentence, not the error.
    }
    try {
        sourceThere = co_await std::move(sourceRead);
    } catch (const std::exception &) {
        // unknown: the list decides
    }
    if (!guard.alive())
        co_return;
    m_sourceGone = sourceThere == false;
    if (m_sourceGone) {
        m_error = sourceGoneText;
        setQuestions({});
    } else if (loaded) {
        m_page = 0;
        m_error.reset();
        setQuestions(std::move(*loaded));
    } else {
        m_error = u"تعذر تحميل أسئلة هذا المصدر. تأكد من تنفيذ SQL الخاص بـ Batch 34 ثم أعد المحاولة."_s;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<bool> AdminSourceQuestionsController::reloadQuietly()
{
    const FlowGuard guard(this, m_lists.next());
    std::optional<QList<AdminSourceQuestion>> loaded;
    try {
        loaded = co_await m_repository.getQuestions(m_source.code);
    } catch (const std::exception &) {
    }
    if (!guard.ownerAlive() || !loaded)
        co_return false;
    // An overtaken read still succeeded; the newer list it lost to is the one shown.
    if (guard.alive()) {
        setQuestions(std::move(*loaded));
        Q_EMIT changed();
    }
    co_return true;
}

QCoro::Task<bool> AdminSourceQuestionsController::saveQuestion(AdminSourceQuestion question, bool newQuestion,
                                                                QString requestId)
{
    const FlowGuard guard(this);
    setBusy(true);
    std::optional<QString> savedId;
    QString failure;
    try {
        savedId = co_await m_repository.saveQuestion(question, requestId);
    } catch (const std::exception &error) {
        failure = RepeatableWrite::isOutcomeUnknown(error) ? mayHaveBeenSavedText
                                                           : failureOf(u"تعذر حفظ السؤال"_s, error);
    }
    if (!guard.alive())
        co_return false;
    if (!savedId) {
        // Refused: the source may have gone meanwhile, and its questions with it. Then say so, and show no bank.
        std::optional<bool> sourceThere;
        try {
            sourceThere = co_await m_repository.sourceExists(m_source.code);
        } catch (const std::exception &) {
        }
        if (!guard.alive())
            co_return false;
        if (sourceThere == false) {
            failure = u"تعذر حفظ السؤال: "_s + sourceGoneText;
            m_sourceGone = true;
            m_error = sourceGoneText;
            m_lists.supersede();
            setQuestions({});
        }
    }
    m_lastSaveFailure = failure;
    if (savedId) {
        m_lists.supersede();
        const AdminSourceQuestion saved = question.copyWith(*savedId, m_now());
        QList<AdminSourceQuestion> questions = m_questions;
        const auto existing = std::find_if(questions.begin(), questions.end(),
                                           [&](const AdminSourceQuestion &item) { return item.id == *savedId; });
        if (existing != questions.end())
            *existing = saved;
        else
            questions.prepend(saved);
        setQuestions(std::move(questions));
        Q_EMIT message(newQuestion ? u"تمت إضافة السؤال ونشره"_s : u"تم حفظ السؤال ونشره"_s, MessageKind::success);
    } else {
        Q_EMIT message(failure, failure == mayHaveBeenSavedText ? MessageKind::uncertain : MessageKind::failure);
    }
    m_busy = false;
    Q_EMIT changed();
    co_return savedId.has_value();
}

QCoro::Task<> AdminSourceQuestionsController::deleteQuestion(AdminSourceQuestion question)
{
    const FlowGuard guard(this);
    setBusy(true);
    bool deleted = false;
    QString failure;
    try {
        co_await m_repository.deleteQuestion(question.id);
        deleted = true;
    } catch (const std::exception &error) {
        failure = failureOf(u"تعذر حذف السؤال"_s, error);
    }
    if (!guard.alive())
        co_return;
    if (deleted) {
        m_lists.supersede();
        QList<AdminSourceQuestion> questions = m_questions;
        questions.removeIf([&](const AdminSourceQuestion &item) { return item.id == question.id; });
        setQuestions(std::move(questions));
        Q_EMIT message(u"تم حذف السؤال"_s, MessageKind::success);
    } else {
        Q_EMIT message(failure, MessageKind::failure);
    }
    m_busy = false;
    Q_EMIT changed();
}

QCoro::Task<std::optional<QStringList>> AdminSourceQuestionsController::deleteAll()
{
    const FlowGuard guard(this);
    setBusy(true);
    QStringList ids;
    ids.reserve(m_questions.size());
    for (const AdminSourceQuestion &question : std::as_const(m_questions))
        ids.append(question.id);
    std::optional<AdminSourceBulkDeleteResult> result;
    QString failure;
    try {
        result = co_await m_repository.deleteAllSourceQuestions(ids, m_source.code);
    } catch (const std::exception &error) {
        failure = failureOf(u"تعذر حذف جميع الأسئلة"_s, error);
    }
    if (!guard.alive())
        co_return std::nullopt;
    std::optional<QStringList> lines;
    if (!result) {
        Q_EMIT message(failure, MessageKind::failure);
    } else if (result->failedCount == 0) {
        m_lists.supersede();
        m_page = 0;
        setQuestions({});
        Q_EMIT message(u"تم حذف "_s + arabicCount(result->deletedCount, ArabicNouns::question(), ArabicCase::genitive)
                           + u" من مصدر "_s + m_source.nameAr + u"."_s,
                       MessageKind::success);
    } else {
        lines = QStringList{u"تم الحذف: "_s + QString::number(result->deletedCount),
                            u"تعذر حذف: "_s + QString::number(result->failedCount)};
        lines->append(result->errors.mid(0, deleteAllErrorLines));
        // What was deleted must not stay on screen to be edited or deleted again.
        const bool reloaded = co_await reloadQuietly();
        if (!guard.alive())
            co_return std::nullopt;
        if (!reloaded)
            Q_EMIT message(u"تمت العملية لكن تعذر تحديث قائمة الأسئلة."_s, MessageKind::failure);
    }
    setBusy(false);
    co_return lines;
}

QStringList AdminSourceQuestionsController::auditLines(const QList<AdminSourceQuestion> &questions,
                                                       const QList<QuestionQualityReport> &reports)
{
    int flagged = 0;
    int blocking = 0;
    QStringList notes;
    for (qsizetype index = 0; index < questions.size(); ++index) {
        const QuestionQualityReport &report = reports.at(index);
        if (report.isClean())
            continue;
        ++flagged;
        if (report.hasBlockingIssues())
            ++blocking;
        if (notes.size() < auditListedQuestions) {
            const QString &text = questions.at(index).text;
            const QString shown = text.size() > auditTextLength ? text.left(auditTextLength) + u"…"_s : text;
            notes.append(shown + u" — "_s + report.issues.first().message);
        }
    }
    const qsizetype total = questions.size();
    QStringList lines{u"إجمالي الأسئلة: "_s + QString::number(total),
                      u"أسئلة سليمة آليًا: "_s + QString::number(total - flagged),
                      u"أسئلة بها أخطاء بنيوية: "_s + QString::number(blocking),
                      u"أسئلة بها تنبيهات تحريرية: "_s + QString::number(flagged - blocking)};
    if (flagged > 0) {
        lines.append(u"— أول الملاحظات —"_s);
        lines.append(notes);
    }
    return lines;
}

QStringList AdminSourceQuestionsController::runAudit()
{
    const QList<QuestionQualityReport> reports = QuestionQualityAudit::run(m_questions);
    QHash<QString, QuestionQualityReport> byId;
    int flagged = 0;
    for (qsizetype index = 0; index < m_questions.size(); ++index) {
        byId.insert(m_questions.at(index).id, reports.at(index));
        if (!reports.at(index).isClean())
            ++flagged;
    }
    m_qualityReports = std::move(byId);
    m_auditIssueCount = flagged;
    touchList();
    Q_EMIT changed();
    return auditLines(m_questions, reports);
}

QStringList AdminSourceQuestionsController::startAudit()
{
    m_auditing = true;
    setBusy(true);
    return runAudit();
}

void AdminSourceQuestionsController::endAudit()
{
    if (!m_auditing)
        return;
    m_auditing = false;
    setBusy(false);
}

QCoro::Task<> AdminSourceQuestionsController::createTemplate()
{
    const FlowGuard guard(this);
    setBusy(true);
    QString text;
    MessageKind kind = MessageKind::success;
    try {
        const QString path = co_await m_workbooks.createTemplate(m_source.nameAr);
        text = withPathLine(u"تم إنشاء نموذج Excel في: "_s, path);
    } catch (const std::exception &error) {
        text = failureOf(u"تعذر إنشاء النموذج"_s, error);
        kind = MessageKind::failure;
    }
    if (!guard.alive())
        co_return;
    Q_EMIT message(text, kind);
    setBusy(false);
}

QCoro::Task<> AdminSourceQuestionsController::exportExcel()
{
    const FlowGuard guard(this);
    setBusy(true);
    QString text;
    MessageKind kind = MessageKind::success;
    try {
        const QString path = co_await m_workbooks.exportQuestions(m_questions, m_source.nameAr);
        text = withPathLine(u"تم تصدير الأسئلة إلى: "_s, path);
    } catch (const std::exception &error) {
        text = failureOf(u"تعذر تصدير الأسئلة"_s, error);
        kind = MessageKind::failure;
    }
    if (!guard.alive())
        co_return;
    Q_EMIT message(text, kind);
    setBusy(false);
}

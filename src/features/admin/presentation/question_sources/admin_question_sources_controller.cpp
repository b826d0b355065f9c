#include "features/admin/presentation/question_sources/admin_question_sources_controller.h"

#include "features/admin/presentation/shared/admin_creations.h"
#include "features/admin/presentation/shared/admin_writes.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"

#include <QJsonDocument>

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString sourcesLead = u"تعذر تحميل مصادر الأسئلة"_s;
// For a backend without the sources' part; a cut link is told as what it is.
const QString sourcesSetUp = u"تعذر تحميل مصادر الأسئلة. إذا كانت هذه أول مرة تستخدم فيها لوحة المدير، نفّذ ملف تهيئة "
                             u"قاعدة البيانات المرفق مع Batch 31 ثم أعد المحاولة."_s;

} // namespace

AdminQuestionSourcesController::AdminQuestionSourcesController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
    , m_creations(creationRequestsOf(backend))
{
}

AdminQuestionSourcesController::~AdminQuestionSourcesController() = default;

QCoro::Task<> AdminQuestionSourcesController::loadSources()
{
    if (m_loadingSources)
        co_return;
    const FlowGuard guard(this, m_sourceLists.next());
    m_loadingSources = true;
    m_sourcesError.reset();
    Q_EMIT changed();

    // Both requests are under way before either is awaited.
    QCoro::Task<QList<AdminQuestionSource>> sourcesLoad = m_repository.getSources();
    QCoro::Task<QList<AdminSubjectCatalogItem>> subjectsLoad = m_repository.getSubjects();
    std::optional<QList<AdminQuestionSource>> sources;
    std::optional<QList<AdminSubjectCatalogItem>> subjects;
    QString failure;
    bool setUpNeeded = false;
    try {
        sources = co_await std::move(sourcesLoad);
    } catch (const std::exception &error) {
        failure = readFailureText(sourcesLead, sourcesSetUp, error);
        setUpNeeded = isMissingPart(error);
    }
    try {
        subjects = co_await std::move(subjectsLoad);
    } catch (const std::exception &error) {
        if (failure.isEmpty()) {
            failure = readFailureText(sourcesLead, sourcesSetUp, error);
            setUpNeeded = isMissingPart(error);
        }
    }
    if (!guard.ownerAlive())
        co_return;
    if (!guard.alive()) {
        // A reload after a write overtook this load and brought the newer sources, but reloads no subjects.
        if (subjects)
            m_subjects = std::move(*subjects);
    } else {
        if (sources && subjects) {
            m_sources = std::move(*sources);
            m_subjects = std::move(*subjects);
        } else {
            m_sourcesError = failure;
            m_setUpNeeded = setUpNeeded;
        }
        m_sourcesRead = sources && subjects;
    }
    m_loadingSources = false;
    Q_EMIT changed();
}

QCoro::Task<> AdminQuestionSourcesController::loadSourcesAfterWrite(bool written)
{
    const FlowGuard guard(this, m_sourceLists.next());
    std::optional<QList<AdminQuestionSource>> sources;
    QString failure;
    bool setUpNeeded = false;
    try {
        sources = co_await m_repository.getSources();
    } catch (const std::exception &error) {
        // After a write that did not go through, or may not have, the read's own failure: nothing claims it done.
        failure = written ? u"تمت العملية لكن تعذر تحديث قائمة المصادر."_s
                          : readFailureText(sourcesLead, sourcesSetUp, error);
        setUpNeeded = !written && isMissingPart(error);
    }
    if (!guard.alive())
        co_return;
    m_sourcesRead = sources.has_value();
    if (sources) {
        m_sources = std::move(*sources);
        m_sourcesError.reset();
    } else {
        m_sourcesError = failure;
        m_setUpNeeded = setUpNeeded;
    }
    Q_EMIT changed();
}

QCoro::Task<bool> AdminQuestionSourcesController::reloadFindsGone(QString sourceId)
{
    const FlowGuard guard(this, m_sourceLists.next());
    std::optional<QList<AdminQuestionSource>> sources;
    try {
        sources = co_await m_repository.getSources();
    } catch (const std::exception &) {
        // without a list it cannot be known: the write's own failure is told
    }
    if (!guard.alive() || !sources)
        co_return false;
    m_sources = std::move(*sources);
    m_sourcesError.reset();
    m_sourcesRead = true;
    Q_EMIT changed();
    co_return std::none_of(m_sources.cbegin(), m_sources.cend(),
                           [&sourceId](const AdminQuestionSource &listed) { return listed.id == sourceId; });
}

BusyWrite AdminQuestionSourcesController::writeSteps(const QString &sourceId)
{
    BusyWrite steps = AdminWrites::stepsOf(this);
    steps.setBusy = [this](bool busy) { setBusy(busy); };
    steps.reload = [this] { return loadSourcesAfterWrite(true); };
    steps.failure = AdminWrites::refusalOrFailure;
    // Another administrator may have deleted it meanwhile: the list is read again before the failure is told.
    steps.findGone = [this, sourceId] { return reloadFindsGone(sourceId); };
    steps.goneText = u"لم يعد هذا المصدر موجودًا، فربما حذفه مدير آخر. حُدّثت القائمة."_s;
    return steps;
}

QCoro::Task<> AdminQuestionSourcesController::addSource(AdminQuestionSource source)
{
    if (m_sourceBusy)
        co_return;
    // The code is made anew each time the dialog opens: the id follows what the administrator entered, and the same
    // entries sent again after an unknown outcome are answered with the first attempt's source while it is stored.
    // No list read ends the id: a second source of the same entries is never what an administrator asks for.
    QJsonObject entered = AdminQuestionSourceRows::toWriteMap(source);
    entered.remove(u"code"_s);
    const CreationRequest request = m_creations.requestFor(
        u"questionSource"_s, QString::fromUtf8(QJsonDocument(entered).toJson(QJsonDocument::Compact)));
    BusyWrite steps = AdminWrites::stepsOf(this);
    steps.setBusy = [this](bool busy) { setBusy(busy); };
    steps.reload = [this] { return loadSourcesAfterWrite(true); };
    steps.write = [repository = m_repository, source, request] {
        AdminCreation creation;
        creation.send = [repository, source](QString requestId) mutable {
            return repository.addSource(source, std::move(requestId));
        };
        creation.stands = [repository](QString code) mutable { return repository.hasSourceCoded(std::move(code)); };
        return answerUnused(createStandingOnce(request, std::move(creation)));
    };
    steps.writtenText = u"تمت إضافة مصدر الأسئلة"_s;
    steps.failedText = u"تعذر إضافة مصدر الأسئلة"_s;
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenSavedText({.name = u"مصدر الأسئلة"_s},
                                             u"أعد الإضافة للتحقق: لن يُضاف المصدر مرتين."_s);
    const FlowGuard guard(this);
    const WriteOutcome outcome = co_await runBusyWrite(*this, std::move(steps));
    if (outcome != WriteOutcome::unknown || !guard.alive())
        co_return;
    // The source may be stored: the list shows what the backend holds before the administrator adds anything again.
    co_await reloadAfterUnknownOutcome();
}

QCoro::Task<> AdminQuestionSourcesController::reloadAfterUnknownOutcome()
{
    const FlowGuard guard(this, m_sourceLists.next());
    std::optional<QList<AdminQuestionSource>> sources;
    try {
        sources = co_await m_repository.getSources();
    } catch (const std::exception &) {
        // the list stays as it was, under the sentence that the source may have been stored
    }
    if (!guard.alive() || !sources)
        co_return;
    m_sources = std::move(*sources);
    m_sourcesError.reset();
    m_sourcesRead = true;
    Q_EMIT changed();
}

QCoro::Task<> AdminQuestionSourcesController::updateSource(AdminQuestionSource source)
{
    if (m_sourceBusy)
        co_return;
    BusyWrite steps = writeSteps(source.id);
    steps.write = [this, source] { return m_repository.updateSource(source); };
    steps.writtenText = u"تم حفظ تعديلات المصدر"_s;
    steps.failedText = u"تعذر حفظ تعديلات المصدر"_s;
    co_await runBusyWrite(*this, std::move(steps));
}

QCoro::Task<> AdminQuestionSourcesController::toggleSource(AdminQuestionSource source, bool enabled)
{
    if (m_sourceBusy)
        co_return;
    BusyWrite steps = writeSteps(source.id);
    steps.write = [this, source, enabled] {
        CheckedWrite write(*this);
        write.write = [this, source, enabled] { return m_repository.setEnabled(source, enabled); };
        write.readBack = [this, id = source.id, enabled] { return m_repository.isStoredEnabled(id, enabled); };
        return writeConfirmingOutcome(std::move(write));
    };
    steps.writtenText = enabled ? u"تم تفعيل المصدر"_s : u"تم إيقاف المصدر"_s;
    steps.tellAfterReload = true;
    steps.failedText = u"تعذر تحديث حالة المصدر"_s;
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenSavedText({.name = u"حالة المصدر"_s, .feminine = true},
                                             u"حدّث القائمة للتحقق."_s);
    // The switch then shows what is stored, whatever the answer said (after a failure findGone reads the list).
    steps.reloadAfterFailure = [this] { return loadSourcesAfterWrite(false); };
    co_await runBusyWrite(*this, std::move(steps));
}

QCoro::Task<std::optional<qint64>> AdminQuestionSourcesController::curatedQuestionCount(AdminQuestionSource source)
{
    const FlowGuard guard(this);
    setBusy(true); // the cards' buttons wait for the count, as they wait for a write
    std::optional<qint64> count;
    try {
        count = co_await m_repository.countCuratedQuestions(source.code);
    } catch (const std::exception &) {
        // the confirmation then speaks of all of them without a number
    }
    if (!guard.alive())
        co_return std::nullopt;
    setBusy(false);
    co_return count;
}

QCoro::Task<> AdminQuestionSourcesController::deleteSource(AdminQuestionSource source)
{
    if (m_sourceBusy)
        co_return;
    BusyWrite steps = writeSteps(source.id);
    steps.write = [this, source] {
        return deleteCheckingOutcome(*this,
                                     {.remove = [this, source] { return m_repository.deleteSource(source); },
                                      .isGone = [this, id = source.id] { return m_repository.isSourceGone(id); },
                                      .reachedNoRow = AdminWrites::reachedNoRow});
    };
    // Gone is what a delete wants: the read-back has told it already.
    steps.findGone = nullptr;
    steps.reloadAfterFailure = [this] { return loadSourcesAfterWrite(false); };
    steps.writtenText = u"تم حذف المصدر"_s;
    steps.tellAfterReload = true;
    steps.failedText = u"تعذر حذف المصدر"_s;
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenDeletedText({.name = u"المصدر"_s}, u"أعد الحذف للتحقق من حالته."_s);
    // Once the list could be read again, so may the source.
    steps.findWritten = [this, id = source.id] { return m_repository.isSourceGone(id); };
    co_await runBusyWrite(*this, std::move(steps));
}

void AdminQuestionSourcesController::setBusy(bool busy)
{
    if (m_sourceBusy == busy)
        return;
    m_sourceBusy = busy;
    Q_EMIT changed();
}

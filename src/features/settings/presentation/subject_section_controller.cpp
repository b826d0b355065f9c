#include "features/settings/presentation/subject_section_controller.h"

#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/failure_text.h"

using namespace Qt::StringLiterals;

namespace {

const QString noUserText = u"لم يتم العثور على المستخدم الحالي"_s;
const QString timedOutText = u"استغرق تحميل إعدادات المادة وقتًا أطول من المتوقع. تحقق من الاتصال ثم أعد المحاولة."_s;
const QString loadFailedText = u"تعذر تحميل إعدادات المادة"_s;
const QString emptyCatalogText = u"لا توجد بيانات في كتالوج المواد"_s;
const QString saveFailedText = u"تعذر حفظ إعدادات المادة"_s;
const QString unconfirmedSaveText = u"لم يصل رد الخادم على حفظ إعدادات المادة، وتعذر التحقق من حفظها. "
                                    u"أعد فتح الإعدادات للتأكد قبل الحفظ مرة أخرى."_s;

} // namespace

SubjectSectionController::SubjectSectionController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_termService(backend)
    , m_repository(backend)
{
}

SubjectSectionController::~SubjectSectionController() = default;

QCoro::Task<> SubjectSectionController::load()
{
    const FlowGuard guard(this, m_loads.next());
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();

    const std::optional<AuthUser> user = m_backend.currentUser();
    if (!user) {
        m_error = noUserText;
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }

    // The term comes first: a term that ended empties the saved subjects this load is about to read.
    std::optional<QString> notice;
    try {
        const std::optional<AcademicTermSyncResult> term = co_await m_termService.syncCurrentUser();
        if (term)
            notice = term->resetNotice();
    } catch (const std::exception &) {
        // The subjects can still be chosen; the term is checked again at the next load.
    }
    if (!guard.ownerAlive())
        co_return;
    if (notice)
        Q_EMIT messageRequested(*notice); // a newer load would not see this reset again

    std::optional<SubjectSettingsRows> rows;
    bool timedOut = false;
    try {
        rows = co_await m_repository.load(user->id, m_loadLimit);
    } catch (const TimeoutError &) {
        timedOut = true;
    } catch (const std::exception &) {
    }
    if (!guard.alive())
        co_return; // the screen is gone, or a newer load owns the section now

    if (!rows)
        m_error = timedOut ? timedOutText : loadFailedText;
    else if (rows->catalogRows.isEmpty())
        m_error = emptyCatalogText;
    else
        m_selection = SubjectSelection::fromLoad(std::move(rows->catalogRows), rows->userRows);
    m_loaded = m_loaded || !m_error;
    m_loading = false;
    Q_EMIT changed();
}

void SubjectSectionController::chooseStage(const QString &stage)
{
    m_selection.chooseStage(stage);
    Q_EMIT changed();
}

void SubjectSectionController::chooseGrade(const QString &grade)
{
    m_selection.chooseGrade(grade);
    Q_EMIT changed();
}

void SubjectSectionController::choosePeriod(const QString &period)
{
    m_selection.choosePeriod(period);
    Q_EMIT changed();
}

void SubjectSectionController::toggleSubject(const QJsonObject &row)
{
    m_selection.toggleSubject(row);
    Q_EMIT changed();
}

void SubjectSectionController::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT changed();
}

QCoro::Task<> SubjectSectionController::save()
{
    const FlowGuard guard(this);
    if (m_saving)
        co_return;
    if (m_selection.selectedStage.isEmpty() || m_selection.selectedGrade.isEmpty()
        || m_selection.selectedPeriod.isEmpty()) {
        Q_EMIT messageRequested(u"اختر المرحلة والصف والفصل أولًا"_s);
        co_return;
    }
    if (m_selection.selectedSubjects.isEmpty()) {
        Q_EMIT messageRequested(u"اختر مادة واحدة على الأقل"_s);
        co_return;
    }
    setSaving(true);
    if (!m_backend.currentUser()) {
        Q_EMIT messageRequested(noUserText);
        setSaving(false);
        co_return;
    }

    const QString userId = m_backend.currentUser()->id;
    const QStringList catalogIds = m_selection.selectedCatalogIds();
    const QString activeId = m_selection.activeCatalogIdForSave();
    // The id stands for this press and its resends only: the same choice saved again after another is set anew.
    const QString requestId = RepeatableWrite::newRequestId();
    CheckedWrite steps(*this);
    steps.write = [this, catalogIds, activeId, requestId] {
        return m_repository.replaceSubjects(catalogIds, activeId, requestId);
    };
    // A broken connection or a late answer: the server may have saved it, and what it holds now decides.
    steps.readBack = [this, userId, catalogIds, activeId] {
        return m_repository.holdsSubjects(userId, catalogIds, activeId, m_loadLimit);
    };
    steps.failureText = [](const std::exception &error) {
        return RepeatableWrite::isTransportFailure(error) ? failureText(saveFailedText, error) : saveFailedText;
    };
    const CheckedWriteResult result = co_await writeCheckingOutcome(std::move(steps));
    if (!guard.alive())
        co_return;
    const bool saved = result.outcome == WriteOutcome::written;
    const QString failure = result.outcome == WriteOutcome::unknown ? unconfirmedSaveText : result.failureText;
    if (saved) {
        co_await load();
        if (!guard.alive())
            co_return;
        Q_EMIT messageRequested(u"تم حفظ إعدادات المادة بنجاح"_s);
    } else {
        // The selection on screen stays, so the save can be repeated.
        Q_EMIT messageRequested(failure, result.outcome == WriteOutcome::unknown);
    }
    setSaving(false);
}

QCoro::Task<> SubjectSectionController::activate(QJsonObject entry)
{
    const FlowGuard guard(this);
    if (!m_backend.currentUser()) {
        Q_EMIT messageRequested(noUserText);
        co_return;
    }
    const QString rowId = SubjectSelection::textOf(entry, u"user_subject_id");
    if (rowId.isEmpty()) {
        Q_EMIT messageRequested(u"تعذر تحديد المادة المطلوبة"_s);
        co_return;
    }

    const QString userId = m_backend.currentUser()->id;
    // For this press and its resends only, as a save's.
    const QString requestId = RepeatableWrite::newRequestId();
    CheckedWrite steps(*this);
    steps.write = [this, rowId, requestId] { return m_repository.setActiveSubject(rowId, requestId); };
    // The answer was lost, not refused: the server may have moved the mark.
    steps.readBack = [this, userId, rowId] { return m_repository.isActiveSubject(userId, rowId, m_loadLimit); };
    const CheckedWriteResult result = co_await writeCheckingOutcome(std::move(steps));
    if (!guard.alive())
        co_return;
    if (result.outcome == WriteOutcome::unknown) {
        // The teacher must check which subject is active: the message stays until closed.
        Q_EMIT messageRequested(
            mayHaveBeenSavedText({.name = u"تفعيل المادة"_s}, u"أعد التفعيل للتحقق: لن يتغير شيء إن كان قد حُفظ."_s),
            true);
        co_return;
    }
    if (result.outcome != WriteOutcome::written) {
        Q_EMIT messageRequested(u"تعذر تفعيل المادة"_s);
        co_return;
    }
    co_await load();
    if (!guard.alive())
        co_return;
    Q_EMIT messageRequested(u"تم تفعيل المادة بنجاح"_s);
}

#include "features/admin/presentation/academic_calendar/admin_academic_calendar_controller.h"

#include "platform/async/flow_guard.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"

#include <QStringList>

#include <exception>

using namespace Qt::StringLiterals;

AdminAcademicCalendarController::AdminAcademicCalendarController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
{
}

std::optional<AdminAcademicTerm> AdminAcademicCalendarController::currentTerm() const
{
    for (const AdminAcademicTerm &term : m_terms) {
        if (term.isCurrent)
            return term;
    }
    return std::nullopt;
}

QCoro::Task<> AdminAcademicCalendarController::load()
{
    const FlowGuard guard(this);
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();
    try {
        QList<AdminAcademicTerm> terms = co_await m_repository.getTerms();
        if (!guard.alive())
            co_return;
        m_terms = std::move(terms);
    } catch (const std::exception &) {
        if (!guard.alive())
            co_return;
        m_errorText = u"تعذر تحميل التقويم الدراسي."_s;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<bool> AdminAcademicCalendarController::saveTerm(std::optional<AdminAcademicTerm> term,
                                                            AdminAcademicTermInput input)
{
    if (m_saving)
        co_return false;
    if (const std::optional<QString> problem = AdminAcademicCalendar::inputProblem(input)) {
        Q_EMIT message(*problem, AdminMessageKind::failure);
        co_return false;
    }
    const FlowGuard guard(this);
    m_saving = true;
    Q_EMIT changed();
    std::optional<QString> failure;
    // Worked out before the first suspension: g++ mishandles a conditional of temporaries inside a coroutine.
    std::optional<QString> id;
    if (term)
        id = term->id;
    const bool isNew = !id.has_value();
    const QString requestId = m_writeId.idFor(QStringList{id.value_or(QString()), input.academicYearLabel, input.termName,
                                                          AdminAcademicCalendar::dateOnly(input.startsOn),
                                                          AdminAcademicCalendar::dateOnly(input.endsOn),
                                                          input.isEnabled ? u"1"_s : u"0"_s}
                                                  .join(u'\n'));
    bool unknown = false;
    try {
        co_await m_repository.saveTerm(id, input, requestId);
    } catch (const BackendError &error) {
        failure = error.text();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
        unknown = RepeatableWrite::isOutcomeUnknown(error);
    }
    if (!guard.alive())
        co_return false;
    if (!failure)
        m_writeId.confirm();
    if (unknown) {
        Q_EMIT message(u"ربما حُفظ الفصل الدراسي: لم يصل رد الخادم وتعذر التحقق من الحفظ. أعد الحفظ للتحقق: لن يُضاف "
                       u"الفصل مرتين."_s,
                       AdminMessageKind::failure);
    } else if (failure) {
        Q_EMIT message(AdminAcademicCalendar::friendlySaveError(*failure), AdminMessageKind::failure);
    } else {
        if (isNew)
            Q_EMIT message(u"تمت إضافة الفصل الدراسي."_s, AdminMessageKind::success);
        else
            Q_EMIT message(u"تم حفظ تعديل الفصل الدراسي."_s, AdminMessageKind::success);
        co_await load();
        if (!guard.alive())
            co_return true;
    }
    m_saving = false;
    Q_EMIT changed();
    co_return !failure;
}

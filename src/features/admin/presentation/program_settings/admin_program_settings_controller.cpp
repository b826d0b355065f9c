#include "features/admin/presentation/program_settings/admin_program_settings_controller.h"

#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "platform/async/flow_guard.h"

#include <exception>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;

AdminProgramSettingsController::AdminProgramSettingsController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
{
}

QCoro::Task<> AdminProgramSettingsController::load()
{
    const FlowGuard guard(this);
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();
    try {
        AdminProgramSettings settings = co_await m_repository.getSettings();
        if (!guard.alive())
            co_return;
        Q_EMIT loaded(settings.supportEmail);
        m_settings = std::move(settings);
    } catch (const std::exception &) {
        if (!guard.alive())
            co_return;
        m_errorText = u"تعذر تحميل إعدادات البرنامج."_s;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> AdminProgramSettingsController::save(QString address)
{
    const QString trimmed = address.trimmed();
    if (!AdminProgramSettingsRules::isValidSupportEmail(trimmed)) {
        Q_EMIT message(u"أدخل بريد دعم فني صحيحًا."_s, AdminMessageKind::failure);
        co_return;
    }
    if (m_saving)
        co_return;
    const FlowGuard guard(this);
    m_saving = true;
    Q_EMIT changed();
    bool saved = false;
    try {
        co_await m_repository.saveSettings(trimmed);
        saved = true;
    } catch (const std::exception &) {
        // the section's fixed sentence below
    }
    if (!guard.alive())
        co_return;
    if (saved) {
        Q_EMIT message(u"تم حفظ إعدادات البرنامج."_s, AdminMessageKind::success);
        co_await load();
        if (!guard.alive())
            co_return;
    } else {
        Q_EMIT message(u"تعذر حفظ إعدادات البرنامج."_s, AdminMessageKind::failure);
    }
    m_saving = false;
    Q_EMIT changed();
}

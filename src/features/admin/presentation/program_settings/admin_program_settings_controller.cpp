/*
 * Holds the program settings state: load fetches the record, and save checks an address and hands
 * the write to runBusyWrite. Every state change emits changed() so a view can redraw. load also
 * emits loaded() with the stored address.
 */
#include "features/admin/presentation/program_settings/admin_program_settings_controller.h"

#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "features/admin/presentation/shared/admin_writes.h"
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
    // Members are touched after each co_await only if the guard says this object still exists.
    const FlowGuard guard(this);
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();
    try {
        AdminProgramSettings settings = co_await m_repository.getSettings();
        if (!guard.alive())
            co_return;
        // Emitted before m_settings is replaced, so a slot reading settings() during loaded()
        // still sees the previous record.
        Q_EMIT loaded(settings.supportEmail);
        m_settings = std::move(settings);
    } catch (const std::exception &) {
        if (!guard.alive())
            co_return;
        // The record from an earlier successful load is kept, so the view can still show it beside
        // the failure.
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
    // Validation comes first, so an invalid address gets its message even while a save is running.
    if (m_saving)
        co_return;
    BusyWrite steps = AdminWrites::stepsOf(this);
    steps.setBusy = [this](bool busy) {
        m_saving = busy;
        Q_EMIT changed();
    };
    steps.write = [this, trimmed] { return m_repository.saveSettings(trimmed); };
    steps.reload = [this] { return load(); };
    steps.writtenText = u"تم حفظ إعدادات البرنامج."_s;
    steps.failedText = u"تعذر حفظ إعدادات البرنامج."_s;
    co_await runBusyWrite(*this, std::move(steps));
}

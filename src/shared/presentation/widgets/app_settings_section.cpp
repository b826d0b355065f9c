/*
 * Runs the save and restore flows shared by settings sections around the subclass's own store
 * coroutines. Each flow raises the saving flag, awaits the operation and catches any exception
 * instead of letting it leave early. Afterwards, only if the FlowGuard reports the widget still
 * alive, it lowers the flag, then rethrows the failure or marks the edits as saved.
 */
#include "shared/presentation/widgets/app_settings_section.h"

#include "platform/async/flow_guard.h"

#include <exception>

AppSettingsSection::AppSettingsSection(QWidget *parent)
    : QWidget(parent)
{
    setLayoutDirection(Qt::RightToLeft);
}

AppSettingsSection::~AppSettingsSection() = default;

QCoro::Task<> AppSettingsSection::applySettings()
{
    if (!m_hasUnsavedChanges || m_saving)
        co_return;
    const FlowGuard guard(this);
    setSaving(true);
    // The exception is held and rethrown only after setSaving(false), so the caller never sees a
    // failure while the section still counts as saving.
    std::exception_ptr failure;
    try {
        co_await saveSettings();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard.alive())
        co_return;                        // the screen is gone: nothing is left to update or tell
    setSaving(false);
    if (failure)
        std::rethrow_exception(failure);
    setHasUnsavedChanges(false);
}

QCoro::Task<> AppSettingsSection::restoreDefaults()
{
    if (m_saving)
        co_return;
    const FlowGuard guard(this);
    setSaving(true);
    std::exception_ptr failure;
    try {
        co_await restoreStoredDefaults();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard.alive())
        co_return;
    setSaving(false);
    if (failure)
        std::rethrow_exception(failure);
    setHasUnsavedChanges(false);
}

void AppSettingsSection::setHasUnsavedChanges(bool unsaved)
{
    if (m_hasUnsavedChanges == unsaved)
        return;
    m_hasUnsavedChanges = unsaved;
    Q_EMIT changed();
}

void AppSettingsSection::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT changed();
}

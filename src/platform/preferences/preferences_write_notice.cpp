/*
 * Remembers the first failed preferences write of the run, signals it once, and lets take() hand
 * its text out a single time.
 */
#include "platform/preferences/preferences_write_notice.h"

#include "platform/preferences/preferences_store.h"

#include <utility>

PreferencesWriteNotice::PreferencesWriteNotice(QObject *parent)
    : QObject(parent)
{
}

PreferencesWriteNotice::~PreferencesWriteNotice() = default;

void PreferencesWriteNotice::report(const PreferencesWriteError &error)
{
    // Later reports are dropped, so reported() fires at most once per object.
    if (m_reported)
        return;
    m_reported = true;
    m_untold = error.text();
    Q_EMIT reported();
}

std::optional<QString> PreferencesWriteNotice::take()
{
    return std::exchange(m_untold, std::nullopt);
}

#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QList>
#include <QString>

// The sections of the settings screen, in the order of its navigation and drop-down.
enum class SettingsSection {
    general,
    appearance,
    sounds,
    subject,
    questionsImportExport,
    dataBackup,
    updates,
};

enum class SettingsGroup {
    personalization,
    content,
    data,
    system,
};

struct SettingsGroupMeta {
    SettingsGroup group;
    QString title;
    AppIcon icon;
    QString description; // shown only in the compact header
};

struct SettingsSectionMeta {
    SettingsSection section;
    SettingsGroup group;
    QString shortTitle; // the navigation item and the drop-down entry
    QString navigationDescription; // shown only in the side navigation
    AppIcon icon;
    QString headerTitle;
    QString headerDescription;
};

const QList<SettingsSection> &allSettingsSections();
const QList<SettingsGroup> &allSettingsGroups();
const SettingsSectionMeta &settingsSectionMeta(SettingsSection section);
const SettingsGroupMeta &settingsGroupMeta(SettingsGroup group);

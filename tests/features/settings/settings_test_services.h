#pragma once

#include "app/app_services.h"
#include "features/settings/presentation/settings_pages_services.h"
#include "features/settings/presentation/settings_screen_state.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "theme/app_theme_controller.h"

#include <QStringList>

// The fixture's services as the settings find them: opened on the test backend, a new teacher signed in, the theme
// ready.
inline void openForSettings(ScreenTestFixture &fixture, TestBackend &backend)
{
    awaitTask(fixture.open(backend.url(), backend.anonKey()));
    fixture.services().themeController().initialize();
}

// What the settings screen's state takes: the fixture's services, its recording audio, and its fake file picker as
// the folder dialog.
inline SettingsScreenServices settingsStateServices(ScreenTestFixture &fixture)
{
    AppServices &services = fixture.services();
    FakeFilePicker *files = &fixture.files();
    return SettingsScreenServices{services.backend(),
                                  services.preferences(),
                                  services.themeController(),
                                  services.soundSettings(),
                                  fixture.audio().factory(),
                                  [files](QString title) { return files->chooseFolder(nullptr, std::move(title), {}); }};
}

// What the settings screen takes: the fixture's services and recording audio, with the folder chooser given.
inline SettingsPagesServices settingsServices(ScreenTestFixture &fixture, FilePicker &picker)
{
    AppServices &services = fixture.services();
    return SettingsPagesServices{
        services.backend(),       services.preferences(), services.themeController(), services.soundSettings(), picker,
        fixture.audio().factory()};
}

// The titles of the folder dialogs the fixture's file picker was asked for, in order.
inline QStringList folderDialogTitles(ScreenTestFixture &fixture)
{
    QStringList titles;
    for (const FakeFilePicker::Request &request : fixture.files().requests())
        titles.append(request.title);
    return titles;
}

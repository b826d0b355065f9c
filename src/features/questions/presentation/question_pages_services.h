#pragma once

#include "platform/async/clock.h"
#include "platform/files/app_folders.h"

class BackendClient;
class DialogPresenter;
class FilePicker;
class PreferencesStore;

// What the question bank's pages take from the process: the program passes its own objects, tests their own backend
// client, preferences, fake dialogs and file picker, folders and clock.
struct QuestionPagesServices {
    BackendClient &backend;
    PreferencesStore &preferences;
    DialogPresenter &dialogs;
    FilePicker &filePicker;
    AppFolders folders = AppFolders::forThisSystem();
    Clock clock = systemClock();
};

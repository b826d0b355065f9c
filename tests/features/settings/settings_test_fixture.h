/*
 * Builds the application's services for a settings test. They sit over a preferences file in a
 * fresh temporary folder and an in-memory secure store, are opened on the test backend, and have
 * the theme initialised. screenServices() gives the settings screen these services, the recording
 * audio factory and a folder dialog. That dialog records each title and answers with whatever
 * answerFolderDialog last set in the shared PickerState.
 */
#pragma once

#include "app/app_services.h"
#include "platform/audio/recording_audio.h"
#include "platform/backend/backend_client.h"
#include "platform/secure_store/in_memory_secure_store.h"
#include "features/settings/presentation/settings_screen_state.h"
#include "support/requests_in_flight.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "theme/app_theme_controller.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// The program's services for one test, over a temporary preferences file and the test backend, with recording
// audio and a folder dialog that answers what the test tells it.
class SettingsTestFixture
{
public:
    // m_folder is declared before m_services, so the temporary folder exists when its path is used
    // here.
    explicit SettingsTestFixture(TestBackend &backend)
        : m_backend(backend)
        , m_services(std::make_unique<AppServices>(m_folder.filePath(QStringLiteral("preferences.ini")),
                                                   std::make_unique<InMemorySecureStore>()))
    {
        // Waits for the backend to open before the theme is initialised and before any test signs
        // in.
        awaitTask(m_services->backend().open(backend.url(), backend.anonKey()));
        m_services->themeController().initialize();
    }

    // Runs before the members are destroyed, so requests still in flight are aborted while the
    // backend client still exists.
    ~SettingsTestFixture() { abortRequestsInFlight(m_services->backend()); }

    // A new teacher, signed in; their id.
    QString signInNewTeacher()
    {
        m_teacher = awaitTask(m_backend.createUser());
        awaitTask(m_services->backend().signInWithPassword(m_teacher.email, m_teacher.password));
        return m_teacher.id;
    }

    SettingsScreenServices screenServices()
    {
        // The folder lambda holds its own shared_ptr to the picker state, so answers set later
        // reach services already handed out.
        return SettingsScreenServices{m_services->backend(),
                                      m_services->preferences(),
                                      m_services->themeController(),
                                      m_services->soundSettings(),
                                      m_audio.factory(),
                                      [state = m_picker](QString title) { return pick(state, std::move(title)); }};
    }

    AppServices &services() { return *m_services; }
    RecordingAudio &audio() { return m_audio; }
    const TestUser &teacher() const { return m_teacher; }
    QString folder() const { return m_folder.path(); }

    // The next folder dialogs answer this (nothing: cancelled); their titles are kept.
    void answerFolderDialog(std::optional<QString> folder) { m_picker->answer = std::move(folder); }
    QStringList folderDialogTitles() const { return m_picker->titles; }

private:
    struct PickerState {
        std::optional<QString> answer;
        QStringList titles;
    };

    // Records the title and then answers; an empty optional stands for a cancelled dialog.
    static QCoro::Task<std::optional<QString>> pick(std::shared_ptr<PickerState> state, QString title)
    {
        state->titles.append(title);
        // The answer is copied, so the same answer is given to every dialog until
        // answerFolderDialog changes it.
        const std::optional<QString> answer = state->answer;
        co_return answer;
    }

    TestBackend &m_backend;
    QTemporaryDir m_folder;
    std::unique_ptr<AppServices> m_services;
    RecordingAudio m_audio;
    // Shared with every folder lambda handed out by screenServices().
    std::shared_ptr<PickerState> m_picker = std::make_shared<PickerState>();
    TestUser m_teacher;
};

#pragma once

#include <functional>

class PreferencesStore;
class ProcessLauncher;
class TimerClock;

// What the update prompts (the dialog and the settings card) use; app/ fills it from AppServices.
struct UpdatePromptServices {
    PreferencesStore &preferences;
    // Starts the installer's PowerShell.
    ProcessLauncher &launcher;
    // The pause between starting the installer and ending the program.
    TimerClock &timerClock;
    // Ends the program with the exit code; the only place the program ends itself.
    std::function<void(int exitCode)> exitProgram;
};

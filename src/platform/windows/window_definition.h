#pragma once

#include <QString>
#include <QtGlobal>

using WindowId = qint64;

// One window of the program as the multi-window host knows it.
struct WindowDefinition {
    WindowId id = 0;
    QString launchArgument;     // the text the window was created with; empty for the main window
    friend bool operator==(const WindowDefinition &, const WindowDefinition &) = default;
};

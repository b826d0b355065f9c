#pragma once

#include "platform/windows/multi_window_host.h"

class QWidget;

// Start-up's projector branch. A window whose launch argument is projector arguments with a readable state gets a
// HoneycombProjectorApp as its whole root; any other window gets nothing here and starts as the full application.
QWidget *createHoneycombProjectorRoot(const WindowDefinition &window, MultiWindowHost &host);

// The same, as the host's role decision for the windows it creates.
MultiWindowHost::RoleDecision honeycombProjectorRoleDecision(MultiWindowHost &host);

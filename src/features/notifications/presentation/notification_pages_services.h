#pragma once

#include <QString>

#include <functional>

class BackendClient;
class QWidget;

// What the notifications page takes from the program: the backend, and the admin panel of another area, opened at a
// section ("support", "reviewQueue", "overview"; empty in tests that open nothing).
struct NotificationPagesServices {
    BackendClient &backend;
    std::function<QWidget *(QString initialSectionKey)> adminPanel;
};

#pragma once

#include "platform/errors/app_error.h"
#include "platform/windows/window_definition.h"

// A window operation that could not reach its window. A handler's own failure is passed on unchanged instead.
class MultiWindowError : public AppError
{
public:
    enum class Reason {
        windowGone,     // never created, or destroyed (before or while the call ran)
        noHandler,      // the window has registered no method handler
        hostGone,       // the host was destroyed while the call waited
    };

    MultiWindowError(Reason reason, WindowId window);

    Reason reason() const { return m_reason; }
    WindowId window() const { return m_window; }

private:
    Reason m_reason;
    WindowId m_window;
};

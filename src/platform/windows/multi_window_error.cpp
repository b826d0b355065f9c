/*
 * Builds a window failure's message from its reason and window number, and keeps both so callers
 * can branch on the reason instead of the text.
 */
#include "platform/windows/multi_window_error.h"

using namespace Qt::StringLiterals;

namespace {

QString messageFor(MultiWindowError::Reason reason, WindowId window)
{
    const QString number = QString::number(window);
    switch (reason) {
    case MultiWindowError::Reason::windowGone:
        return u"Window "_s + number + u" is not open"_s;
    case MultiWindowError::Reason::noHandler:
        return u"Window "_s + number + u" has no method handler"_s;
    case MultiWindowError::Reason::hostGone:
        return u"The window host closed before window "_s + number + u" answered"_s;
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; the
    // message is then empty.
    return {};
}

} // namespace

MultiWindowError::MultiWindowError(Reason reason, WindowId window)
    : AppError(messageFor(reason, window))
    , m_reason(reason)
    , m_window(window)
{
}

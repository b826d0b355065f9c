/*
 * UpdateException pairs the message shown to the user with an optional captured cause, and
 * causeText turns that cause back into text for logs.
 */
#include "features/updates/domain/update_exception.h"

#include <utility>

UpdateException::UpdateException(QString message, std::exception_ptr cause)
    : AppError(std::move(message))
    , m_cause(std::move(cause))
{
}

QString UpdateException::causeText() const
{
    if (!m_cause)
        return {};
    try {
        // An exception_ptr can be inspected only by rethrowing it; a cause not derived from
        // std::exception gives a fixed English text.
        std::rethrow_exception(m_cause);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

UpdateManifestFormatError::UpdateManifestFormatError(QString reason)
    : AppError(std::move(reason))
{
}

/*
 * Stores the cause, the shown text and its UTF-8 copy, so the pointer that what() returns lives as
 * long as the error.
 */
#include "platform/errors/app_error.h"

#include <utility>

AppError::AppError(QString message)
    : AppError(message, message)
{
}

AppError::AppError(QString message, QString text)
    : m_message(std::move(message))
    , m_text(std::move(text))
    , m_utf8(m_text.toUtf8())
{
}

AppError::~AppError() = default;

const char *AppError::what() const noexcept
{
    return m_utf8.constData();
}

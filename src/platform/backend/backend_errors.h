#pragma once

#include "platform/errors/app_error.h"

#include <QByteArray>
#include <QString>

#include <chrono>

// The failures of the backend client. Each kind is its own type so callers can tell them apart:
// the service answered with a refusal (BackendError, or AuthError from the authentication endpoints), the
// request ran out of its time limit (TimeoutError), or no answer could be had at all (NetworkError).

// A refusal by the database, storage or an edge function. text() carries the message and the code, so callers
// can search it for a known phrase or SQL state.
class BackendError : public AppError
{
public:
    BackendError(int status, QString code, QString message, QString details = {}, QString hint = {});

    // Reads the service's error body ({code, message, details, hint}, storage's {statusCode, error, message}, or
    // plain text).
    static BackendError fromResponse(int status, const QByteArray &body);

    int status() const { return m_status; }
    const QString &code() const { return m_code; }
    const QString &details() const { return m_details; }
    const QString &hint() const { return m_hint; }

private:
    int m_status;
    QString m_code;
    QString m_details;
    QString m_hint;
};

// A refusal by the authentication service. text() is the service's message as it words it ("Invalid login
// credentials", "User already registered", ...), which the sign-in screens map to their own messages.
class AuthError : public AppError
{
public:
    AuthError(int status, QString code, QString message);

    // Reads the service's error shapes: {error_code, msg}, {error, error_description} and {code, message}.
    static AuthError fromResponse(int status, const QByteArray &body);

    int status() const { return m_status; }
    const QString &code() const { return m_code; }

private:
    int m_status;
    QString m_code;
};

// The request's total time limit ran out; the request was abandoned.
class TimeoutError : public AppError
{
public:
    explicit TimeoutError(std::chrono::milliseconds limit);

    std::chrono::milliseconds limit() const { return m_limit; }

private:
    std::chrono::milliseconds m_limit;
};

// No answer could be had: the connection was refused, the host name did not resolve, the secure handshake failed
// or the connection broke. The text says which in our words; the transport's own description is kept apart.
class NetworkError : public AppError
{
public:
    enum class Kind { connectionRefused, hostNotFound, tls, connectionLost, other };

    NetworkError(Kind kind, QString detail);

    Kind kind() const { return m_kind; }
    // The transport's own description, e.g. "Connection refused".
    const QString &detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_detail;
};

// A download grew past the size allowed for it and was abandoned.
class ResponseTooLargeError : public AppError
{
public:
    explicit ResponseTooLargeError(qint64 maxBytes);

    qint64 maxBytes() const { return m_maxBytes; }

private:
    qint64 m_maxBytes;
};

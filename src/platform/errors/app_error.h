#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The base of every failure the application raises itself. message() is the plain cause; text() is what a screen
// shows after its fixed sentence (and what what() carries), which subclasses may enrich with codes or details.
class AppError : public std::exception
{
public:
    explicit AppError(QString message);
    ~AppError() override;

    const QString &message() const { return m_message; }
    const QString &text() const { return m_text; }
    const char *what() const noexcept override;

protected:
    AppError(QString message, QString text);

private:
    QString m_message;
    QString m_text;
    QByteArray m_utf8;
};

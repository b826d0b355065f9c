#pragma once

#include <QString>

#include <cstddef>

// A value compared in a table filter. Built from text, a flag or a number; a plain character literal is refused at
// compile time so that it cannot silently become a flag.
class RestValue
{
public:
    RestValue(QString text); // NOLINT(google-explicit-constructor): values are written inline in filters
    RestValue(bool flag);
    RestValue(int number);
    RestValue(qint64 number);
    RestValue(double number);
    RestValue(const char *) = delete;
    RestValue(std::nullptr_t) = delete;

    // The value as the query grammar spells it, before any quoting or URL encoding.
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

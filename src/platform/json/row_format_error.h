#pragma once

#include "platform/errors/app_error.h"

// A record whose shape is broken: a field that must be present and well typed is not. Raised by the strict readers,
// because guessing would corrupt data on the next save.
class RowFormatError : public AppError
{
public:
    RowFormatError(QString field, QString problem);

    const QString &field() const { return m_field; }

private:
    QString m_field;
};

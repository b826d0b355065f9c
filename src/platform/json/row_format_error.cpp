/*
 * The constructor builds the message from the field name and the problem, and keeps the field so
 * that field() can return it.
 */
#include "platform/json/row_format_error.h"

#include <utility>

using namespace Qt::StringLiterals;

RowFormatError::RowFormatError(QString field, QString problem)
    : AppError(u"بيانات غير صالحة في الحقل \"%1\": %2"_s.arg(field, problem))
    , m_field(std::move(field))
{
}

/*
 * Builds a workbook error that keeps its kind and hands its message to AppError.
 */
#include "platform/xlsx/xlsx_error.h"

XlsxError::XlsxError(Kind kind, QString message)
    : AppError(std::move(message))
    , m_kind(kind)
{
}

#pragma once

#include "platform/errors/app_error.h"

// A workbook that cannot be read or written as a whole. The message is the Arabic sentence a teacher sees.
class XlsxError : public AppError
{
public:
    enum class Kind {
        unreadable,        // not a zip, not a workbook, broken XML or a missing part
        missingParts,      // a zip without the workbook or its relationships (readWorkbook)
        tooLarge,          // the file itself is over the size limit
        tooMuchContent,    // too many entries, or parts that unpack past their limits
        tooManyRows,
        forbiddenMarkup,   // a document type declaration or an entity reference
        writeFailed,
    };

    XlsxError(Kind kind, QString message);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/*
 * Wraps a written date in a left-to-right isolate only when it holds a digit, so digitless
 * wordings pass unchanged.
 */
#include "platform/text/shown_date.h"

#include <algorithm>

QString shownDate(const QString &written)
{
    const bool hasDigit = std::any_of(written.cbegin(), written.cend(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit)
        return written;
    return QChar(0x2066) + written + QChar(0x2069);
}

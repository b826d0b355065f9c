/*
 * Stops at the first Arabic-script letter; empty text gives false.
 */
#include "platform/text/arabic_letters.h"

#include <algorithm>

bool hasArabicLetter(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.script() == QChar::Script_Arabic && c.isLetter(); });
}

#include "platform/text/isolated_text.h"

namespace {

constexpr QChar leftToRightIsolate(0x2066);
constexpr QChar firstStrongIsolate(0x2068);
constexpr QChar popDirectionalIsolate(0x2069);
// Makes the line right to left even when it begins with isolates, which Qt's own guess would skip.
constexpr QChar rightToLeftMark(0x200F);

} // namespace

QString isolateLeftToRight(const QString &value)
{
    return leftToRightIsolate + value + popDirectionalIsolate;
}

QString isolated(const QString &value)
{
    return firstStrongIsolate + value + popDirectionalIsolate;
}

QString nameAndEmail(const QString &name, const QString &email)
{
    const QString shownName = name.trimmed();
    const QString shownEmail = email.trimmed();
    if (shownName.isEmpty() && shownEmail.isEmpty())
        return {};
    if (shownEmail.isEmpty())
        return rightToLeftMark + isolated(shownName);
    if (shownName.isEmpty())
        return rightToLeftMark + isolateLeftToRight(shownEmail);
    return rightToLeftMark + isolated(shownName) + QStringLiteral(" \u2022 ") + isolateLeftToRight(shownEmail);
}

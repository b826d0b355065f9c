#include "platform/text/isolated_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

constexpr QChar leftToRightIsolate(0x2066);
constexpr QChar firstStrongIsolate(0x2068);
constexpr QChar popDirectionalIsolate(0x2069);
// Makes the line right to left even when it begins with isolates, which Qt's own guess would skip.
constexpr QChar rightToLeftMark(0x200F);

bool hasRightToLeftLetter(const QString &value)
{
    for (const QChar c : value) {
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return true;
    }
    return false;
}

} // namespace

QString isolateLeftToRight(const QString &value)
{
    QString isolated = value;
    if (hasRightToLeftLetter(value)) {
        // Digits that follow an Arabic letter read as Arabic numbers, and a run of them ("أسئلتي_2026_12_15") would
        // be turned around with the word; each run kept in its own isolate stays in the order it was written.
        static const QRegularExpression digitRun(QStringLiteral("(\\d+(?:[_:.\\-]\\d+)*)"));
        isolated.replace(digitRun, QString(leftToRightIsolate) + QStringLiteral("\\1") + popDirectionalIsolate);
    }
    return leftToRightIsolate + isolated + popDirectionalIsolate;
}

QString isolated(const QString &value)
{
    return firstStrongIsolate + value + popDirectionalIsolate;
}

QString isolatedLines(const QString &text)
{
    if (text.isEmpty())
        return text;
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        const bool arranged = std::any_of(line.cbegin(), line.cend(), [](QChar c) {
            return c >= leftToRightIsolate && c <= popDirectionalIsolate;
        });
        if (!arranged)
            line = isolated(line);
    }
    return lines.join(u'\n');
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

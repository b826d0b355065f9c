#include "platform/text/isolated_text.h"

#include <QRegularExpression>

namespace {

constexpr QChar leftToRightIsolate(0x2066);
constexpr QChar popDirectionalIsolate(0x2069);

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
        static const QRegularExpression digitRun(QStringLiteral("\\d+(?:[_:.\\-]\\d+)*"));
        isolated.replace(digitRun, QString(leftToRightIsolate) + QStringLiteral("\\0") + popDirectionalIsolate);
    }
    return leftToRightIsolate + isolated + popDirectionalIsolate;
}

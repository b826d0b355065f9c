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
    if (!hasRightToLeftLetter(value))
        return leftToRightIsolate + value + popDirectionalIsolate;
    // A separator between two Arabic folder names would read right to left with them and turn the folders around:
    // each part of a path stands in an isolate of its own, so the separators keep the path's order.
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    // Digits that follow an Arabic letter read as Arabic numbers, and a run of them ("أسئلتي_2026_12_15") would
    // be turned around with the word; each run kept in its own isolate stays in the order it was written.
    static const QRegularExpression digitRun(QStringLiteral("(\\d+(?:[_:.\\-]\\d+)*)"));
    const bool isPath = value.contains(separator);
    QString isolated;
    qsizetype from = 0;
    const auto addPart = [&isolated, isPath](QString part) {
        if (!hasRightToLeftLetter(part)) {
            isolated += part;
            return;
        }
        part.replace(digitRun, QString(leftToRightIsolate) + QStringLiteral("\\1") + popDirectionalIsolate);
        isolated += isPath ? leftToRightIsolate + part + popDirectionalIsolate : part;
    };
    for (QRegularExpressionMatchIterator it = separator.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        addPart(value.mid(from, match.capturedStart() - from));
        isolated += match.captured();
        from = match.capturedEnd();
    }
    addPart(value.mid(from));
    return leftToRightIsolate + isolated + popDirectionalIsolate;
}

QString isolatedPaths(const QString &text)
{
    // A token that starts as a path does ("/", "~/", "\\", "C:\", "C:/") and holds one more separator; "1/2" and
    // "و/أو" are no paths.
    static const QRegularExpression path(
        QStringLiteral("(?<![^\\s(\"'«])(?:~?/|\\\\\\\\|[A-Za-z]:[\\\\/])[^\\s/\\\\]*[/\\\\][^\\s\"'»)]*"));
    QString shown;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = path.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        shown += text.mid(from, match.capturedStart() - from) + isolateLeftToRight(match.captured());
        from = match.capturedEnd();
    }
    return shown + text.mid(from);
}

QString withPathLine(const QString &sentence, const QString &path, const QString &rest)
{
    QString text = QStringView(sentence).trimmed().toString() + u'\n' + isolateLeftToRight(path);
    const QString after = rest.trimmed();
    if (!after.isEmpty())
        text += u'\n' + after;
    return text;
}

QString isolatedLatinRuns(const QString &text)
{
    // A run of Latin letters (with the digits and signs it holds: "#1E3A5F", "Microsoft Excel", "v2.1", "212°F") inside
    // an Arabic line, each in a left-to-right isolate: set among Arabic words, a leading "#" or "+" would otherwise move
    // to the run's other end, and a unit after its degree sign before the number ("F°212"). A line that starts with
    // Latin or digits is left to isolatedLines().
    static const QRegularExpression run(QStringLiteral(
        "[#+\\-]?[\\p{Latin}\\d](?:[\\p{Latin}\\d_.:/@#+\\-\u00B0]*[\\p{Latin}\\d])?"
        "(?:[ ,]+[#+\\-]?[\\p{Latin}\\d](?:[\\p{Latin}\\d_.:/@#+\\-\u00B0]*[\\p{Latin}\\d])?)*"));
    static const QRegularExpression latin(QStringLiteral("\\p{Latin}"));
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        const auto firstStrong = std::find_if(line.cbegin(), line.cend(), [](QChar c) {
            const QChar::Direction direction = c.direction();
            return direction == QChar::DirL || direction == QChar::DirR || direction == QChar::DirAL;
        });
        if (firstStrong == line.cend() || firstStrong->direction() == QChar::DirL)
            continue;
        QString shown;
        qsizetype from = 0;
        for (QRegularExpressionMatchIterator it = run.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // Digits alone read well among Arabic words as they are.
            if (!match.captured().contains(latin) && !match.captured().startsWith(u'#'))
                continue;
            shown += line.mid(from, match.capturedStart() - from) + leftToRightIsolate + match.captured()
                + popDirectionalIsolate;
            from = match.capturedEnd();
        }
        line = shown + line.mid(from);
    }
    return lines.join(u'\n');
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

QString withoutDirectionMarks(QString text)
{
    text.removeIf([](QChar c) {
        const char16_t code = c.unicode();
        return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
            || (code >= 0x2066 && code <= 0x2069);
    });
    return text;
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

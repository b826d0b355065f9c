#include "platform/text/isolated_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

constexpr QChar leftToRightIsolate(0x2066);
constexpr QChar rightToLeftIsolate(0x2067);
constexpr QChar firstStrongIsolate(0x2068);
constexpr QChar popDirectionalIsolate(0x2069);
// Makes the line right to left even when it begins with isolates, which Qt's own guess would skip.
constexpr QChar rightToLeftMark(0x200F);
constexpr QChar wordJoiner(0x2060);
constexpr QChar noBreakSpace(0x00A0);

bool hasRightToLeftLetter(const QString &value)
{
    for (const QChar c : value) {
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return true;
    }
    return false;
}

bool holdsIsolate(const QString &line)
{
    return std::any_of(line.cbegin(), line.cend(),
                       [](QChar c) { return c >= leftToRightIsolate && c <= popDirectionalIsolate; });
}

// Up to this many characters a path is kept whole on one line; a longer one may be wider than a message's line, and
// a label that wraps at words alone (a selectable one) would cut it.
constexpr qsizetype wholePathLength = 48;

// A path's own breaks (after "C:", after each separator, at a space inside a folder's name) joined, so that it
// moves whole to the next line rather than leaving its drive or its first folders at the end of the words' line. A
// longer path keeps only its drive and its first folder together, and goes on over the next lines at its separators.
QString unbroken(const QString &shownPath, qsizetype length)
{
    const bool whole = length <= wholePathLength;
    QString joined;
    joined.reserve(shownPath.size() + 16);
    int separators = 0;
    for (qsizetype i = 0; i < shownPath.size(); ++i) {
        const QChar c = shownPath.at(i);
        joined += c == u' ' && whole ? noBreakSpace : c;
        const bool last = i + 1 == shownPath.size();
        if (last || shownPath.at(i + 1) == popDirectionalIsolate)
            continue;
        if (c == u':' || ((c == u'/' || c == u'\\') && (whole || separators++ == 0)))
            joined += wordJoiner;
    }
    return joined;
}

// The left-to-right runs of a line of a right-to-left text, each in an isolate of its own.
QString withIsolatedRuns(const QString &line)
{
    // A token: Latin letters and digits with the signs and units they hold ("H2O", "v2.1", "212°F", "a@b.test",
    // "C++"), or a number with its leading sign ("-5", "+2"), with the arguments a function or formula takes
    // ("SUM(A1:A2)", "f(x)"); tokens joined by spaces, commas or an operator form one run ("Microsoft Excel",
    // "212°F = 100°C"). Brackets left to the line around a run of their own turn about it: "SUM(A1:A2)" would read
    // "(A1:A2)SUM".
    static const QString token = QStringLiteral(
        "(?:[+\\-\u2212\u00B1#](?=[0-9\\p{Latin}]))?[\\p{Latin}0-9]"
        "(?:[\\p{Latin}0-9_.:/@#+\\-\u00B0%'\u00B2\u00B3]*[\\p{Latin}0-9\u00B0%\u00B2\u00B3])?"
        "(?:(?<=\\p{Latin})[+#]+(?![\\p{Latin}0-9]))?"
        "(?:(?<=\\p{Latin})\\([\\p{Latin}0-9_.:;,/@#+\\-*=<>\u00B0%'\u00B2\u00B3 ]*\\))?");
    static const QRegularExpression run(QStringLiteral("(?<![\\p{L}\\p{N}_])") + token
                                        + QStringLiteral("(?:(?:\\s*[=<>\u2264\u2265\u00D7\u00F7*+\\-\u2212]\\s*|[ ,]+)")
                                        + token + u')' + u'*');
    static const QRegularExpression latin(QStringLiteral("\\p{Latin}"));
    static const QRegularExpression signedNumber(QStringLiteral("^[+\\-\u2212\u00B1][0-9]"));
    // "4 -5": a signed number among digits alone keeps its sign.
    static const QRegularExpression signedNumbers(
        QStringLiteral("(?<![\\p{L}\\p{N}_])[+\\-\u2212\u00B1][0-9]+(?:[.,][0-9]+)*"));
    QString shown;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = run.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString captured = match.captured();
        // Digits alone read well among Arabic words as they are.
        const bool leftToRight = captured.contains(latin) || captured.startsWith(u'#') || captured.contains(u'\u00B0')
                                 || signedNumber.match(captured).hasMatch();
        if (!leftToRight) {
            for (QRegularExpressionMatchIterator sign = signedNumbers.globalMatch(captured); sign.hasNext();) {
                const QRegularExpressionMatch number = sign.next();
                shown += line.mid(from, match.capturedStart() + number.capturedStart() - from) + leftToRightIsolate
                         + number.captured() + popDirectionalIsolate;
                from = match.capturedStart() + number.capturedEnd();
            }
            continue;
        }
        shown += line.mid(from, match.capturedStart() - from) + leftToRightIsolate + captured + popDirectionalIsolate;
        from = match.capturedEnd();
    }
    return shown + line.mid(from);
}

// The paths of a line, each as isolateLeftToRight() gives it and kept on one line; in a right-to-left line, the
// left-to-right runs between them too.
QString withIsolatedPaths(const QString &line, bool rightToLeft)
{
    // A token that starts as a path does ("/", "~/", "\\", "C:\", "C:/") and holds one more separator; a folder's
    // name may hold a space where the next word goes on with a separator ("My Documents\"), and a file's name where a
    // word or two later it ends in its extension ("ملف الأسئلة.xlsx"). "1/2" and "و/أو" are no paths; the sentence's
    // own full stop or comma after a path is not part of it, nor are the words after a name that has its extension.
    static const QString end = QStringLiteral("(?=[.,:;!?\u060C\u061B\u061F]*(?:$|[\\s\"'\u00BB)]))");
    static const QString folders = QStringLiteral(
        "(?<![^\\s(\"'\u00AB])(?:~?/|\\\\\\\\|[A-Za-z]:[\\\\/])(?:(?:[^\\s/\\\\]+(?: [^\\s/\\\\:]+)*)?[/\\\\])+");
    static const QString spacedName = QStringLiteral(
        "[^\\s\"'\u00BB)/\\\\.:]+(?: [^\\s\"'\u00BB)/\\\\.:]+){0,2} [^\\s\"'\u00BB)/\\\\:]*\\.[A-Za-z][A-Za-z0-9]{0,4}");
    static const QString name = QStringLiteral("[^\\s\"'\u00BB)/\\\\]*?");
    static const QRegularExpression path(folders + QStringLiteral("(?:") + spacedName + end + u'|' + name + end + u')');
    const auto between = [rightToLeft](const QString &part) { return rightToLeft ? withIsolatedRuns(part) : part; };
    QString shown;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = path.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        shown += between(line.mid(from, match.capturedStart() - from))
                 + unbroken(isolateLeftToRight(match.captured()), match.capturedLength());
        from = match.capturedEnd();
    }
    return shown + between(line.mid(from));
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

QString withPathLine(const QString &sentence, const QString &path, const QString &rest)
{
    QString text = QStringView(sentence).trimmed().toString() + u'\n' + isolateLeftToRight(path);
    const QString after = rest.trimmed();
    if (!after.isEmpty())
        text += u'\n' + after;
    return text;
}

QString isolated(const QString &value)
{
    return firstStrongIsolate + value + popDirectionalIsolate;
}

Qt::LayoutDirection readingDirection(const QString &text)
{
    // Words, not letters, and none of a path or an address: "راسلني على rana.4454-1@example.test" is an Arabic
    // sentence. An Arabic text may name a few Latin terms ("DNA و RNA"), so it reads right to left unless its Latin
    // words are more than twice its Arabic ones.
    static const QRegularExpression value(QStringLiteral("\\S*[@/\\\\]\\S*"));
    QString words = text;
    words.replace(value, QStringLiteral(" "));
    qsizetype rightToLeft = 0;
    qsizetype leftToRight = 0;
    QChar::Direction previous = QChar::DirON;
    for (const QChar c : std::as_const(words)) {
        QChar::Direction direction = c.isLetter() ? c.direction() : QChar::DirON;
        if (direction == QChar::DirAL)
            direction = QChar::DirR;
        if (direction != previous && direction == QChar::DirR)
            ++rightToLeft;
        else if (direction != previous && direction == QChar::DirL)
            ++leftToRight;
        if (!c.isMark())
            previous = direction;
    }
    if (rightToLeft == 0 && leftToRight == 0) {
        // Only a value, a path or an address: its own letters.
        for (const QChar c : text) {
            if (c.isLetter() && c.direction() == QChar::DirL)
                return Qt::LeftToRight;
        }
        return hasRightToLeftLetter(text) ? Qt::RightToLeft : Qt::LayoutDirectionAuto;
    }
    return rightToLeft > 0 && 2 * rightToLeft >= leftToRight ? Qt::RightToLeft : Qt::LeftToRight;
}

QString isolatedLines(const QString &text)
{
    return isolatedLines(text, readingDirection(text));
}

QString isolatedLines(const QString &text, Qt::LayoutDirection direction)
{
    if (text.isEmpty())
        return text;
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (holdsIsolate(line) || line.isEmpty())
            continue;
        switch (direction) {
        case Qt::LayoutDirectionAuto:
            line = isolated(line);
            break;
        case Qt::LeftToRight:
            line = leftToRightIsolate + withIsolatedPaths(line, false) + popDirectionalIsolate;
            break;
        case Qt::RightToLeft:
            line = QString(rightToLeftMark) + rightToLeftIsolate + withIsolatedPaths(line, true) + popDirectionalIsolate;
            break;
        }
    }
    return lines.join(u'\n');
}

QString isolatedRuns(const QString &text)
{
    const Qt::LayoutDirection direction = readingDirection(text);
    if (text.isEmpty() || direction == Qt::LayoutDirectionAuto)
        return text;
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (line.isEmpty() || holdsIsolate(line))
            continue;
        // The runs and paths as a card shows them, keeping of what was added only the isolates: the joiners and
        // no-break spaces that hold a path on one line would be characters in what the person wrote.
        const QString shown = withIsolatedPaths(line, direction == Qt::RightToLeft);
        QString kept;
        kept.reserve(shown.size());
        qsizetype at = 0;
        for (const QChar c : shown) {
            if (at < line.size() && (c == line.at(at) || (c == noBreakSpace && line.at(at) == u' '))) {
                kept += line.at(at++);
            } else if (c >= leftToRightIsolate && c <= popDirectionalIsolate) {
                kept += c;
            }
        }
        line = kept;
    }
    return lines.join(u'\n');
}

QString withoutDirectionMarks(QString text)
{
    text.removeIf([](QChar c) {
        const char16_t code = c.unicode();
        return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
            || (code >= 0x2060 && code <= 0x2069);
    });
    return text.replace(noBreakSpace, u' ');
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

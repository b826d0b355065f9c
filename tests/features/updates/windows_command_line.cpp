/*
 * Reads command lines the way their receivers would. powerShellTokens splits on spaces and tabs
 * and unwraps single-quoted literals. splitArguments applies the Windows backslash and
 * double-quote rules.
 */
#include "features/updates/windows_command_line.h"

namespace WindowsCommandLine {

namespace {

bool isSingleQuote(QChar c)
{
    // The ASCII apostrophe and four typographic single quotes all count alike.
    return c == u'\'' || c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x201A) || c == QChar(0x201B);
}

} // namespace

std::optional<QStringList> powerShellTokens(const QString &command)
{
    QStringList tokens;
    qsizetype i = 0;
    const qsizetype n = command.size();
    while (i < n) {
        if (command[i] == u' ' || command[i] == u'\t') {
            ++i;
            continue;
        }
        QString token;
        // Only a quote at the start of a token opens a literal; inside a bare word such as ab'c,
        // the quote is kept as a character.
        if (isSingleQuote(command[i])) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = command[i++];
                if (isSingleQuote(c)) {
                    // A doubled quote adds its second character, so 'it''s' gives it's.
                    if (i < n && isSingleQuote(command[i])) {
                        token += command[i++];
                        continue;
                    }
                    closed = true;
                    break;
                }
                token += c;
            }
            // An unclosed literal fails the whole command rather than giving a partial token.
            if (!closed)
                return std::nullopt;
        } else {
            while (i < n && command[i] != u' ' && command[i] != u'\t')
                token += command[i++];
        }
        tokens << token;
    }
    return tokens;
}

QStringList splitArguments(const QString &text)
{
    QStringList arguments;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        if (i >= n)
            break;
        QString argument;
        bool quoted = false;
        while (i < n) {
            const QChar c = text[i];
            if (!quoted && (c == u' ' || c == u'\t'))
                break;
            // A run of backslashes counts only before a double quote. 2n of them give n
            // backslashes and the quote then toggles quoting; 2n+1 give n and a literal quote.
            // Elsewhere, a\\b stays a\\b.
            if (c == u'\\') {
                qsizetype backslashes = 0;
                while (i < n && text[i] == u'\\') {
                    ++backslashes;
                    ++i;
                }
                if (i < n && text[i] == u'"') {
                    argument += QString(backslashes / 2, u'\\');
                    if (backslashes % 2 == 1) {
                        argument += u'"';
                        ++i;
                    }
                } else {
                    argument += QString(backslashes, u'\\');
                }
                continue;
            }
            // A quote toggles quoting and is dropped, so "" yields an empty argument and a" "b
            // yields the single argument a b.
            if (c == u'"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            argument += c;
            ++i;
        }
        arguments << argument;
    }
    return arguments;
}

} // namespace WindowsCommandLine

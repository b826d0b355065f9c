#include "support/visual_lines.h"

#include <QGlyphRun>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <map>

namespace {

bool isMark(QChar c)
{
    const char16_t code = c.unicode();
    return code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) || (code >= 0x2060 && code <= 0x2069);
}

} // namespace

QStringList visualLines(const QString &text, const QFont &font, int width)
{
    QTextDocument document;
    document.setDefaultFont(font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(width);
    document.size(); // lays it out
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString blockText = block.text();
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Characters drawn as one glyph (a lam-alef) share its place; in a right-to-left run the first of them
            // reads rightmost.
            std::map<std::pair<qreal, int>, QChar> byPosition;
            for (int at = line.textStart(); at < line.textStart() + line.textLength(); ++at) {
                const QChar c = blockText.at(at);
                if (isMark(c))
                    continue;
                const QList<QGlyphRun> runs = line.glyphRuns(at, 1);
                if (runs.isEmpty() || runs.first().positions().isEmpty())
                    continue;
                const QGlyphRun &run = runs.first();
                byPosition.insert({{run.positions().first().x(), run.isRightToLeft() ? -at : at},
                                   c == QChar(0x00A0) ? QChar(u' ') : c});
            }
            QString drawn;
            for (const auto &[x, c] : byPosition)
                drawn += c;
            lines.append(drawn);
        }
    }
    return lines;
}

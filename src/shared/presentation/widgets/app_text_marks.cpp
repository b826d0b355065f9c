/*
 * Stands in a drawn glyph for the signs in the marks table that a document's default font cannot
 * draw. drawMissingMarks checks each sign against the default font. Where one is missing, it
 * replaces each occurrence in the document with an object character that keeps the sign's
 * character format and carries the icon and its fill as properties. It registers one AppTextMarks
 * handler per layout, parented to the document. The layout then asks that handler for each
 * object's size (intrinsicSize) and paint (drawObject), both using the font the object's format
 * resolves to.
 */
#include "shared/presentation/widgets/app_text_marks.h"

#include "shared/presentation/widgets/app_icon.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

// An object type and two properties in Qt's user ranges; drawObject reads back the glyph and fill
// written here.
constexpr int markObject = QTextFormat::UserObject + 26;
constexpr int markGlyph = QTextFormat::UserProperty + 26;
constexpr int markFilled = QTextFormat::UserProperty + 27;

struct Mark {
    char16_t sign;
    AppIcon glyph;
    bool filled;
};

constexpr Mark marks[] = {
    {u'\u26D4', AppIcon::noEntry, true},
    {u'\u26A0', AppIcon::warning, false},
    {u'\u2713', AppIcon::check, false},
};

// The character format's font, with unset attributes taken from the document's default.
QFont fontOf(const QTextDocument *document, const QTextFormat &format)
{
    return format.toCharFormat().font().resolve(document->defaultFont());
}

} // namespace

AppTextMarks::AppTextMarks(QObject *parent)
    : QObject(parent)
{
}

void AppTextMarks::drawMissingMarks(QTextDocument &document)
{
    const QFontMetricsF metrics(document.defaultFont());
    for (const Mark &mark : marks) {
        // Only the default font is asked; a sign it has is left as text.
        if (metrics.inFontUcs4(mark.sign))
            continue;
        const QString sign(1, QChar(mark.sign));
        // Each search resumes after the previous cursor. The replaced sign no longer matches, so a
        // sign is never replaced twice.
        for (QTextCursor found = document.find(sign); !found.isNull(); found = document.find(sign, found)) {
            QAbstractTextDocumentLayout *layout = document.documentLayout();
            // The handler is registered the first time a missing sign is found, so a document
            // whose font has every sign gets none.
            if (!layout->handlerForObject(markObject))
                layout->registerHandler(markObject, new AppTextMarks(&document));
            // Starting from the sign's own format keeps its font and size for the object's
            // measuring.
            QTextCharFormat format = found.charFormat();
            format.setObjectType(markObject);
            format.setProperty(markGlyph, int(mark.glyph));
            format.setProperty(markFilled, mark.filled);
            found.insertText(QString(QChar::ObjectReplacementCharacter), format);
        }
    }
}

// As wide as high, the ascent of the text: about the room the sign itself takes where a font has it.
QSizeF AppTextMarks::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    const qreal ascent = QFontMetricsF(fontOf(document, format)).ascent();
    // E.g. ascent 11.6 gives a box 14 wide and 11.6 high.
    return {std::ceil(ascent) + 2, ascent};
}

void AppTextMarks::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int,
                              const QTextFormat &format)
{
    // A little under the ascent, down to the baseline's neighbourhood, where the letters' bodies are.
    const QFontMetricsF metrics(fontOf(document, format));
    // E.g. ascent 12 and descent 3 give side round(10.8) = 11, with the square's bottom
    // round(1.05) = 1 pixel below rect's bottom.
    const qreal side = std::round(metrics.ascent() * 0.9);
    const QRectF glyph(rect.center().x() - side / 2, rect.bottom() - side + std::round(metrics.descent() * 0.35), side,
                       side);
    // The painter's pen colour, so the glyph follows the text's colour.
    paintAppIcon(*painter, glyph, AppIcon(format.intProperty(markGlyph)), painter->pen().color(),
                 format.boolProperty(markFilled));
}

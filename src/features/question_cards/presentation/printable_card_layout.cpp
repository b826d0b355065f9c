/*
 * Turns a question card and a slice of its sorted entries into PrintableCardData, lays that data
 * out as positioned boxes, icons and texts in logical pixels, and paints the result. Builder walks
 * down the card with m_y as the next free top, in this order: header band, chips, questions
 * heading, one row per entry, an optional note on hidden entries, then the footer. It then sets
 * the card's height from the final m_y and puts the card's own box first. Columns fill right to
 * left, from m_right toward m_left. Painting draws all boxes in list order, then all icons, then
 * all texts, so a text is never covered by a box.
 */
#include "features/question_cards/presentation/printable_card_layout.h"

#include "features/question_cards/domain/question_card_content.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/chrome_painting.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// These fixed colours are used for the neutral parts of the card whatever the style's theme
// colours are.
const QColor ink(0x1F, 0x29, 0x37);
const QColor softInk(0x6B, 0x72, 0x80);
const QColor rowFill(0xF7, 0xF8, 0xFA);
const QColor rowBorder(0xE5, 0xE7, 0xEB);
const QColor amberFill(0xFF, 0xF4, 0xD6);
const QColor amberBorder(0xF5, 0xD0, 0x7A);
const QColor amberInk(0x8A, 0x5A, 0x00);

// shadowMargin keeps the card's outline 6 px inside the layout's size on every side so the soft
// shadow has room. padding is the gap between the outline and the content columns.
constexpr qreal shadowMargin = 6;
constexpr qreal padding = 16;

QFont sized(const QFont &family, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    return pixelFont(family, pixelSize, weight);
}

qreal lineHeightOf(const QFont &font)
{
    // Heights and advances are rounded up, so stacked lines land on whole pixels and a measured
    // box is never narrower than its drawn text.
    return std::ceil(QFontMetricsF(font).height());
}

qreal advanceOf(const QFont &font, const QString &text)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

QString oneLine(const QString &text)
{
    // Built once because it is static. Any run of white space, line breaks included, becomes one
    // space, and the ends are trimmed: "  a\n\n b " gives "a b".
    static const QRegularExpression spaces(u"\\s+"_s);
    return QString(text).replace(spaces, u" "_s).trimmed();
}

// Builds the layout top to bottom; y is the top of what comes next.
class Builder
{
public:
    // The width is capped at printableCardMaxWidth. The content columns run from padding inside
    // the card's left edge to padding inside its right edge.
    Builder(const PrintableCardStyle &style, qreal width)
        : m_style(style)
        , m_width(std::min<qreal>(width, printableCardMaxWidth))
    {
        // The card's height stays 0 until build() knows where the content ends.
        m_layout.card = QRectF(shadowMargin, shadowMargin, m_width - 2 * shadowMargin, 0);
        m_left = m_layout.card.left() + padding;
        m_right = m_layout.card.right() - padding;
    }

    PrintableCardLayout build(const PrintableCardData &data)
    {
        header(data);
        chips(data);
        questionsHeading();
        rows(data);
        // The note appears only when entries are left out; printableCardData sets hidden to 0 in
        // print mode.
        if (data.hidden > 0)
            note(data.hidden);
        footer();
        // The card's height is m_y minus its top. The overall size adds the shadow margin below
        // and keeps the full width.
        m_layout.card.setHeight(m_y - m_layout.card.top());
        m_layout.size = QSizeF(m_width, m_layout.card.bottom() + shadowMargin);
        // The card's outline goes first: every other box is painted over it.
        m_layout.boxes.prepend(
            PrintableCardLayout::Box{u"card"_s, m_layout.card, 18, Qt::white, m_style.primary, std::nullopt});
        return m_layout;
    }

private:
    PrintableCardLayout::Text &addText(QString role, QRectF rect, QStringList lines, QFont font, QColor color,
                                       Qt::Alignment alignment = Qt::AlignRight,
                                       Qt::LayoutDirection direction = Qt::RightToLeft)
    {
        const qreal lineHeight = lineHeightOf(font);
        // The height is the line count times the line height, with at least one line, so an empty
        // text still takes a line. For example, 2 lines at 20 px give 40.
        rect.setHeight(lineHeight * std::max<qsizetype>(1, lines.size()));
        m_layout.texts.append(PrintableCardLayout::Text{std::move(role), rect, std::move(lines), std::move(font),
                                                        std::move(color), alignment, direction, lineHeight});
        // The returned reference points into m_layout.texts and can be invalidated by the next
        // append, so callers adjust it, as with moveTop, before adding anything else.
        return m_layout.texts.last();
    }

    // A right-aligned text in the column from left to right, starting at top; its bottom.
    qreal column(QString role, const QString &text, const QFont &font, const QColor &color, qreal left, qreal right,
                 qreal top, int maxLines)
    {
        QStringList lines = wrapPlainText(text, font, right - left, maxLines);
        PrintableCardLayout::Text &added
            = addText(std::move(role), QRectF(left, top, right - left, 0), std::move(lines), font, color);
        // The reading direction is taken from the whole text, not the first wrapped line, so every
        // line later reads the way the whole text does.
        added.reading = readingDirection(text);
        return added.rect.bottom();
    }

    void header(const PrintableCardData &data)
    {
        const QRectF card = m_layout.card;
        const qreal top = card.top();
        const qreal badgeSize = 64;
        // The 64 px badge sits at the header's right end, inside the padding. The title column
        // stops 12 px to its left.
        const QRectF badge(m_right - badgeSize, top + padding, badgeSize, badgeSize);
        const qreal textRight = badge.left() - 12;

        qreal y = top + padding;
        // The title may wrap to 2 lines. The scope line starts 2 px below it and is cut to one
        // line.
        y = column(u"title"_s, data.title, sized(m_style.font, AppType::title, QFont::Bold), Qt::white, m_left,
                   textRight, y, 2);
        y = column(u"scope"_s, data.scopeLine, sized(m_style.font, AppType::note), withAlpha(Qt::white, 0.9), m_left,
                   textRight, y + 2, 1);

        // The subject's pill: a school icon and the subject, at the start of the column.
        const QFont pillFont = sized(m_style.font, AppType::caption, QFont::DemiBold);
        const qreal iconSize = 14;
        // The room for the subject is the column width minus the icon and 26 px: 10 at each pill
        // end and 6 between icon and text. It is never below 20. A 300 px column gives 300 − 14 −
        // 26 = 260.
        const qreal maxText = std::max<qreal>(20, textRight - m_left - iconSize - 26);
        const QString subject = QFontMetricsF(pillFont).elidedText(oneLine(data.subject), Qt::ElideRight, maxText);
        const qreal pillHeight = 26;
        const qreal pillWidth = advanceOf(pillFont, subject) + iconSize + 26;
        // The pill is right-aligned to the title column and placed 8 px below the scope line. Its
        // icon sits 10 px in from the pill's right end and its text 10 px in from the left.
        const QRectF pill(textRight - pillWidth, y + 8, pillWidth, pillHeight);
        // Pills go into m_pills rather than boxes, so they can be appended after the header band
        // and badge and are painted over the band.
        m_pills.append(PrintableCardLayout::Box{u"subjectPill"_s, pill, pillHeight / 2, withAlpha(Qt::white, 0.18),
                                                std::nullopt, std::nullopt});
        m_layout.icons.append(PrintableCardLayout::Icon{
            u"subjectIcon"_s, AppIcon::school,
            QRectF(pill.right() - 10 - iconSize, pill.center().y() - iconSize / 2, iconSize, iconSize), Qt::white});
        // The kit's 6 px between the icon and the text: the text's box is the text's own width.
        PrintableCardLayout::Text &subjectText = addText(
            u"subject"_s, QRectF(pill.left() + 10, 0, pill.width() - iconSize - 26, 0), {subject}, pillFont, Qt::white);
        // The subject text is centred vertically in the pill once its height is known from
        // addText.
        subjectText.rect.moveTop(pill.center().y() - subjectText.rect.height() / 2);

        // The header ends padding below the lower of the badge and the pill. If the badge ends at
        // 86 and the pill at 120, the band ends at 136.
        const qreal bottom = std::max(badge.bottom(), pill.bottom()) + padding;
        const QRectF band(card.left(), top, card.width(), bottom - top);
        m_layout.boxes.append(
            PrintableCardLayout::Box{u"header"_s, band, 18, m_style.primary, std::nullopt, m_style.primaryDark});
        m_layout.boxes.append(PrintableCardLayout::Box{u"badge"_s, badge, badgeSize / 2, withAlpha(Qt::white, 0.2),
                                                       withAlpha(Qt::white, 0.6), std::nullopt});
        m_layout.boxes += m_pills;
        const QFont badgeFont = sized(m_style.font, AppType::display, QFont::Bold);
        // The target value is cut to one line within the badge width minus 8 and centred
        // horizontally on a rect inset 4 px on each side.
        PrintableCardLayout::Text &value = addText(
            u"badgeValue"_s, badge.adjusted(4, 0, -4, 0),
            {QFontMetricsF(badgeFont).elidedText(oneLine(data.targetValue), Qt::ElideRight, badgeSize - 8)}, badgeFont,
            Qt::white, Qt::AlignHCenter);
        value.rect.moveTop(badge.center().y() - value.rect.height() / 2);
        // The chips start 14 px below the header band.
        m_y = bottom + 14;
    }

    void chips(const PrintableCardData &data)
    {
        const QFont font = sized(m_style.font, AppType::caption, QFont::DemiBold);
        // The four chips are laid out in this order, each labelled with a fixed prefix and its
        // value.
        const struct {
            QString role;
            AppIcon icon;
            QString text;
        } chips[] = {
            {u"typeChip"_s, AppIcon::stackedCards, u"النوع: "_s + data.typeLabel},
            {u"valueChip"_s, AppIcon::tune, u"القيمة: "_s + oneLine(data.targetValue)},
            {u"unitsChip"_s, AppIcon::book, u"الوحدات: "_s + data.unitsLabel},
            {u"countChip"_s, AppIcon::quiz, u"الأسئلة: "_s + data.countLabel},
        };
        const qreal height = 28;
        const qreal iconSize = 14;
        const qreal spacing = 8;
        qreal right = m_right;
        qreal top = m_y;
        for (const auto &chip : chips) {
            const qreal room = m_right - m_left;
            // Each chip's text is cut to the full content width less the icon and 26 px of gaps,
            // so one chip alone never overflows a line.
            const QString text = QFontMetricsF(font).elidedText(chip.text, Qt::ElideRight, room - iconSize - 6 - 20);
            const qreal width = advanceOf(font, text) + iconSize + 6 + 20;
            if (right - width < m_left - 0.5 && right < m_right) {
                right = m_right;
                top += height + spacing;
            }
            const QRectF box(right - width, top, width, height);
            m_layout.boxes.append(PrintableCardLayout::Box{chip.role, box, height / 2, m_style.primarySubtle,
                                                           withAlpha(m_style.primary, 0.25), std::nullopt});
            m_layout.icons.append(PrintableCardLayout::Icon{
                chip.role + u"Icon"_s, chip.icon,
                QRectF(box.right() - 10 - iconSize, box.center().y() - iconSize / 2, iconSize, iconSize),
                m_style.primaryDark});
            PrintableCardLayout::Text &label = addText(chip.role + u"Text"_s,
                                                       QRectF(box.left() + 10, 0, width - iconSize - 26, 0), {text},
                                                       font, m_style.primaryDark);
            label.rect.moveTop(box.center().y() - label.rect.height() / 2);
            // The next chip starts 8 px to the left of this one.
            right = box.left() - spacing;
        }
        // The heading starts 16 px below the last line of chips.
        m_y = top + height + 16;
    }

    void questionsHeading()
    {
        const QFont font = sized(m_style.font, AppType::label, QFont::Bold);
        const QFont noteFont = sized(m_style.font, AppType::caption);
        const qreal height = lineHeightOf(font);
        const qreal iconSize = 18;
        // The checklist icon is centred on the heading's line height at the right edge. The
        // heading text ends 8 px to the icon's left, and its box is exactly its own width.
        m_layout.icons.append(PrintableCardLayout::Icon{
            u"questionsIcon"_s, AppIcon::checklist,
            QRectF(m_right - iconSize, m_y + (height - iconSize) / 2, iconSize, iconSize), m_style.primary});
        const QString heading = u"أسئلة البطاقة"_s;
        const qreal headingRight = m_right - iconSize - 8;
        addText(u"questionsHeading"_s,
                QRectF(headingRight - advanceOf(font, heading), m_y, advanceOf(font, heading), 0), {heading}, font,
                ink);
        // The limit note is a fixed string placed at the column's left and centred on the
        // heading's line. It is not derived from the slice's size.
        const QString limit = u"حتى 12 سؤالًا"_s;
        PrintableCardLayout::Text &note = addText(u"limitNote"_s, QRectF(m_left, m_y, advanceOf(noteFont, limit), 0),
                                                  {limit}, noteFont, softInk);
        note.rect.moveTop(m_y + (height - note.rect.height()) / 2);
        m_y += height + 10;
    }

    void rows(const PrintableCardData &data)
    {
        const QFont numberFont = sized(m_style.font, AppType::note, QFont::Bold);
        const QFont questionFont = sized(m_style.font, AppType::body, QFont::DemiBold);
        const QFont answerFont = sized(m_style.font, AppType::caption);
        const qreal square = 28;
        for (qsizetype i = 0; i < data.rows.size(); ++i) {
            const PrintableCardData::Row &row = data.rows.at(i);
            // The suffix carries the entry's number within the whole card, so each row's roles are
            // unique; a row on a later print page might be "rowQuestion/13".
            const QString suffix = u'/' + QString::number(row.number);
            const qreal top = m_y;
            // The 28 px number square sits 8 px inside the row's right edge. The row's texts end
            // 10 px to its left and start 8 px inside the row's left edge.
            const QRectF number(m_right - 8 - square, top + 8, square, square);
            const qreal textRight = number.left() - 10;
            qreal y = column(u"rowQuestion"_s + suffix, row.question, questionFont, ink, m_left + 8, textRight, top + 8,
                             2);
            // The answer is cut to one line after its prefix. isolatedLines keeps a left-to-right
            // answer from reordering the right-to-left prefix.
            y = column(u"rowAnswer"_s + suffix, u"الإجابة: "_s + isolatedLines(oneLine(row.answer)), answerFont,
                       softInk, m_left + 8, textRight, y + 2, 1);
            // A row ends 8 px below whichever is lower, the number square or the answer, so a
            // one-line question still fits the square.
            const qreal bottom = std::max(number.bottom(), y) + 8;
            // Under its texts: the row's box and number square go before them in the painting order.
            m_layout.boxes.append(PrintableCardLayout::Box{u"row"_s + suffix,
                                                           QRectF(m_left, top, m_right - m_left, bottom - top), 10,
                                                           rowFill, rowBorder, std::nullopt});
            m_layout.boxes.append(PrintableCardLayout::Box{u"rowSquare"_s + suffix, number, 7, m_style.primary,
                                                           std::nullopt, std::nullopt});
            // The number is drawn left to right and centred in the square, then moved to the
            // square's vertical centre.
            PrintableCardLayout::Text &label = addText(u"rowNumber"_s + suffix, number, {QString::number(row.number)},
                                                       numberFont, Qt::white, Qt::AlignHCenter, Qt::LeftToRight);
            label.rect.moveTop(number.center().y() - label.rect.height() / 2);
            // Rows are 5 px apart with no gap after the last; a further 14 px follows all the
            // rows.
            m_y = bottom + (i + 1 < data.rows.size() ? 5 : 0);
        }
        m_y += 14;
    }

    void note(int hidden)
    {
        const QFont font = sized(m_style.font, AppType::caption, QFont::DemiBold);
        const qreal top = m_y;
        // The note text wraps to at most 3 lines, inset 12 px from the strip's sides. The strip
        // ends 10 px below the text.
        const qreal bottom = column(u"hiddenNote"_s, QuestionCardContent::hiddenNote(hidden), font, amberInk,
                                    m_left + 12, m_right - 12, top + 10, 3)
            + 10;
        // last() is the note text that column() has just appended; it is switched to centred.
        m_layout.texts.last().alignment = Qt::AlignHCenter;
        // The strip is added only after its text has been measured, spanning from top to the
        // text's bottom plus 10.
        m_layout.boxes.append(PrintableCardLayout::Box{u"hiddenNoteStrip"_s,
                                                       QRectF(m_left, top, m_right - m_left, bottom - top), 10,
                                                       amberFill, amberBorder, std::nullopt});
        m_y = bottom + 14;
    }

    // Laid out left to right: the Latin name at the left end, the Arabic one at the right.
    void footer()
    {
        // The footer spans the card's full width at a height of 38, and m_y ends at its bottom, so
        // the card's outline ends with the footer.
        const QFont font = sized(m_style.font, AppType::note, QFont::Bold);
        const qreal height = 38;
        const QRectF strip(m_layout.card.left(), m_y, m_layout.card.width(), height);
        m_layout.boxes.append(
            PrintableCardLayout::Box{u"footer"_s, strip, 18, m_style.primarySubtle, std::nullopt, std::nullopt});
        const QString latin = u"Zelvora"_s;
        const QString arabic = u"زيلفورا"_s;
        // Each name's box is exactly its own width and inset by padding from its end of the strip;
        // the Latin name is set left to right so its left alignment holds.
        PrintableCardLayout::Text &left = addText(u"brandLatin"_s,
                                                  QRectF(strip.left() + padding, 0, advanceOf(font, latin), 0), {latin},
                                                  font, m_style.primaryDark, Qt::AlignLeft, Qt::LeftToRight);
        left.rect.moveTop(strip.center().y() - left.rect.height() / 2);
        PrintableCardLayout::Text &right = addText(
            u"brandArabic"_s, QRectF(strip.right() - padding - advanceOf(font, arabic), 0, advanceOf(font, arabic), 0),
            {arabic}, font, m_style.primaryDark, Qt::AlignRight, Qt::RightToLeft);
        right.rect.moveTop(strip.center().y() - right.rect.height() / 2);
        m_y = strip.bottom();
    }

    const PrintableCardStyle &m_style;
    qreal m_width;
    qreal m_left = 0;
    qreal m_right = 0;
    qreal m_y = 0;
    PrintableCardLayout m_layout;
    QList<PrintableCardLayout::Box> m_pills;
};

// A box with only the given corners rounded: the header keeps square bottom corners, the footer square top ones.
QPainterPath boxPath(const PrintableCardLayout::Box &box)
{
    QPainterPath path;
    path.addRoundedRect(box.rect, box.radius, box.radius);
    // Only the header and footer lose their rounding on one side: a plain rectangle over the
    // header's lower half, or the footer's upper half, is united with the rounded path. Every
    // other role keeps all four corners rounded.
    if (box.role == u"header" || box.role == u"footer") {
        QPainterPath square;
        const qreal half = box.rect.height() / 2;
        square.addRect(box.role == u"header" ? box.rect.adjusted(0, half, 0, 0) : box.rect.adjusted(0, 0, 0, -half));
        path = path.united(square);
    }
    return path;
}

} // namespace

// This is a linear search that returns the first box with the role, or null. The pointer points
// into the list and is valid only while the layout is unchanged.
const PrintableCardLayout::Box *PrintableCardLayout::box(const QString &role) const
{
    for (const Box &candidate : boxes) {
        if (candidate.role == role)
            return &candidate;
    }
    return nullptr;
}

const PrintableCardLayout::Text *PrintableCardLayout::text(const QString &role) const
{
    for (const Text &candidate : texts) {
        if (candidate.role == role)
            return &candidate;
    }
    return nullptr;
}

PrintableCardData printableCardData(const QuestionCard &card, const QList<QuestionCardEntry> &sortedEntries,
                                    const QList<Question> &questions, bool printMode, int printPageIndex)
{
    const int entries = int(sortedEntries.size());
    // The slice comes from QuestionCardContent. Outside print mode the page index is ignored and
    // slice 0 is asked for.
    const QuestionCardContent::Slice slice = QuestionCardContent::slice(entries, printMode ? printPageIndex : 0);

    PrintableCardData data;
    data.targetValue = card.displayValue();
    data.title = card.title;
    data.scopeLine = card.stage + u" • "_s + card.grade + u" • "_s + card.period;
    data.subject = card.subject;
    data.typeLabel = QuestionCardContent::cardTypeLabel(card.cardType);
    data.unitsLabel = QuestionCardContent::unitsLabel(card.units);
    data.countLabel = QuestionCardContent::questionCountLabel(slice.count, entries, printMode);
    // hidden counts the entries not shown, and only outside print mode. With 20 entries and a
    // slice of 12, it is 8 and the note appears.
    data.hidden = printMode ? 0 : entries - slice.count;
    // Rows cover only the slice's range of the sorted entries. Each is numbered i + 1, its
    // position in the whole list.
    for (int i = slice.first; i < slice.first + slice.count; ++i) {
        const QuestionCardEntry &entry = sortedEntries.at(i);
        // A question that can no longer be found shows the missing-question text in its row.
        const std::optional<Question> question = QuestionCardContent::questionFor(entry, questions);
        data.rows.append(PrintableCardData::Row{
            i + 1, question ? question->text : QuestionCardContent::missingQuestionText, entry.answer});
    }
    return data;
}

PrintableCardLayout layoutPrintableCard(const PrintableCardData &data, qreal width, const PrintableCardStyle &style)
{
    return Builder(style, width).build(data);
}

QStringList wrapPlainText(const QString &text, const QFont &font, qreal width, int maxLines)
{
    // Empty text or a non-positive maxLines gives one empty line, not none, so addText still gives
    // the box one line of height.
    const QString plain = oneLine(text);
    if (plain.isEmpty() || maxLines <= 0)
        return {QString()};
    // The width is kept at least 1 so a zero or negative column still lays out.
    width = std::max<qreal>(width, 1);
    const QFontMetricsF metrics(font);
    QTextLayout layout(plain, font);
    QTextOption option;
    // Words are kept whole where possible, but a word wider than the line is broken anywhere. The
    // text is laid out right to left like the card.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // On the last allowed line, the rest of the text from that line's start is cut to the
        // width with an ellipsis and the loop stops. With maxLines 2, the second line holds
        // everything left.
        if (int(lines.size()) == maxLines - 1) {
            lines.append(metrics.elidedText(plain.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // Lines are trimmed so the space a line breaks at does not show at its end.
        lines.append(plain.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void paintPrintableCard(QPainter &painter, const PrintableCardLayout &layout, bool onWhite, qreal skipAbove)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // On a white device the backdrop variant paints the shadow outside a hole inset 10 px in the
    // card. Otherwise a plain soft shadow is painted.
    if (onWhite) {
        // The card's opaque white fill hides the shadow under it; an inset of 10 keeps the rings' hole clear of the
        // rounded corners, of the shadow's downward offset and of the edge's antialiasing.
        paintSoftShadowOnBackdrop(painter, layout.card, AppRadiusOffScale::roundCard, QColor(0, 0, 0, 40), 6, 4,
                                  Qt::white, layout.card.adjusted(10, 10, -10, -10));
    } else {
        paintSoftShadow(painter, layout.card, AppRadiusOffScale::roundCard, QColor(0, 0, 0, 40), 6);
    }
    // A border's half and its antialiasing reach a little below the rectangle.
    const auto skipped = [skipAbove](const QRectF &rect) { return rect.bottom() + 1 < skipAbove; };
    // The skipped test allows a pixel below each rect: a rect ending at 198.5 is skipped when
    // skipAbove is 200, but one ending at 199.5 is kept.
    for (const PrintableCardLayout::Box &box : layout.boxes) {
        // The first box, the card's outline, is never skipped, since everything else is painted
        // over its fill.
        if (&box != &layout.boxes.first() && skipped(box.rect))
            continue;
        const QPainterPath path = boxPath(box);
        // A box with gradientEnd is filled along its diagonal from fill at the top right to
        // gradientEnd at the bottom left; otherwise it gets a flat fill.
        if (box.gradientEnd) {
            QLinearGradient gradient(box.rect.topRight(), box.rect.bottomLeft());
            gradient.setColorAt(0, box.fill);
            gradient.setColorAt(1, *box.gradientEnd);
            painter.fillPath(path, gradient);
        } else {
            painter.fillPath(path, box.fill);
        }
        // A border is stroked 1 px wide over the box's own fill and before the next box.
        if (box.border) {
            painter.setPen(QPen(*box.border, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    }
    for (const PrintableCardLayout::Icon &icon : layout.icons) {
        if (!skipped(icon.rect))
            paintAppIcon(painter, icon.rect, icon.icon, icon.color);
    }
    for (const PrintableCardLayout::Text &text : layout.texts) {
        if (skipped(text.rect))
            continue;
        painter.setFont(text.font);
        painter.setPen(text.color);
        // The layout's sides are the card's own: a right-to-left text must not turn "right" into "left".
        QTextOption option(text.alignment | Qt::AlignAbsolute | Qt::AlignVCenter);
        // The text direction set here governs how each line's characters are ordered, while
        // AlignAbsolute keeps the side fixed.
        option.setTextDirection(text.direction);
        option.setWrapMode(QTextOption::NoWrap);
        for (qsizetype i = 0; i < text.lines.size(); ++i) {
            const QRectF line(text.rect.left(), text.rect.top() + i * text.lineHeight, text.rect.width(),
                              text.lineHeight);
            // Every line of a teacher's text reads as the whole text does, whatever it begins with ("-5", "DNA").
            const QString &shown = text.lines.at(i);
            // A text with no reading direction of its own falls back to each line's own direction.
            const Qt::LayoutDirection reading
                = text.reading == Qt::LayoutDirectionAuto ? readingDirection(shown) : text.reading;
            // isolatedLines is applied only to right-to-left texts; left-to-right texts such as
            // the number labels and the Latin name are drawn as they are.
            painter.drawText(line, text.direction == Qt::RightToLeft ? isolatedLines(shown, reading) : shown, option);
        }
    }
    // The card's border goes over the header's and footer's fills.
    painter.setPen(QPen(layout.boxes.isEmpty() ? Qt::black : *layout.boxes.first().border, 1.2));
    // The card's border uses the first box's border colour at 1.2 px, or black when there are no
    // boxes, with the card's own corner radius.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(layout.card, AppRadiusOffScale::roundCard, AppRadiusOffScale::roundCard);
    // The painter's state from before the call is put back.
    painter.restore();
}

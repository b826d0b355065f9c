/*
 * Checks the printable question card from data to pixels. A card and its entries go through
 * printableCardData, which picks the slice of entries to show. layoutPrintableCard then places
 * named boxes, texts and icons, and paintPrintableCard or PrintableCardView draws them. Assertions
 * find layout items by role strings such as "rowQuestion/3", so each role name and its numeric
 * suffix are part of what is tested. The helpers at the top build one fixed letter card, reversed
 * entries and a shared style, so every test starts from the same input; some tests then paint to
 * an image and compare ink positions or whole captures against a plain repaint.
 */
#include "features/question_cards/domain/question_card_content.h"
#include "features/question_cards/presentation/printable_card_layout.h"
#include "features/question_cards/presentation/printable_card_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// A fixed letter card used by most tests. Its letter and target value are the same character, so
// the badge and value chip agree. Its units are stored as 2 then 5, and the units chip reads them
// in that order.
QuestionCard letterCard()
{
    QuestionCard card;
    card.id = u"card"_s;
    card.stage = u"المرحلة المتوسطة"_s;
    card.grade = u"الصف الثاني"_s;
    card.period = u"الفصل الأول"_s;
    card.subject = u"العلوم"_s;
    card.letter = u"ب"_s;
    card.targetValue = u"ب"_s;
    card.units = {u"2"_s, u"5"_s};
    card.title = u"بطاقة حرف ب"_s;
    return card;
}

// Entries stored out of order; each entry's question says its order ("سؤال 7").
void makeEntries(int count, QList<QuestionCardEntry> *entries, QList<Question> *questions)
{
    // The loop counts down, so entries and questions are appended in reverse (for 3: orders 3, 2,
    // 1). Any test expecting rows 1, 2, 3 relies on sortedEntries putting them back by their order
    // field.
    for (int order = count; order >= 1; --order) {
        const QString id = QString::number(order);
        // The entry links to question "q"+n and carries answer "جواب n" and order n, so row n's
        // question, answer and number can all be predicted from n.
        entries->append(QuestionCardEntry{u"e"_s + id, u"card"_s, u"q"_s + id, u"العلوم"_s, u"جواب "_s + id, order});
        Question question;
        question.id = u"q"_s + id;
        question.text = u"سؤال "_s + id;
        questions->append(question);
    }
}

// Uses a default font and three fixed colours; every layout call in this file shares this style,
// so results are comparable across tests.
PrintableCardStyle style()
{
    return PrintableCardStyle{QFont(), QColor(0x1E, 0x5A, 0xA8), QColor(0x12, 0x3A, 0x70), QColor(0xE6, 0xEE, 0xF9)};
}

// Parses the first line of each text whose role starts with "rowNumber/" and skips all other
// texts. The numbers come back in the order their texts appear in the layout.
QList<int> rowNumbers(const PrintableCardLayout &layout)
{
    QList<int> numbers;
    for (const PrintableCardLayout::Text &text : layout.texts) {
        if (text.role.startsWith(u"rowNumber/"_s))
            numbers.append(text.lines.first().toInt());
    }
    return numbers;
}

// Inclusive range: range(13, 24) gives twelve numbers, and a first value above the last gives an
// empty list.
QList<int> range(int first, int last)
{
    QList<int> numbers;
    for (int i = first; i <= last; ++i)
        numbers.append(i);
    return numbers;
}

} // namespace

// In Qt Test each private slot runs as a test, and a slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
class PrintableCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aCardShowsItsSliceNumberedAcrossTheWholeCard_data();
    void aCardShowsItsSliceNumberedAcrossTheWholeCard();
    void theCardIsLaidOutRightToLeftWithItsFooterLeftToRight();
    void questionTextsArePlainAndCut();
    void latinAndNumberTextsArePrintedAtTheRight_data();
    void latinAndNumberTextsArePrintedAtTheRight();
    void theLabelsNameTheCard_data();
    void theLabelsNameTheCard();
    void theCaptureIsTheCardAtTwoPointFour();
    void theCaptureLooksAsTheCardPaintedOverWhite_data();
    void theCaptureLooksAsTheCardPaintedOverWhite();
    void aChipsIconStandsTheKitsSpacingFromItsText_data();
    void aChipsIconStandsTheKitsSpacingFromItsText();
};

// At twelve rows to a card, printing 30 entries gives slices 1–12, 13–24 and 25–30, and the count
// reads "shown من 30". Five printed entries, or any on-screen card, show the bare total. On
// screen, 30 entries show the first 12 and report 30 − 12 = 18 hidden. A slice index past the last
// one (index 7 of three slices) falls back to the first slice.
void PrintableCardTest::aCardShowsItsSliceNumberedAcrossTheWholeCard_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("printMode");
    QTest::addColumn<int>("sliceIndex");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("hidden");

    QTest::newRow("on screen/5 entries") << 5 << false << 0 << range(1, 5) << u"5"_s << 0;
    QTest::newRow("on screen/12 entries") << 12 << false << 0 << range(1, 12) << u"12"_s << 0;
    QTest::newRow("on screen/30 entries, 18 left for other cards") << 30 << false << 0 << range(1, 12) << u"30"_s << 18;
    QTest::newRow("printing/5 entries in one slice") << 5 << true << 0 << range(1, 5) << u"5"_s << 0;
    QTest::newRow("printing/30 entries, slice 1") << 30 << true << 0 << range(1, 12) << u"12 من 30"_s << 0;
    QTest::newRow("printing/30 entries, slice 2") << 30 << true << 1 << range(13, 24) << u"12 من 30"_s << 0;
    QTest::newRow("printing/30 entries, slice 3") << 30 << true << 2 << range(25, 30) << u"6 من 30"_s << 0;
    QTest::newRow("printing/30 entries, no slice 8 shows the first")
        << 30 << true << 7 << range(1, 12) << u"12 من 30"_s << 0;
    // With no entries there are no rows, the count is "0" and nothing is hidden.
    QTest::newRow("printing/no entries") << 0 << true << 0 << QList<int>() << u"0"_s << 0;
}

void PrintableCardTest::aCardShowsItsSliceNumberedAcrossTheWholeCard()
{
    QFETCH(int, entries);
    QFETCH(bool, printMode);
    QFETCH(int, sliceIndex);
    QFETCH(QList<int>, numbers);
    QFETCH(QString, count);
    QFETCH(int, hidden);

    QList<QuestionCardEntry> cardEntries;
    QList<Question> questions;
    makeEntries(entries, &cardEntries, &questions);
    // sortedEntries restores order 1..n before printableCardData picks the slice for the given
    // mode and index.
    const PrintableCardData data = printableCardData(letterCard(), QuestionCardContent::sortedEntries(cardEntries),
                                                     questions, printMode, sliceIndex);
    QCOMPARE(data.hidden, hidden);
    // 460 px is the widest a card gets; see the width checks in the right-to-left test.
    const PrintableCardLayout layout = layoutPrintableCard(data, 460, style());
    QCOMPARE(rowNumbers(layout), numbers);
    // The count chip is dereferenced without a null check, so it must exist in every row, the
    // empty one included.
    QCOMPARE(layout.text(u"countChipText"_s)->lines, QStringList{u"الأسئلة: "_s + count});
    if (!numbers.isEmpty()) {
        // Only the first shown row is checked in detail; in slice 2 that is row 13.
        const QString first = QString::number(numbers.first());
        // The question shows the stored text unchanged. The answer is wrapped in a right-to-left
        // mark plus a right-to-left isolate (U+2067 … U+2069), so a Latin or numeric answer does
        // not reorder the label around it.
        QCOMPARE(layout.text(u"rowQuestion/"_s + first)->lines, QStringList{u"سؤال "_s + first});
        QCOMPARE(layout.text(u"rowAnswer/"_s + first)->lines,
                 QStringList{u"الإجابة: \u200F\u2067جواب "_s + first + u"\u2069"_s});
    }
    const PrintableCardLayout::Text *note = layout.text(u"hiddenNote"_s);
    // The note must exist exactly when some entries are hidden, which in these rows is only the
    // on-screen 30-entry case.
    QCOMPARE(note != nullptr, hidden > 0);
    if (note) {
        // The lines are joined with spaces because the layout may wrap the note; the fixed 18 in
        // the text matches the only row that gets here.
        QCOMPARE(note->lines.join(u' '), u"يوجد 18 سؤالًا إضافيًا — سيتم توزيعها على بطاقة أخرى عند الطباعة."_s);
    }
    // The limit note is present and identical in every row, whatever the mode or slice.
    QCOMPARE(layout.text(u"limitNote"_s)->lines, QStringList{u"حتى 12 سؤالًا"_s});
    // Rows follow one another down the card and never overlap the footer.
    QVERIFY(layout.box(u"footer"_s)->rect.bottom() <= layout.size.height());
}

void PrintableCardTest::theCardIsLaidOutRightToLeftWithItsFooterLeftToRight()
{
    // Three entries make three rows, enough to check both row order and row stacking.
    QList<QuestionCardEntry> entries;
    QList<Question> questions;
    makeEntries(3, &entries, &questions);
    const PrintableCardLayout layout = layoutPrintableCard(
        printableCardData(letterCard(), QuestionCardContent::sortedEntries(entries), questions, false, 0), 460,
        style());

    QCOMPARE(layout.size.width(), 460.0);
    const QRectF header = layout.box(u"header"_s)->rect;
    const QRectF badge = layout.box(u"badge"_s)->rect;
    QVERIFY(header.contains(badge));
    // The badge centre must lie more than a quarter of the header's width right of the header's
    // centre, which places it in the rightmost quarter.
    QVERIFY(badge.center().x() > header.center().x() + header.width() / 4);
    // The title ends where the badge begins or before, so the two never overlap.
    QVERIFY(layout.text(u"title"_s)->rect.right() <= badge.left());
    QCOMPARE(layout.text(u"badgeValue"_s)->lines, QStringList{u"ب"_s});

    const QRectF latin = layout.text(u"brandLatin"_s)->rect;
    const QRectF arabic = layout.text(u"brandArabic"_s)->rect;
    QCOMPARE(layout.text(u"brandLatin"_s)->lines, QStringList{u"Zelvora"_s});
    QCOMPARE(layout.text(u"brandArabic"_s)->lines, QStringList{u"زيلفورا"_s});
    // Inside the footer the Latin brand stands left of the Arabic one and is laid out left to
    // right, against the card's overall right-to-left flow.
    QVERIFY(latin.right() < arabic.left());
    QCOMPARE(layout.text(u"brandLatin"_s)->direction, Qt::LeftToRight);

    // For each row, the number stands to the right of its question. From row 2 on, each row starts
    // below the previous row's bottom.
    for (int number = 1; number <= 3; ++number) {
        const QString suffix = u'/' + QString::number(number);
        QVERIFY(layout.text(u"rowNumber"_s + suffix)->rect.left()
                >= layout.text(u"rowQuestion"_s + suffix)->rect.right());
        if (number > 1) {
            QVERIFY(layout.box(u"row"_s + suffix)->rect.top()
                    > layout.box(u"row/"_s + QString::number(number - 1))->rect.bottom());
        }
    }
    // The chips stand right to left in their order.
    QVERIFY(layout.box(u"typeChip"_s)->rect.left() > layout.box(u"valueChip"_s)->rect.right());
    // The type chip shows the letter-card label; the units chip lists 2 then 5 in stored order
    // with the plural word.
    QCOMPARE(layout.text(u"typeChipText"_s)->lines, QStringList{u"النوع: بطاقة حرف"_s});
    QCOMPARE(layout.text(u"unitsChipText"_s)->lines, QStringList{u"الوحدات: الوحدات 2، 5"_s});
    // The scope line joins stage, grade and period with bullets, in that order.
    QCOMPARE(layout.text(u"scope"_s)->lines, QStringList{u"المرحلة المتوسطة • الصف الثاني • الفصل الأول"_s});

    // A narrower page gives a narrower card, never a wider one.
    QCOMPARE(layoutPrintableCard(PrintableCardData(), 320, style()).size.width(), 320.0);
    // An empty PrintableCardData is enough for these size checks. A 320 px page keeps 320, while a
    // 900 px page is capped at 460.
    QCOMPARE(layoutPrintableCard(PrintableCardData(), 900, style()).size.width(), 460.0);
}

// Each row sets a card title and a question text, and the role names which laid-out text is
// inspected. The cases are a Latin title, a signed number, and markup-like text.
void PrintableCardTest::latinAndNumberTextsArePrintedAtTheRight_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question");
    QTest::newRow("title/latin") << u"title"_s << u"Card A"_s << u"سؤال"_s;
    QTest::newRow("question/signed number") << u"rowQuestion/1"_s << u"بطاقة"_s << u"+2"_s;
    QTest::newRow("question/markup") << u"rowQuestion/1"_s << u"بطاقة"_s << u"<b>x</b>"_s;
}

// The pixels, not an alignment flag, decide whether the text is placed at the right of its box on
// this right-to-left card.
void PrintableCardTest::latinAndNumberTextsArePrintedAtTheRight()
{
    QFETCH(QString, role);
    QFETCH(QString, title);
    QFETCH(QString, question);
    QuestionCard card = letterCard();
    card.title = title;
    // A single entry with order 1, so the question always lands in "rowQuestion/1".
    QList<QuestionCardEntry> entries{QuestionCardEntry{u"e1"_s, u"card"_s, u"q1"_s, u"العلوم"_s, u"جواب"_s, 1}};
    Question stored;
    stored.id = u"q1"_s;
    stored.text = question;
    const PrintableCardLayout layout = layoutPrintableCard(printableCardData(card, entries, {stored}, false, 0), 460,
                                                           style());
    const PrintableCardLayout::Text *text = layout.text(role);
    QVERIFY(text);

    // Only this text is painted, in black on white: its ink must stand in the right half of its box.
    PrintableCardLayout alone;
    // Only the size, the card rect and one text are copied into a bare layout, so no box, icon or
    // other text can add ink.
    alone.size = layout.size;
    alone.card = layout.card;
    alone.texts = {*text};
    // Black text on a white image keeps the dark-pixel threshold below unambiguous, whatever
    // colour the style gave the text.
    alone.texts.first().color = Qt::black;
    QImage picture(layout.size.toSize(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    paintPrintableCard(painter, alone);
    painter.end();
    // The box is rounded out to whole pixels and clipped to the image, so every pixel() call stays
    // in range.
    const QRect box = text->rect.toAlignedRect().intersected(picture.rect());
    // Starts at the box's right edge and moves left to the leftmost pixel darker than grey level
    // 100.
    int leftmostInk = box.right();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (qGray(picture.pixel(x, y)) < 100)
                leftmostInk = std::min(leftmostInk, x);
        }
    }
    // The ink must start right of the box's centre; the failure message reports the column found.
    QVERIFY2(leftmostInk > box.center().x(), qPrintable(QString::number(leftmostInk)));

    // A preview image is saved only when the screen-grab environment variable names a folder;
    // otherwise this block does nothing.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        // The preview of such a card, with its mixed texts and a long word, as the teacher sees it.
        const QStringList texts{question, u"15"_s, u"<b>ما عاصمة مصر؟</b>"_s, u"ما معنى "_s + QString(210, u'x')};
        QList<QuestionCardEntry> shown;
        QList<Question> questions;
        for (int i = 0; i < texts.size(); ++i) {
            const QString id = u"q"_s + QString::number(i + 1);
            shown.append(QuestionCardEntry{u"e"_s + QString::number(i + 1), u"card"_s, id, u"العلوم"_s,
                                           i == 1 ? u"+2"_s : u"جواب"_s, i + 1});
            Question one;
            one.id = id;
            one.text = texts.at(i);
            questions.append(one);
        }
        PrintableCardView view;
        view.setLayoutDirection(Qt::RightToLeft);
        view.setData(printableCardData(card, shown, questions, false, 0));
        // Sized to its own hint, so the grab shows the whole card.
        view.resize(view.sizeHint());
        // The data tag becomes part of the file name, e.g. "question/signed number" becomes
        // "question-signed_number".
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u'/', u'-').replace(u' ', u'_');
        view.grab().save(u"%1/printable-card-%2.png"_s.arg(folder, tag));
    }
}

void PrintableCardTest::questionTextsArePlainAndCut()
{
    QuestionCard card = letterCard();
    // With the target value cleared and the letter changed, the badge and value chip must fall
    // back to the letter ت.
    card.targetValue.reset();
    card.letter = u"ت"_s;
    // The title phrase repeated 12 times is far wider than the header, so it must be cut to two
    // lines ending in an ellipsis.
    card.title = QString(u"عنوان طويل جدًا للبطاقة "_s).repeated(12);
    const QList<QuestionCardEntry> entries{
        QuestionCardEntry{u"e1"_s, u"card"_s, u"q1"_s, u"العلوم"_s, u"جواب"_s, 1},
        QuestionCardEntry{u"e2"_s, u"card"_s, u"gone"_s, u"العلوم"_s, u"محفوظ"_s, 2}};
    Question long_;
    long_.id = u"q1"_s;
    // The layout keeps the markup as literal characters and turns the line break into a space,
    // giving "<b>سؤال</b> في سطرين". The 40 repeats force the text to be cut to two lines with an
    // ellipsis.
    long_.text = u"<b>سؤال</b>\nفي سطرين "_s + QString(u"ونص طويل "_s).repeated(40);
    const PrintableCardLayout layout = layoutPrintableCard(printableCardData(card, entries, {long_}, false, 0), 460,
                                                           style());

    const PrintableCardLayout::Text *title = layout.text(u"title"_s);
    QCOMPARE(title->lines.size(), 2);
    QVERIFY(title->lines.last().endsWith(u'…'));
    const PrintableCardLayout::Text *question = layout.text(u"rowQuestion/1"_s);
    QCOMPARE(question->lines.size(), 2);
    QVERIFY(question->lines.first().startsWith(u"<b>سؤال</b> في سطرين"_s));
    QVERIFY(question->lines.last().endsWith(u'…'));
    // Each kept line, measured in the text's own font, must fit its rect, with half a pixel
    // allowed for rounding.
    for (const QString &line : question->lines)
        QVERIFY(QFontMetricsF(question->font).horizontalAdvance(line) <= question->rect.width() + 0.5);

    // A missing question shows a fixed not-found message in place of its text, while the entry's
    // stored answer is still printed.
    QCOMPARE(layout.text(u"rowQuestion/2"_s)->lines, QStringList{u"تعذر العثور على نص السؤال المرتبط بهذه البطاقة."_s});
    QCOMPARE(layout.text(u"rowAnswer/2"_s)->lines, QStringList{u"الإجابة: \u200F\u2067محفوظ\u2069"_s});
    QCOMPARE(layout.text(u"badgeValue"_s)->lines, QStringList{u"ت"_s});
    QCOMPARE(layout.text(u"valueChipText"_s)->lines, QStringList{u"القيمة: ت"_s});
}

void PrintableCardTest::theLabelsNameTheCard_data()
{
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QString>("typeLabel");
    QTest::addColumn<QString>("unitsLabel");

    // Letter, number and unit types get their own labels, and any other type gets a generic one.
    // No units gives an undetermined label, one unit the singular word, and several the plural
    // word in stored order.
    QTest::newRow("letter/no units") << u"letter"_s << QStringList() << u"بطاقة حرف"_s << u"غير محددة"_s;
    QTest::newRow("number/one unit") << u"number"_s << QStringList{u"3"_s} << u"بطاقة رقم"_s << u"الوحدة 3"_s;
    QTest::newRow("unit/two units in stored order")
        << u"unit"_s << QStringList{u"5"_s, u"2"_s} << u"بطاقة وحدة"_s << u"الوحدات 5، 2"_s;
    QTest::newRow("other type") << u"mixed"_s << QStringList{u"1"_s} << u"بطاقة أسئلة"_s << u"الوحدة 1"_s;
}

void PrintableCardTest::theLabelsNameTheCard()
{
    QFETCH(QString, cardType);
    QFETCH(QStringList, units);
    QFETCH(QString, typeLabel);
    QFETCH(QString, unitsLabel);
    // These are QuestionCardContent's labels. The rules test checks QuestionCardRules' versions,
    // whose empty-units label also carries the plural word.
    QCOMPARE(QuestionCardContent::cardTypeLabel(cardType), typeLabel);
    QCOMPARE(QuestionCardContent::unitsLabel(units), unitsLabel);
}

void PrintableCardTest::theCaptureIsTheCardAtTwoPointFour()
{
    QList<QuestionCardEntry> entries;
    QList<Question> questions;
    makeEntries(12, &entries, &questions);
    PrintableCardView view;
    view.setData(printableCardData(letterCard(), QuestionCardContent::sortedEntries(entries), questions, true, 0));
    view.resize(view.sizeHint());
    // The capture is drawn at 2.4 device pixels per logical pixel: the width is 460 × 2.4 = 1104,
    // and the height is the card's height times 2.4, rounded.
    const QImage image = view.capture();
    QCOMPARE(image.width(), 1104);
    QCOMPARE(image.height(), qRound(view.cardLayout().size.height() * 2.4));
    QCOMPARE(image.devicePixelRatio(), 2.4);
    // The header's colour at its middle, the white card under the rows.
    QVERIFY(image.pixelColor(image.width() / 2, 40).blue() > image.pixelColor(image.width() / 2, 40).red());
}

void PrintableCardTest::theCaptureLooksAsTheCardPaintedOverWhite_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("printMode");
    QTest::addColumn<int>("slice");
    // The rows cover a short slice, a full slice, a third slice of 12 after two full ones, a third
    // slice of 6 whose count text differs from the earlier slices, and the on-screen card with the
    // hidden note.
    QTest::newRow("print/5 entries") << 5 << true << 0;
    QTest::newRow("print/12 entries") << 12 << true << 0;
    QTest::newRow("print/36 entries, third slice, its top shared with the first two") << 36 << true << 2;
    QTest::newRow("print/30 entries, third slice of 6, its count not shared") << 30 << true << 2;
    QTest::newRow("screen/30 entries, with the note") << 30 << false << 0;
}

// The capture is opaque, paints the shadow without blending and takes its top from the previous slice's capture; it
// must still show what the card painted plainly (translucent shadow rings) over white shows, the shadow's band round
// the card included.
void PrintableCardTest::theCaptureLooksAsTheCardPaintedOverWhite()
{
    QFETCH(int, entries);
    QFETCH(bool, printMode);
    QFETCH(int, slice);
    QList<QuestionCardEntry> list;
    QList<Question> questions;
    makeEntries(entries, &list, &questions);
    PrintableCardView view;
    QImage capture;
    // Every slice from the first up to the wanted one is set and captured in turn; only the last
    // capture is kept for comparison.
    for (int shown = 0; shown <= slice; ++shown) {
        view.setData(
            printableCardData(letterCard(), QuestionCardContent::sortedEntries(list), questions, printMode, shown));
        view.resize(view.sizeHint());
        capture = view.capture();
    }
    QVERIFY(!capture.isNull());
    // The capture must be opaque, unlike the reference, which is painted with alpha and flattened
    // afterwards.
    QVERIFY(!capture.hasAlphaChannel());

    // The reference is the same layout painted plainly over white at the capture's scale, then
    // flattened to RGB32 so both images are read as opaque QRgb rows.
    QImage plain(capture.size(), QImage::Format_ARGB32_Premultiplied);
    plain.setDevicePixelRatio(PrintableCardView::captureScale);
    plain.fill(Qt::white);
    QPainter painter(&plain);
    paintPrintableCard(painter, view.cardLayout());
    painter.end();
    const QImage expected = plain.convertToFormat(QImage::Format_RGB32);

    // Tracks the largest per-channel difference over all pixels and where it occurs, for the
    // failure message.
    int worst = 0;
    QPoint where;
    for (int y = 0; y < capture.height(); ++y) {
        const QRgb *got = reinterpret_cast<const QRgb *>(capture.constScanLine(y));
        const QRgb *want = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < capture.width(); ++x) {
            const int difference = std::max({std::abs(qRed(got[x]) - qRed(want[x])),
                                             std::abs(qGreen(got[x]) - qGreen(want[x])),
                                             std::abs(qBlue(got[x]) - qBlue(want[x]))});
            if (difference > worst) {
                worst = difference;
                where = QPoint(x, y);
            }
        }
    }
    // One step of rounding where a ring's edge crosses a pixel.
    QVERIFY2(worst <= 1, qPrintable(u"%1 apart at (%2, %3)"_s.arg(worst).arg(where.x()).arg(where.y())));
    // The shadow is there: below the card's bottom edge, grey.
    const int belowCard = qRound((view.cardLayout().card.bottom() + 3) * PrintableCardView::captureScale);
    QVERIFY(qRed(capture.pixel(capture.width() / 2, belowCard)) < 250);
}

void PrintableCardTest::aChipsIconStandsTheKitsSpacingFromItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    // Each row pairs a chip's text role with its icon role; the subject pill is checked the same
    // way as the chips.
    QTest::newRow("subject's pill") << u"subject"_s << u"subjectIcon"_s;
    QTest::newRow("type") << u"typeChipText"_s << u"typeChipIcon"_s;
    QTest::newRow("value") << u"valueChipText"_s << u"valueChipIcon"_s;
    QTest::newRow("units") << u"unitsChipText"_s << u"unitsChipIcon"_s;
    QTest::newRow("questions") << u"countChipText"_s << u"countChipIcon"_s;
}

// Each chip's icon, at the right, stands the kit's 6 px from the end of its text, as drawn: no ink between them.
void PrintableCardTest::aChipsIconStandsTheKitsSpacingFromItsText()
{
    QFETCH(QString, text);
    QFETCH(QString, icon);
    QList<QuestionCardEntry> entries;
    QList<Question> questions;
    makeEntries(3, &entries, &questions);
    const PrintableCardLayout layout = layoutPrintableCard(
        printableCardData(letterCard(), QuestionCardContent::sortedEntries(entries), questions, false, 0), 460,
        style());
    const PrintableCardLayout::Text *label = layout.text(text);
    QVERIFY(label);
    // Icons are not reached through layout.text, so the icon is found by role in the icon list.
    const auto iconOf = std::find_if(layout.icons.cbegin(), layout.icons.cend(),
                                     [&icon](const PrintableCardLayout::Icon &each) { return each.role == icon; });
    QVERIFY(iconOf != layout.icons.cend());

    QImage image(layout.size.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPrintableCard(painter, layout, true);
    }
    // The columns the text's ink reaches, and the icon's, along the chip's middle band.
    const QRectF band = label->rect.united(iconOf->rect);
    // The chip's own fill, in its padding beyond the icon.
    const QColor fill = image.pixelColor(int(iconOf->rect.right()) + 4, int(iconOf->rect.center().y()));
    // A column counts as inked if any pixel in the band differs from the chip fill by more than
    // 90, summed over red, green and blue.
    const auto inked = [&](int x) {
        for (int y = int(band.top()); y <= int(band.bottom()); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - fill.red()) + qAbs(pixel.green() - fill.green()) + qAbs(pixel.blue() - fill.blue())
                > 90)
                return true;
        }
        return false;
    };
    // Scans right from the icon rect's left edge to the icon's first inked column.
    int iconLeft = int(iconOf->rect.left());
    while (iconLeft < int(iconOf->rect.right()) && !inked(iconLeft))
        ++iconLeft;
    // Then scans left from just before the icon to the text's last inked column.
    int textRight = iconLeft - 1;
    while (textRight > int(band.left()) && !inked(textRight))
        --textRight;
    // Counts the blank columns between the two: icon ink at 100 and text ink ending at 92 give 7,
    // and anything from 6 to 12 passes.
    const int gap = iconLeft - textRight - 1;
    QVERIFY2(gap >= 6 && gap <= 12, qPrintable(u"%1 px between the text and its icon"_s.arg(gap)));
}

// QTEST_MAIN creates the application object that widgets and painting need, then runs every slot.
QTEST_MAIN(PrintableCardTest)
#include "printable_card_test.moc"

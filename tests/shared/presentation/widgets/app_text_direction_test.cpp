/*
 * Tests the direction conventions the app applies to text and input widgets. It checks which side
 * a text is aligned to on a right-to-left or left-to-right page. It checks how isolatedLines,
 * isolateLeftToRight and withPathLine wrap lines, paths and Latin runs in Unicode isolates. It
 * also checks how fields behave under the wheel, Tab and a lost focus. Several tests lay text out
 * with QTextLayout and read back glyph positions through visualOrder, so they compare what a
 * reader sees left to right rather than the stored string, building the expected strings with
 * reversed() for Arabic words.
 */
#include "shared/presentation/widgets/app_text_direction.h"

#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

Qt::Alignment horizontal(Qt::Alignment alignment)
{
    // Keeps the horizontal bits and AlignAbsolute, so AlignRight|AlignAbsolute and plain
    // AlignRight compare unequal, while vertical bits such as AlignVCenter drop out.
    return alignment & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
}

// One notch down over the widget's middle, as a mouse wheel sends it; whether the widget kept it (an ignored wheel
// goes on to the page around it).
bool wheelDown(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    // No pixel delta and an angle delta of (0, -120), one standard notch toward the user, that is
    // downward, with no scroll phase and no inversion.
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    return wheel.isAccepted();
}

// The text's characters from left to right as a right-to-left line lays them out (the isolates and marks left out).
QString visualOrder(const QString &text)
{
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that the whole text fits on a single line, so one x axis orders every character.
    line.setLineWidth(100000);
    layout.endLayout();
    // Characters drawn as one glyph (a lam-alef) share its place; in a right-to-left run the first of them reads
    // rightmost.
    std::map<std::pair<qreal, qsizetype>, QChar> byPosition;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Skips U+2060 to U+2069, a range holding the directional isolates U+2066 to U+2069, and
        // U+200F, the right-to-left mark, so only characters a reader sees are kept.
        if ((c.unicode() >= 0x2060 && c.unicode() <= 0x2069) || c.unicode() == 0x200F)
            continue;
        // Glyph runs for the single character at i; a character with no run or no position of its
        // own is skipped.
        const QList<QGlyphRun> runs = line.glyphRuns(int(i), 1);
        if (runs.isEmpty() || runs.first().positions().isEmpty())
            continue;
        const QGlyphRun &run = runs.first();
        // In a right-to-left run the key uses -i, so letters sharing one x sort later-first: a lam
        // at 5 and an alef at 6 give (x,-5) and (x,-6), putting the alef left of the lam. A
        // no-break space is stored as a plain space so expected strings can use ordinary spaces.
        byPosition.insert(
            {{run.positions().first().x(), run.isRightToLeft() ? -i : i}, c == QChar(0x00A0) ? QChar(u' ') : c});
    }
    QString visual;
    // std::map iterates by ascending x, which is left-to-right order on screen.
    for (const auto &[x, c] : byPosition)
        visual += c;
    return visual;
}

QString reversed(QString text)
{
    // Reverses UTF-16 code units, which for Arabic letters, each one unit, gives a word's
    // left-to-right order on a line.
    std::reverse(text.begin(), text.end());
    return text;
}

// AlignAbsolute makes these mean the physical side whatever the page direction.
const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;
const Qt::Alignment left = Qt::AlignLeft | Qt::AlignAbsolute;

} // namespace

class AppTextDirectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void placesATextAtThePageSide_data();
    void placesATextAtThePageSide();
    void aLabelMadeApartFollowsThePageItJoins();
    void isolatesEachLineOfAText();
    void aKitLabelReadsANeutralOrLatinLineInItsOwnOrderAtThePageSide_data();
    void aKitLabelReadsANeutralOrLatinLineInItsOwnOrderAtThePageSide();
    void aLongWordWrapsInsteadOfWideningItsColumn();
    void isolatesALeftToRightValueInASentence();
    void aPathThroughArabicFoldersKeepsItsOrder();
    void aPathInAPersonsTextKeepsItsFolders_data();
    void aPathInAPersonsTextKeepsItsFolders();
    void aPathInASentenceStandsWholeOnALineOfItsOwn();
    void aLatinRunAmongArabicWordsKeepsItsSigns_data();
    void aLatinRunAmongArabicWordsKeepsItsSigns();
    void aQuestionsLinesReadInItsDirection_data();
    void aQuestionsLinesReadInItsDirection();
    void aTextFieldsParagraphsTakeTheDirectionOfItsWords_data();
    void aTextFieldsParagraphsTakeTheDirectionOfItsWords();
    void anUnfocusedDropDownSpinBoxOrSliderLetsTheWheelScrollThePage();
    void tabInAMultiLineFieldMovesOnToTheNextField_data();
    void tabInAMultiLineFieldMovesOnToTheNextField();
    void noControlTakesTheFocusByItself_data();
    void noControlTakesTheFocusByItself();
};

void AppTextDirectionTest::initTestCase()
{
    // Installs the input conventions on the running application once, before any test builds a
    // widget.
    AppInputConventions::install(*qApp);
}

void AppTextDirectionTest::placesATextAtThePageSide_data()
{
    // alignment is the side the text must sit on. On a right-to-left page every row sits at the
    // right, including Latin, markup, and a line opening with digits before an Arabic word, while
    // neutral text follows the page.
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::LayoutDirection>("page");
    QTest::addColumn<Qt::Alignment>("alignment");

    QTest::newRow("strong/arabic") << u"عاصمة مصر"_s << Qt::RightToLeft << right;
    QTest::newRow("strong/latin in an arabic page") << u"Paris"_s << Qt::RightToLeft << right;
    QTest::newRow("strong/markup in an arabic page") << u"<b>bold</b> سؤال"_s << Qt::RightToLeft << right;
    QTest::newRow("strong/first letter decides") << u"15 كيلومترًا in"_s << Qt::RightToLeft << right;
    QTest::newRow("neutral/signed number") << u"+2"_s << Qt::RightToLeft << right;
    QTest::newRow("neutral/negative number") << u"-3"_s << Qt::RightToLeft << right;
    QTest::newRow("neutral/arabic-indic digits") << u"١٥"_s << Qt::RightToLeft << right;
    QTest::newRow("neutral/left-to-right page") << u"+2"_s << Qt::LeftToRight << left;
    QTest::newRow("neutral/empty") << QString() << Qt::RightToLeft << right;
}

void AppTextDirectionTest::placesATextAtThePageSide()
{
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, page);
    QFETCH(Qt::Alignment, alignment);

    QWidget card;
    card.setLayoutDirection(page);
    QLabel *kitLabel = createPlainLabel(card.font(), Qt::black, &card);
    // The kit label keeps a leading alignment, and visualAlignment resolves it against the page,
    // so on a right-to-left page it must come out at the expected side.
    kitLabel->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    setReadingText(kitLabel, text);
    QCOMPARE(kitLabel->text(), text); // the kit label isolates as it lays out, its text stays the user's
    QCOMPARE(QStyle::visualAlignment(page, kitLabel->alignment()) & Qt::AlignHorizontal_Mask,
             alignment & Qt::AlignHorizontal_Mask);
    QCOMPARE(kitLabel->alignment() & Qt::AlignVertical_Mask, Qt::AlignVCenter);
    // A plain QLabel gets the isolates written into its text, so its text equals
    // isolatedLines(text).
    auto *qtLabel = new QLabel(&card);
    setReadingText(qtLabel, text);
    QCOMPARE(qtLabel->text(), isolatedLines(text));
    QLabel *oneLineKitLabel = createPlainLabel(card.font(), Qt::black, &card);
    oneLineKitLabel->setWordWrap(false); // drawn by QLabel: given the isolates
    setReadingText(oneLineKitLabel, text);
    QCOMPARE(oneLineKitLabel->text(), isolatedLines(text));
    QCOMPARE(QStyle::visualAlignment(page, oneLineKitLabel->alignment()) & Qt::AlignHorizontal_Mask,
             alignment & Qt::AlignHorizontal_Mask);
    QLabel *selectableKitLabel = createPlainLabel(card.font(), Qt::black, &card);
    selectableKitLabel->setTextInteractionFlags(Qt::TextSelectableByMouse); // drawn by QLabel: given the isolates
    setReadingText(selectableKitLabel, text);
    QCOMPARE(selectableKitLabel->text(), isolatedLines(text));
    // The selectable label's alignment is compared directly through horizontal(), so it must
    // already be the absolute side rather than a leading one.
    QCOMPARE(horizontal(selectableKitLabel->alignment()), alignment);

    auto *plain = new QPlainTextEdit(&card);
    auto *rich = new QTextEdit(&card);
    auto *line = new QLineEdit(&card);
    card.show(); // polished: the conventions take hold
    // Both editors keep the alignment in their document's default text option, and it must sit at
    // the page side once the text is set.
    for (QWidget *field : QList<QWidget *>{plain, rich}) {
        if (auto *edit = qobject_cast<QPlainTextEdit *>(field))
            edit->setPlainText(text);
        else
            static_cast<QTextEdit *>(field)->setPlainText(text);
        const QTextDocument *document = plain == field ? plain->document() : rich->document();
        QCOMPARE(horizontal(document->defaultTextOption().alignment()), alignment);
    }
    line->setText(text);
    // A QLineEdit keeps its alignment on the widget itself.
    QCOMPARE(horizontal(line->alignment()), alignment);
}

void AppTextDirectionTest::aLabelMadeApartFollowsThePageItJoins()
{
    // A selectable rich-text label holds a text control among its children; that child is no follower of the page.
    auto *label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setText(u"<b>Paris</b>"_s);
    label->setLayoutDirection(Qt::LeftToRight);
    alignToPageDirection(label);
    // With its own left-to-right direction, the label is turned to the absolute left.
    QCOMPARE(label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), Qt::AlignLeft | Qt::AlignAbsolute);

    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    // Without WA_SetLayoutDirection the label inherits the new parent's direction, and its
    // alignment must follow to the absolute right with no further call.
    label->setAttribute(Qt::WA_SetLayoutDirection, false);
    label->setParent(&page);
    QCOMPARE(label->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute), Qt::AlignRight | Qt::AlignAbsolute);
}

void AppTextDirectionTest::isolatesEachLineOfAText()
{
    // U+2068 is the first-strong isolate and U+2069 closes it, so each line takes its base
    // direction from its own first strong letter; an empty text stays empty rather than gaining an
    // empty pair.
    QCOMPARE(isolatedLines(u"+2"_s), u"\u2068+2\u2069"_s);
    // Each line is wrapped separately and the newline stays outside the isolates.
    QCOMPARE(isolatedLines(u"• 15\n• -3"_s), u"\u2068• 15\u2069\n\u2068• -3\u2069"_s);
    QCOMPARE(isolatedLines(QString()), QString());
}

void AppTextDirectionTest::aKitLabelReadsANeutralOrLatinLineInItsOwnOrderAtThePageSide_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("signed number") << u"+2"_s;
    QTest::newRow("negative number") << u"-3"_s;
    QTest::newRow("markup") << u"<b>x</b> 1+1"_s;
}

void AppTextDirectionTest::aKitLabelReadsANeutralOrLatinLineInItsOwnOrderAtThePageSide()
{
    QFETCH(QString, text);
    // The same text drawn at the right of a left-to-right page reads in its own order: the right-to-left page must
    // draw the very same pixels.
    const auto drawn = [&text](Qt::LayoutDirection page) {
        QWidget card;
        card.setLayoutDirection(page);
        card.resize(200, 40);
        QLabel *label = createPlainLabel(card.font(), Qt::black, &card);
        // Absolute right, so both grabs place the text at the same physical side and differ only
        // in the page's direction.
        label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
        label->setGeometry(card.rect());
        label->setText(text);
        // grab renders the label alone, so the two images compare pixel for pixel.
        return label->grab().toImage();
    };
    QCOMPARE(drawn(Qt::RightToLeft), drawn(Qt::LeftToRight));
}

void AppTextDirectionTest::aLongWordWrapsInsteadOfWideningItsColumn()
{
    // As a list of cards holds it: a column in a scroll area that follows its width and scrolls only up and down.
    QScrollArea area;
    area.setLayoutDirection(Qt::RightToLeft);
    area.setWidgetResizable(true);
    // No horizontal scroll bar and a resizable widget: the column must take the viewport's width,
    // so the long word can fit only by wrapping.
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(300, 400);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    QLabel *label = createPlainLabel(column->font(), Qt::black, column);
    // 210 copies of one letter make a single word with nowhere to break between words.
    label->setText(u"سؤال "_s + QString(210, u'ب') + u" نهاية"_s);
    layout->addWidget(label);
    layout->addStretch(1);
    area.setWidget(column);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // A minimum hint under the area's width shows that the label does not demand the whole word's
    // width.
    QVERIFY(label->minimumSizeHint().width() < 300);
    QVERIFY(column->width() <= area.viewport()->width());
    QVERIFY(label->geometry().right() < area.viewport()->width());
    const int oneLine = label->fontMetrics().lineSpacing();
    QVERIFY2(label->height() > 3 * oneLine, "the long word goes on over several lines");
    // heightForWidth matching the laid-out height shows the layout gave the label exactly what its
    // wrapped lines need.
    QCOMPARE(label->heightForWidth(label->width()), label->height());
}

void AppTextDirectionTest::isolatesALeftToRightValueInASentence()
{
    const QString path = u"/root/Downloads/أسئلتي 2025.xlsx"_s;
    const QString message = u"تم التصدير إلى: "_s + isolateLeftToRight(path);
    // U+2066 is the left-to-right isolate, each closed by a U+2069. The whole path is one isolate,
    // the Arabic file name with its extension a nested one, and the number inside it a third, so
    // the digits keep their place within the Arabic.
    QCOMPARE(message, u"تم التصدير إلى: \u2066/root/Downloads/\u2066أسئلتي \u20662025\u2069.xlsx\u2069\u2069"_s);
    QCOMPARE(isolateLeftToRight(u"/tmp/اسئلتي_2026_12_15_19_30_17.xlsx"_s),
             u"\u2066/tmp/\u2066اسئلتي_\u20662026_12_15_19_30_17\u2069.xlsx\u2069\u2069"_s);
    QCOMPARE(isolateLeftToRight(u"اسئلتي_2026.xlsx"_s), u"\u2066اسئلتي_\u20662026\u2069.xlsx\u2069"_s);
    // A path with no Arabic gets only the outer isolate.
    QCOMPARE(isolateLeftToRight(u"/tmp/export 2026.xlsx"_s), u"\u2066/tmp/export 2026.xlsx\u2069"_s);
    // Even an empty value gets the pair of isolate marks.
    QCOMPARE(isolateLeftToRight(QString()), u"\u2066\u2069"_s);
}

// The separator between two Arabic folder names read right to left with them, which put the folders in the wrong order
// and the file's name before its folder.
void AppTextDirectionTest::aPathThroughArabicFoldersKeepsItsOrder()
{
    const QString path = u"/home/u/المستندات/نموذج_استيراد_بنك_العلوم.xlsx"_s;
    // The isolated path sits inside an Arabic sentence laid out right to left. Read left to right,
    // it must show the Latin folders, each Arabic name reversed in place, and the extension last.
    const QString shown = visualOrder(u"تم إنشاء نموذج Excel في: "_s + isolateLeftToRight(path));
    const QString expected = u"/home/u/"_s + reversed(u"المستندات"_s) + u'/' + reversed(u"نموذج_استيراد_بنك_العلوم"_s)
        + u".xlsx"_s;
    QVERIFY2(shown.contains(expected), qPrintable(shown));
}

// A ticket's message names a file through Arabic folders, anywhere in its line, as the sender typed it.
void AppTextDirectionTest::aPathInAPersonsTextKeepsItsFolders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // as it must read, left to right

    const QString documents = reversed(u"المستندات"_s);
    const QString file = reversed(u"ملف"_s);
    QTest::newRow("inside an Arabic line") << u"لا يفتح الملف /home/u/المستندات/ملف.xlsx على جهازي"_s
                                           << u"/home/u/"_s + documents + u'/' + file + u".xlsx"_s;
    QTest::newRow("the whole line") << u"/home/u/المستندات/ملف.xlsx"_s
                                    << u"/home/u/"_s + documents + u'/' + file + u".xlsx"_s;
    QTest::newRow("a Windows drive") << u"حفظته في C:\\Users\\المستندات\\ملف.docx"_s
                                     << u"C:\\Users\\"_s + documents + u'\\' + file + u".docx"_s;
    // The trailing full stop is left out of the expected run, since it closes the sentence rather
    // than the file name.
    QTest::newRow("a folder with a space, before a full stop")
        << u"حفظته في C:\\Users\\My Documents\\ملف.docx."_s << u"C:\\Users\\My Documents\\"_s + file + u".docx"_s;
    // A space inside the Arabic file name must not split the path: both words of the name are
    // reversed as one stretch.
    QTest::newRow("a file name with a space")
        << u"حفظته في C:\\Users\\معلم\\المستندات\\ملف الأسئلة.xlsx أمس"_s
        << u"C:\\Users\\"_s + reversed(u"معلم"_s) + u'\\' + documents + u'\\' + reversed(u"ملف الأسئلة"_s) + u".xlsx"_s;
}

void AppTextDirectionTest::aPathInAPersonsTextKeepsItsFolders()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Only isolatedLines sees the text, so it must find the path by itself inside the person's
    // line.
    const QString visual = visualOrder(isolatedLines(text));
    QVERIFY2(visual.contains(shown), qPrintable(visual));
    // A fraction or "و/أو" is no path.
    QVERIFY(!isolatedLines(u"اكتب 1/2 و/أو 3/4"_s).contains(QChar(0x2066)));
}

// Wrapped with the sentence's words, a path broke at its first "/", which stayed at the end of the words' line while
// the rest of the path went on under it.
void AppTextDirectionTest::aPathInASentenceStandsWholeOnALineOfItsOwn()
{
    const QString path = u"/tmp/zelvora-a1b2c3/home/teacher/Downloads/اسئلتي_2026_12_16.xlsx"_s;
    const QString message = withPathLine(u"تم تصدير أسئلتي في: "_s, path);
    // The sentence's trailing space before the break is dropped.
    QCOMPARE(message, u"تم تصدير أسئلتي في:\n"_s + isolateLeftToRight(path));
    QCOMPARE(withPathLine(u"تعذر قراءة الملف:"_s, path, u" Permission denied"_s),
             u"تعذر قراءة الملف:\n"_s + isolateLeftToRight(path) + u"\nPermission denied"_s);

    // Laid out as a kit label lays out a message, on lines narrower than the sentence and the path together.
    const int width = QFontMetrics(QApplication::font()).horizontalAdvance(path) + 40;
    QTextDocument document;
    document.setDefaultFont(QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    // Breaking anywhere is allowed, as a kit label allows it, and the width is the path plus 40
    // pixels, too narrow for sentence and path together, so only the path's own line keeps it
    // whole.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(message);
    document.setTextWidth(width);
    document.size(); // lays it out
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Each visual line's slice of its block, so a break inside the path would show up as a
            // piece of the path on another line.
            lines.append(block.text().mid(line.textStart(), line.textLength()));
        }
    }
    QCOMPARE(lines.size(), 2);
    // No '/' on the first line: no part of the path stayed beside the sentence's words.
    QVERIFY2(!lines.first().contains(u'/'), qPrintable(lines.join(u'|')));
    QCOMPARE(lines.last(), isolateLeftToRight(path));
}

void AppTextDirectionTest::aLatinRunAmongArabicWordsKeepsItsSigns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("run"); // as it must read, left to right
    // Each row's run must appear intact, with its signs in place, in the line's visual order.
    QTest::newRow("a colour code") << u"ما اسم اللون #1E3A5F في الشعار؟"_s << u"#1E3A5F"_s;
    QTest::newRow("after a colon") << u"اختر اللون: #1E3A5F"_s << u"#1E3A5F"_s;
    QTest::newRow("two Latin words") << u"افتح ملف Microsoft Excel ثم احفظه"_s << u"Microsoft Excel"_s;
    QTest::newRow("a version with a sign") << u"ثبّت الإصدار +v2.1 اليوم"_s << u"+v2.1"_s;
    QTest::newRow("degrees in brackets") << u"يغلي الماء عند درجة (212°F) عند سطح البحر"_s << u"212°F"_s;
    QTest::newRow("degrees ending the line") << u"يغلي الماء عند 100°C"_s << u"100°C"_s;
    // Both temperatures and the equals sign form one run that reads left to right inside the
    // brackets.
    QTest::newRow("an equation of degrees") << u"هل (212°F = 100°C)؟"_s << u"212°F = 100°C"_s;
    // The leading = is left out of the expected run; only the name and its bracketed arguments
    // must read in order.
    QTest::newRow("a formula with its arguments") << u"اكتب في الخلية الصيغة =SUM(A1:A2)"_s << u"SUM(A1:A2)"_s;
}

void AppTextDirectionTest::aLatinRunAmongArabicWordsKeepsItsSigns()
{
    QFETCH(QString, text);
    QFETCH(QString, run);
    const QString shown = visualOrder(isolatedLines(text));
    QVERIFY2(shown.contains(run), qPrintable(shown));
    // Digits alone are left to the line.
    QVERIFY(!isolatedLines(u"كم يساوي 3 + 4؟"_s).contains(QChar(0x2066)));
}

// A line that began with a sign or a Latin word was laid out in that word's direction: "-5" read "5-" and
// "DNA هو الحمض النووي" ran from the left.
void AppTextDirectionTest::aQuestionsLinesReadInItsDirection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines"); // as they must be laid out, left to right

    // The Arabic words read reversed and -5 stays whole at the right end, where a right-to-left
    // line begins.
    QTest::newRow("a leading minus") << u"-5 أقل من ____"_s
                                     << QStringList{u"____ "_s + reversed(u"أقل من"_s) + u" -5"_s};
    QTest::newRow("a leading plus") << u"+2 نقاط"_s << QStringList{reversed(u"نقاط"_s) + u" +2"_s};
    QTest::newRow("lines beginning in Latin") << u"ما الحمض؟\nDNA هو الحمض النووي\nH2O هو الماء"_s
                                              << QStringList{reversed(u"ما الحمض؟"_s),
                                                             reversed(u"هو الحمض النووي"_s) + u" DNA"_s,
                                                             reversed(u"هو الماء"_s) + u" H2O"_s};
    QTest::newRow("an option beginning with its unit") << u"100°C ماء سائل"_s
                                                       << QStringList{reversed(u"ماء سائل"_s) + u" 100°C"_s};
    // A line whose first strong letter is Latin reads left to right unchanged, with -5 keeping its
    // sign before the digit.
    QTest::newRow("an english question") << u"Which is bigger, -5 or 3?"_s
                                         << QStringList{u"Which is bigger, -5 or 3?"_s};
}

void AppTextDirectionTest::aQuestionsLinesReadInItsDirection()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // Split after isolating, so each line's isolate pair must open and close within that line.
    const QStringList shown = isolatedLines(text).split(u'\n');
    QCOMPARE(shown.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(visualOrder(shown.at(i)), lines.at(i));
}

// The question editor laid out a line beginning with "DNA" from the left, inside an Arabic question.
void AppTextDirectionTest::aTextFieldsParagraphsTakeTheDirectionOfItsWords_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromTheRight"); // each paragraph runs from the right

    // In the Arabic text the lines beginning with DNA and H2O must run from the right. In the
    // English text the line beginning with an Arabic word must still run from the left like the
    // rest.
    QTest::newRow("plain/arabic") << u"plain"_s << u"ما الحمض؟\nDNA هو الحمض النووي\nH2O هو الماء"_s << true;
    QTest::newRow("rich/arabic") << u"rich"_s << u"ما الحمض؟\nDNA هو الحمض النووي\nH2O هو الماء"_s << true;
    QTest::newRow("plain/english") << u"plain"_s << u"Which acid?\nكتاب is a word\nDNA"_s << false;
}

void AppTextDirectionTest::aTextFieldsParagraphsTakeTheDirectionOfItsWords()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, fromTheRight);
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(&page);
    auto *plain = kind == u"plain"_s ? new QPlainTextEdit(&page) : nullptr;
    auto *rich = plain ? nullptr : new QTextEdit(&page);
    QAbstractScrollArea *field = plain ? static_cast<QAbstractScrollArea *>(plain) : rich;
    layout->addWidget(field);
    page.resize(500, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    if (plain)
        plain->setPlainText(text);
    else
        rich->setPlainText(text);
    QTextDocument *document = plain ? plain->document() : rich->document();
    // Two newlines make three blocks in either editor.
    QCOMPARE(document->blockCount(), 3);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextCursor start(block);
        QTextCursor end(block);
        end.movePosition(QTextCursor::EndOfBlock);
        // A paragraph runs from the right when its start caret lies to the right of its end caret.
        const auto x = [&](const QTextCursor &cursor) {
            return (plain ? plain->cursorRect(cursor) : rich->cursorRect(cursor)).center().x();
        };
        QVERIFY2((x(start) > x(end)) == fromTheRight, qPrintable(block.text()));
    }
}

void AppTextDirectionTest::anUnfocusedDropDownSpinBoxOrSliderLetsTheWheelScrollThePage()
{
    QScrollArea area;
    area.setLayoutDirection(Qt::RightToLeft);
    area.resize(300, 200);
    auto *content = new QWidget;
    // Content taller than the 200-pixel area, so the page itself can scroll.
    content->setMinimumHeight(1200);
    auto *layout = new QVBoxLayout(content);
    auto *term = new QComboBox(content);
    term->addItems({u"الفصل الأول"_s, u"الفصل الثاني"_s, u"الفصل الثالث"_s});
    auto *count = new QSpinBox(content);
    count->setRange(1, 50);
    count->setValue(10);
    auto *volume = new QSlider(Qt::Horizontal, content);
    volume->setRange(0, 20);
    volume->setValue(4);
    auto *other = new QPlainTextEdit(content);
    layout->addWidget(term);
    layout->addWidget(count);
    layout->addWidget(volume);
    layout->addWidget(other);
    layout->addStretch();
    area.setWidget(content);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // Focus is parked on an unrelated field, so the three controls start unfocused.
    other->setFocus();

    // StrongFocus rather than WheelFocus, so a wheel never hands them the focus, as the hasFocus
    // check below confirms.
    QCOMPARE(term->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(count->focusPolicy(), Qt::StrongFocus);

    // An ignored wheel returns false and leaves the value as it was, so it would pass on to the
    // scroll area.
    QVERIFY(!wheelDown(term));
    QCOMPARE(term->currentIndex(), 0);
    QVERIFY(!wheelDown(count));
    QCOMPARE(count->value(), 10);
    QVERIFY(!wheelDown(volume));
    QCOMPARE(volume->value(), 4);
    QVERIFY(!term->hasFocus() && !count->hasFocus() && !volume->hasFocus());
    // The page's own scroll bar keeps the wheel.
    QVERIFY(wheelDown(area.verticalScrollBar()));

    // Focused, a closed drop-down still lets the page scroll: a teacher scrolling past the term once chosen changed it.
    term->setFocus();
    QTRY_VERIFY(term->hasFocus());
    QVERIFY(!wheelDown(term));
    QCOMPARE(term->currentIndex(), 0);
    // A focused spin box takes it, as a number being set does.
    count->setFocus();
    QTRY_VERIFY(count->hasFocus());
    QVERIFY(wheelDown(count));
    // One notch down lowers the spin box by its single step, from 10 to 9.
    QCOMPARE(count->value(), 9);
    volume->setFocus();
    QTRY_VERIFY(volume->hasFocus());
    QVERIFY(wheelDown(volume));
    // The slider only has to move down; the size of the step a notch makes is not pinned.
    QCOMPARE_LT(volume->value(), 4);
}

void AppTextDirectionTest::noControlTakesTheFocusByItself_data()
{
    QTest::addColumn<bool>("hide");
    QTest::newRow("the pressed button turns disabled while its work runs") << false;
    QTest::newRow("the focused control is hidden by a narrower window") << true;
}

void AppTextDirectionTest::noControlTakesTheFocusByItself()
{
    QFETCH(bool, hide);
    QScrollArea area;
    area.setLayoutDirection(Qt::RightToLeft);
    area.resize(300, 200);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    // Spacings of 600 and 1500 pixels put the button below the first view and the drop-down far
    // beneath it.
    layout->addSpacing(600);
    auto *save = new QPushButton(u"حفظ"_s, content);
    layout->addWidget(save);
    layout->addSpacing(1500);
    // Next in the focus chain, far below: Qt would hand it the focus and scroll the page down to it.
    auto *section = new QComboBox(content);
    section->addItems({u"عام"_s, u"الصوت"_s});
    layout->addWidget(section);
    area.setWidget(content);
    area.setWidgetResizable(true);
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    area.ensureWidgetVisible(save);
    // Recorded once the button is in view; each later check requires this exact position.
    const int scrolled = area.verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    // Clicking gives the button the focus, so disabling or hiding it from its own clicked handler
    // takes that focus away.
    connect(save, &QPushButton::clicked, save, [save, hide] {
        if (hide)
            save->hide();
        else
            save->setEnabled(false);
    });

    QTest::mouseClick(save, Qt::LeftButton);
    // The handler ran synchronously within the click.
    QVERIFY(hide ? save->isHidden() : !save->isEnabled());

    // The position is checked right after the click and again after pending events are processed,
    // so neither an immediate nor a deferred focus move may scroll the page.
    QCOMPARE(area.verticalScrollBar()->value(), scrolled);
    QVERIFY(!section->hasFocus());
    // The part of the page that held the button keeps the focus: keys still reach the page, and Tab goes on from there.
    QCoreApplication::processEvents();
    // The focus sits on the content widget itself, the button's parent, not on any control.
    QCOMPARE(QApplication::focusWidget(), content);
    QCOMPARE(area.verticalScrollBar()->value(), scrolled);
    if (!hide) {
        // Done, the button takes the focus back: a key goes on where it went before.
        save->setEnabled(true);
        QVERIFY(save->hasFocus());
        QCOMPARE(area.verticalScrollBar()->value(), scrolled);
    }
}

void AppTextDirectionTest::tabInAMultiLineFieldMovesOnToTheNextField_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("plain text field") << u"plain"_s;
    QTest::newRow("rich text field") << u"rich"_s;
}

void AppTextDirectionTest::tabInAMultiLineFieldMovesOnToTheNextField()
{
    QFETCH(QString, kind);
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    QWidget *field = kind == u"plain"_s ? static_cast<QWidget *>(new QPlainTextEdit(&form)) : new QTextEdit(&form);
    auto *next = new QLineEdit(&form);
    layout->addWidget(field);
    layout->addWidget(next);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Typed first, so the text checked after Tab shows the key inserted nothing into the field.
    QTest::keyClicks(field, u"ab"_s);
    QTest::keyClick(field, Qt::Key_Tab);
    // Waits until the focus change arrives at the next field.
    QTRY_VERIFY(next->hasFocus());
    const QString typed = kind == u"plain"_s ? static_cast<QPlainTextEdit *>(field)->toPlainText()
                                            : static_cast<QTextEdit *>(field)->toPlainText();
    QCOMPARE(typed, u"ab"_s);
}

QTEST_MAIN(AppTextDirectionTest)
#include "app_text_direction_test.moc"

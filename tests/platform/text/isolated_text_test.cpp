/*
 * Tests the helpers that lay out mixed Arabic and Latin text. readingDirection picks a whole
 * text's direction. isolatedLines prepares text for a card by wrapping each line and each
 * left-to-right run in Unicode directional isolates. isolatedRuns does the same for an editable
 * field, but without the per-line marks or the joiners and no-break spaces that hold a path
 * together. withoutDirectionMarks must undo isolatedLines exactly, and isolatedRuns must add
 * nothing but isolates to the typed text. Expected texts are written with tag names, and marked
 * turns them into the invisible characters.
 */
#include "platform/text/isolated_text.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The invisible marks written out, so that an expected text reads as what it holds.
QString marked(QString text)
{
    // The tags map to RLM (U+200F), LRI, RLI, FSI and PDI (U+2066 to U+2069), the word joiner
    // (U+2060) and the no-break space (U+00A0). The replacements work on the by-value copy. No tag
    // contains another, so their order does not matter.
    return text.replace(u"<rlm>"_s, u"\u200F"_s)
        .replace(u"<lri>"_s, u"\u2066"_s)
        .replace(u"<rli>"_s, u"\u2067"_s)
        .replace(u"<fsi>"_s, u"\u2068"_s)
        .replace(u"<pdi>"_s, u"\u2069"_s)
        .replace(u"<wj>"_s, u"\u2060"_s)
        .replace(u"<nbsp>"_s, u"\u00A0"_s);
}

} // namespace

class IsolatedTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsATextInTheDirectionOfItsWords_data();
    void readsATextInTheDirectionOfItsWords();
    void isolatesTheLeftToRightRunsOfAPersonsText_data();
    void isolatesTheLeftToRightRunsOfAPersonsText();
    void aCopyLeavesOutTheMarksOfTheDisplay();
    void aFieldShowsTheRunsIsolatedAsACardDoes_data();
    void aFieldShowsTheRunsIsolatedAsACardDoes();
    void aFieldAddsNothingButIsolates_data();
    void aFieldAddsNothingButIsolates();
};

void IsolatedTextTest::readsATextInTheDirectionOfItsWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::LayoutDirection>("direction");

    // Arabic words decide the direction even when the text begins with a Latin word, when it names
    // only Latin terms around an Arabic conjunction, or when it holds an address or a path.
    QTest::newRow("arabic") << u"عاصمة مصر"_s << Qt::RightToLeft;
    QTest::newRow("arabic beginning in Latin") << u"DNA هو الحمض النووي"_s << Qt::RightToLeft;
    QTest::newRow("arabic naming two Latin terms") << u"DNA و RNA"_s << Qt::RightToLeft;
    QTest::newRow("arabic with an address") << u"راسلني على rana.4454-1@example.test"_s << Qt::RightToLeft;
    QTest::newRow("arabic with a Windows path") << u"حفظته في C:\\Users\\My Documents\\report.xlsx"_s
                                                << Qt::RightToLeft;
    QTest::newRow("arabic with vowel marks") << u"مَا هُوَ H2O؟"_s << Qt::RightToLeft;
    // Latin words decide it when an Arabic word is only named. A lone path reads left to right
    // even with an Arabic file name in it.
    QTest::newRow("english naming an arabic word") << u"What is the meaning of كتاب?"_s << Qt::LeftToRight;
    QTest::newRow("a path alone") << u"/home/u/ملف.xlsx"_s << Qt::LeftToRight;
    // A text with no letters, or no text at all, gives LayoutDirectionAuto rather than either
    // direction.
    QTest::newRow("a signed number") << u"-5"_s << Qt::LayoutDirectionAuto;
    QTest::newRow("digits and signs") << u"15 - 3 = 12"_s << Qt::LayoutDirectionAuto;
    QTest::newRow("empty") << QString() << Qt::LayoutDirectionAuto;
}

void IsolatedTextTest::readsATextInTheDirectionOfItsWords()
{
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, direction);
    QCOMPARE(readingDirection(text), direction);
}

void IsolatedTextTest::isolatesTheLeftToRightRunsOfAPersonsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // A right-to-left text: every line right to left, whatever it begins with.
    QTest::newRow("a leading minus stays with its number")
        << u"-5 أقل من ____"_s << u"<rlm><rli><lri>-5<pdi> أقل من ____<pdi>"_s;
    // Each right-to-left line opens with RLM and RLI and closes with PDI. A sign that begins a
    // number stays inside that number's LRI, so +2 and -5 never come apart from their digits.
    QTest::newRow("a leading plus") << u"+2 نقاط"_s << u"<rlm><rli><lri>+2<pdi> نقاط<pdi>"_s;
    // A signed number in mid-line gets its own LRI, but the unsigned 4 beside it stays bare: only
    // runs holding a sign or Latin letters are isolated.
    QTest::newRow("a signed number among digits") << u"العددان 4 -5 سالبان"_s
                                                  << u"<rlm><rli>العددان 4 <lri>-5<pdi> سالبان<pdi>"_s;
    // Lines are handled one by one. Each line gets its own RLM and RLI, and the line breaks stay
    // outside every isolate.
    QTest::newRow("a line beginning in Latin inside an arabic question")
        << u"ما الحمض؟\nDNA هو الحمض النووي\nH2O هو الماء"_s
        << u"<rlm><rli>ما الحمض؟<pdi>\n<rlm><rli><lri>DNA<pdi> هو الحمض النووي<pdi>\n"
           u"<rlm><rli><lri>H2O<pdi> هو الماء<pdi>"_s;
    // A degree sign and its unit stay in the run with the number. The brackets around a run stay
    // outside it, in the Arabic line.
    QTest::newRow("degrees with their units") << u"الخيار 100°C يساوي (212°F)"_s
                                              << u"<rlm><rli>الخيار <lri>100°C<pdi> يساوي (<lri>212°F<pdi>)<pdi>"_s;
    // One run may span several terms joined by signs and spaces when nothing Arabic lies between
    // them, as in this equation.
    QTest::newRow("an equation with units") << u"هل (212°F = 100°C)؟"_s
                                            << u"<rlm><rli>هل (<lri>212°F = 100°C<pdi>)؟<pdi>"_s;
    QTest::newRow("an option beginning with its unit") << u"100°C ماء سائل"_s
                                                       << u"<rlm><rli><lri>100°C<pdi> ماء سائل<pdi>"_s;
    QTest::newRow("a number with its unit") << u"المسافة 5 km تقريبًا"_s
                                            << u"<rlm><rli>المسافة <lri>5 km<pdi> تقريبًا<pdi>"_s;
    QTest::newRow("two Latin words") << u"افتح Microsoft Excel ثم احفظه"_s
                                     << u"<rlm><rli>افتح <lri>Microsoft Excel<pdi> ثم احفظه<pdi>"_s;
    QTest::newRow("a colour code") << u"#1E3A5F هو لون الشعار"_s << u"<rlm><rli><lri>#1E3A5F<pdi> هو لون الشعار<pdi>"_s;
    // Trailing plus and hash signs stay inside the run, so the last run's PDI is followed straight
    // by the line's own PDI.
    QTest::newRow("signs that end a name") << u"جرّب C++ أو C#"_s
                                           << u"<rlm><rli>جرّب <lri>C++<pdi> أو <lri>C#<pdi><pdi>"_s;
    QTest::newRow("an address") << u"راسلني على rana.4454-1@example.test اليوم"_s
                                << u"<rlm><rli>راسلني على <lri>rana.4454-1@example.test<pdi> اليوم<pdi>"_s;
    // The equals sign before the formula stays outside its run, while the brackets and colon of
    // the arguments stay inside.
    QTest::newRow("a formula with its arguments")
        << u"اكتب في الخلية B3 الصيغة =SUM(A1:A2)"_s
        << u"<rlm><rli>اكتب في الخلية <lri>B3<pdi> الصيغة =<lri>SUM(A1:A2)<pdi><pdi>"_s;
    QTest::newRow("a function of x") << u"إذا كانت f(x) = 2x فما قيمة f(3)؟"_s
                                     << u"<rlm><rli>إذا كانت <lri>f(x) = 2x<pdi> فما قيمة <lri>f(3)<pdi>؟<pdi>"_s;
    // Digits with plain signs, dashes and slashes are never isolated. The next row shows the same
    // for a slash between Arabic letters.
    QTest::newRow("digits alone") << u"كم يساوي 3 + 4؟ في 2026-12-17"_s
                                  << u"<rlm><rli>كم يساوي 3 + 4؟ في 2026-12-17<pdi>"_s;
    QTest::newRow("fractions and و/أو are no paths") << u"اكتب 1/2 و/أو 3/4"_s
                                                     << u"<rlm><rli>اكتب 1/2 و/أو 3/4<pdi>"_s;
    // Paths: each Arabic folder in an isolate of its own, the path kept on one line where it fits.
    QTest::newRow("a path through arabic folders")
        << u"لا يفتح /home/رنا/المستندات/نسخة.xlsx على جهازي"_s
        << u"<rlm><rli>لا يفتح <lri>/<wj>home/<wj><lri>رنا<pdi>/<wj><lri>المستندات<pdi>/<wj><lri>نسخة.xlsx<pdi><pdi>"
           u" على جهازي<pdi>"_s;
    // In a path, each separator is followed by a word joiner and each Arabic folder or file name
    // gets an LRI of its own. A space inside the path becomes a no-break space, and a full stop
    // right after the path stays outside it.
    QTest::newRow("a Windows path with a space, before a full stop")
        << u"حفظته في C:\\Users\\رنا\\My Documents\\a.xlsx."_s
        << u"<rlm><rli>حفظته في <lri>C:<wj>\\<wj>Users\\<wj><lri>رنا<pdi>\\<wj>My<nbsp>Documents\\<wj>a.xlsx<pdi>.<pdi>"_s;
    QTest::newRow("a file name with a space")
        << u"حفظته في C:\\Users\\معلم\\المستندات\\ملف الأسئلة.xlsx أمس"_s
        << u"<rlm><rli>حفظته في <lri>C:<wj>\\<wj>Users\\<wj><lri>معلم<pdi>\\<wj><lri>المستندات<pdi>\\<wj>"
           u"<lri>ملف<nbsp>الأسئلة.xlsx<pdi><pdi> أمس<pdi>"_s;
    // A path ends at the first space after a name with an extension, so the words that follow are
    // back in the Arabic line. A lone Latin file name later on is an ordinary run, without
    // joiners.
    QTest::newRow("the words after a name with its extension")
        << u"أرسلت /home/u/ملف.docx ثم report.pdf"_s
        << u"<rlm><rli>أرسلت <lri>/<wj>home/<wj>u/<wj><lri>ملف.docx<pdi><pdi> ثم <lri>report.pdf<pdi><pdi>"_s;
    // A path whose last part has no extension also ends at the next space.
    QTest::newRow("a folder and the words after it")
        << u"افتح /home/u/Documents ثم الملف"_s
        << u"<rlm><rli>افتح <lri>/<wj>home/<wj>u/<wj>Documents<pdi> ثم الملف<pdi>"_s;
    // A long path keeps only the joiner after its leading separator, so it can wrap at its later
    // folders.
    QTest::newRow("a long path goes on at its folders")
        << u"الملف في /home/rana/Documents/projects/first-term/reports/summary.xlsx"_s
        << u"<rlm><rli>الملف في <lri>/<wj>home/rana/Documents/projects/first-term/reports/summary.xlsx<pdi><pdi>"_s;
    // A path alone makes a left-to-right text, so its line isolate is an LRI with no RLM before
    // it.
    QTest::newRow("a path alone") << u"/home/رنا/ملف.xlsx"_s
                                  << u"<lri><lri>/<wj>home/<wj><lri>رنا<pdi>/<wj><lri>ملف.xlsx<pdi><pdi><pdi>"_s;
    // A left-to-right text: every line left to right.
    QTest::newRow("english") << u"Translate the word\nكتاب"_s << u"<lri>Translate the word<pdi>\n<lri>كتاب<pdi>"_s;
    // No letters: each line in its own order.
    QTest::newRow("signed numbers alone") << u"• 15\n• -3"_s << u"<fsi>• 15<pdi>\n<fsi>• -3<pdi>"_s;
    // Arranged by its maker, or empty: as it is.
    QTest::newRow("a line already arranged") << u"• \u2068DNA هو\u2069\n\nسطر"_s
                                             << u"• <fsi>DNA هو<pdi>\n\n<rlm><rli>سطر<pdi>"_s;
    QTest::newRow("empty") << QString() << QString();
}

void IsolatedTextTest::isolatesTheLeftToRightRunsOfAPersonsText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Every row also goes through a second time, and that second pass must recognise the first
    // pass's marks and change nothing.
    QCOMPARE(isolatedLines(text), marked(shown));
    // Applied again (a label given a text a screen arranged), it changes nothing.
    QCOMPARE(isolatedLines(isolatedLines(text)), marked(shown));
}

void IsolatedTextTest::aCopyLeavesOutTheMarksOfTheDisplay()
{
    const QString text = u"حفظته في C:\\Users\\رنا\\My Documents\\a.xlsx و -5 و H2O"_s;
    // Stripping the display marks gives back the written text exactly, so the no-break space put
    // into the path comes back as the typed space.
    QCOMPARE(withoutDirectionMarks(isolatedLines(text)), text);
}

void IsolatedTextTest::aFieldShowsTheRunsIsolatedAsACardDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // The field sets its paragraphs' direction itself: no line of its own mark and isolate.
    QTest::newRow("a leading minus stays with its number") << u"-5 أقل من ____"_s << u"<lri>-5<pdi> أقل من ____"_s;
    // Left-to-right runs are isolated exactly as on a card, but no line gets an RLM, RLI or LRI of
    // its own.
    QTest::newRow("degrees with their units")
        << u"الخيار 100°C يساوي (212°F)"_s << u"الخيار <lri>100°C<pdi> يساوي (<lri>212°F<pdi>)"_s;
    QTest::newRow("an option beginning with its unit") << u"100°C ماء سائل"_s << u"<lri>100°C<pdi> ماء سائل"_s;
    QTest::newRow("a line beginning in Latin inside an arabic question")
        << u"ما الحمض؟\nDNA هو الحمض النووي"_s << u"ما الحمض؟\n<lri>DNA<pdi> هو الحمض النووي"_s;
    QTest::newRow("a formula with its arguments")
        << u"اكتب في الخلية B3 الصيغة =SUM(A1:A2)"_s << u"اكتب في الخلية <lri>B3<pdi> الصيغة =<lri>SUM(A1:A2)<pdi>"_s;
    // A path's folders isolated as on a card, without the joiners and no-break spaces that hold it on one line.
    QTest::newRow("a path through arabic folders")
        << u"لا يفتح /home/رنا/نسخة.xlsx على جهازي"_s
        << u"لا يفتح <lri>/home/<lri>رنا<pdi>/<lri>نسخة.xlsx<pdi><pdi> على جهازي"_s;
    // Inside a path, Arabic names are still isolated, but the typed space stays an ordinary space
    // and no joiners are added.
    QTest::newRow("a file name with a space") << u"حفظته في C:\\Users\\ملف الأسئلة.xlsx أمس"_s
                                              << u"حفظته في <lri>C:\\Users\\<lri>ملف الأسئلة.xlsx<pdi><pdi> أمس"_s;
    // Left-to-right and letterless texts come back untouched, since the field has no per-line
    // isolate to add.
    QTest::newRow("english") << u"Translate the word\nكتاب"_s << u"Translate the word\nكتاب"_s;
    QTest::newRow("signed numbers alone") << u"• 15\n• -3"_s << u"• 15\n• -3"_s;
    QTest::newRow("empty") << QString() << QString();
}

void IsolatedTextTest::aFieldShowsTheRunsIsolatedAsACardDoes()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(isolatedRuns(text), marked(shown));
}

void IsolatedTextTest::aFieldAddsNothingButIsolates_data()
{
    // Reuses every card row, so each card case also limits what the field may add.
    isolatesTheLeftToRightRunsOfAPersonsText_data();
}

// Whatever a card adds to a text, a field where it is typed adds only the isolates: the text itself, spaces included,
// stays as it was written.
void IsolatedTextTest::aFieldAddsNothingButIsolates()
{
    QFETCH(QString, text);
    // U+2066 to U+2069 are LRI, RLI, FSI and PDI. RLM, joiners and no-break spaces fall outside
    // this range.
    const auto isIsolate = [](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; };
    QString shown = isolatedRuns(text);
    const QString card = isolatedLines(text);
    const auto isolates = std::count_if(shown.cbegin(), shown.cend(), isIsolate);
    const auto cardIsolates = std::count_if(card.cbegin(), card.cend(), isIsolate);
    // With the isolates dropped from both sides, the field's text must equal the typed text, so a
    // joiner, no-break space or RLM in the output fails here. removeIf changes shown in place,
    // which is why the isolates are counted before this line and why text is copied.
    QCOMPARE(shown.removeIf(isIsolate), QString(text).removeIf(isIsolate));
    // Every isolate of the card's but the one around each line, whose direction the field sets itself. A text its
    // maker arranged is left as it is by both.
    if (!text.contains(QChar(0x2068))) {
        const QStringList lines = text.split(u'\n');
        const auto written = std::count_if(lines.cbegin(), lines.cend(),
                                           [](const QString &line) { return !line.isEmpty(); });
        // Each non-empty card line carries exactly two isolates: its opening RLI, LRI or FSI and
        // its closing PDI. For -5 أقل من ____ the card has four and the field two, that is 4 minus
        // 2 times 1. Empty lines from split add nothing.
        QCOMPARE(isolates, cardIsolates - 2 * written);
    }
}

QTEST_MAIN(IsolatedTextTest)
#include "isolated_text_test.moc"

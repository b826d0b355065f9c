// Dates set in right-to-left lines, as the screens build them, read in the order they were written.
#include "platform/text/shown_date.h"

#include <QApplication>
#include <QGlyphRun>
#include <QTest>
#include <QTextLayout>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// The text's characters from left to right as a right-to-left line lays them out (the isolates left out).
QString visualOrder(const QString &text)
{
    // Lays the text out as one right-to-left paragraph in the application font. That needs a
    // QApplication, hence QTEST_MAIN below.
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width far beyond any test text keeps everything on one line, so the x positions alone give
    // the visual order.
    line.setLineWidth(100000);
    layout.endLayout();
    std::multimap<qreal, QChar> byPosition;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Isolates draw nothing and are skipped. A character whose glyph run comes back empty is
        // skipped as well.
        if (c.unicode() >= 0x2066 && c.unicode() <= 0x2069)
            continue;
        const QList<QGlyphRun> runs = line.glyphRuns(int(i), 1);
        if (runs.isEmpty() || runs.first().positions().isEmpty())
            continue;
        // Keyed by the glyph's x position. A multimap iterates in ascending key order and keeps
        // equal keys in insertion order, so the result reads left to right.
        byPosition.insert({runs.first().positions().first().x(), c});
    }
    QString visual;
    for (const auto &[x, c] : byPosition)
        visual += c;
    return visual;
}

} // namespace

class ShownDateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDateReadsAsWrittenInARightToLeftLine_data();
    void aDateReadsAsWrittenInARightToLeftLine();
    void wordsForNoDateStayAsTheyAre();
};

// Each screen's own pattern, alone on its line or after Arabic words, as the screens set it.
void ShownDateTest::aDateReadsAsWrittenInARightToLeftLine_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("written");

    QTest::newRow("notification, alone") << QString() << u"17/12/2026 08:27"_s;
    QTest::newRow("ticket list, after its status") << u"الحساب • مفتوحة • "_s << u"2026-12-17 08:27"_s;
    QTest::newRow("ticket message, alone") << QString() << u"2026-12-17 08:27"_s;
    QTest::newRow("last backup, alone") << QString() << u"2026/12/17 09:14"_s;
    QTest::newRow("term day, alone") << QString() << u"01/12/2031"_s;
    QTest::newRow("term days, after a word") << u"من "_s << u"01/09/2031"_s;
    QTest::newRow("audit entry, alone") << QString() << u"17-12-2026 08:27"_s;
    QTest::newRow("review history, alone") << QString() << u"17/12/2026"_s;
}

void ShownDateTest::aDateReadsAsWrittenInARightToLeftLine()
{
    QFETCH(QString, before);
    QFETCH(QString, written);
    const QString shown = visualOrder(before + shownDate(written));
    // The written date must appear in the visual order as one unbroken stretch, so the line's
    // direction reordered none of its digits or separators.
    QVERIFY2(shown.contains(written), qPrintable(shown));
    // After Arabic words the date comes last in logical order, so in a right-to-left line it must
    // be the leftmost part.
    if (!before.isEmpty())
        QVERIFY2(shown.startsWith(written), "the date stands at the line's left end, after the words");
}

void ShownDateTest::wordsForNoDateStayAsTheyAre()
{
    // Texts without a date, including the empty string, come back unchanged, while a date is
    // wrapped in LRI and PDI.
    for (const QString &words : {u"—"_s, u"غير محدد"_s, u"لم يتم إنشاء نسخة احتياطية بعد"_s, QString()})
        QCOMPARE(shownDate(words), words);
    QCOMPARE(shownDate(u"01/12/2031"_s), u"\u206601/12/2031\u2069"_s);
}

QTEST_MAIN(ShownDateTest)
#include "shown_date_test.moc"

#include "shared/presentation/widgets/plain_label.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QColor danger(0xC6, 0x28, 0x28);

// A kit label of the program's font, as a right-to-left dialog shows it, drawn onto white.
QImage drawn(const QString &text)
{
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    QFont font(u"Arial"_s);
    font.setPixelSize(15);
    QLabel *label = createPlainLabel(font, danger, &host);
    label->setText(text);
    label->resize(320, 32);
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    label->render(&image);
    return image;
}

bool hasInkOf(const QImage &image, const QColor &color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - color.red()) + qAbs(pixel.green() - color.green())
                    + qAbs(pixel.blue() - color.blue())
                < 60)
                return true;
        }
    }
    return false;
}

} // namespace

class AppTextMarksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySignOfTheProgramsTextsDraws_data();
    void everySignOfTheProgramsTextsDraws();
};

void AppTextMarksTest::everySignOfTheProgramsTextsDraws_data()
{
    QTest::addColumn<QString>("sign");
    QTest::newRow("no entry: a blocking note") << u"\u26D4"_s;
    QTest::newRow("warning: a note") << u"\u26A0"_s;
    QTest::newRow("check: the correct option") << u"\u2713"_s;
    QTest::newRow("north east arrow: an admin link") << u"\u2197"_s;
    QTest::newRow("left arrow: a settings path") << u"\u2190"_s;
    QTest::newRow("bullet") << u"\u2022"_s;
    QTest::newRow("quotes/opening") << u"\u00AB"_s;
    QTest::newRow("quotes/closing") << u"\u00BB"_s;
    QTest::newRow("dash/em") << u"\u2014"_s;
    QTest::newRow("dash/en") << u"\u2013"_s;
    QTest::newRow("ellipsis") << u"\u2026"_s;
    QTest::newRow("multiplication: a board's size") << u"\u00D7"_s;
    QTest::newRow("degree") << u"\u00B0"_s;
}

// Each sign the program writes into its texts draws as itself, never as the box a font draws for a letter it lacks:
// the same box that a letter no font has gets.
void AppTextMarksTest::everySignOfTheProgramsTextsDraws()
{
    QFETCH(QString, sign);
    const QImage shown = drawn(sign);
    QVERIFY(hasInkOf(shown, danger));
    const QImage missing = drawn(u"\U0010FFFD"_s);
    QVERIFY2(shown != missing, "drawn as a missing letter's box");
}

QTEST_MAIN(AppTextMarksTest)
#include "app_text_marks_test.moc"

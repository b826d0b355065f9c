/*
 * Draws each named AppIcon in black into a transparent 48 by 48 image, both outlined and filled.
 * It checks that every glyph leaves more than 60 strongly opaque pixels and differs from each
 * glyph drawn before it in the same pass.
 */
#include "shared/presentation/widgets/app_icon.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

QImage drawn(AppIcon icon, bool filled)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintAppIcon(painter, QRectF(0, 0, 48, 48), icon, Qt::black, filled);
    painter.end();
    return image;
}

// Counts only pixels whose alpha is above 128, so faint antialiased edges do not count as ink.
int inkOf(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return ink;
}

} // namespace

class AppIconTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theNamedGlyphsAreDrawnAndDistinct_data();
    void theNamedGlyphsAreDrawnAndDistinct();
};

void AppIconTest::theNamedGlyphsAreDrawnAndDistinct_data()
{
    QTest::addColumn<bool>("filled");
    QTest::newRow("outlined") << false;
    QTest::newRow("filled") << true;
}

// The notifications', support screen's, card printing's, date buttons' and blocking notes' glyphs: each draws a shape
// of its own, not a blank or a neighbour's.
void AppIconTest::theNamedGlyphsAreDrawnAndDistinct()
{
    QFETCH(bool, filled);
    const QList<AppIcon> named{AppIcon::mail,        AppIcon::send,         AppIcon::addComment, AppIcon::ticket,
                               AppIcon::chatUnread,  AppIcon::supportAgent, AppIcon::factCheck,  AppIcon::help,
                               AppIcon::checklist,   AppIcon::print,        AppIcon::inbox,      AppIcon::pagePortrait,
                               AppIcon::pageColumns, AppIcon::pageGrid,     AppIcon::calendar,   AppIcon::noEntry};
    QList<QImage> images;
    for (const AppIcon icon : named) {
        const QImage image = drawn(icon, filled);
        // The failure message carries the icon's number, so a blank glyph can be identified.
        QVERIFY2(inkOf(image) > 60, qPrintable(QString::number(int(icon))));
        // Each image is compared with all earlier ones: sixteen glyphs make 120 comparisons, and
        // any two identical drawings fail the test.
        for (const QImage &other : std::as_const(images))
            QVERIFY(other != image);
        images.append(image);
    }
}

QTEST_MAIN(AppIconTest)
#include "app_icon_test.moc"

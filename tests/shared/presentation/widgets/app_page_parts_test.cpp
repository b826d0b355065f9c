/*
 * Tests the small page widgets one at a time, as bare top-level widgets or as children of a
 * throwaway page. Most checks grab the painted widget into an image and compare pixels at chosen
 * points with colours from AppThemeTokens read from the same palette. That way the expected colour
 * follows whatever theme the palette holds. Following the theme is tested by rewriting a page's
 * palette through applyThemeTokensToPalette and grabbing again. Badges are checked by geometry as
 * well: their text and icon rectangles against Qt font metrics. A last test checks the type and
 * radius scales as sorted lists.
 */
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_selection_card.h"
#include "shared/presentation/widgets/app_step_indicator.h"
#include "shared/presentation/widgets/app_surface.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_palette.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Four step labels. The step line is therefore expected to count out of 4, and the indicator's
// width splits into four shares.
const QStringList wizardSteps = {u"اختيار الوحدات"_s, u"طريقة الترتيب"_s, u"إعداد البطاقات"_s, u"مراجعة وإنشاء"_s};

// A theme far from the default one, so that a colour read before the switch cannot pass for one read after.
const AppThemeTokens greenTheme = AppThemeTokens::forPrimary(QColor(0x00, 0x7A, 0x5E));

// Copies the page's palette, overwrites its theme roles from the tokens and sets it back. Children
// that inherit the palette see a palette change, with no widget rebuilt.
void switchTheme(QWidget &page, const AppThemeTokens &tokens)
{
    QPalette palette = page.palette();
    applyThemeTokensToPalette(tokens, palette);
    page.setPalette(palette);
}

// Grabs the whole page rather than the part alone, so the pixel includes whatever the page paints
// under the part. The point is given in the part's coordinates and mapped into the page.
QRgb pixelOf(QWidget &page, const QWidget *part, QPoint point)
{
    return page.grab().toImage().pixel(part->mapTo(&page, point));
}

} // namespace

// The smaller parts of the page chrome: cards, the step row, the two buttons, icon tiles and badges.
class AppPagePartsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The two rows sit on either side of the threshold: 619 px must be compact and 620 px must
    // not.
    void stepIndicatorTurnsCompactBelow620Px_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("619 px") << 619 << true;
        QTest::newRow("620 px") << 620 << false;
    }

    void stepIndicatorTurnsCompactBelow620Px()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        AppStepIndicator indicator(wizardSteps, 0);
        // Each indicator gets the height its layout asks for at that width, so compact and full
        // rows are measured as they would be laid out.
        indicator.resize(width, indicator.heightForWidth(width));

        // The step line text is the same whether or not the row is compact.
        QCOMPARE(indicator.isCompact(), compact);
        QCOMPARE(indicator.stepLineText(), u"الخطوة 1 من 4"_s);
        // The full row is taller: its labels stand under the circles.
        QCOMPARE(indicator.heightForWidth(width) > 48, !compact);
    }

    void stepIndicatorCountsTheCurrentStepFromOne()
    {
        AppStepIndicator indicator(wizardSteps, 0);
        // setCurrentStep takes a zero-based index, so index 2 reads as the third of four steps.
        indicator.setCurrentStep(2);
        QCOMPARE(indicator.stepLineText(), u"الخطوة 3 من 4"_s);
    }

    void stepIndicatorPaintsDoneAndCurrentStepsInThePrimaryRightToLeft()
    {
        AppStepIndicator indicator(wizardSteps, 1);
        indicator.resize(800, indicator.heightForWidth(800));
        indicator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&indicator));
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(indicator.palette());

        // Shares of 200 px, the first at the right; a circle's rim is sampled, clear of its number or check.
        const QImage image = indicator.grab().toImage();
        // Each step gets a 200 px share of the 800 px width, counting from the right. Step 0 is
        // sampled at 800 − 0 − 100 = 700, step 1 at 500 and step 3 at 100, all at y 3 on the
        // circle's rim. With current step 1, the done step 0 and the current step are primary, and
        // the later step 3 is surface.
        const auto rim = [&](int step) { return image.pixelColor(800 - step * 200 - 100, 3); };
        QCOMPARE(rim(0), tokens.primary);
        QCOMPARE(rim(1), tokens.primary);
        QCOMPARE(rim(3), tokens.surface);
    }

    void selectionCardHidesABlankSubtitle_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("shown");
        QTest::newRow("empty") << QString() << false;
        // A subtitle of spaces only counts as blank, just like an empty one.
        QTest::newRow("blank") << u"   "_s << false;
        QTest::newRow("text") << u"كل الوحدات"_s << true;
    }

    void selectionCardHidesABlankSubtitle()
    {
        QFETCH(QString, subtitle);
        QFETCH(bool, shown);
        AppSelectionCard card(u"الوحدة الأولى"_s, subtitle, AppIcon::quiz);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));

        auto *title = card.findChild<QLabel *>(u"title"_s);
        QCOMPARE(title->text(), u"الوحدة الأولى"_s);
        // The title is plain text, so markup in a title would show as it is written.
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(card.findChild<QLabel *>(u"subtitle"_s)->isVisible(), shown);
    }

    void selectionCardEmitsClickedFromAnywhereOnItWhileEnabled()
    {
        AppSelectionCard card(u"رقمية"_s);
        card.resize(300, 80);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QSignalSpy clicked(&card, &QAbstractButton::clicked);

        // A click on the card body and a click on the title label both count, so the label must
        // not swallow the click.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseClick(card.findChild<QLabel *>(u"title"_s), Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);

        card.setEnabled(false);
        // Once disabled, a click at the same point adds nothing.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(clicked.count(), 2);
    }

    void selectionCardTintsItselfInTheAccentWhenSelected()
    {
        AppSelectionCard card(u"أحمر"_s, {}, AppIcon::quiz);
        // The accent must also tint the icon tile: its ink is the accent, and its unselected fill
        // is a light tint recorded for the later comparison.
        card.setAccentColor(QColor(0xE6, 0x2B, 0x2B));
        card.resize(300, 80);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto *title = card.findChild<QLabel *>(u"title"_s);

        auto *tile = card.findChild<AppIconTile *>();
        QVERIFY(tile);
        const QColor lightTint = tile->fill();
        QCOMPARE(tile->ink(), QColor(0xE6, 0x2B, 0x2B));

        card.setSelected(true);
        // Selection may fade in, so the title colour is polled until it reaches the accent.
        QTRY_COMPARE(title->palette().color(QPalette::WindowText), QColor(0xE6, 0x2B, 0x2B));
        // The tile turns to the accent itself, under its check mark.
        QCOMPARE(tile->fill(), QColor(0xE6, 0x2B, 0x2B));
        card.setSelected(false);
        // Deselecting returns the title to the theme's primary text colour and the tile to exactly
        // the light tint it had before.
        QTRY_COMPARE(title->palette().color(QPalette::WindowText),
                     AppThemeTokens::fromPalette(card.palette()).textPrimary);
        QCOMPARE(tile->fill(), lightTint);
    }

    void selectionCardBuiltSelectedIsSelectedAtOnce()
    {
        // A screen that rebuilds its cards must not fade every selected one in again.
        AppSelectionCard card(u"أحمر"_s, {}, AppIcon::quiz);
        card.setAccentColor(QColor(0xE6, 0x2B, 0x2B));
        // Selected before it is ever shown, the card must read the accent at once; no polling is
        // used here.
        card.setSelected(true);
        QCOMPARE(card.findChild<QLabel *>(u"title"_s)->palette().color(QPalette::WindowText), QColor(0xE6, 0x2B, 0x2B));
    }

    void sectionCardIsWhiteUnlessGivenAColour_data()
    {
        QTest::addColumn<std::optional<QColor>>("color");
        QTest::addColumn<QColor>("painted");
        QTest::newRow("no colour") << std::optional<QColor>() << QColor(Qt::white);
        QTest::newRow("given colour") << std::optional<QColor>(QColor(0xFF, 0xF4, 0xE5)) << QColor(0xFF, 0xF4, 0xE5);
    }

    void sectionCardIsWhiteUnlessGivenAColour()
    {
        QFETCH(std::optional<QColor>, color);
        QFETCH(QColor, painted);
        QWidget page;
        page.resize(400, 300);
        // The card gets a placeholder content widget and 16 px margins, and the page owns it. Its
        // box spans 50 to 350 across and 50 to 250 down, so (200, 150) is its centre and (200, 50)
        // lies on its top edge.
        auto *card = new AppSectionCard(new QWidget, QMargins(16, 16, 16, 16), color, &page);
        card->setGeometry(50, 50, 300, 200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        const QImage image = page.grab().toImage();
        QCOMPARE(image.pixelColor(200, 150), painted);
        // The outline stays whatever the fill.
        QCOMPARE(image.pixelColor(200, 50), AppThemeTokens::fromPalette(page.palette()).border);
    }

    // The shadow is made once for each shape rather than blurred at every paint; it must stay the drop shadow it
    // stands for, on the page and on a card (as a tile's chips stand on the tile).
    void sectionCardShadowIsTheDropShadowOfItsBox_data()
    {
        QTest::addColumn<bool>("onACard");
        QTest::newRow("on the page") << false;
        QTest::newRow("on a card") << true;
    }

    void sectionCardShadowIsTheDropShadowOfItsBox()
    {
        QFETCH(bool, onACard);
        // Builds the same scene on its own page twice. The first time the cards paint their shadow
        // themselves. The second time each card gets a QGraphicsDropShadowEffect with blur 24,
        // offset (0, 6) and the theme's shadow colour as the reference. Converting to RGB32 drops
        // alpha, so the two grabs compare as opaque colours.
        const auto grabbed = [onACard](bool asDropShadows) {
            QWidget page;
            page.resize(400, 300);
            QWidget *ground = &page;
            if (onACard) {
                // On a card, an outer card with no content spans 30 to 370 across and 30 to 270
                // down. The inner card becomes its child, so its shadow falls on a card fill
                // instead of the page.
                ground = new AppSectionCard(nullptr, QMargins(), std::nullopt, &page);
                ground->setGeometry(30, 30, 340, 240);
            }
            auto *card = new AppSectionCard(new QWidget, QMargins(8, 8, 8, 8), QColor(0xF1, 0xF5, 0xF9), ground);
            card->setGeometry(60, 50, 200, 60);
            if (asDropShadows) {
                for (AppSectionCard *box : page.findChildren<AppSectionCard *>()) {
                    auto *shadow = new QGraphicsDropShadowEffect;
                    shadow->setBlurRadius(24);
                    shadow->setOffset(0, 6);
                    shadow->setColor(AppThemeTokens::fromPalette(box->palette()).shadow);
                    box->setGraphicsEffect(shadow);
                }
            }
            page.show();
            if (!QTest::qWaitForWindowExposed(&page))
                return QImage();
            return page.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage painted = grabbed(false);
        const QImage expected = grabbed(true);
        QVERIFY(!painted.isNull() && painted.size() == expected.size());

        // Each point is 10 px below the inner card's bottom edge, at its middle. On the page the
        // card spans x 60 to 260 and y 50 to 110, giving (160, 120). On a card everything shifts
        // by 30, giving (190, 150). Differing from the point 40 px lower proves the reference
        // shadow is actually there.
        const QPoint belowTheCard = onACard ? QPoint(190, 150) : QPoint(160, 120);
        QVERIFY(expected.pixelColor(belowTheCard) != expected.pixelColor(belowTheCard + QPoint(0, 40)));
        // Every pixel of the two grabs is compared. The largest difference in any colour channel
        // may be at most 1, which allows only rounding.
        int largest = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                const QRgb a = painted.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            }
        }
        QVERIFY2(largest <= 1, qPrintable(QString::number(largest)));
    }

    // A tile or badge given theme roles repaints in the new theme; one given fixed colours keeps them.
    void iconTileAndBadgeFollowTheThemeOnlyThroughRoles_data()
    {
        QTest::addColumn<bool>("roles");
        QTest::newRow("theme roles") << true;
        QTest::newRow("fixed colours") << false;
    }

    void iconTileAndBadgeFollowTheThemeOnlyThroughRoles()
    {
        QFETCH(bool, roles);
        QWidget page;
        page.setLayoutDirection(Qt::RightToLeft);
        page.resize(300, 200);
        const AppThemeTokens before = AppThemeTokens::fromPalette(page.palette());
        // With roles, the tile takes pointers to AppThemeTokens members and reads them from the
        // palette in force. Without them, it gets colours copied from the palette at construction,
        // which must then stay fixed. The badge follows the same split through its two
        // constructors.
        auto *tile = roles
            ? new AppIconTile(AppIcon::book, 48, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, &page)
            : new AppIconTile(AppIcon::book, 48, before.primarySoft, before.primary, &page);
        tile->move(20, 20);
        auto *badge = roles ? new AppBadge(u"مفعّل"_s, &page)
                            : new AppBadge(u"مفعّل"_s, before.primarySoft, AppTint(), before.primary, &page);
        badge->move(20, 100);
        badge->resize(badge->sizeHint());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Beside the icon, clear of the corners; the pill's round end, short of the text.
        const QPoint tileFill(5, 24);
        const QPoint badgeFill(5, badge->height() / 2);
        QCOMPARE(pixelOf(page, tile, tileFill), before.primarySoft.rgb());
        QCOMPARE(pixelOf(page, badge, badgeFill), before.primarySoft.rgb());
        QCOMPARE(badge->ink().rgba(), before.primary.rgba());

        switchTheme(page, greenTheme);
        // After the switch, the role-based row must show the green theme and the fixed row the
        // colours it started with.
        const AppThemeTokens shown = roles ? greenTheme : before;
        // Guards the test itself: if the two themes shared this colour, the two rows could not be
        // told apart.
        QVERIFY(greenTheme.primarySoft != before.primarySoft);
        QCOMPARE(tile->fill().rgba(), shown.primarySoft.rgba());
        QCOMPARE(tile->ink().rgba(), shown.primary.rgba());
        QCOMPARE(pixelOf(page, tile, tileFill), shown.primarySoft.rgb());
        QCOMPARE(pixelOf(page, badge, badgeFill), shown.primarySoft.rgb());
        QCOMPARE(badge->ink().rgba(), shown.primary.rgba());
    }

    // At its size hint a badge shows its whole text, and its icon beside it, inside the pill, at every text size,
    // padding and icon size its users set and in both ways of measuring the text.
    void aBadgeAtItsSizeHintShowsItsWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<QFont::Weight>("weight");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<AppBadge::Metrics>("metrics");
        QTest::addColumn<int>("iconSize");
        QTest::addColumn<QMargins>("padding");
        // setPadding below takes only left and top. Every row's margins are symmetric, so the
        // right and bottom values add nothing.
        const auto label = AppBadge::Metrics::label;
        const auto advance = AppBadge::Metrics::advance;
        const QMargins kit(10, 4, 10, 4);
        // A pixel size of 0 leaves the badge's default size and sets only the weight, as the
        // branch in the test shows.
        QTest::newRow("short, extra bold") << u"مدير"_s << false << QFont::ExtraBold << 0 << label << 16 << kit;
        // A hamza over the alef that begins it reaches past the text's advance, at its right.
        QTest::newRow("hamza at the start") << u"أساسي"_s << false << QFont::ExtraBold << 0 << label << 16 << kit;
        QTest::newRow("hamza under the start") << u"إنشاء"_s << true << QFont::Bold << 0 << label << 16 << kit;
        QTest::newRow("long, extra bold")
            << u"لا توجد مواد مسندة إلى هذا المشرف بعد"_s << false << QFont::ExtraBold << 0 << label << 16 << kit;
        QTest::newRow("icon, demibold") << u"الوحدة الأولى: الكسور العشرية"_s << true << QFont::DemiBold << 0 << label
                                        << 16 << kit;
        QTest::newRow("latin digits") << u"الإجمالي: 1234567"_s << true << QFont::DemiBold << 0 << label << 16 << kit;
        QTest::newRow("body size, larger icon, wider padding")
            << u"الوقت المتبقي للجولة"_s << true << QFont::Bold << int(AppType::body) << label << 18
            << QMargins(12, 7, 12, 7);
        QTest::newRow("advance, note size") << u"جاهز للاستخدام"_s << true << QFont::DemiBold << int(AppType::note)
                                            << advance << 16 << QMargins(12, 6, 12, 6);
        QTest::newRow("advance, digits first") << u"45 ثانية للجولة"_s << false << QFont::Bold << int(AppType::title)
                                               << advance << 16 << QMargins(12, 6, 12, 6);
        QTest::newRow("roomy advance, body size") << u"خلايا صحيحة: 7"_s << true << QFont::Bold << int(AppType::body)
                                                  << AppBadge::Metrics::roomyAdvance << 18 << QMargins(12, 10, 12, 10);
        QTest::newRow("advance, larger icon") << u"وقت قابل للتحديد"_s << true << QFont::DemiBold << int(AppType::note)
                                              << advance << 18 << QMargins(12, 8, 12, 8);
    }

    void aBadgeAtItsSizeHintShowsItsWholeText()
    {
        QFETCH(QString, text);
        QFETCH(bool, icon);
        QFETCH(QFont::Weight, weight);
        QFETCH(int, pixelSize);
        QFETCH(AppBadge::Metrics, metrics);
        QFETCH(int, iconSize);
        QFETCH(QMargins, padding);
        QWidget page;
        page.setLayoutDirection(Qt::RightToLeft);
        auto *badge = new AppBadge(text, Qt::white, Qt::gray, Qt::black, &page);
        badge->setMetrics(metrics);
        if (pixelSize > 0)
            badge->setTextStyle(pixelSize, weight);
        else
            badge->setTextWeight(weight);
        badge->setPadding(padding.left(), padding.top());
        badge->setIconSize(iconSize);
        if (icon)
            badge->setIcon(AppIcon::book);
        // The page is the badge's size hint plus 20 px on every side. Moving the badge to (20, 20)
        // keeps it wholly inside.
        page.resize(badge->sizeHint() + QSize(40, 40));
        badge->move(20, 20);
        badge->resize(badge->sizeHint());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        // A fixed horizontal policy keeps a badge at its hint width inside layouts, which is why
        // the hint must hold the whole text.
        QCOMPARE(badge->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(badge->textFont().weight(), weight);
        if (pixelSize > 0)
            QCOMPARE(badge->textFont().pixelSize(), pixelSize);
        const QFontMetrics metricsOfText(badge->textFont());
        const QRect textBox = badge->textRect();
        // In every metrics mode the text rectangle must take the text's advance and the font's
        // line height. The label mode must also cover the ink's bounding rectangle.
        QVERIFY(textBox.width() >= metricsOfText.horizontalAdvance(text));
        QVERIFY(textBox.height() >= metricsOfText.height());
        if (metrics == AppBadge::Metrics::label) {
            // Its ink as the fonts that draw it shape it, not its advance in the badge's own font alone.
            const QRect ink = metricsOfText.boundingRect(text);
            QVERIFY2(textBox.width() >= ink.width() && textBox.height() >= ink.height(),
                     qPrintable(u"%1 × %2 for ink %3 × %4"_s.arg(textBox.width()).arg(textBox.height())
                                    .arg(ink.width()).arg(ink.height())));
        }
        QVERIFY(badge->rect().contains(textBox));
        // At its size hint nothing is cut: the shown text is the whole text.
        QCOMPARE(badge->shownText(), text);
        const QRect glyph = badge->iconRect();
        // The icon rectangle is empty exactly when no icon was set.
        QCOMPARE(!glyph.isEmpty(), icon);
        if (icon) {
            QCOMPARE(glyph.size(), QSize(iconSize, iconSize));
            QVERIFY(badge->rect().contains(glyph));
            QVERIFY(!glyph.intersects(textBox));
            // Right to left the icon leads: it stands at the right of the text.
            QVERIFY(glyph.x() > textBox.x());
        }
    }

    // A maximum text width cuts a longer text with an ellipsis and narrows the pill to it; the whole text stays the
    // badge's text, and a text that fits is left alone.
    void aBadgeCutsATextBeyondItsMaximumWidth_data()
    {
        QTest::addColumn<AppBadge::Metrics>("metrics");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        const QString longText = u"مسابقة طويلة جدًا تستمر طوال الحصة وتحتاج إلى وقت إضافي للمراجعة"_s;
        QTest::newRow("label, long") << AppBadge::Metrics::label << longText << true;
        QTest::newRow("advance, long") << AppBadge::Metrics::advance << longText << true;
        QTest::newRow("advance, short") << AppBadge::Metrics::advance << u"وقت قابل للتحديد"_s << false;
    }

    void aBadgeCutsATextBeyondItsMaximumWidth()
    {
        QFETCH(AppBadge::Metrics, metrics);
        QFETCH(QString, text);
        QFETCH(bool, cut);
        // The limit is well below the long text's width and above the short one's. whole is the
        // hint width before the limit applies.
        constexpr int maximum = 160;
        AppBadge badge(text);
        badge.setMetrics(metrics);
        const int whole = badge.sizeHint().width();
        badge.setMaximumTextWidth(maximum);
        QCOMPARE(badge.text(), text);
        QCOMPARE(badge.shownText() != text, cut);
        if (cut) {
            // U+2026 is the horizontal ellipsis character.
            QVERIFY(badge.shownText().endsWith(QChar(0x2026)));
            // A cut badge must narrow its hint; one whose text fits keeps exactly the width it
            // had.
            QVERIFY(badge.sizeHint().width() < whole);
        } else {
            QCOMPARE(badge.sizeHint().width(), whole);
        }
        // The cut text fits the room the pill gives it.
        badge.resize(badge.sizeHint());
        // The half-pixel allows for a fractional advance measured against an integer rectangle.
        QVERIFY(QFontMetricsF(badge.textFont()).horizontalAdvance(badge.shownText()) <= badge.textRect().width() + 0.5);
    }

    // Squeezed below its size hint (a flow row narrower than the pill), a badge keeps its whole text unless asked to
    // cut it; cut, the text fits the room left, and at its size hint nothing is cut. The extra width widens the box.
    void aSqueezedBadgeCutsItsTextOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("elides");
        QTest::addColumn<int>("extra");
        QTest::newRow("asked, a pixel of room") << true << 1;
        QTest::newRow("not asked") << false << 0;
    }

    void aSqueezedBadgeCutsItsTextOnlyWhenAsked()
    {
        QFETCH(bool, elides);
        QFETCH(int, extra);
        const QString text = u"المجال: الجغرافيا والتاريخ"_s;
        AppBadge badge(text);
        badge.setMetrics(AppBadge::Metrics::advance);
        // 10 px of horizontal and 0 of vertical padding, so only the text and its extra width set
        // the hint.
        badge.setPadding(10, 0);
        const int plain = badge.sizeHint().width();
        badge.setExtraTextWidth(extra);
        badge.setElidesWhenSqueezed(elides);
        // The extra width adds to the hint exactly, pixel for pixel.
        QCOMPARE(badge.sizeHint().width(), plain + extra);
        badge.resize(badge.sizeHint());
        QCOMPARE(badge.shownText(), text);

        // 50 px narrower than the hint, as a narrow flow row would make it. Only the badge asked
        // to cut may change its shown text.
        badge.resize(badge.sizeHint().width() - 50, badge.sizeHint().height());
        QCOMPARE(badge.text(), text);
        QCOMPARE(badge.shownText() != text, elides);
        if (elides) {
            QVERIFY(badge.shownText().endsWith(QChar(0x2026)));
            QVERIFY(QFontMetricsF(badge.textFont()).horizontalAdvance(badge.shownText())
                    <= badge.textRect().width() + 0.5);
        }
    }

    // The box reads its colours when it paints: a theme switch reaches it as a palette change and a repaint.
    void surfacePaintsInTheThemeInForceAfterASwitch()
    {
        // Builds a palette from a seed colour through forSeed. The loop below uses it to switch
        // themes on the live page.
        const auto paletteOf = [](const QColor &seed) {
            QPalette palette;
            applyThemeTokensToPalette(AppThemeTokens::forSeed(seed), palette);
            return palette;
        };
        QWidget page;
        page.resize(300, 200);
        page.setPalette(paletteOf(QColor(0x5B, 0x3F, 0xD6)));
        // framed fills with the primarySubtle role and keeps the theme's outline. tinted fills
        // with primary at half opacity and is given no outline colour.
        auto *framed = new AppSurface(AppRadius::tile, &AppThemeTokens::primarySubtle, &page);
        framed->setGeometry(20, 20, 120, 80);
        auto *tinted = new AppSurface(AppRadius::tile, AppTint(&AppThemeTokens::primary, 0.5), std::nullopt, 1.0,
                                      &page);
        tinted->setGeometry(160, 20, 120, 80);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        // The first seed equals the one the page started with, so each round sets a palette,
        // grabs, and checks that the colours match that seed.
        for (const QColor seed : {QColor(0x5B, 0x3F, 0xD6), QColor(0x0E, 0x7C, 0x66)}) {
            page.setPalette(paletteOf(seed));
            const AppThemeTokens tokens = AppThemeTokens::forSeed(seed);
            const QImage image = page.grab().toImage();
            // The framed box spans 20 to 140 across and 20 to 100 down. (80, 60) is its centre and
            // (80, 20) its top edge.
            QCOMPARE(image.pixelColor(80, 60).rgba(), tokens.primarySubtle.rgba());
            // The outline in the theme's border, inside the box.
            QCOMPARE(image.pixelColor(80, 20).rgba(), tokens.border.rgba());
            QCOMPARE(framed->fillColor().rgba(), tokens.primarySubtle.rgba());
            QColor half = tokens.primary;
            half.setAlphaF(0.5f);
            QCOMPARE(tinted->fillColor().rgba(), half.rgba());
            // The tinted surface must report no outline colour.
            QVERIFY(!tinted->outlineColor());
        }
    }

    void buttonsEmitClickedOnlyWhileEnabled_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::newRow("primary/enabled") << true << true << 1;
        QTest::newRow("primary/disabled") << true << false << 0;
        QTest::newRow("secondary/enabled") << false << true << 1;
        QTest::newRow("secondary/disabled") << false << false << 0;
    }

    void buttonsEmitClickedOnlyWhileEnabled()
    {
        QFETCH(bool, primary);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        // Both button kinds are driven through the shared base class as top-level widgets, so one
        // sequence of steps covers both.
        std::unique_ptr<AppButtonBase> button;
        if (primary)
            button = std::make_unique<AppPrimaryButton>(u"حفظ"_s, AppIcon::check);
        else
            button = std::make_unique<AppSecondaryButton>(u"إلغاء"_s);
        button->resize(button->sizeHint());
        button->show();
        QVERIFY(QTest::qWaitForWindowExposed(button.get()));
        QSignalSpy clicked(button.get(), &QAbstractButton::clicked);

        button->setEnabled(enabled);
        QTest::mouseClick(button.get(), Qt::LeftButton);
        // A Space key press is a second click. An enabled button therefore emits twice and a
        // disabled one never does.
        QTest::keyClick(button.get(), Qt::Key_Space);
        QCOMPARE(clicked.count(), 2 * clicks);
    }

    void aLoadingPrimaryButtonIgnoresPressesAndKeepsItsEnabledState()
    {
        AppPrimaryButton button(u"حفظ"_s, AppIcon::check);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        button.resize(button.sizeHint());
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        // Loading swallows both the mouse click and the Space key, yet isEnabled stays true.
        // Turning loading off lets the next click through.
        button.setLoading(true);
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Space);
        QVERIFY(button.isEnabled());
        QCOMPARE(clicked.count(), 0);

        button.setLoading(false);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void aDisabledOrLoadingPrimaryButtonTakesTheMutedFill()
    {
        AppPrimaryButton button(u"حفظ"_s);
        button.resize(160, AppButtonBase::buttonHeight);
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(button.palette());
        // At (10, 6) the enabled button shows the theme's primary fill.
        QCOMPARE(button.grab().toImage().pixelColor(10, 6), tokens.primary);

        // The grab lays the button over its window colour.
        const QColor window = button.palette().color(QPalette::Window);
        // The muted fill is expected at 35% over the window colour: channel = round(255 × (0.35 ×
        // muted + 0.65 × window)). For example, a muted channel of 0.5 over a window channel of
        // 1.0 gives round(210.375) = 210. The check allows 1 either way.
        const auto over = [&](float muted, float base) { return qRound(255 * (0.35f * muted + 0.65f * base)); };
        const auto isMuted = [&](const QColor &painted) {
            return qAbs(painted.red() - over(tokens.textMuted.redF(), window.redF())) <= 1
                && qAbs(painted.green() - over(tokens.textMuted.greenF(), window.greenF())) <= 1
                && qAbs(painted.blue() - over(tokens.textMuted.blueF(), window.blueF())) <= 1;
        };
        button.setEnabled(false);
        QVERIFY(isMuted(button.grab().toImage().pixelColor(10, 6)));
        button.setEnabled(true);
        button.setLoading(true);
        QVERIFY(isMuted(button.grab().toImage().pixelColor(10, 6)));
    }

    void buttonsTakeExactlyTheGivenWidth()
    {
        QWidget page;
        auto *primary = new AppPrimaryButton(u"بدء اللعب"_s, AppIcon::gameController, &page);
        auto *secondary = new AppSecondaryButton(u"إلغاء"_s, AppIcon::none, &page);
        // setButtonWidth must set both the actual width and the width the size hint reports.
        primary->setButtonWidth(260);
        secondary->setButtonWidth(120);
        QCOMPARE(primary->width(), 260);
        QCOMPARE(primary->sizeHint().width(), 260);
        QCOMPARE(secondary->width(), 120);
    }

    // A scale is a few distinct steps, smallest first; a size kept off the scale that equals a step is a step under a
    // second name, and screens would drift apart through it.
    void scalesAreOrderedStepsThatTheirExceptionsDoNotRepeat_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QList<int>>("offScale");
        QTest::newRow("type") << QList<int>(AppType::roles.begin(), AppType::roles.end())
                              << QList<int>(AppTypeOffScale::sizes.begin(), AppTypeOffScale::sizes.end());
        QTest::newRow("radius") << QList<int>(AppRadius::steps.begin(), AppRadius::steps.end())
                                << QList<int>(AppRadiusOffScale::radii.begin(), AppRadiusOffScale::radii.end());
    }

    void scalesAreOrderedStepsThatTheirExceptionsDoNotRepeat()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QList<int>, offScale);
        // A scale may hold at most seven steps.
        QVERIFY(steps.size() <= 7);
        // Both lists must be strictly increasing, which also rules out a repeated value within a
        // list.
        for (const QList<int> &list : {steps, offScale}) {
            for (qsizetype i = 1; i < list.size(); ++i)
                QVERIFY2(list[i - 1] < list[i], qPrintable(u"%1 before %2"_s.arg(list[i - 1]).arg(list[i])));
        }
        // No off-scale value may equal a step on its scale.
        for (const int size : offScale)
            QVERIFY2(!steps.contains(size), qPrintable(u"%1 is on the scale already"_s.arg(size)));
    }
};

QTEST_MAIN(AppPagePartsTest)
#include "app_page_parts_test.moc"

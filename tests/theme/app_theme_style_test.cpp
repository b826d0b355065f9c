/*
 * Drives the application style through real widgets and hand-built style options, and checks the
 * pixels and geometry it produces against the colours the theme tokens give. initTestCase installs
 * the style once, and init resets the application palette to the purple theme before every test,
 * so a test that switches to orange does not carry into the next. Fields, drop-down lists and
 * menus are grabbed to images and sampled at chosen pixels. Layout is checked through
 * subControlRect and hitTestComplexControl, mostly in right-to-left direction. The helpers build
 * widgets, compare colours within a tolerance and composite translucent colours the way a grab
 * shows them.
 */
#include "theme/app_theme_style.h"

#include "theme/app_theme_tokens.h"
#include "theme/theme_palette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOption>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QColor purpleSeed(0x5B, 0x3F, 0xD6);
const QColor orangeSeed(0xE5, 0x6B, 0x2F);

// Tokens built from the seed are written into a copy of the application palette, which is then set
// back, so every widget without its own palette repaints in the new theme.
void showTheme(const QColor &seed)
{
    QPalette palette = QApplication::palette();
    applyThemeTokensToPalette(AppThemeTokens::forSeed(seed), palette);
    QApplication::setPalette(palette);
}

// Any kind the earlier checks do not match yields a combo box, editable only for "editable combo
// box", so "combo box" gives a non-editable one.
QWidget *makeField(const QString &kind, QWidget *parent)
{
    if (kind == u"line edit")
        return new QLineEdit(parent);
    if (kind == u"plain text edit")
        return new QPlainTextEdit(parent);
    if (kind == u"text edit")
        return new QTextEdit(parent);
    if (kind == u"spin box")
        return new QSpinBox(parent);
    auto *comboBox = new QComboBox(parent);
    comboBox->setEditable(kind == u"editable combo box");
    return comboBox;
}

QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage();
}

// Every channel, alpha included, may differ by at most tolerance; a pixel off by 2 in red with
// tolerance 1 fails.
bool near(const QColor &actual, const QColor &expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

// Colour a over colour b, both unpremultiplied.
QColor over(const QColor &a, const QColor &b)
{
    // Source-over compositing: with a at alpha 0.6 over an opaque b, the result alpha is 0.6 + 1 ×
    // 0.4 = 1 and each channel is 0.6 × a + 0.4 × b.
    const double alpha = a.alphaF() + b.alphaF() * (1 - a.alphaF());
    const auto channel = [&](double x, double y) {
        return qRound((x * a.alphaF() + y * b.alphaF() * (1 - a.alphaF())) / alpha * 255);
    };
    return QColor(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()),
                  qRound(alpha * 255));
}

// The colour is taken by value, so the caller's colour is left untouched.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

class AppThemeStyleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void isInstalledOnceOverFusionWithArialForAllText();
    void aFieldIsFilledAndOutlinedAndTakesThePrimaryWhenFocused_data();
    void aFieldIsFilledAndOutlinedAndTakesThePrimaryWhenFocused();
    void theFocusedOutlineFollowsAPaletteChange();
    void indicatorsSitAtTheEndOfTheFieldInEitherDirection_data();
    void indicatorsSitAtTheEndOfTheFieldInEitherDirection();
    void aScrollBarIsAThinThumbWithoutArrows_data();
    void aScrollBarIsAThinThumbWithoutArrows();
    void aBarWithNothingToScrollIsNotDrawn();
    void aDropDownListIsDrawnInTheThemesColours_data();
    void aDropDownListIsDrawnInTheThemesColours();
    void aTextFieldsMenuIsOutlinedOnAWhiteCard();
    void aLeftToRightDropDownShowsItsTextLeftToRightInARightToLeftProgram();
};

void AppThemeStyleTest::initTestCase()
{
    // Installed once for the whole run; init then only resets the palette.
    AppThemeStyle::applyToApplication();
}

void AppThemeStyleTest::init()
{
    // Runs before every test, so each one starts from the purple theme whatever the previous test
    // set.
    showTheme(purpleSeed);
}

void AppThemeStyleTest::isInstalledOnceOverFusionWithArialForAllText()
{
    auto *style = qobject_cast<AppThemeStyle *>(QApplication::style());
    QVERIFY(style);
    QCOMPARE(style->baseStyle()->name().toLower(), u"fusion"_s);

    // A second call must keep the same style object rather than stacking a new one over it.
    AppThemeStyle::applyToApplication();
    QCOMPARE(QApplication::style(), style);

    QLineEdit lineEdit;
    // Both an empty field and a label with non-Latin text must come out in Arial.
    QLabel label(u"زيلفورا"_s);
    QCOMPARE(lineEdit.font().family(), u"Arial"_s);
    QCOMPARE(label.font().family(), u"Arial"_s);
}

void AppThemeStyleTest::aFieldIsFilledAndOutlinedAndTakesThePrimaryWhenFocused_data()
{
    QTest::addColumn<QString>("kind");
    // Row names come from the kind text itself, which makeField reads back.
    for (const QString &kind :
         {u"line edit"_s, u"plain text edit"_s, u"text edit"_s, u"spin box"_s, u"editable combo box"_s, u"combo box"_s})
        QTest::newRow(kind.toUtf8().constData()) << kind;
}

void AppThemeStyleTest::aFieldIsFilledAndOutlinedAndTakesThePrimaryWhenFocused()
{
    QFETCH(QString, kind);
    QWidget window;
    // Right to left is used here, and the outline must still sit on both edges.
    window.setLayoutDirection(Qt::RightToLeft);
    // A dark page shows the fill's opacity.
    const QColor page(0x20, 0x20, 0x20);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, page);
    window.setPalette(dark);
    auto *layout = new QVBoxLayout(&window);
    QWidget *field = makeField(kind, &window);
    field->setFixedSize(240, 44);
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(elsewhere);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(QApplication::palette());

    // Focus goes to the second field first, so the grab shows the first one unfocused.
    elsewhere->setFocus();
    QTRY_VERIFY(elsewhere->hasFocus());
    const QImage idle = grabbed(*field);
    // Sampling the middle row keeps clear of the corners at the top and bottom.
    const int middle = idle.height() / 2;
    // A grab shows the field over the page, as on screen.
    const QColor fill = over(withAlpha(tokens.surface, AppThemeStyle::fillOpacity), page);
    // The outermost column on each side is exactly the border colour.
    QCOMPARE(idle.pixelColor(0, middle), tokens.border);
    QCOMPARE(idle.pixelColor(idle.width() - 1, middle), tokens.border);
    // One pixel of outline, then the fill.
    QVERIFY(near(idle.pixelColor(1, middle), fill, 1));
    QVERIFY(near(idle.pixelColor(idle.width() / 2, middle), fill, 1));

    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    const QImage focused = grabbed(*field);
    QCOMPARE(focused.pixelColor(0, middle), tokens.primary);
    QCOMPARE(focused.pixelColor(focused.width() - 1, middle), tokens.primary);
    // 1.6 px: the second pixel is six tenths covered.
    const QColor second = focused.pixelColor(1, middle);
    // A tolerance of 4 rather than 1 allows for antialiasing of the partly covered pixel.
    QVERIFY2(near(second, over(withAlpha(tokens.primary, 0.6), fill), 4), qPrintable(second.name(QColor::HexArgb)));
    // The third column is back to the fill, so the outline is no wider than two pixels.
    QVERIFY(near(focused.pixelColor(2, middle), fill, 1));
}

void AppThemeStyleTest::theFocusedOutlineFollowsAPaletteChange()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *lineEdit = new QLineEdit(&window);
    lineEdit->setFixedSize(240, 44);
    layout->addWidget(lineEdit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    lineEdit->setFocus();
    QTRY_VERIFY(lineEdit->hasFocus());
    const int middle = lineEdit->height() / 2;
    // Before the change, the focused edge is purple's primary.
    QCOMPARE(grabbed(*lineEdit).pixelColor(0, middle), AppThemeTokens::forSeed(purpleSeed).primary);

    showTheme(orangeSeed);

    const QColor orangePrimary = AppThemeTokens::forSeed(orangeSeed).primary;
    // The two primaries must differ, or the final check would pass without any repaint.
    QVERIFY(orangePrimary != AppThemeTokens::forSeed(purpleSeed).primary);
    // QTRY_COMPARE keeps processing events until the repaint after the palette change shows
    // orange, or until it times out.
    QTRY_COMPARE(grabbed(*lineEdit).pixelColor(0, middle), orangePrimary);
}

void AppThemeStyleTest::indicatorsSitAtTheEndOfTheFieldInEitherDirection_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("right to left") << Qt::RightToLeft;
    QTest::newRow("left to right") << Qt::LeftToRight;
}

void AppThemeStyleTest::indicatorsSitAtTheEndOfTheFieldInEitherDirection()
{
    QFETCH(Qt::LayoutDirection, direction);
    QStyle *style = QApplication::style();
    // The style options are filled by hand, so the geometry depends only on the style and the
    // direction, with no widget involved.
    const QRect rect(0, 0, 240, 44);

    QStyleOptionSpinBox spinBox;
    spinBox.rect = rect;
    spinBox.direction = direction;
    spinBox.frame = true;
    spinBox.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    const QRect edit = style->subControlRect(QStyle::CC_SpinBox, &spinBox, QStyle::SC_SpinBoxEditField);
    const QRect up = style->subControlRect(QStyle::CC_SpinBox, &spinBox, QStyle::SC_SpinBoxUp);
    const QRect down = style->subControlRect(QStyle::CC_SpinBox, &spinBox, QStyle::SC_SpinBoxDown);
    // All three parts lie inside the field and none overlaps another.
    QVERIFY(rect.contains(edit) && rect.contains(up) && rect.contains(down));
    QVERIFY(!edit.intersects(up) && !edit.intersects(down) && !up.intersects(down));
    // Up and down share one column, with up above down.
    QCOMPARE(up.left(), down.left());
    QVERIFY(up.bottom() < down.top());
    // Right to left, the buttons come before the text at the left; left to right, they follow it
    // at the right.
    if (direction == Qt::RightToLeft)
        QVERIFY(up.right() < edit.left());
    else
        QVERIFY(up.left() > edit.right());

    QStyleOptionComboBox comboBox;
    comboBox.rect = rect;
    comboBox.direction = direction;
    comboBox.frame = true;
    const QRect text = style->subControlRect(QStyle::CC_ComboBox, &comboBox, QStyle::SC_ComboBoxEditField);
    const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &comboBox, QStyle::SC_ComboBoxArrow);
    QVERIFY(rect.contains(text) && rect.contains(arrow) && !text.intersects(arrow));
    // The same rule holds for the arrow of a combo box.
    if (direction == Qt::RightToLeft)
        QVERIFY(arrow.right() < text.left());
    else
        QVERIFY(arrow.left() > text.right());
}

void AppThemeStyleTest::aScrollBarIsAThinThumbWithoutArrows_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("vertical") << Qt::Vertical << Qt::RightToLeft;
    QTest::newRow("horizontal/right to left") << Qt::Horizontal << Qt::RightToLeft;
    QTest::newRow("horizontal/left to right") << Qt::Horizontal << Qt::LeftToRight;
}

void AppThemeStyleTest::aScrollBarIsAThinThumbWithoutArrows()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(Qt::LayoutDirection, direction);
    QScrollBar bar(orientation);
    bar.setLayoutDirection(direction);
    bar.setRange(0, 300);
    bar.setPageStep(100);
    bar.resize(orientation == Qt::Vertical ? QSize(bar.sizeHint().width(), 400) : QSize(400, bar.sizeHint().height()));
    // The bar's natural thickness must be 10 pixels.
    QCOMPARE(orientation == Qt::Vertical ? bar.width() : bar.height(), 10);

    // The option mirrors the bar, with the thumb at the start of its range.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = orientation;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    option.sliderPosition = 0;
    const QStyle *style = bar.style();
    // Both arrow rects must be invalid: the style gives the arrows no space, so the whole
    // 400-pixel length is track.
    for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        QVERIFY(!style->subControlRect(QStyle::CC_ScrollBar, &option, arrow, &bar).isValid());
    // A quarter of the content shows: the thumb is a quarter of the track, at the reading start.
    const QRect thumb = style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    // Range 0 to 300 with page step 100 means 400 units of content with 100 visible, so the thumb
    // takes 100 ÷ 400 of the 400-pixel track, which is 100 pixels.
    QCOMPARE(orientation == Qt::Vertical ? thumb.height() : thumb.width(), 100);
    if (orientation == Qt::Vertical)
        QCOMPARE(thumb.top(), 0);
    else if (direction == Qt::RightToLeft)
        QCOMPARE(thumb.right(), bar.width() - 1);
    else
        QCOMPARE(thumb.left(), 0);
    // Pressed there, the thumb is what the pointer takes.
    QCOMPARE(style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, thumb.center(), &bar),
             QStyle::SC_ScrollBarSlider);
}

void AppThemeStyleTest::aBarWithNothingToScrollIsNotDrawn()
{
    // A page whose scroll area keeps its bar on shows no bar while everything fits, and one once it does not.
    QWidget page;
    // A filled background gives a known colour to compare the bar's area against.
    page.setAutoFillBackground(true);
    page.resize(40, 200);
    auto *bar = new QScrollBar(Qt::Vertical, &page);
    bar->setGeometry(10, 0, 10, 200);
    // A range of 0 to 0 leaves nothing to scroll.
    bar->setRange(0, 0);
    const QColor background = page.palette().color(QPalette::Window);
    const auto drawn = [&] {
        // Only the bar's rectangle of the page is grabbed, converted so that pixelColor reads
        // plain ARGB.
        const QImage image = page.grab(bar->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += near(image.pixelColor(x, y), background, 2) ? 0 : 1;
        }
        return count;
    };
    QCOMPARE(drawn(), 0);
    // With something to scroll, the same area must now show drawn pixels.
    bar->setRange(0, 300);
    QVERIFY(drawn() > 0);
}

void AppThemeStyleTest::aDropDownListIsDrawnInTheThemesColours_data()
{
    QTest::addColumn<QColor>("seed");
    QTest::newRow("purple") << purpleSeed;
    QTest::newRow("orange") << orangeSeed;
}

void AppThemeStyleTest::aDropDownListIsDrawnInTheThemesColours()
{
    QFETCH(QColor, seed);
    // The palette changes before the page is built, so its widgets start in this theme.
    showTheme(seed);
    const AppThemeTokens tokens = AppThemeTokens::forSeed(seed);
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(&page);
    auto *comboBox = new QComboBox(&page);
    comboBox->addItems({u"كل الوحدات"_s, u"الوحدة 1"_s, u"الوحدة 2"_s, u"الوحدة 3"_s});
    layout->addWidget(comboBox);
    page.resize(320, 120);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    comboBox->showPopup();
    // The list shows in its own top-level window, so grabs are taken from that window and not from
    // the page.
    QWidget *popup = comboBox->view()->window();
    QVERIFY(popup != &page);
    QTRY_VERIFY(popup->isVisible());
    // The pointer over the third row: that row is the highlighted one, the first (the current) is not.
    const QModelIndex hovered = comboBox->model()->index(2, 0);
    comboBox->view()->setCurrentIndex(hovered);
    // Lets the view repaint its new highlight before the grab.
    QCoreApplication::processEvents();
    const QImage image = popup->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // When the environment variable names a folder, the grab is saved there for inspection, named
    // by the seed's hex without its '#'.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        image.save(u"%1/drop-down-%2.png"_s.arg(folder, seed.name().mid(1)));

    const auto at = [&](const QModelIndex &index) {
        const QRect row = comboBox->view()->visualRect(index);
        const QPoint inView(row.left() + 8, row.center().y()); // right to left: the row's end, past its text
        // The point is in viewport coordinates and must be mapped into the popup, whose grab the
        // image is.
        return image.pixelColor(comboBox->view()->viewport()->mapTo(popup, inView));
    };
    // The list's own fill, and the highlight's.
    const QColor plain = at(comboBox->model()->index(1, 0));
    QVERIFY2(near(plain, tokens.surface, 3), qPrintable(plain.name() + u" for "_s + tokens.surface.name()));
    const QColor highlighted = at(hovered);
    QVERIFY2(near(highlighted, tokens.primarySoft, 3),
             qPrintable(highlighted.name() + u" for "_s + tokens.primarySoft.name()));
    // Outlined as the fields are.
    const QColor edge = image.pixelColor(0, image.height() / 2);
    QVERIFY2(near(edge, tokens.border, 3), qPrintable(edge.name() + u" for "_s + tokens.border.name()));
    // The list is closed before the page goes out of scope.
    comboBox->hidePopup();
}

void AppThemeStyleTest::aTextFieldsMenuIsOutlinedOnAWhiteCard()
{
    showTheme(purpleSeed);
    const AppThemeTokens tokens = AppThemeTokens::forSeed(purpleSeed);
    QWidget card;
    card.setLayoutDirection(Qt::RightToLeft);
    QPalette white = card.palette();
    white.setColor(QPalette::Window, Qt::white);
    card.setPalette(white);
    card.setAutoFillBackground(true);
    auto *field = new QLineEdit(&card);
    field->setText(u"عاصمة مصر"_s);
    // The menu from createStandardContextMenu belongs to the caller, and the unique_ptr deletes it
    // when the test ends.
    std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    // Popped up near the card's top-left corner in global coordinates; the card itself is never
    // shown.
    menu->popup(card.mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(menu->isVisible());
    const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        image.save(folder + u"/text-field-menu.png"_s);
    // Its edge all round, in a grey that shows on white.
    for (const QPoint edge : {QPoint(0, image.height() / 2), QPoint(image.width() - 1, image.height() / 2),
                              QPoint(image.width() / 2, 0), QPoint(image.width() / 2, image.height() - 1)}) {
        const QColor shown = image.pixelColor(edge);
        // The midpoint of each of the four edges must be the muted text colour within 3.
        QVERIFY2(near(shown, tokens.textMuted, 3), qPrintable(shown.name() + u" for "_s + tokens.textMuted.name()));
    }
    menu->hide();
}

// Qt's file dialogs show the folder in a drop-down that the program sets left to right: "/root" must not read "root/"
// because the painter began in the program's right-to-left direction.
void AppThemeStyleTest::aLeftToRightDropDownShowsItsTextLeftToRightInARightToLeftProgram()
{
    // The application direction is global, so it is saved to be set back; otherwise it would
    // change every later test.
    const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QComboBox box;
    box.setLayoutDirection(Qt::LeftToRight);
    box.addItem(u"/root"_s);
    box.resize(220, 36);
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.currentText = box.currentText();
    option.rect = box.rect();
    // initFrom takes the box's own left-to-right direction, not the application's.
    QCOMPARE(option.direction, Qt::LeftToRight);

    // Draws only the label into a white image, with the painter set to the given direction.
    const auto drawn = [&](Qt::LayoutDirection painterDirection) {
        QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setLayoutDirection(painterDirection);
        QApplication::style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, &box);
        return image;
    };
    const QImage asTheProgramPaints = drawn(Qt::RightToLeft);
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once and
    // would leave the program right to left.
    QGuiApplication::setLayoutDirection(before);
    // The label painted with a right-to-left painter must match, pixel for pixel, the one painted
    // left to right.
    QCOMPARE(asTheProgramPaints, drawn(Qt::LeftToRight));
}

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(AppThemeStyleTest)
#include "app_theme_style_test.moc"

/*
 * Checks how the settings section navigation draws its highlight and lays out its compact
 * drop-down. The timing tests drive SettingsNavigation through showState and a ManualTimerClock,
 * whose advance runs the pending timers, and read each item's highlight level as the move goes on.
 * The layout tests use right-to-left layout: they render the closed combo box and one painted list
 * entry into images, then find the dark pixels to see where the icon and text landed.
 */
#include "features/settings/presentation/settings_navigation.h"
#include "platform/async/manual_timer_clock.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace std::chrono_literals;

class SettingsNavigationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theHighlightMovesOverTwoHundredMilliseconds();
    void withoutAClockTheHighlightMovesAtOnce();
    void theClosedDropDownShowsItsTitleBesideItsIcon();
    void anOpenListsEntryShowsItsTextBesideItsIcon();
};

namespace {

// Every section reports no unsaved changes, so only the current section differs between calls to
// showState.
const auto nothingUnsaved = [](SettingsSection) { return false; };

} // namespace

void SettingsNavigationTest::theHighlightMovesOverTwoHundredMilliseconds()
{
    ManualTimerClock clock;
    SettingsNavigation navigation;
    navigation.showState(SettingsSection::general, nothingUnsaved);
    // The clock is set after the first showState, so the starting highlight is already settled at
    // 1 for general and 0 for sounds.
    navigation.setClock(&clock);
    SettingsNavigationItem *from = navigation.item(SettingsSection::general);
    SettingsNavigationItem *to = navigation.item(SettingsSection::sounds);
    QCOMPARE(from->highlightLevel(), 1.0);
    QCOMPARE(to->highlightLevel(), 0.0);

    navigation.showState(SettingsSection::sounds, nothingUnsaved);
    QVERIFY(to->isCurrent());
    // Changing section makes the new item current at once, but its level stays at 0 until the
    // clock advances.
    QCOMPARE(to->highlightLevel(), 0.0);
    // 96 ms is just under half of the 200 ms move, so both levels should sit near the middle; the
    // 0.3 to 0.7 window leaves room for the shape of the curve.
    clock.advance(96ms);
    QVERIFY2(to->highlightLevel() > 0.3 && to->highlightLevel() < 0.7,
             qPrintable(QString::number(to->highlightLevel())));
    QVERIFY2(from->highlightLevel() > 0.3 && from->highlightLevel() < 0.7,
             qPrintable(QString::number(from->highlightLevel())));
    // A refresh of the same state midway (an unsaved mark) neither restarts nor ends the move.
    const double midway = to->highlightLevel();
    navigation.showState(SettingsSection::sounds, nothingUnsaved);
    QCOMPARE(to->highlightLevel(), midway);

    // 96 + 112 = 208 ms passes the 200 ms end, so both levels must have settled and no timer may
    // stay queued.
    clock.advance(112ms);
    QCOMPARE(to->highlightLevel(), 1.0);
    QCOMPARE(from->highlightLevel(), 0.0);
    QCOMPARE(clock.pendingCount(), 0);
}

void SettingsNavigationTest::withoutAClockTheHighlightMovesAtOnce()
{
    // No clock is ever set, so each showState has to finish the move before it returns.
    SettingsNavigation navigation;
    navigation.showState(SettingsSection::general, nothingUnsaved);
    navigation.showState(SettingsSection::updates, nothingUnsaved);
    QCOMPARE(navigation.item(SettingsSection::updates)->highlightLevel(), 1.0);
    QCOMPARE(navigation.item(SettingsSection::general)->highlightLevel(), 0.0);
}

void SettingsNavigationTest::theClosedDropDownShowsItsTitleBesideItsIcon()
{
    QWidget page;
    // Right-to-left puts the drop-down arrow at the left end and the icon at the right end.
    page.setLayoutDirection(Qt::RightToLeft);
    auto *header = new SettingsCompactHeader(&page);
    auto *layout = new QVBoxLayout(&page);
    layout->addWidget(header);
    header->showState(SettingsSection::general, nothingUnsaved);
    page.resize(480, 320);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QComboBox *box = header->sectionChoice();
    // A wide box makes the half-width check below meaningful, because a title pushed to the far
    // end would fall in the left half.
    QVERIFY(box->width() > 300);
    const QImage picture = box->grab().toImage();

    // The ink of the icon and the short title, away from the frame and from the arrow at the left end.
    int leftmostInk = picture.width();
    int rightmostInk = -1;
    // x starts at 56 to skip the arrow and stops 4 pixels short of the right frame, and rows skip
    // 8 pixels at the top and bottom; any pixel with lightness under 200 counts as ink.
    for (int x = 56; x < picture.width() - 4; ++x) {
        for (int y = 8; y < picture.height() - 8; ++y) {
            if (QColor(picture.pixel(x, y)).lightness() < 200) {
                leftmostInk = std::min(leftmostInk, x);
                rightmostInk = std::max(rightmostInk, x);
            }
        }
    }
    // Ink within 48 pixels of the right edge is the icon, and leftmost ink that stays in the right
    // half shows that the title sits beside the icon.
    QVERIFY2(rightmostInk > picture.width() - 48, qPrintable(QString::number(rightmostInk)));
    QVERIFY2(leftmostInk > picture.width() / 2, qPrintable(QString::number(leftmostInk)));
}

// The list's entries put their titles at the far left, the painter's right-to-left turning "right" into left.
void SettingsNavigationTest::anOpenListsEntryShowsItsTextBesideItsIcon()
{
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    auto *header = new SettingsCompactHeader(&page);
    header->showState(SettingsSection::general, nothingUnsaved);
    QComboBox *box = header->sectionChoice();
    QAbstractItemView *list = box->view();
    // The list, the painter and the style option are each set right-to-left, so the delegate gets
    // that direction from every source it may read.
    list->setLayoutDirection(Qt::RightToLeft);

    QImage picture(420, 52, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setLayoutDirection(Qt::RightToLeft);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = picture.rect();
    option.direction = Qt::RightToLeft;
    option.widget = list;
    // Row 0 is painted straight through the list's delegate into a 420 by 52 white image, without
    // opening the popup.
    list->itemDelegate()->paint(&painter, option, box->model()->index(0, 0));
    painter.end();

    // The ink of the icon (at the right) and of the two lines of text beside it.
    int leftmostInk = picture.width();
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (QColor(picture.pixel(x, y)).lightness() < 200)
                leftmostInk = std::min(leftmostInk, x);
        }
    }
    // With the icon at the right and both lines of text beside it, no ink may reach the left half
    // of the image.
    QVERIFY2(leftmostInk > picture.width() / 2, qPrintable(QString::number(leftmostInk)));
    // When the screen-grab environment variable names a folder, the painted entry is saved there
    // for inspection; the check above does not depend on it.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        picture.save(folder + QStringLiteral("/settings-section-entry.png"));
}

// QTEST_MAIN creates the application object the widget tests need and runs each private slot in
// turn.
QTEST_MAIN(SettingsNavigationTest)
#include "settings_navigation_test.moc"

/*
 * Checks AppChipGroup's selection rules with three outlined chips labelled 5, 6 and 7. An
 * exclusive group keeps at most one chip chosen, a multiple-choice group toggles, setSelected
 * changes the choice without selectionChanged, and a deleted chip leaves the group. Chips keeps
 * the host widget, the group and the chip list together so they live as long as each other. Clicks
 * go through QTest mouse events on each chip.
 */
#include "shared/presentation/widgets/app_choice_chip.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Chips {
    // Members are destroyed in reverse order, so the group goes before the host, which then
    // deletes the chips as its children.
    QWidget host;
    AppChipGroup group;
    QList<AppChoiceChip *> chips;

    explicit Chips(bool exclusive)
        : group(exclusive)
    {
        for (const QString &label : {u"5"_s, u"6"_s, u"7"_s}) {
            auto *chip = new AppChoiceChip(label, AppChoiceChip::Look::outlined, &host);
            // With no layout, resizing to the size hint gives each chip an area for the click to
            // land in.
            chip->resize(chip->sizeHint());
            group.addChip(chip);
            chips.append(chip);
        }
    }

    void click(int index) { QTest::mouseClick(chips.at(index), Qt::LeftButton); }
};

} // namespace

class AppChoiceChipTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anExclusiveGroupKeepsOneChosen();
    void pressingTheChosenChipAgainChangesNothing();
    void aMultipleChoiceGroupTogglesEachChip();
    void aChoiceMadeElsewhereShowsWithoutASignal();
    void aDestroyedChipLeavesTheGroup();
    void aSelectedOutlinedChipMakesRoomForItsCheckMark();
};

void AppChoiceChipTest::anExclusiveGroupKeepsOneChosen()
{
    Chips chips(true);
    QSignalSpy changed(&chips.group, &AppChipGroup::selectionChanged);
    // −1 means no chip is chosen.
    QCOMPARE(chips.group.selectedIndex(), -1);

    chips.click(1);
    QCOMPARE(chips.group.selectedIndexes(), QList<int>{1});
    chips.click(2);
    QCOMPARE(chips.group.selectedIndexes(), QList<int>{2});
    QVERIFY(!chips.chips.at(1)->isSelected());
    QCOMPARE(changed.size(), 2);
    // The signal's first argument is the newly chosen index.
    QCOMPARE(changed.at(1).at(0).toInt(), 2);
}

void AppChoiceChipTest::pressingTheChosenChipAgainChangesNothing()
{
    Chips chips(true);
    chips.click(0);
    QSignalSpy changed(&chips.group, &AppChipGroup::selectionChanged);
    chips.click(0);
    QCOMPARE(chips.group.selectedIndex(), 0);
    QCOMPARE(changed.size(), 0);
}

void AppChoiceChipTest::aMultipleChoiceGroupTogglesEachChip()
{
    Chips chips(false);
    chips.click(0);
    chips.click(2);
    QCOMPARE(chips.group.selectedIndexes(), (QList<int>{0, 2}));
    chips.click(0);
    QCOMPARE(chips.group.selectedIndexes(), QList<int>{2});
}

void AppChoiceChipTest::aChoiceMadeElsewhereShowsWithoutASignal()
{
    Chips chips(true);
    QSignalSpy changed(&chips.group, &AppChipGroup::selectionChanged);
    chips.group.setSelected(2);
    chips.group.setSelected(1);
    QCOMPARE(chips.group.selectedIndexes(), QList<int>{1});
    chips.group.setSelected(7); // no such chip: nothing changes
    QCOMPARE(chips.group.selectedIndexes(), QList<int>{1});
    QCOMPARE(changed.size(), 0);
}

void AppChoiceChipTest::aDestroyedChipLeavesTheGroup()
{
    Chips chips(true);
    // takeAt also drops the pointer from the list, so the list's indexes stay in step with the
    // group's: chip 7 is now index 1.
    delete chips.chips.takeAt(0);
    QCOMPARE(chips.group.chips().size(), 2);
    chips.click(1);
    QCOMPARE(chips.group.selectedIndex(), 1);
}

void AppChoiceChipTest::aSelectedOutlinedChipMakesRoomForItsCheckMark()
{
    AppChoiceChip chip(u"الوحدة"_s);
    // Selecting an outlined chip is expected to widen its hint. A chip made without a parent also
    // reads right to left.
    const int plain = chip.sizeHint().width();
    chip.setSelected(true);
    QVERIFY(chip.sizeHint().width() > plain);
    QCOMPARE(chip.layoutDirection(), Qt::RightToLeft);
}

QTEST_MAIN(AppChoiceChipTest)
#include "app_choice_chip_test.moc"

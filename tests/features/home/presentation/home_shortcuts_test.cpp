/*
 * Checks the home screen shortcuts at three levels: turning stored section names into the sections
 * shown, saving and reloading each user's list through a preferences file, and the picker dialog's
 * check boxes, defaults button and cancel button. Because init runs before every test, each test
 * gets a fresh temporary folder and PreferencesStore, so no saved list carries over from one test
 * to the next. The store test opens the same file with a second PreferencesStore to show that
 * saved choices are read back from disk. The picker tests use only checkBoxFor, chosenSections and
 * the dialog's named buttons.
 */
#include "features/home/presentation/home_shortcut_catalog.h"
#include "features/home/presentation/home_shortcut_picker.h"
#include "features/home/presentation/home_shortcut_store.h"

#include "platform/preferences/preferences_store.h"
#include "support/test_await.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Sections = QList<AppMainSection>;

// Two fixed, distinct user ids, so the store test can show that one user's saved list does not
// affect the other's.
const QString firstTeacher = u"0b6f1d4e-1c2a-4e8b-9f00-000000000001"_s;
const QString secondTeacher = u"0b6f1d4e-1c2a-4e8b-9f00-000000000002"_s;

} // namespace

class HomeShortcutsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so each test starts with an empty preferences file in a new
    // temporary folder.
    void init();

    void storedNamesBecomeTheShownShortcuts_data();
    void storedNamesBecomeTheShownShortcuts();
    void storeKeepsEachUsersListAndAnEmptyChoice();
    void pickerSavesTheTickedSectionsInCatalogOrder_data();
    void pickerSavesTheTickedSectionsInCatalogOrder();
    void pickerDefaultsReplaceTheWorkingSetOnly();

private:
    // Owns the folder that holds preferences.ini. It is declared before m_preferences, so it is
    // destroyed after the store that writes into it.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PreferencesStore> m_preferences;
};

void HomeShortcutsTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
}

// Each row pairs a stored name list with the sections homeShortcutsFromNames must return. Order
// and repeats are kept. Any name that maps to no shortcut, such as home, admin, moderationReview
// or timetable, is dropped.
void HomeShortcutsTest::storedNamesBecomeTheShownShortcuts_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<Sections>("shown");

    QTest::newRow("order kept") << QStringList{u"settings"_s, u"questions"_s}
                                << Sections{AppMainSection::settings, AppMainSection::questions};
    QTest::newRow("unknown and non-shortcut names dropped")
        << QStringList{u"settings"_s, u"questions"_s, u"timetable"_s, u"admin"_s}
        << Sections{AppMainSection::settings, AppMainSection::questions};
    QTest::newRow("home and review never shortcuts")
        << QStringList{u"home"_s, u"moderationReview"_s, u"games"_s} << Sections{AppMainSection::games};
    // A different case or a trailing space is enough to drop a name, because nothing is trimmed or
    // case-folded before matching.
    QTest::newRow("names are case-sensitive") << QStringList{u"Questions"_s, u"questions "_s} << Sections{};
    QTest::newRow("repeats kept") << QStringList{u"questions"_s, u"questions"_s}
                                  << Sections{AppMainSection::questions, AppMainSection::questions};
    // The reports entry is still a valid shortcut even though the row name calls it coming soon.
    QTest::newRow("coming-soon entry kept") << QStringList{u"reports"_s} << Sections{AppMainSection::reports};
    QTest::newRow("empty") << QStringList{} << Sections{};
}

void HomeShortcutsTest::storedNamesBecomeTheShownShortcuts()
{
    QFETCH(QStringList, stored);
    QFETCH(Sections, shown);
    QCOMPARE(homeShortcutsFromNames(stored), shown);
}

void HomeShortcutsTest::storeKeepsEachUsersListAndAnEmptyChoice()
{
    // keyForUser appends the user id to a fixed prefix, so each user's list lives under its own
    // preferences key.
    HomeShortcutStore store(*m_preferences);
    QCOMPARE(HomeShortcutStore::keyForUser(firstTeacher), u"home_shortcuts_user_"_s + firstTeacher);

    // Nothing stored: question cards, then questions.
    QCOMPARE(awaitTask(store.loadForUser(firstTeacher)), (QStringList{u"questionCards"_s, u"questions"_s}));

    // An empty list must be stored as a real choice, distinct from never having saved. Otherwise
    // the next load would fall back to the two defaults.
    awaitTask(store.saveForUser(firstTeacher, {}));
    awaitTask(store.saveForUser(secondTeacher, {u"games"_s}));

    // The next start reads the same file: an empty choice stays empty, and each teacher keeps their own.
    PreferencesStore reopened(m_folder->filePath(u"preferences.ini"_s));
    HomeShortcutStore nextStart(reopened);
    QCOMPARE(awaitTask(nextStart.loadForUser(firstTeacher)), QStringList{});
    QCOMPARE(awaitTask(nextStart.loadForUser(secondTeacher)), QStringList{u"games"_s});
}

// Each row gives the sections the picker opens with, the boxes then ticked and unticked, and the
// list chosenSections must return. The result follows catalog order, not the order in which boxes
// were ticked or the order of the opening list.
void HomeShortcutsTest::pickerSavesTheTickedSectionsInCatalogOrder_data()
{
    QTest::addColumn<Sections>("current");
    QTest::addColumn<Sections>("ticked");
    QTest::addColumn<Sections>("unticked");
    QTest::addColumn<Sections>("chosen");

    QTest::newRow("ticking order does not matter")
        << Sections{} << Sections{AppMainSection::games, AppMainSection::questionCards} << Sections{}
        << Sections{AppMainSection::questionCards, AppMainSection::games};
    // Two copies of questions share a single check box, so the chosen list holds questions once.
    QTest::newRow("repeats collapse") << Sections{AppMainSection::questions, AppMainSection::questions} << Sections{}
                                      << Sections{} << Sections{AppMainSection::questions};
    QTest::newRow("untick everything") << Sections{AppMainSection::settings, AppMainSection::questions} << Sections{}
                                       << Sections{AppMainSection::settings, AppMainSection::questions} << Sections{};
}

void HomeShortcutsTest::pickerSavesTheTickedSectionsInCatalogOrder()
{
    QFETCH(Sections, current);
    QFETCH(Sections, ticked);
    QFETCH(Sections, unticked);
    QFETCH(Sections, chosen);

    // First checks that the picker opens with every current section ticked, before any box is
    // changed.
    HomeShortcutPicker picker(current);
    QCOMPARE(picker.windowTitle(), u"تخصيص اختصارات الاستخدام"_s);
    for (const AppMainSection section : current)
        QVERIFY(picker.checkBoxFor(section)->isChecked());
    for (const AppMainSection section : ticked)
        picker.checkBoxFor(section)->setChecked(true);
    for (const AppMainSection section : unticked)
        picker.checkBoxFor(section)->setChecked(false);

    QCOMPARE(picker.chosenSections(), chosen);
    // Sections that cannot be shortcuts get no check box at all, so checkBoxFor returns null for
    // them.
    QVERIFY(!picker.checkBoxFor(AppMainSection::admin));
    QVERIFY(!picker.checkBoxFor(AppMainSection::home));
}

// The defaults button ticks only the two default sections and clears the rest, but the dialog
// stays open. Cancel then still rejects the dialog, so the defaults change only the working
// selection.
void HomeShortcutsTest::pickerDefaultsReplaceTheWorkingSetOnly()
{
    HomeShortcutPicker picker({AppMainSection::settings, AppMainSection::support});
    // The dialog must be shown for the simulated click to reach the button and for isVisible to be
    // meaningful afterwards.
    picker.show();
    // The button is found by its object name, so this test depends on it being named
    // defaultsButton.
    QTest::mouseClick(picker.findChild<QAbstractButton *>(u"defaultsButton"_s), Qt::LeftButton);

    QVERIFY(picker.isVisible());
    QCOMPARE(picker.chosenSections(), (Sections{AppMainSection::questionCards, AppMainSection::questions}));
    QVERIFY(picker.checkBoxFor(AppMainSection::questionCards)->isChecked());
    QVERIFY(!picker.checkBoxFor(AppMainSection::settings)->isChecked());

    QTest::mouseClick(picker.findChild<QPushButton *>(u"cancelButton"_s), Qt::LeftButton);
    QCOMPARE(picker.result(), int(QDialog::Rejected));
}

QTEST_MAIN(HomeShortcutsTest)
#include "home_shortcuts_test.moc"

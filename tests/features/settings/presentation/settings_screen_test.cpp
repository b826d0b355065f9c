/*
 * Drives the settings screen in widget tests against a shared test backend. Each test builds a
 * ScreenTestFixture, opens it for settings, often signs in a new teacher, and constructs a
 * SettingsScreen from settingsServices, with a FakeFilePicker answering folder dialogs. The
 * helpers in the anonymous namespace show the screen at fixed sizes, wait until the non-subject
 * sections have loaded, log what the screen's state asks the message bar to show, and decide when
 * subject tiles have stopped moving. Tests then click widgets, pick drop-down entries and compare
 * labels, visibility, geometry, palette colours and logged messages. initTestCase must obtain the
 * backend first, because every test uses it.
 */
#include "features/settings/presentation/backup_settings_view.h"
#include "features/settings/presentation/general_settings_view.h"
#include "features/settings/presentation/settings_navigation.h"
#include "features/settings/presentation/settings_parts.h"
#include "features/settings/presentation/settings_screen.h"
#include "features/settings/presentation/settings_screen_state.h"
#include "features/settings/presentation/sound_settings_view.h"
#include "features/settings/presentation/subject_section_controller.h"
#include "features/settings/presentation/subject_settings_view.h"
#include "features/settings/settings_test_services.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_selection_card.h"
#include "support/fake_file_picker.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_palette.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Expected tooltip of an unsaved-changes marker, on both a side entry's dot and the compact
// drop-down's item. The same text is also the save status line of a dirty section, as the data
// rows and the general-section test show.
const QString unsavedTooltip = u"توجد تغييرات غير محفوظة"_s;

// What the screen's message bar showed, in order.
class MessageLog : public QObject
{
public:
    // Listens on the state's messageRequested signal, not on a view, so a message is caught
    // whichever section is shown. Only messages emitted after construction are kept, so tests
    // build the log right after the screen and before any click. Declared after the screen, it is
    // destroyed first, and because it is the connection's context object the connection ends with
    // it.
    explicit MessageLog(SettingsScreen &screen)
    {
        QObject::connect(&screen.state(), &SettingsScreenState::messageRequested, this,
                         [this](const QString &text) { texts.append(text); });
    }
    // Appended in emission order. Tests compare the whole list, its size, or its last entry.
    QStringList texts;
};

// True when the general, sounds, question import/export and backup sections and the theme
// catalogue have all finished loading. Subjects are not among them, so the subject tests wait on
// state().subjects() separately.
bool localSectionsLoaded(const SettingsScreenState &state)
{
    return !state.general().isLoading() && !state.sounds().isLoading() && !state.questionIo().isLoading()
        && !state.backup().isLoading() && !state.isLoadingThemeCatalog();
}

// Shown at the size of a laptop screen, so that the body is wide.
void showWide(SettingsScreen &screen)
{
    // At 1366 px the body is far wider than 900 px, the wide threshold pinned by the layout test,
    // so the side navigation shows.
    screen.resize(1366, 768);
    screen.show();
    // On failure QVERIFY returns from this void helper only. The caller goes on, but the test is
    // already marked failed.
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
}

// Shown at 1000x700, below the width of the side rail, until the body has its width.
void showBelowTheRail(SettingsScreen &screen)
{
    // Tests read the page margins from this first layout, as the window width minus the body
    // width, before resizing to the size they test.
    screen.resize(1000, 700);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The body can report zero width before its first layout pass. A margin read then would equal
    // the whole window width.
    QTRY_VERIFY(screen.body()->width() > 0);
}

// The subject tiles stand at the height they ask for at least, in a scrolled page grown to hold them: what a teacher
// aims at. A wait for a time ends when its time is up, delivered or not: on a loaded machine it left the page's layout
// requests pending, and a tile measured squeezed (69 px high, not 72) moved once the page had grown.
bool tilesLaidOut(const SubjectSettingsView *view)
{
    // An empty list counts as not laid out, so a QTRY poll keeps waiting while the tiles are still
    // being created.
    const QList<AppSelectionCard *> tiles = view->subjectTiles();
    const bool tilesWhole = !tiles.isEmpty() && std::all_of(tiles.cbegin(), tiles.cend(), [](const QWidget *tile) {
        return tile->isVisible() && tile->height() >= tile->sizeHint().height();
    });
    QWidget *area = view->parentWidget();
    // Walks up the parents to the nearest scroll area. If there is none, page stays null and only
    // the tiles' own heights are checked.
    while (area && !qobject_cast<QScrollArea *>(area))
        area = area->parentWidget();
    const QWidget *page = area ? static_cast<QScrollArea *>(area)->widget() : nullptr;
    // The page must be at least its minimum size hint, that is, already grown to hold everything.
    // A shorter page squeezes tiles below their size hint, as in the 69 px against 72 px case.
    return tilesWhole && (!page || page->height() >= page->minimumSizeHint().height());
}

// The page as a teacher sees it: laid out and with no layout pass still to come, which would move it before it is
// painted. A label's first pass can be one line of its own font and its next the line as laid out, taller where a
// fallback font gives a mark of the text (the isolates around it); the test must not measure between the two.
bool tilesSettled(const SubjectSettingsView *view)
{
    // Takes each tile's rectangle in window coordinates, so a move of any ancestor counts as a
    // change, not only a move within the tile's own layout.
    const auto places = [view] {
        QList<QRect> rects;
        for (const QWidget *tile : view->subjectTiles())
            rects.append(QRect(tile->mapTo(tile->window(), QPoint()), tile->size()));
        return rects;
    };
    // Delivers the pending layout requests, reads the positions, then delivers again. If the
    // second delivery moved any tile, a further pass was still due, so this returns false and the
    // caller's QTRY loop tries again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QRect> laid = places();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Both checks must hold in the same call. List equality also fails when the number of tiles
    // changed between the two reads.
    return places() == laid && tilesLaidOut(view);
}

// setCurrentIndex emits currentIndexChanged but not activated, which Qt emits only on user
// interaction. The signal is therefore emitted by hand to mimic a teacher's pick.
void chooseIn(QComboBox *choice, const QString &text)
{
    const int index = choice->findText(text);
    // A missing entry fails the test with the sought text as its message and returns before any
    // index is set.
    QVERIFY2(index >= 0, qPrintable(text));
    choice->setCurrentIndex(index);
    Q_EMIT choice->activated(index);
}

} // namespace

// QTEST_MAIN runs the slots in declaration order. Each _data slot feeds its rows to the test of
// the same name.
class SettingsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void theLayoutFollowsTheBodyWidth_data();
    void theLayoutFollowsTheBodyWidth();
    void everySideEntryShowsItsWholeDescription_data();
    void everySideEntryShowsItsWholeDescription();
    void saveAndRestoreFollowTheSection_data();
    void saveAndRestoreFollowTheSection();
    void editsOutliveSectionChangesAndTheDotMarksThem();
    void choosingASectionShowsItFromTheTop();
    void aSectionThatFitsShowsNoScrollBar();
    void nobodySignedInShowsDefaultsAndActsSilently();
    void theTimerVolumeReadsItsPercentAndSnapsWhenMoved();
    void aFolderChosenAndABackupCreatedFromTheSection();
    void aTeacherChoosesSavesAndActivatesSubjects();
    void aTickedSubjectStaysUnderThePointer_data();
    void aTickedSubjectStaysUnderThePointer();
    void theThemeColoursFollowAChangeMadeWhileOpen();

private:
    // Created once in initTestCase and shared by every test in the run.
    std::unique_ptr<TestBackend> m_backend;
};

void SettingsScreenTest::initTestCase()
{
    // When fromEnvironment returns null, QFAIL in initTestCase stops the run before any test
    // function.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

// The rows pin the threshold on body width: 900 px is wide and 899 px is not. The 600 px row
// checks a much narrower body.
void SettingsScreenTest::theLayoutFollowsTheBodyWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("900 px: side navigation") << 900 << true;
    QTest::newRow("899 px: compact header") << 899 << false;
    QTest::newRow("600 px") << 600 << false;
}

void SettingsScreenTest::theLayoutFollowsTheBodyWidth()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    FakeFilePicker picker;
    SettingsScreen screen(settingsServices(fixture, picker));
    showBelowTheRail(screen);

    // The page's own margins stand between the window and the body; below 1080 px there is no side rail.
    const int margins = screen.width() - screen.body()->width();
    // Adding the margins measured at 1000 px makes the body exactly the row's width. With margins
    // of, say, 40 px, the 900 row resizes the window to 940 px.
    screen.resize(width + margins, 700);
    // QTRY waits for the resize to reach the body through the layout. isWideLayout is then
    // compared without waiting, so it must already follow the new width.
    QTRY_COMPARE(screen.body()->width(), width);
    QCOMPARE(screen.isWideLayout(), wide);
    // Navigation visibility is polled because it may lag the layout flag. Once it settles, the
    // compact header must be exactly its opposite.
    QTRY_COMPARE(screen.navigation()->isVisible(), wide);
    QCOMPARE(screen.compactHeader()->isVisible(), !wide);
}

void SettingsScreenTest::everySideEntryShowsItsWholeDescription_data()
{
    // A width of 0: the narrowest window that still shows the side list, at that height (its scroll bar narrows
    // the entries most there).
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("listShown");
    QTest::newRow("1366x768") << QSize(1366, 768) << true;
    QTest::newRow("900x700") << QSize(900, 700) << false;
    // Width 0 marks a row whose window width is computed in the test, as the margins plus 900.
    // That gives the narrowest body that still counts as wide.
    QTest::newRow("narrowest with the list, 700 high") << QSize(0, 700) << true;
}

void SettingsScreenTest::everySideEntryShowsItsWholeDescription()
{
    QFETCH(QSize, window);
    QFETCH(bool, listShown);
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    FakeFilePicker picker;
    SettingsScreen screen(settingsServices(fixture, picker));
    showBelowTheRail(screen);
    // Uses the margins from the 1000x700 layout, as in the width test. Margins of 40 px, for
    // example, give a 940x700 window.
    if (window.width() == 0)
        window.setWidth(screen.width() - screen.body()->width() + 900);
    screen.resize(window);
    QTRY_COMPARE(screen.navigation()->isVisible(), listShown);
    // One more event pass lets the labels re-layout after the visibility change, before their
    // heights are read.
    QCoreApplication::processEvents();

    // For each section's side entry: when the list is hidden, the description must be hidden too.
    // When it is shown, the description must be visible, tall enough for its wrapped text, and lie
    // wholly inside the entry.
    for (SettingsSection section : allSettingsSections()) {
        const SettingsNavigationItem *item = screen.navigation()->item(section);
        const QLabel *description = item->description();
        if (!listShown) {
            QVERIFY(!description->isVisible());
            continue;
        }
        const QString what = description->text();
        QVERIFY2(description->isVisible(), qPrintable(what));
        // heightForWidth gives the height the word-wrapped label needs at its current width. A
        // label shorter than that cuts off lines.
        QVERIFY2(description->height() >= description->heightForWidth(description->width()),
                 qPrintable(what + u": "_s + QString::number(description->height()) + u" px shown, "_s
                            + QString::number(description->heightForWidth(description->width())) + u" needed"_s));
        const QRect shown(description->mapTo(item, QPoint(0, 0)), description->size());
        // Maps the label into the entry's coordinates. A description reaching outside the entry's
        // rect would be clipped.
        QVERIFY2(item->rect().contains(shown), qPrintable(what));
    }
}

// saving stands for any write in progress, a save or a restore. So the last two rows differ only
// in dirty, and both expect the same busy label and status.
void SettingsScreenTest::saveAndRestoreFollowTheSection_data()
{
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("saveLabel");
    QTest::addColumn<bool>("saveEnabled");
    QTest::addColumn<bool>("restoreEnabled");
    QTest::addColumn<QString>("status");
    QTest::newRow("clean") << false << false << u"تم الحفظ"_s << false << true << u"جميع التغييرات محفوظة"_s;
    QTest::newRow("dirty") << true << false << u"حفظ التغييرات"_s << true << true << u"توجد تغييرات غير محفوظة"_s;
    QTest::newRow("saving a dirty section")
        << true << true << u"جاري الحفظ..."_s << false << false << u"جاري حفظ التغييرات..."_s;
    QTest::newRow("restoring a clean section")
        << false << true << u"جاري الحفظ..."_s << false << false << u"جاري حفظ التغييرات..."_s;
}

void SettingsScreenTest::saveAndRestoreFollowTheSection()
{
    QFETCH(bool, dirty);
    QFETCH(bool, saving);
    QFETCH(QString, saveLabel);
    QFETCH(bool, saveEnabled);
    QFETCH(bool, restoreEnabled);
    QFETCH(QString, status);
    // Both widgets are built on their own, with no screen, so only their setState rules are under
    // test.
    SettingsSaveButtons buttons;
    SettingsSaveStatus line;
    buttons.setState(dirty, saving);
    line.setState(dirty, saving);
    QCOMPARE(buttons.saveButton()->text(), saveLabel);
    QCOMPARE(buttons.saveButton()->isEnabled(), saveEnabled);
    // The save button shows its loading state exactly while saving, whatever dirty is.
    QCOMPARE(buttons.saveButton()->isLoading(), saving);
    QCOMPARE(buttons.restoreButton()->text(), u"استعادة الافتراضي"_s);
    QCOMPARE(buttons.restoreButton()->isEnabled(), restoreEnabled);
    QCOMPARE(line.text(), status);

    // A backup being made keeps both buttons off whatever the edits.
    buttons.setState(dirty, saving, true);
    QVERIFY(!buttons.saveButton()->isEnabled());
    QVERIFY(!buttons.restoreButton()->isEnabled());
}

void SettingsScreenTest::editsOutliveSectionChangesAndTheDotMarksThem()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    FakeFilePicker picker;
    SettingsScreen screen(settingsServices(fixture, picker));
    MessageLog messages(screen);
    showWide(screen);
    QTRY_VERIFY(localSectionsLoaded(screen.state()));
    // The general section is selected on opening, and the cast below relies on that.
    QCOMPARE(screen.selectedSection(), SettingsSection::general);

    auto *general = qobject_cast<GeneralSettingsView *>(screen.sectionView());
    QVERIFY(general);
    QVERIFY(general->clockTile()->value());
    // Clicking the switch turns showClock from on to off in the edited copy, which makes the
    // section dirty.
    general->clockTile()->settingsSwitch()->click();
    QVERIFY(screen.state().general().isDirty());
    QWidget *dot = screen.navigation()->item(SettingsSection::general)->unsavedDot();
    QVERIFY(dot->isVisible());
    QCOMPARE(dot->toolTip(), unsavedTooltip);
    const QComboBox *choice = screen.compactHeader()->sectionChoice();
    // The compact drop-down's items are indexed by the section enum's integer value, so the enum
    // order must match the item order.
    QCOMPARE(choice->itemData(int(SettingsSection::general), SettingsCompactHeader::unsavedRole).toBool(), true);
    QCOMPARE(choice->itemData(int(SettingsSection::general), Qt::ToolTipRole).toString(), unsavedTooltip);

    // Switching away and back may replace the section view, so the pointer is fetched again. The
    // view must still show the edited value, off, taken from the state.
    screen.selectSection(SettingsSection::sounds);
    QVERIFY(qobject_cast<SoundSettingsView *>(screen.sectionView()));
    QVERIFY(dot->isVisible());
    screen.selectSection(SettingsSection::general);
    general = qobject_cast<GeneralSettingsView *>(screen.sectionView());
    QVERIFY(!general->clockTile()->value());
    QCOMPARE(general->saveStatus()->text(), u"توجد تغييرات غير محفوظة"_s);

    // Sections that save on their own never carry the dot.
    for (SettingsSection section : {SettingsSection::appearance, SettingsSection::subject, SettingsSection::updates}) {
        QVERIFY(!screen.navigation()->item(section)->unsavedDot()->isVisible());
        QVERIFY(!choice->itemData(int(section), SettingsCompactHeader::unsavedRole).toBool());
    }

    general->saveButtons()->saveButton()->click();
    // The whole log is compared, so any earlier message would also fail this check.
    QTRY_COMPARE(messages.texts, QStringList{u"تم حفظ الإعدادات العامة"_s});
    QVERIFY(!dot->isVisible());
    QCOMPARE(general->saveStatus()->text(), u"جميع التغييرات محفوظة"_s);
    QCOMPARE(general->saveButtons()->saveButton()->text(), u"تم الحفظ"_s);

    // A fresh screen reads what was stored.
    SettingsScreen reopened(settingsServices(fixture, picker));
    // The second screen is never shown, yet its state loads. Reading showClock as off shows the
    // save reached storage, not only the first screen's state.
    QTRY_VERIFY(!reopened.state().general().isLoading());
    QCOMPARE(reopened.state().general().edited().showClock, false);

    // Restoring asks nothing and leaves the section clean at the defaults.
    general->saveButtons()->restoreButton()->click();
    // The count grows to two and only the last message is compared. The clock tile shows its
    // default, on, again.
    QTRY_COMPARE(messages.texts.size(), 2);
    QCOMPARE(messages.texts.last(), u"تمت استعادة وحفظ الإعدادات العامة الافتراضية"_s);
    QVERIFY(general->clockTile()->value());
    QVERIFY(!screen.state().general().isDirty());
}

void SettingsScreenTest::choosingASectionShowsItFromTheTop()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    FakeFilePicker picker;
    SettingsScreen screen(settingsServices(fixture, picker));
    // 500 px high keeps the window wide but short, so the backup section overflows and can scroll.
    screen.resize(1366, 500);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTRY_VERIFY(localSectionsLoaded(screen.state()));

    // Every section at both window sizes, for a person to look at; only when ZELVORA_SCREEN_GRABS names a folder.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        const QList<std::pair<SettingsSection, QString>> sections{{SettingsSection::general, u"general"_s},
                                                                  {SettingsSection::appearance, u"appearance"_s},
                                                                  {SettingsSection::sounds, u"sounds"_s},
                                                                  {SettingsSection::subject, u"subject"_s},
                                                                  {SettingsSection::questionsImportExport, u"io"_s},
                                                                  {SettingsSection::dataBackup, u"backup"_s},
                                                                  {SettingsSection::updates, u"updates"_s}};
        for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
            screen.resize(size);
            for (const auto &[section, name] : sections) {
                screen.selectSection(section);
                // A fixed wait lets each section lay out and paint before the grab. Files are
                // named by section and window width.
                QTest::qWait(400);
                screen.grab().save(folder + u"/settings-"_s + name + u'-' + QString::number(size.width()) + u".png"_s);
            }
        }
        // Puts back the size and section that the rest of the test starts from.
        screen.resize(1366, 500);
        screen.selectSection(SettingsSection::general);
    }

    screen.selectSection(SettingsSection::dataBackup);
    QScrollBar *bar = screen.sectionScroll()->verticalScrollBar();
    // Waits until the backup content is taller than the viewport, so there is a range to scroll to
    // its end.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QWidget *shown = screen.sectionView();

    // Tapping the section already shown changes nothing.
    screen.navigation()->item(SettingsSection::dataBackup)->click();
    QCOMPARE(screen.sectionView(), shown);
    QCOMPARE(bar->value(), bar->maximum());

    // The drop-down of the compact layout chooses too; a new section starts at the top.
    QComboBox *choice = screen.compactHeader()->sectionChoice();
    // The compact header is hidden in the wide layout, but chooseIn drives its combo box directly,
    // so its choice still takes effect.
    chooseIn(choice, u"الأصوات"_s);
    QCOMPARE(screen.selectedSection(), SettingsSection::sounds);
    // The new section starts scrolled to 0. The side navigation's current marker follows a choice
    // made in the drop-down, so both controls track one selected section.
    QCOMPARE(bar->value(), 0);
    QCOMPARE(screen.compactHeader()->groupTitle(), u"التخصيص"_s);
    QVERIFY(screen.navigation()->item(SettingsSection::sounds)->isCurrent());
    QVERIFY(!screen.navigation()->item(SettingsSection::dataBackup)->isCurrent());
}

void SettingsScreenTest::aSectionThatFitsShowsNoScrollBar()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    FakeFilePicker picker;
    SettingsScreen screen(settingsServices(fixture, picker));
    screen.resize(1366, 768);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QTRY_VERIFY(localSectionsLoaded(screen.state()));

    // Chosen after a longer section, and shown at once.
    screen.selectSection(SettingsSection::sounds);
    screen.selectSection(SettingsSection::questionsImportExport);
    QScrollArea *area = screen.sectionScroll();
    QWidget *content = area->widget();
    QTRY_VERIFY(content->isVisible());
    // The content must fill exactly the viewport height. Taller would leave a scroll range. QTRY
    // allows the resize to arrive after the switch.
    QTRY_COMPARE(content->height(), area->viewport()->height());
    QVERIFY2(!area->verticalScrollBar()->isVisible(), "the section fits in the window");
}

void SettingsScreenTest::nobodySignedInShowsDefaultsAndActsSilently()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    FakeFilePicker picker;
    SettingsScreen screen(settingsServices(fixture, picker));
    MessageLog messages(screen);
    showWide(screen);
    QTRY_VERIFY(localSectionsLoaded(screen.state()));

    auto *general = qobject_cast<GeneralSettingsView *>(screen.sectionView());
    // With nobody signed in, the general section shows its defaults: both date tiles and the clock
    // are on.
    QVERIFY(general->hijriDateTile()->value() && general->gregorianDateTile()->value()
            && general->clockTile()->value());
    // Toggle, save and restore are clicked in a row without waiting. Whether any of them posted a
    // message is checked only after their flows have ended.
    general->clockTile()->settingsSwitch()->click();
    general->saveButtons()->saveButton()->click();
    general->saveButtons()->restoreButton()->click();

    screen.selectSection(SettingsSection::dataBackup);
    auto *backup = qobject_cast<BackupSettingsView *>(screen.sectionView());
    QCOMPARE(backup->lastBackupDate()->text(), u"لم يتم إنشاء نسخة احتياطية بعد"_s);
    QCOMPARE(backup->folderLine()->text(), u"الافتراضي: مجلد Downloads في Windows."_s);
    // Creating a backup with nobody signed in must also end without a message.
    backup->createButton()->click();

    screen.selectSection(SettingsSection::subject);
    auto *subject = qobject_cast<SubjectSettingsView *>(screen.sectionView());
    // The subject section fails to load with no current user. QTRY waits because the error card
    // appears only once that load has ended.
    QTRY_VERIFY(subject->errorCard());
    QCOMPARE(subject->errorCard()->title(), u"تعذر تحميل إعدادات المادة"_s);
    QCOMPARE(subject->errorCard()->message(), u"لم يتم العثور على المستخدم الحالي"_s);
    QVERIFY(subject->errorCard()->actionButton());
    QCOMPARE(subject->errorCard()->actionButton()->text(), u"إعادة المحاولة"_s);

    // The flows the clicks started have ended, so a message of theirs would have come by now.
    QTRY_VERIFY(!screen.state().general().isSaving() && !screen.state().isCreatingBackup());
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(u" | "_s)));
    // Neither the save nor the restore cleared the dirty flag left by the toggle.
    QVERIFY(screen.state().general().isDirty());
}

void SettingsScreenTest::theTimerVolumeReadsItsPercentAndSnapsWhenMoved()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    FakeFilePicker picker;
    SettingsScreen screen(settingsServices(fixture, picker));
    MessageLog messages(screen);
    showWide(screen);
    QTRY_VERIFY(localSectionsLoaded(screen.state()));
    screen.selectSection(SettingsSection::sounds);
    auto *sounds = qobject_cast<SoundSettingsView *>(screen.sectionView());
    QVERIFY(sounds);

    // Percent texts use the Arabic percent sign. The stored timer volume 0.16 reads as 16.
    QCOMPARE(sounds->timerCard()->percentText(), u"16٪"_s);
    QCOMPARE(sounds->effectsCard()->percentText(), u"100٪"_s);
    // QCOMPARE on doubles compares fuzzily, so values produced by arithmetic still match 0.16 and
    // 0.2.
    QCOMPARE(screen.state().sounds().edited().timerVolume, 0.16);
    // One single-step action takes 0.16 to 0.2, so the move lands on 20 per cent rather than
    // adding one point to 16.
    sounds->timerCard()->slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(screen.state().sounds().edited().timerVolume, 0.2);
    QCOMPARE(sounds->timerCard()->percentText(), u"20٪"_s);
    QVERIFY(screen.state().sounds().isDirty());
    QVERIFY(screen.navigation()->item(SettingsSection::sounds)->unsavedDot()->isVisible());

    // The preview plays at the edited, unsaved volume; with the switch off it only hints.
    sounds->timerCard()->previewButton()->click();
    // The fake audio's first player records what is playing and at which volume. The preview plays
    // the timer sound at 0.2, the unsaved value, not the stored 0.16.
    QTRY_COMPARE(fixture.audio().player(0).playing, SettingsScreenState::soundPreviewTimer);
    QCOMPARE(fixture.audio().player(0).volume, 0.2);
    sounds->enabledTile()->settingsSwitch()->click();
    // Turning the sounds switch off silences the preview at once; this is checked without waiting.
    QVERIFY(fixture.audio().player(0).playing.isEmpty());
    sounds->effectsCard()->previewButton()->click();
    // With sounds off, the effects preview plays nothing and sends only the hint, which must be
    // the log's sole entry.
    QTRY_COMPARE(messages.texts, QStringList{u"فعّل أصوات البرنامج أولًا لتجربة الصوت"_s});
    QVERIFY(fixture.audio().player(0).playing.isEmpty());
}

void SettingsScreenTest::aFolderChosenAndABackupCreatedFromTheSection()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    FakeFilePicker picker;
    SettingsScreen screen(settingsServices(fixture, picker));
    MessageLog messages(screen);
    showWide(screen);
    QTRY_VERIFY(localSectionsLoaded(screen.state()));
    screen.selectSection(SettingsSection::dataBackup);
    auto *backup = qobject_cast<BackupSettingsView *>(screen.sectionView());
    // While the default folder is in use, the button that returns to Downloads is disabled.
    QVERIFY(!backup->useDownloadsButton()->isEnabled());

    // A cancelled dialog changes nothing.
    picker.queueAnswer(std::nullopt);
    backup->chooseFolderButton()->click();
    // The picker records each request it gets, so the dialog's title can be checked.
    QTRY_COMPARE(picker.requests().size(), 1);
    QCOMPARE(picker.requests().at(0).title, u"اختر مجلد النسخ الاحتياطية"_s);
    QVERIFY(!screen.state().backup().isDirty());

    const QString folder = fixture.folder() + u"/نسخ احتياطية"_s;
    QVERIFY(QDir().mkpath(folder));
    // The answer is padded with spaces, and the folder line must show it trimmed.
    picker.queueAnswer(u"  "_s + folder + u" "_s);
    backup->chooseFolderButton()->click();
    QTRY_COMPARE(backup->folderLine()->text(), folder);
    QVERIFY(backup->useDownloadsButton()->isEnabled());
    // A chosen folder makes the backup section dirty and enables the return to Downloads.
    QVERIFY(screen.state().backup().isDirty());

    backup->createButton()->click();
    QTRY_COMPARE(messages.texts.size(), 1);
    // A new teacher has no questions or cards, so both counts are 0. Only the start of the message
    // is compared.
    QVERIFY2(messages.texts.at(0).startsWith(u"تم إنشاء النسخة الاحتياطية: 0 سؤال، 0 بطاقة"_s),
             qPrintable(messages.texts.at(0)));
    // After the backup is created, the section is no longer dirty.
    QVERIFY(!screen.state().backup().isDirty());
    QVERIFY(backup->lastBackupPath()->isVisible());
    // The backup file lies in the chosen folder and exists on disk. The create button is back to
    // its idle label and enabled.
    QVERIFY(backup->lastBackupPath()->text().startsWith(folder));
    QVERIFY(QFile::exists(backup->lastBackupPath()->text()));
    QCOMPARE(backup->createButton()->text(), u"إنشاء نسخة احتياطية الآن"_s);
    QVERIFY(backup->createButton()->isEnabled());
}

void SettingsScreenTest::aTeacherChoosesSavesAndActivatesSubjects()
{
    // A suffix taken from a UUID makes the stage name unique. Catalogue entries from other tests
    // or runs on the same backend therefore do not show among these three.
    const QString stage = u"مرحلة %1"_s.arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    const QString grade = u"الثالث"_s;
    const QString period = u"الفصل الثاني"_s;
    // One subject carries markup, so the tiles can be checked to show titles as plain text.
    for (const QString &subject : {u"العلوم"_s, u"الرياضيات"_s, u"<b>لغتي</b>"_s})
        awaitTask(m_backend->createCatalogEntry(stage, grade, period, subject));

    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    FakeFilePicker picker;
    SettingsScreen screen(settingsServices(fixture, picker));
    MessageLog messages(screen);
    showWide(screen);
    screen.selectSection(SettingsSection::subject);
    auto *view = qobject_cast<SubjectSettingsView *>(screen.sectionView());
    QTRY_VERIFY(!screen.state().subjects().isLoading());
    QVERIFY(!view->errorCard());
    // Before any choice, the three summary values are empty and there are no tiles and no chosen
    // boxes.
    QCOMPARE(view->summaryValues(), QStringList({QString(), QString(), QString()}));
    QVERIFY(view->subjectTiles().isEmpty());
    QVERIFY(view->selectedBoxes().isEmpty());

    view->saveButton()->click();
    // Saving with nothing chosen yields exactly one validation message.
    QTRY_COMPARE(messages.texts, QStringList{u"اختر المرحلة والصف والفصل أولًا"_s});

    chooseIn(view->stageChoice(), stage);
    chooseIn(view->gradeChoice(), grade);
    // Tiles appear only once stage, grade and period have all been chosen.
    QVERIFY(view->subjectTiles().isEmpty());
    chooseIn(view->periodChoice(), period);
    QCOMPARE(view->summaryValues(), QStringList({stage, grade, period}));
    QList<AppSelectionCard *> tiles = view->subjectTiles();
    QCOMPARE(tiles.size(), 3);
    // Plain text, ascending by subject.
    QCOMPARE(tiles.at(0)->title(), u"<b>لغتي</b>"_s);
    QCOMPARE(tiles.at(1)->title(), u"الرياضيات"_s);
    QCOMPARE(tiles.at(2)->title(), u"العلوم"_s);

    // A ticked subject adds its box above the tiles: every tile, the next one to be clicked among them, stays at its
    // height on the screen, under the point the pointer was aiming at.
    const auto tilePlaces = [&screen, view] {
        QList<QRect> places;
        for (const AppSelectionCard *tile : view->subjectTiles())
            places.append(QRect(tile->mapTo(&screen, QPoint()), tile->size()));
        return places;
    };
    // Every tile must keep its top and still cover its old centre. A changed tile count fails at
    // once.
    const auto stayedInPlace = [&tilePlaces](const QList<QRect> &before) {
        const QList<QRect> after = tilePlaces();
        if (after.size() != before.size())
            return false;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (after.at(i).top() != before.at(i).top() || !after.at(i).contains(before.at(i).center()))
                return false;
        }
        return true;
    };
    // Where the tiles are drawn, once laid out: where the pointer aims.
    QTRY_VERIFY(tilesLaidOut(view));
    const QList<QRect> placesBefore = tilePlaces();
    // Measured once the chosen subjects' boxes show: until then they take no room.
    const auto boxesShown = [view](qsizetype count) {
        const QList<QWidget *> boxes = view->selectedBoxes();
        return boxes.size() == count && std::all_of(boxes.cbegin(), boxes.cend(), [](QWidget *box) {
                   return box->isVisible() && box->height() > 0;
               });
    };
    // Ticks the third tile. Tiles are read from the view again afterwards, not taken from the old
    // list.
    QTest::mouseClick(tiles.at(2), Qt::LeftButton);
    QTRY_COMPARE(view->subjectTiles().size(), 3);
    // Waits until the tick shows, one chosen box has height and the tiles are whole. Only then has
    // the page grown, and the places can be compared.
    QTRY_VERIFY(view->subjectTiles().at(2)->isSelected() && boxesShown(1) && tilesLaidOut(view));
    QVERIFY2(stayedInPlace(placesBefore),
             qPrintable(QDebug::toString(placesBefore) + u" then "_s + QDebug::toString(tilePlaces())));
    QTest::mouseClick(view->subjectTiles().at(1), Qt::LeftButton);
    QTRY_VERIFY(view->subjectTiles().at(1)->isSelected() && boxesShown(2));
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        QTest::qWait(300);
        screen.grab().save(folder + u"/settings-subjects-ticked-1366x768.png"_s);
    }
    // Tiles 2 and 1 are ticked and tile 0 is not, which gives two chosen boxes.
    QVERIFY(view->subjectTiles().at(2)->isSelected());
    QVERIFY(!view->subjectTiles().at(0)->isSelected());
    QCOMPARE(view->selectedBoxes().size(), 2);

    // Not saved yet: activation cannot name the row.
    view->selectedBoxes().at(1)->findChild<AppSecondaryButton *>(u"activateButton"_s)->click();
    QTRY_COMPARE(messages.texts.last(), u"تعذر تحديد المادة المطلوبة"_s);

    // Saved from low on the page: the page stays where the teacher was, the subjects shown while they are read again.
    QScrollArea *scroll = nullptr;
    // Finds the scroll area that holds the save button by walking up its parents.
    for (QWidget *holder = view->saveButton()->parentWidget(); holder && !scroll; holder = holder->parentWidget())
        scroll = qobject_cast<QScrollArea *>(holder);
    QVERIFY(scroll);
    // Scrolling the save button into view must move the page down. That gives the later check a
    // real offset to compare with.
    scroll->ensureWidgetVisible(view->saveButton());
    const int scrolled = scroll->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    view->saveButton()->click();
    QTRY_COMPARE(messages.texts.last(), u"تم حفظ إعدادات المادة بنجاح"_s);
    // Waits for the chosen boxes to come back as two after the save has read the subjects again.
    QTRY_COMPARE(view->selectedBoxes().size(), 2);
    // Give or take the few pixels by which the busy button's text changed the page.
    QVERIFY2(std::abs(scroll->verticalScrollBar()->value() - scrolled) <= 8,
             qPrintable(u"%1 then %2"_s.arg(scrolled).arg(scroll->verticalScrollBar()->value())));
    // The first chosen became active; the other offers "تفعيل".
    QWidget *first = view->selectedBoxes().at(0);
    QWidget *second = view->selectedBoxes().at(1);
    // The first box holds the first ticked subject, the third tile, and it is the one made active.
    // Its place text joins stage, grade and period with " / ".
    QCOMPARE(first->findChild<QLabel *>(u"subjectText"_s)->text(), u"العلوم"_s);
    QCOMPARE(first->findChild<QLabel *>(u"placeText"_s)->text(), stage + u" / "_s + grade + u" / "_s + period);
    QVERIFY(first->findChild<QWidget *>(u"activeBadge"_s));
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        QTest::qWait(300);
        screen.grab().save(folder + u"/settings-subjects-active-1366x768.png"_s);
    }
    AppSecondaryButton *activate = second->findChild<AppSecondaryButton *>(u"activateButton"_s);
    QVERIFY(activate);
    QCOMPARE(activate->text(), u"تفعيل"_s);

    // Counting messages before the click makes sure a new message is compared, not an old one.
    const int before = messages.texts.size();
    activate->click();
    QTRY_COMPARE(messages.texts.size(), before + 1);
    QCOMPARE(messages.texts.last(), u"تم تفعيل المادة بنجاح"_s);
    // After activation the badge moves to the second box and the first box offers its activate
    // button again. The summary stays on the chosen place.
    QTRY_VERIFY(view->selectedBoxes().at(1)->findChild<QWidget *>(u"activeBadge"_s));
    QVERIFY(view->selectedBoxes().at(0)->findChild<AppSecondaryButton *>(u"activateButton"_s));
    QCOMPARE(view->summaryValues(), QStringList({stage, grade, period}));
}

void SettingsScreenTest::aTickedSubjectStaysUnderThePointer_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("subjects");
    QTest::addColumn<bool>("scrolledToTheEnd");
    QTest::addColumn<int>("ticked");

    // Two subjects: the page has less to scroll than the chosen subjects' heading and box are tall.
    QTest::newRow("1366x768, little to scroll") << QSize(1366, 768) << 2 << false << 1;
    QTest::newRow("900x700, little to scroll") << QSize(900, 700) << 2 << false << 0;
    // Nine subjects scrolled to the end tick the last tile, index 8. The second round ticks (8 +
    // 1) % 9 = 0, the first tile.
    QTest::newRow("900x700, long list scrolled to its end") << QSize(900, 700) << 9 << true << 8;
    QTest::newRow("1366x768, long list at the top") << QSize(1366, 768) << 9 << false << 2;
}

void SettingsScreenTest::aTickedSubjectStaysUnderThePointer()
{
    QFETCH(QSize, size);
    QFETCH(int, subjects);
    QFETCH(bool, scrolledToTheEnd);
    QFETCH(int, ticked);

    const QString stage = u"مرحلة %1"_s.arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    const QString grade = u"الأول"_s;
    const QString period = u"الفصل الأول"_s;
    // Subjects are numbered 1 to N. Tiles sort ascending, so with at most nine of them tile i
    // holds subject i + 1.
    for (int i = 0; i < subjects; ++i)
        awaitTask(m_backend->createCatalogEntry(stage, grade, period, u"مادة %1"_s.arg(i + 1)));

    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    FakeFilePicker picker;
    SettingsScreen screen(settingsServices(fixture, picker));
    screen.resize(size);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.selectSection(SettingsSection::subject);
    auto *view = qobject_cast<SubjectSettingsView *>(screen.sectionView());
    QTRY_VERIFY(!screen.state().subjects().isLoading());
    chooseIn(view->stageChoice(), stage);
    chooseIn(view->gradeChoice(), grade);
    chooseIn(view->periodChoice(), period);
    QTRY_COMPARE(view->subjectTiles().size(), subjects);
    // Walks up to the scroll area that holds the subject view.
    QWidget *area = view->parentWidget();
    while (area && !qobject_cast<QScrollArea *>(area))
        area = area->parentWidget();
    QVERIFY(area);
    QScrollBar *bar = static_cast<QScrollArea *>(area)->verticalScrollBar();
    if (scrolledToTheEnd) {
        // Scrolling to the end must wait until the page has a range to scroll.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
    }
    QTRY_VERIFY(tilesLaidOut(view));

    // The data tag's text before its first comma, such as 1366x768, names the screen grabs.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).section(u',', 0, 0);
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    // Grabs are saved only for the two-subject rows, where the page has little to scroll.
    if (!folder.isEmpty() && !scrolledToTheEnd && subjects == 2)
        screen.grab().save(u"%1/settings-subjects-before-tick-%2.png"_s.arg(folder, tag));

    // Where the pointer stands: the ticked tile's centre, on the screen.
    const auto placeOf = [&screen](QWidget *tile) { return QRect(tile->mapTo(&screen, QPoint()), tile->size()); };
    const auto boxesShown = [view](qsizetype count) {
        const QList<QWidget *> boxes = view->selectedBoxes();
        return boxes.size() == count && std::all_of(boxes.cbegin(), boxes.cend(), [](QWidget *box) {
                   return box->isVisible() && box->height() > 0;
               });
    };
    // Ticking one tile, then another: the tile under the pointer stays where it was, once everything has settled.
    const QList<int> clicks{ticked, (ticked + 1) % subjects};
    for (int round = 0; round < clicks.size(); ++round) {
        const int index = clicks.at(round);
        // The teacher clicks a tile in view.
        static_cast<QScrollArea *>(area)->ensureWidgetVisible(view->subjectTiles().at(index), 0, 24);
        // Positions are read before the click, and only once nothing will move any more.
        QTRY_VERIFY(tilesSettled(view));
        const QRect before = placeOf(view->subjectTiles().at(index));
        QTest::mouseClick(view->subjectTiles().at(index), Qt::LeftButton);
        // round + 1 boxes must show, one for each tile ticked so far.
        QTRY_VERIFY(view->subjectTiles().at(index)->isSelected() && boxesShown(round + 1) && tilesSettled(view));
        const QRect after = placeOf(view->subjectTiles().at(index));
        QVERIFY2(
            after.top() == before.top() && after.contains(before.center()),
            qPrintable(u"round %1: %2 then %3"_s.arg(round).arg(QDebug::toString(before), QDebug::toString(after))));
        if (!folder.isEmpty() && !scrolledToTheEnd && subjects == 2)
            screen.grab().save(u"%1/settings-subjects-ticked-%2-%3.png"_s.arg(folder, tag).arg(round + 1));
    }

    // The room given below goes back as the page is scrolled up: at the top, nothing is left to scroll into.
    auto *scroll = static_cast<QScrollArea *>(area);
    // After scrolling to the top, the page's minimum height must fit in the viewport. Any extra
    // room added to keep tiles in place must be gone.
    bar->setValue(0);
    QVERIFY2(scroll->widget()->minimumHeight() <= scroll->viewport()->height(),
             qPrintable(QString::number(scroll->widget()->minimumHeight())));
}

void SettingsScreenTest::theThemeColoursFollowAChangeMadeWhileOpen()
{
    ScreenTestFixture fixture;
    openForSettings(fixture, *m_backend);
    fixture.signInNewTeacher(*m_backend);
    FakeFilePicker picker;
    SettingsScreen screen(settingsServices(fixture, picker));
    showWide(screen);
    QTRY_VERIFY(localSectionsLoaded(screen.state()));
    screen.selectSection(SettingsSection::sounds);
    auto *sounds = qobject_cast<SoundSettingsView *>(screen.sectionView());
    QVERIFY(sounds);
    QLabel *currentTitle = nullptr;
    // Finds the label in the sounds entry whose text is the section's short title.
    for (QLabel *label : screen.navigation()->item(SettingsSection::sounds)->findChildren<QLabel *>()) {
        if (label->text() == settingsSectionMeta(SettingsSection::sounds).shortTitle)
            currentTitle = label;
    }
    QVERIFY(currentTitle);
    auto *percent = sounds->timerCard()->findChild<QLabel *>(u"volumePercent"_s);
    QComboBox *choice = screen.compactHeader()->sectionChoice();
    // Tokens are derived from the screen's current palette. The current entry's title is drawn in
    // their primaryDark.
    const AppThemeTokens before = AppThemeTokens::fromPalette(screen.palette());
    QCOMPARE(currentTitle->palette().color(QPalette::WindowText), before.primaryDark);

    // The theme chosen in this screen applies at once, to the screen itself too.
    const AppThemeTokens next = AppThemeTokens::forPrimary(QColor(0x00, 0x7A, 0x5E));
    // The new tokens must differ in primaryDark, or the colour checks below would pass unchanged.
    QVERIFY(next.primaryDark != before.primaryDark);
    QPalette palette = screen.palette();
    applyThemeTokensToPalette(next, palette);
    // The screen's palette propagates to its children. The comparisons right after it, made
    // without waiting, show that the change applies at once.
    screen.setPalette(palette);

    QCOMPARE(currentTitle->palette().color(QPalette::WindowText), next.primaryDark);
    QCOMPARE(percent->palette().color(QPalette::WindowText), next.primaryDark);
    // The percent label shows primaryDark text on a primarySoft background.
    QCOMPARE(percent->palette().color(QPalette::Window), next.primarySoft);
    // Renders the first drop-down icon at 48x48 and searches it for any fully opaque pixel in the
    // new primary colour, showing the icon is redrawn for the new theme.
    const QImage icon = choice->itemIcon(0).pixmap(48, 48).toImage();
    bool drawnInTheNewPrimary = false;
    for (int y = 0; y < icon.height() && !drawnInTheNewPrimary; ++y) {
        for (int x = 0; x < icon.width() && !drawnInTheNewPrimary; ++x)
            drawnInTheNewPrimary = icon.pixelColor(x, y).alpha() == 255
                && icon.pixelColor(x, y).rgb() == next.primary.rgb();
    }
    QVERIFY(drawnInTheNewPrimary);
}

// QTEST_MAIN creates the application object that widgets need and runs every slot. The moc include
// supplies the meta-object for the Q_OBJECT class defined in this file.
QTEST_MAIN(SettingsScreenTest)
#include "settings_screen_test.moc"

/*
 * Tests the saving life cycle of an AppSettingsSection through ClockSection, a subclass with one
 * check box. ClockSection's store calls wait on a PendingResult that the test completes by hand.
 * Each test edits the box, starts applySettings or restoreDefaults, completes storeAnswer with
 * true or false, and then awaits the task. It then checks the dirty and saving flags, the saved
 * value, and how many times the store ran. Because the answer is held back, a test can inspect the
 * section mid-save, start a second save or a restore over it, or delete the section before the
 * answer arrives.
 */
#include "platform/async/pending_result.h"
#include "platform/errors/app_error.h"
#include "shared/presentation/widgets/app_settings_section.h"
#include "support/test_await.h"

#include <QCheckBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A section with one switch; its store answers when the test says so.
class ClockSection : public AppSettingsSection
{
public:
    // The box starts equal to m_saved (true), so a fresh section is clean; afterwards it is dirty
    // only while the box differs from the last saved value, so unchecking and rechecking leaves it
    // clean.
    ClockSection()
        : m_showClock(new QCheckBox(u"إظهار الساعة"_s, this))
    {
        m_showClock->setChecked(m_saved);
        connect(m_showClock, &QCheckBox::toggled, this, [this](bool on) { setHasUnsavedChanges(on != m_saved); });
    }

    QCheckBox *showClock() const { return m_showClock; }
    bool saved() const { return m_saved; }
    PendingResult<bool> storeAnswer;
    int storeCalls = 0;

protected:
    QCoro::Task<> saveSettings() override
    {
        ++storeCalls;
        // Taken before the suspension: if the section is deleted while the store is pending, self
        // turns null and the write to m_saved is skipped, which
        // aSectionClosedWhileSavingIsLeftAlone relies on.
        const QPointer<ClockSection> self(this);
        // Read before awaiting, so the value recorded is the one shown when the save began.
        const bool checked = m_showClock->isChecked();
        // A false answer stands for a failed write and leaves the task as an AppError.
        const bool written = co_await storeAnswer;
        if (!written)
            throw AppError(u"disk full"_s);
        if (self)
            m_saved = checked;
    }

    QCoro::Task<> restoreStoredDefaults() override
    {
        // Shares storeCalls and storeAnswer with saveSettings, so one count covers saves and
        // restores together.
        ++storeCalls;
        const bool removed = co_await storeAnswer;
        if (!removed)
            throw AppError(u"disk full"_s);
        // m_saved changes first so that the toggled handler fired by setChecked compares against
        // the new value and clears the dirty flag.
        m_saved = true;
        m_showClock->setChecked(true);
    }

private:
    QCheckBox *m_showClock;
    bool m_saved = true;
};

} // namespace

class AppSettingsSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anEditMakesTheSectionDirtyAndASaveMakesItClean()
    {
        ClockSection section;
        QSignalSpy changed(&section, &AppSettingsSection::changed);
        section.showClock()->setChecked(false);
        QVERIFY(section.hasUnsavedChanges());

        QCoro::Task<> saving = section.applySettings();
        // The task is suspended on storeAnswer, so the section stays in its saving state until the
        // answer is given.
        QVERIFY(section.isSaving());
        section.storeAnswer.complete(true);
        awaitTask(std::move(saving));
        QVERIFY(!section.isSaving());
        QVERIFY(!section.hasUnsavedChanges());
        QCOMPARE(section.saved(), false);
        QCOMPARE(changed.count(), 4);   // dirty, saving, saved, clean
    }

    void aCleanSectionOrOneAlreadySavingStoresNothing()
    {
        // A clean section returns at once without reaching the store. Later, with one save
        // pending, a second save and a restore both return without storing, so one answer ends all
        // three tasks.
        ClockSection section;
        awaitTask(section.applySettings());
        QCOMPARE(section.storeCalls, 0);

        section.showClock()->setChecked(false);
        QCoro::Task<> first = section.applySettings();
        QCoro::Task<> second = section.applySettings();
        QCoro::Task<> restore = section.restoreDefaults();
        section.storeAnswer.complete(true);
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        awaitTask(std::move(restore));
        QCOMPARE(section.storeCalls, 1);
    }

    void aFailedSaveKeepsTheEditsAndReachesTheCaller()
    {
        ClockSection section;
        section.showClock()->setChecked(false);
        QCoro::Task<> saving = section.applySettings();
        section.storeAnswer.complete(false);
        // The store's error comes out of the awaited task, yet the section ends up no longer
        // saving, still dirty, and with the box still unchecked.
        QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(std::move(saving)));
        QVERIFY(!section.isSaving());
        QVERIFY(section.hasUnsavedChanges());
        QCOMPARE(section.showClock()->isChecked(), false);
    }

    void restoringDefaultsLeavesTheSectionClean()
    {
        ClockSection section;
        section.showClock()->setChecked(false);
        QCoro::Task<> restoring = section.restoreDefaults();
        section.storeAnswer.complete(true);
        awaitTask(std::move(restoring));
        QVERIFY(!section.hasUnsavedChanges());
        QCOMPARE(section.showClock()->isChecked(), true);
    }

    void aSectionClosedWhileSavingIsLeftAlone()
    {
        auto *section = new ClockSection;
        section->showClock()->setChecked(false);
        // Taken before the delete, so the test still holds a handle it can complete after the
        // section's own member is gone.
        const PendingResult<bool> answer = section->storeAnswer;
        QCoro::Task<> saving = section->applySettings();
        delete section;
        answer.complete(true);
        awaitTask(std::move(saving));   // ends without touching the section (the address sanitizer watches here)
    }
};

QTEST_MAIN(AppSettingsSectionTest)
#include "app_settings_section_test.moc"

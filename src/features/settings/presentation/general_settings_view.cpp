/*
 * Builds the general section's three home-screen switches for the Hijri date, the Gregorian date
 * and the clock, and ties them to the general settings held by the screen state. A toggle never
 * writes to the stored values directly: it copies the edited settings, changes one flag and hands
 * the copy back through setEdited. showSection goes the other way. It writes the edited values
 * into the switches and locks them while a save runs.
 */
#include "features/settings/presentation/general_settings_view.h"

#include "features/settings/presentation/settings_parts.h"
#include "features/settings/presentation/settings_screen_state.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GeneralSettingsView::GeneralSettingsView(SettingsScreenState &state, QWidget *parent)
    : StoredSettingsSectionView(state.general(), parent)
    , m_state(state)
{
    addHeading(createCardTitle(u"التاريخ والوقت في الصفحة الرئيسية"_s, content()));
    addHeading(createNote(u"هذه التفضيلات محفوظة لكل مستخدم، وسيتم تطبيقها عند إعادة إضافة بطاقة التاريخ والوقت "
                          u"إلى الصفحة الرئيسية."_s,
                          content()));

    controlsColumn()->setContentsMargins(0, 4, 0, 0);
    controlsColumn()->setSpacing(10);
    m_hijri = new SettingsSwitchTile(u"عرض التاريخ الهجري"_s, u"إظهار التاريخ الهجري المباشر في الصفحة الرئيسية."_s,
                                     controlsBox());
    m_gregorian = new SettingsSwitchTile(u"عرض التاريخ الميلادي"_s,
                                         u"إظهار التاريخ الميلادي المباشر في الصفحة الرئيسية."_s, controlsBox());
    m_clock = new SettingsSwitchTile(u"عرض الساعة"_s, u"إظهار الوقت المباشر في الصفحة الرئيسية."_s, controlsBox());
    addControl(m_hijri);
    addControl(m_gregorian);
    addControl(m_clock);
    addControlSpacing(4);
    finish();

    // Shared by the three handlers: each passes a change that sets only its own flag, so the other
    // two flags are carried over from the current edited value unchanged.
    const auto edit = [this](auto change) {
        UserGeneralSettings edited = m_state.general().edited();
        change(edited);
        m_state.general().setEdited(edited);
    };
    connect(m_hijri, &SettingsSwitchTile::toggled, this,
            [edit](bool on) { edit([on](UserGeneralSettings &edited) { edited.showHijriDate = on; }); });
    connect(m_gregorian, &SettingsSwitchTile::toggled, this,
            [edit](bool on) { edit([on](UserGeneralSettings &edited) { edited.showGregorianDate = on; }); });
    connect(m_clock, &SettingsSwitchTile::toggled, this,
            [edit](bool on) { edit([on](UserGeneralSettings &edited) { edited.showClock = on; }); });
}

// Reads the edited value, not the saved one, so unsaved toggles stay visible when the section is
// shown again.
void GeneralSettingsView::showSection()
{
    const StoredSettings<UserGeneralSettings> &section = m_state.general();
    const UserGeneralSettings &edited = section.edited();
    m_hijri->setValue(edited.showHijriDate);
    m_gregorian->setValue(edited.showGregorianDate);
    m_clock->setValue(edited.showClock);
    // Only the switch inside each tile is disabled, so the tiles keep their text while isSaving is
    // true; they come back enabled on the next showSection after the save ends.
    for (SettingsSwitchTile *tile : {m_hijri, m_gregorian, m_clock})
        tile->settingsSwitch()->setEnabled(!section.isSaving());
}

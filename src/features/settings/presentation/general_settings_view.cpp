#include "features/settings/presentation/general_settings_view.h"

#include "features/settings/presentation/settings_parts.h"
#include "features/settings/presentation/settings_screen_state.h"
#include "platform/async/detach.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GeneralSettingsView::GeneralSettingsView(SettingsScreenState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    QVBoxLayout *column = nullptr;
    QWidget *card = createSettingsCard(&column);
    QWidget *content = column->parentWidget();
    column->addWidget(createCardTitle(u"التاريخ والوقت في الصفحة الرئيسية"_s, content));
    column->addWidget(createNote(u"هذه التفضيلات محفوظة لكل مستخدم، وسيتم تطبيقها عند إعادة إضافة بطاقة التاريخ والوقت "
                                 u"إلى الصفحة الرئيسية."_s,
                                 content));
    m_progress = createProgressIndicator(24, content);
    column->addWidget(m_progress);

    m_controls = new QWidget(content);
    auto *controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 4, 0, 0);
    controls->setSpacing(10);
    m_hijri = new SettingsSwitchTile(u"عرض التاريخ الهجري"_s, u"إظهار التاريخ الهجري المباشر في الصفحة الرئيسية."_s,
                                     m_controls);
    m_gregorian = new SettingsSwitchTile(u"عرض التاريخ الميلادي"_s,
                                         u"إظهار التاريخ الميلادي المباشر في الصفحة الرئيسية."_s, m_controls);
    m_clock = new SettingsSwitchTile(u"عرض الساعة"_s, u"إظهار الوقت المباشر في الصفحة الرئيسية."_s, m_controls);
    m_status = new SettingsSaveStatus(m_controls);
    m_buttons = new SettingsSaveButtons(m_controls);
    controls->addWidget(m_hijri);
    controls->addWidget(m_gregorian);
    controls->addWidget(m_clock);
    controls->addSpacing(4);
    controls->addWidget(m_status);
    controls->addWidget(m_buttons);
    column->addWidget(m_controls);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);

    connect(m_hijri, &SettingsSwitchTile::toggled, this, [this](bool on) {
        UserGeneralSettings edited = m_state.generalSettings();
        edited.showHijriDate = on;
        m_state.setGeneralSettings(edited);
    });
    connect(m_gregorian, &SettingsSwitchTile::toggled, this, [this](bool on) {
        UserGeneralSettings edited = m_state.generalSettings();
        edited.showGregorianDate = on;
        m_state.setGeneralSettings(edited);
    });
    connect(m_clock, &SettingsSwitchTile::toggled, this, [this](bool on) {
        UserGeneralSettings edited = m_state.generalSettings();
        edited.showClock = on;
        m_state.setGeneralSettings(edited);
    });
    connect(m_buttons, &SettingsSaveButtons::saveRequested, this, [this] { detach(this, m_state.saveGeneral()); });
    connect(m_buttons, &SettingsSaveButtons::restoreRequested, this,
            [this] { detach(this, m_state.restoreGeneralDefaults()); });
    connect(&m_state, &SettingsScreenState::changed, this, &GeneralSettingsView::refresh);
    refresh();
}

void GeneralSettingsView::refresh()
{
    const bool loading = m_state.isLoadingGeneral();
    const bool saving = m_state.isSavingGeneral();
    m_progress->setVisible(loading);
    m_controls->setVisible(!loading);
    const UserGeneralSettings &edited = m_state.generalSettings();
    m_hijri->setValue(edited.showHijriDate);
    m_gregorian->setValue(edited.showGregorianDate);
    m_clock->setValue(edited.showClock);
    for (SettingsSwitchTile *tile : {m_hijri, m_gregorian, m_clock})
        tile->settingsSwitch()->setEnabled(!saving);
    m_status->setState(m_state.isGeneralDirty(), saving);
    m_buttons->setState(m_state.isGeneralDirty(), saving);
}

#include "moc_general_settings_view.cpp"

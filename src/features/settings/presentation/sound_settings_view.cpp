/*
 * Builds the sounds section and keeps it in step with the screen state. Each volume card turns its
 * slider's steps into a 0–1 volume and reports it through volumeMoved, and the view passes that to
 * the matching SettingsScreenState setter. showSection reads the state's edited copy back into the
 * switch and both cards. When it does, setVolume blocks the slider's signals, so writing the value
 * back is not reported again as a user move. A preview reads the edited volume from the state when
 * clicked, not from the slider.
 */
#include "features/settings/presentation/sound_settings_view.h"

#include "features/settings/presentation/settings_parts.h"
#include "features/settings/presentation/settings_screen_state.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

SoundVolumeCard::SoundVolumeCard(AppIcon icon, const QString &title, const QString &description, QWidget *parent)
    : AppSurface(AppRadius::tile, &AppThemeTokens::surfaceAlt, parent)
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_preview(new AppSecondaryButton(u"تجربة"_s, AppIcon::play, this))
{
    // The tokens are read once from the current palette and only give the labels their starting
    // colours. The percent chip's colours are set in the followTheme callback below.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *tile = createSettingsIconTile(icon, 40, this);
    auto *titleLabel = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, this);
    titleLabel->setText(title);
    auto *descriptionLabel = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, this);
    descriptionLabel->setText(description);
    m_percent = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.primaryDark, this);
    m_percent->setObjectName(u"volumePercent"_s);
    m_percent->setWordWrap(false);
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setMinimumWidth(56);
    m_percent->setAutoFillBackground(true);
    // The chip fills its background from the palette's Window role, because autoFillBackground is
    // on. That role is set here to primarySoft. The lambda captures only the label pointer.
    followTheme(this, [percent = m_percent](const AppThemeTokens &theme) {
        QPalette chip = percent->palette();
        chip.setColor(QPalette::WindowText, theme.primaryDark);
        chip.setColor(QPalette::Window, theme.primarySoft);
        percent->setPalette(chip);
    });
    m_percent->setContentsMargins(8, 4, 8, 4);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    heading->addWidget(tile, 0, Qt::AlignTop);
    heading->addLayout(texts, 1);
    heading->addWidget(m_percent, 0, Qt::AlignTop);

    // Twenty steps over 0–1 make each step 5 %. Single and page steps are both 1, so the keyboard
    // and clicks on the groove move one step at a time.
    m_slider->setRange(0, steps);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_preview->setObjectName(u"previewButton"_s);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(12);
    controls->addWidget(m_slider, 1);
    controls->addWidget(m_preview);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addLayout(heading);
    layout->addLayout(controls);

    // Step 7 gives 7 / 20 = 0.35. The tooltip appears only while the thumb is held down. Every
    // value change, including one from the keyboard, still emits volumeMoved.
    connect(m_slider, &QSlider::valueChanged, this, [this](int step) {
        const double volume = double(step) / steps;
        if (m_slider->isSliderDown())
            QToolTip::showText(QCursor::pos(), SettingsScreenState::volumePercentText(volume), m_slider);
        Q_EMIT volumeMoved(volume);
    });
    // The card only forwards the click. The view decides which asset is played and at what volume.
    connect(m_preview, &QAbstractButton::clicked, this, &SoundVolumeCard::previewRequested);
}

QString SoundVolumeCard::percentText() const
{
    return m_percent->text();
}

// The label always takes the new value, even during a drag. Only the slider position is left alone
// while the user holds it.
void SoundVolumeCard::setVolume(double volume)
{
    m_percent->setText(SettingsScreenState::volumePercentText(volume));
    if (m_slider->isSliderDown())
        return;
    // Blocking stops setValue from emitting valueChanged, which would send the value back to the
    // state as a user move. For example, 0.16 gives lround(3.2) = 3, so the thumb sits on step 3,
    // the label still reads 16٪ and the edited value stays 0.16. clamp keeps values outside 0–1 on
    // the slider's ends.
    const QSignalBlocker quiet(m_slider);
    // The slider moves in 5 % steps; a stored value between two steps stays as it is until it is moved.
    m_slider->setValue(int(std::lround(std::clamp(volume, 0.0, 1.0) * steps)));
}

// The base view is given the state's sound section, so its load, save and restore flags come from
// there. The view itself only fills controlsBox().
SoundSettingsView::SoundSettingsView(SettingsScreenState &state, QWidget *parent)
    : StoredSettingsSectionView(state.sounds(), parent)
    , m_state(state)
{
    QWidget *controls = controlsBox();
    m_enabled = new SettingsSwitchTile(
        u"تفعيل أصوات البرنامج"_s, u"إيقاف هذا الخيار يعطّل جميع مؤثرات الألعاب ودقات المؤقت في البرنامج."_s, controls);
    m_effects = new SoundVolumeCard(AppIcon::equalizer, u"مستوى صوت المؤثرات"_s,
                                    u"يشمل فتح البطاقات والصحيح والخطأ والفوز والخلية الذهبية وبقية مؤثرات الألعاب."_s,
                                    controls);
    m_effects->setObjectName(u"effectsVolume"_s);
    m_timer = new SoundVolumeCard(AppIcon::timer, u"مستوى دقات المؤقت"_s,
                                  u"مستوى مستقل لدقات الساعة أثناء العد التنازلي. القيمة الافتراضية منخفضة حتى لا تطغى "
                                  u"على السؤال."_s,
                                  controls);
    m_timer->setObjectName(u"timerVolume"_s);
    auto *note = new SettingsMessageCard(std::nullopt, AppIcon::info, QString(),
                                         u"هذا هو المكان الوحيد للتحكم في تشغيل أصوات البرنامج ومستوياتها. أزيل مفتاح "
                                         u"الصوت المنفصل من إعدادات خلية التحدي حتى لا تتعارض الإعدادات."_s,
                                         {}, controls);
    // All controls are added first, and finish() is called once afterwards.
    addControl(m_enabled);
    addControl(m_effects);
    addControl(m_timer);
    addControl(note);
    finish();

    // The toggle goes straight to the state. The state also stops a preview that is playing when
    // sounds are switched off.
    connect(m_enabled, &SettingsSwitchTile::toggled, this, [this](bool on) { m_state.setSoundsEnabled(on); });
    connect(m_effects, &SoundVolumeCard::volumeMoved, this,
            [this](double volume) { m_state.setEffectsVolume(volume); });
    connect(m_timer, &SoundVolumeCard::volumeMoved, this, [this](double volume) { m_state.setTimerVolume(volume); });
    // The volume is read from the state's edited copy at click time. Because of that, the preview
    // plays the unsaved value, not the one rounded to the slider's step. The coroutine is passed
    // to detach with this view, so the click handler returns without waiting for playback.
    connect(m_effects, &SoundVolumeCard::previewRequested, this, [this] {
        detach(this,
               m_state.previewSound(SettingsScreenState::soundPreviewEffects, m_state.sounds().edited().effectsVolume));
    });
    connect(m_timer, &SoundVolumeCard::previewRequested, this, [this] {
        detach(this,
               m_state.previewSound(SettingsScreenState::soundPreviewTimer, m_state.sounds().edited().timerVolume));
    });
}

// Rebuilds every control from the edited copy. Only the switch is disabled while the section is
// saving; both sliders stay usable.
void SoundSettingsView::showSection()
{
    const UserSoundSettings &edited = m_state.sounds().edited();
    m_enabled->setValue(edited.enabled);
    m_enabled->settingsSwitch()->setEnabled(!m_state.sounds().isSaving());
    m_effects->setVolume(edited.effectsVolume);
    m_timer->setVolume(edited.timerVolume);
}

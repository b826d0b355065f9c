/*
 * Builds the backup section on top of StoredSettingsSectionView, which is given state.backup().
 * The section holds two switch tiles, the backup folder line with its two buttons, a box for the
 * last backup and a create button, followed by a footer note. Edits are written back as whole
 * settings through backup().setEdited. Folder choice and backup creation are SettingsScreenState
 * coroutines handed to detach, and showSection redraws every control from the edited settings and
 * the saving and creating flags.
 */
#include "features/settings/presentation/backup_settings_view.h"

#include "features/settings/presentation/settings_parts.h"
#include "features/settings/presentation/settings_screen_state.h"
#include "platform/async/detach.h"
#include "platform/text/shown_date.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BackupSettingsView::BackupSettingsView(SettingsScreenState &state, QWidget *parent)
    : StoredSettingsSectionView(state.backup(), parent)
    , m_state(state)
{
    // Colours are taken from the palette as it is at construction.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QWidget *const fields = controlsBox();
    QVBoxLayout *controls = controlsColumn();
    m_autoBackup = new SettingsSwitchTile(u"إنشاء نسخة احتياطية قبل استيراد Excel"_s,
                                          u"عند تفعيله ينشئ البرنامج نسخة محلية من بياناتك قبل بدء استيراد الأسئلة."_s,
                                          fields);
    m_includeCards = new SettingsSwitchTile(
        u"تضمين بطاقاتي في النسخة الاحتياطية"_s,
        u"تتضمن النسخة أسئلتك دائمًا، ويمكن كذلك حفظ بطاقات الأسئلة التي أنشأتها وترتيب أسئلتها."_s, fields);
    controls->addWidget(m_autoBackup);
    controls->addWidget(m_includeCards);
    controls->addWidget(createDivider(fields));
    controls->addWidget(createCardTitle(u"مجلد النسخ الاحتياطية"_s, fields));
    m_folder = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, fields);
    m_folder->setObjectName(u"folderLine"_s);
    controls->addWidget(m_folder);
    auto *folderButtons = createEndAlignedRow(fields);
    m_chooseFolder = new AppSecondaryButton(u"اختيار مجلد"_s, AppIcon::folder);
    m_useDownloads = new AppSecondaryButton(u"استخدام Downloads"_s, AppIcon::download);
    folderButtons->addWidget(m_chooseFolder);
    folderButtons->addWidget(m_useDownloads);
    controls->addWidget(folderButtons);

    // The last backup, tinted with the primary colour.
    auto *box = new AppSurface(AppRadius::tile, &AppThemeTokens::primarySubtle, AppTint(&AppThemeTokens::primary, 0.22),
                               1.0, fields);
    auto *boxTitle = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, box);
    boxTitle->setText(u"آخر نسخة احتياطية"_s);
    auto *boxHeading = new QHBoxLayout;
    boxHeading->setSpacing(8);
    boxHeading->addWidget(new AppGlyphView(AppIcon::history, std::nullopt, 20, box));
    boxHeading->addWidget(boxTitle, 1);
    m_lastDate = createPlainLabel(chromeFont(this, AppType::body), tokens.textPrimary, box);
    m_lastDate->setObjectName(u"lastBackupDate"_s);
    m_lastPath = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, box);
    m_lastPath->setObjectName(u"lastBackupPath"_s);
    // Selectable, so the path can be copied from the label.
    m_lastPath->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A path reads left to right whatever the screen's direction.
    m_lastPath->setLayoutDirection(Qt::LeftToRight);
    // Under the left-to-right direction set above, AlignRight means the right edge.
    m_lastPath->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(16, 14, 16, 14);
    boxLayout->setSpacing(6);
    boxLayout->addLayout(boxHeading);
    boxLayout->addWidget(m_lastDate);
    boxLayout->addWidget(m_lastPath);
    controls->addWidget(box);

    m_create = new AppPrimaryButton(u"إنشاء نسخة احتياطية الآن"_s, AppIcon::backup, fields);
    m_create->setObjectName(u"createBackupButton"_s);
    controls->addWidget(m_create, 0, Qt::AlignTrailing);
    finish();

    auto *note = new SettingsMessageCard(std::nullopt, AppIcon::shield, u"نسخة محلية إضافية"_s,
                                         u"قاعدة البيانات تبقى المصدر الرئيسي. النسخة المحلية وسيلة حماية إضافية "
                                         u"لأسئلتك وبطاقاتك. استعادة نسخة احتياطية إلى الحساب ستضاف في المرحلة التالية "
                                         u"بعد اختبار إنشاء النسخ."_s,
                                         {}, content());
    addFooter(note);

    // Each switch copies the whole edited settings, changes its one field and writes them back, so
    // other unsaved edits are kept.
    connect(m_autoBackup, &SettingsSwitchTile::toggled, this, [this](bool on) {
        UserBackupSettings edited = m_state.backup().edited();
        edited.autoBackupBeforeImport = on;
        m_state.backup().setEdited(edited);
    });
    connect(m_includeCards, &SettingsSwitchTile::toggled, this, [this](bool on) {
        UserBackupSettings edited = m_state.backup().edited();
        edited.includeQuestionCards = on;
        m_state.backup().setEdited(edited);
    });
    // Choosing a folder and creating a backup run as SettingsScreenState coroutines handed to
    // detach; their progress shows here through the flags that showSection reads.
    connect(m_chooseFolder, &QAbstractButton::clicked, this, [this] { detach(this, m_state.chooseBackupDirectory()); });
    // Downloads is chosen by an empty backupDirectory, and showSection disables this button once
    // the directory is already empty.
    connect(m_useDownloads, &QAbstractButton::clicked, this, [this] {
        UserBackupSettings edited = m_state.backup().edited();
        edited.backupDirectory.clear();
        m_state.backup().setEdited(edited);
    });
    connect(m_create, &QAbstractButton::clicked, this, [this] { detach(this, m_state.createBackupNow()); });
}

void BackupSettingsView::showSection()
{
    const bool creating = m_state.isCreatingBackup();
    // busy covers both a settings save and a running backup. During a save alone every control is
    // disabled, while the create button keeps its normal text and shows no loading.
    const bool busy = m_state.backup().isSaving() || creating;
    const UserBackupSettings &edited = m_state.backup().edited();
    m_autoBackup->setValue(edited.autoBackupBeforeImport);
    m_includeCards->setValue(edited.includeQuestionCards);
    // Only the switch inside each tile is disabled, not the tile itself.
    m_autoBackup->settingsSwitch()->setEnabled(!busy);
    m_includeCards->settingsSwitch()->setEnabled(!busy);
    m_folder->setText(folderLineText(edited.backupDirectory));
    m_chooseFolder->setEnabled(!busy);
    m_useDownloads->setEnabled(!busy && !edited.backupDirectory.isEmpty());
    m_lastDate->setText(shownDate(SettingsScreenState::formatBackupDate(edited.lastBackupAt)));
    m_lastPath->setText(edited.lastBackupPath);
    // The path line is hidden when the path is empty or only whitespace, though its text is still
    // set.
    m_lastPath->setVisible(!edited.lastBackupPath.trimmed().isEmpty());
    // Text and loading follow creating alone, while the enabled state follows busy.
    m_create->setText(creating ? u"جاري إنشاء النسخة..."_s : u"إنشاء نسخة احتياطية الآن"_s);
    m_create->setLoading(creating);
    m_create->setEnabled(!busy);
}

/*
 * Builds the updates card's widgets in right-to-left layout and binds them to a controller that it
 * creates as its own child. User actions start the controller's coroutines through detach, so the
 * card never waits on them. Each changed() from the controller redraws the whole state through
 * showState. The stored preference is read last, after the first showState, so the switch starts
 * disabled and checked until the stored value arrives.
 */
#include "features/updates/presentation/update_settings_card.h"

#include "features/updates/data/update_service.h"
#include "features/updates/presentation/update_prompt_parts.h"
#include "features/updates/presentation/update_settings_card_controller.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

UpdateSettingsCard::UpdateSettingsCard(PreferencesStore &preferences, UpdateDialogOpener openDialog,
                                       std::shared_ptr<UpdateService> service, QWidget *parent)
    : AppSectionCard(nullptr, QMargins(22, 20, 22, 20), std::nullopt, parent)
    , m_controller(new UpdateSettingsCardController(preferences, std::move(openDialog), std::move(service), this))
    , m_switch(new AppSwitch)
{
    setObjectName(u"updateSettingsCard"_s);
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // Header: the icon tile, the title and the running version.
    auto *tile = new AppIconTile(AppIcon::systemUpdate, 46, &AppThemeTokens::primarySoft, &AppThemeTokens::primary,
                                 body);
    // The radius is 28% of the tile's actual width.
    tile->setCornerRadius(tile->width() * 0.28);
    QLabel *title = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), tokens.textPrimary, body);
    title->setText(u"تحديثات البرنامج"_s);
    m_version = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, body);
    m_version->setObjectName(u"currentVersion"_s);
    // The version text is set only here; showState does not touch it.
    m_version->setText(m_controller->currentVersionText());
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(m_version);
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(tile, 0, Qt::AlignVCenter);
    header->addLayout(titles, 1);
    column->addLayout(header);

    // The switch for automatic checks in its light box.
    auto *autoBox = new UpdateTintedBox(tokens.surfaceAlt, tokens.border, body);
    autoBox->setObjectName(u"autoCheckBox"_s);
    // These margins replace the 14/12 ones that UpdateTintedBox sets.
    autoBox->column()->setContentsMargins(16, 12, 16, 12);
    QLabel *autoTitle = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, autoBox);
    autoTitle->setText(u"التحقق التلقائي من التحديثات"_s);
    QLabel *autoNote = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, autoBox);
    autoNote->setText(u"يتم التحقق بهدوء دون تنزيل أو تثبيت أي شيء تلقائيًا."_s);
    auto *autoTexts = new QVBoxLayout;
    autoTexts->setSpacing(3);
    autoTexts->addWidget(autoTitle);
    autoTexts->addWidget(autoNote);
    auto *autoRow = new QHBoxLayout;
    autoRow->setSpacing(12);
    autoRow->addLayout(autoTexts, 1);
    m_switch->setParent(autoBox);
    m_switch->setObjectName(u"autoCheckSwitch"_s);
    // The switch's accessible name reuses the title's text, so both read the same string.
    m_switch->setAccessibleName(autoTitle->text());
    autoRow->addWidget(m_switch, 0, Qt::AlignVCenter);
    autoBox->column()->addLayout(autoRow);
    column->addWidget(autoBox);

    m_message = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textSecondary, body);
    m_message->setObjectName(u"message"_s);
    // showState shows this label only while the controller holds a message.
    column->addWidget(m_message);

    m_check = new AppPrimaryButton(u"التحقق من وجود تحديث"_s, AppIcon::refresh, body);
    m_check->setObjectName(u"checkButton"_s);
    auto *actions = new QHBoxLayout;
    // The stretch pushes the button to the row's far end, which is the left side in right-to-left
    // layout.
    actions->addStretch(1);
    actions->addWidget(m_check);
    column->addLayout(actions);

    setChild(body);

    connect(m_controller, &UpdateSettingsCardController::changed, this, &UpdateSettingsCard::showState);
    // clicked carries the switch's new state. The controller shows that state at once and stores
    // it in the background.
    connect(m_switch, &QAbstractButton::clicked, this,
            [this](bool on) { detach(this, m_controller->setAutoCheck(on)); });
    // window() is the top-level widget, and the update dialog opens over it if a newer build is
    // found.
    connect(m_check, &QAbstractButton::clicked, this, [this] { detach(this, m_controller->checkNow(window())); });
    showState();
    // This runs after the first showState, so the switch is disabled while the stored value is
    // being read.
    detach(this, m_controller->loadPreference());
}

UpdateSettingsCard::~UpdateSettingsCard() = default;

void UpdateSettingsCard::showState()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_switch->setEnabled(!m_controller->isLoadingPreference());
    m_switch->setChecked(m_controller->isAutoCheckEnabled());
    const std::optional<QString> &message = m_controller->message();
    m_message->setVisible(message.has_value());
    // value_or empties the text when there is no message, so old text cannot reappear when the
    // label is shown again.
    m_message->setText(message.value_or(QString()));
    // An error is drawn in the danger colour; every other message uses the secondary text colour.
    setLabelColor(m_message, m_controller->messageIsError() ? tokens.danger : tokens.textSecondary);
    const bool checking = m_controller->isChecking();
    m_check->setText(checking ? u"جاري التحقق..."_s : u"التحقق من وجود تحديث"_s);
    m_check->setLoading(checking);
    // The disabled button is a second barrier: checkNow also returns at once while a check runs.
    m_check->setEnabled(!checking);
    // Asks the layout to make room again for the button's changed text.
    m_check->updateGeometry();
}

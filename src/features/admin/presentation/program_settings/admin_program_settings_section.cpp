/*
 * Builds the program settings section once in its constructor: a load-state stack holding a
 * progress card, the settings column and a failure page. The controller drives it. Each changed()
 * calls render, which picks the page, disables the inputs during a save and fills the last-update
 * card. loaded() writes the stored address into the field. Messages are forwarded to the panel's
 * AdminMessages. Save, Enter, restore and retry all start controller coroutines through detach,
 * tied to this widget.
 */
#include "features/admin/presentation/program_settings/admin_program_settings_section.h"

#include "features/admin/presentation/shared/admin_config_widgets.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using AdminConfigWidgets::label;

// The isolated date is always present. The "by" part is appended only when updatedBy is non-empty,
// and uses updatedByLabel() rather than the raw value.
QString AdminProgramSettingsSection::lastUpdateText(const AdminProgramSettings &settings)
{
    // The date and time kept whole between isolates: the digits would else reorder in the Arabic line.
    QString text = u"آخر تحديث: \u2066"_s + AdminProgramSettingsRules::dateText(settings.updatedAt) + u"\u2069"_s;
    if (!settings.updatedBy.isEmpty())
        text += u"  •  بواسطة "_s + settings.updatedByLabel();
    return text;
}

AdminProgramSettingsSection::AdminProgramSettingsSection(const AdminPagesServices &services, AdminMessages &messages,
                                                         QWidget *parent)
    : QWidget(parent)
    , m_controller(services.backend)
{
    setObjectName(u"adminProgramSettingsSection"_s);
    setLayoutDirection(Qt::RightToLeft);
    // Colours are read from the palette once, here; the labels and icons keep the colours they got
    // at construction.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(14);

    // Built once: the field keeps what was typed across renders.
    m_body = new AppLoadStateStack(nullptr, this);
    m_body->setLoadingPage(createAdminProgressCard(m_body));
    m_content = new QWidget(m_body);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *support = new QWidget;
    auto *supportLayout = new QVBoxLayout(support);
    supportLayout->setContentsMargins(0, 0, 0, 0);
    supportLayout->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(
        new AppIconTile(AppIcon::supportAgent, 46, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, support));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(label(support, AppType::title, QFont::ExtraBold, tokens.textPrimary, u"الدعم"_s));
    titles->addWidget(
        label(support, AppType::note, QFont::Normal, tokens.textSecondary, u"يظهر بريد الدعم في قسم المساعدة"_s));
    header->addLayout(titles, 1);
    supportLayout->addLayout(header);

    supportLayout->addWidget(
        label(support, AppType::note, QFont::DemiBold, tokens.textSecondary, u"بريد الدعم الفني"_s));
    m_email = new QLineEdit(support);
    m_email->setObjectName(u"supportEmailField"_s);
    m_email->setAccessibleName(u"بريد الدعم الفني"_s);
    m_email->setMinimumHeight(42);
    // An address reads left to right.
    m_email->setLayoutDirection(Qt::LeftToRight);
    m_email->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With the field laid out left to right, the leading mail icon sits on its left edge.
    m_email->addAction(makeAppIcon(AppIcon::mail, tokens.textSecondary), QLineEdit::LeadingPosition);
    supportLayout->addWidget(m_email);

    m_save = new AppPrimaryButton(u"حفظ الإعدادات"_s, AppIcon::save, support);
    m_save->setObjectName(u"saveSettingsButton"_s);
    m_restore = new AppSecondaryButton(u"استعادة المحفوظ"_s, AppIcon::refresh, support);
    m_restore->setObjectName(u"restoreButton"_s);
    // No busy check is needed here: render disables this button while saving, and the controller
    // ignores a second save anyway.
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.save(m_email->text())); });
    // This check keeps Enter from calling save during a write at all. Without it, an invalid
    // address typed mid-save would still raise the controller's failure message.
    connect(m_email, &QLineEdit::returnPressed, this, [this] {
        if (!m_controller.isSaving())
            detach(this, m_controller.save(m_email->text()));
    });
    // A successful reload emits loaded(), which replaces whatever is typed with the stored
    // address.
    connect(m_restore, &QAbstractButton::clicked, this, [this] { detach(this, m_controller.load()); });
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_save);
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    supportLayout->addLayout(buttons);
    auto *supportCard = new AppSectionCard(support, QMargins(18, 16, 18, 16), std::nullopt);
    supportCard->setObjectName(u"supportCard"_s);
    column->addWidget(supportCard);

    auto *lastUpdate = new QWidget;
    auto *lastLayout = new QHBoxLayout(lastUpdate);
    lastLayout->setContentsMargins(0, 0, 0, 0);
    lastLayout->setSpacing(10);
    lastLayout->addWidget(new AppIconTile(AppIcon::history, 28, Qt::transparent, tokens.textSecondary, lastUpdate));
    m_lastUpdate = label(lastUpdate, AppType::body, QFont::Normal, tokens.textSecondary);
    m_lastUpdate->setObjectName(u"lastUpdateLabel"_s);
    lastLayout->addWidget(m_lastUpdate, 1);
    m_lastUpdateCard = new AppSectionCard(lastUpdate, QMargins(18, 12, 18, 12), std::nullopt);
    m_lastUpdateCard->setObjectName(u"lastUpdateCard"_s);
    column->addWidget(m_lastUpdateCard);
    m_body->setContent(m_content);
    // Gives the stack its failure page. Its retry request (connected below) runs load again.
    setAdminFailurePage(m_body, AdminErrorLook::plain);
    connect(m_body, &AppLoadStateStack::retryRequested, this, [this] { detach(this, m_controller.load()); });
    m_layout->addWidget(m_body);
    m_layout->addStretch(1);

    connect(&m_controller, &AdminProgramSettingsController::changed, this, &AdminProgramSettingsSection::render);
    // Only a successful load sets the field, so a failed load leaves the typed text in place.
    connect(&m_controller, &AdminProgramSettingsController::loaded, m_email, &QLineEdit::setText);
    connect(&m_controller, &AdminProgramSettingsController::message, &messages, &AdminMessages::show);
    // The controller starts with its loading flag set, so this first render shows the progress
    // card before load begins.
    render();
    detach(this, m_controller.load());
}

QWidget *AdminProgramSettingsSection::bodyView() const
{
    return m_body->currentPage();
}

void AdminProgramSettingsSection::render()
{
    // Hands the stack the loading flag and failure text so it can choose which page to show.
    m_body->follow(m_controller.isLoading(), m_controller.errorText());

    const bool saving = m_controller.isSaving();
    m_email->setEnabled(!saving);
    m_save->setEnabled(!saving);
    m_save->setLoading(saving);
    m_restore->setEnabled(!saving);
    // The card stays hidden until a record has loaded. Because a failed reload keeps the older
    // record, the card then stays visible.
    m_lastUpdateCard->setVisible(m_controller.settings().has_value());
    if (m_controller.settings())
        m_lastUpdate->setText(lastUpdateText(*m_controller.settings()));
}

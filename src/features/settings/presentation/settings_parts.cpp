/*
 * Builds the shared widgets every settings section is assembled from. Free functions return a
 * section's framed column, a card with the column to fill, titles, notes, dividers, a loading ring
 * and a controls box. Four small classes cover a switch row, a save status line, the save and
 * restore buttons, and a message card. Colours are read once from AppThemeTokens of the relevant
 * palette when each piece is built. The status line and the buttons both start in the saved, idle
 * state, and their owner must call setState again on each change of dirty or saving.
 */
#include "features/settings/presentation/settings_parts.h"

#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

} // namespace

// The returned column has no parent; the caller places it. Its direction is set on the column
// itself, so the header row lays out right to left wherever the column ends up.
QWidget *createSectionFrame(QWidget *body, AppIcon icon, const QString &title, const QString &description)
{
    auto *column = new QWidget;
    column->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // Tinted with the primary colour, holding a row.
    auto *header = new AppSurface(AppRadius::panel, &AppThemeTokens::primarySubtle,
                                  AppTint(&AppThemeTokens::primary, 0.18), 1.0, column);
    header->setObjectName(u"sectionHeader"_s);
    // The label colours below are taken from the header's palette at this moment and kept on the
    // labels.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(header->palette());
    auto *tile = createSettingsIconTile(icon, 52, header);
    auto *titleLabel = createPlainLabel(chromeFont(header, AppType::heading, QFont::Black), tokens.textPrimary, header);
    titleLabel->setObjectName(u"sectionTitle"_s);
    titleLabel->setText(title);
    auto *descriptionLabel = createPlainLabel(chromeFont(header, AppType::body), tokens.textSecondary, header);
    descriptionLabel->setObjectName(u"sectionDescription"_s);
    descriptionLabel->setText(description);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(14);
    // Aligned to the top so the tile stays beside the title when the description wraps onto more
    // lines.
    row->addWidget(tile, 0, Qt::AlignTop);
    // Stretch 1 gives the texts all the width the tile leaves.
    row->addLayout(texts, 1);

    layout->addWidget(header);
    // A null body leaves the header alone over the stretch, which is how a section without content
    // appears.
    if (body)
        layout->addWidget(body);
    // The trailing stretch keeps header and body at the top when the column is taller than they
    // need.
    layout->addStretch(1);
    return column;
}

// `column` must point to writable storage: it receives the inner layout before the card is
// returned. The inner margins are zero because the card adds 20 on every side.
QWidget *createSettingsCard(QVBoxLayout **column)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    *column = layout;
    return new AppSectionCard(content, QMargins(20, 20, 20, 20));
}

// `parent` must not be null, since its palette and font decide the label's look; the label becomes
// its child but is not added to any layout.
QLabel *createCardTitle(const QString &text, QWidget *parent)
{
    auto *label = createPlainLabel(chromeFont(parent, AppTypeOffScale::subtitle, QFont::Bold),
                                   AppThemeTokens::fromPalette(parent->palette()).textPrimary, parent);
    label->setText(text);
    return label;
}

// Same rules as createCardTitle, in the smaller note font and the secondary text colour.
QLabel *createNote(const QString &text, QWidget *parent)
{
    auto *label = createPlainLabel(chromeFont(parent, AppType::note),
                                   AppThemeTokens::fromPalette(parent->palette()).textSecondary, parent);
    label->setText(text);
    return label;
}

// A one-pixel widget whose filled Window role paints the rule; the divider colour comes from the
// parent's palette when it is created.
QWidget *createDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, AppThemeTokens::fromPalette(parent->palette()).divider);
    line->setPalette(palette);
    return line;
}

// Only blank text counts as no folder: "  " shows the default text, while a real folder is
// returned as given, untrimmed.
QString folderLineText(const QString &folder)
{
    return folder.trimmed().isEmpty() ? u"الافتراضي: مجلد Downloads في Windows."_s : folder;
}

// A null content leaves the ring as the stack's only visible part.
QWidget *createProgressIndicator(int verticalSpace, QWidget *parent)
{
    // The load state card without content shows just its ring.
    auto *ring = new AppLoadStateStack(nullptr, parent);
    ring->setObjectName(u"progressIndicator"_s);
    // The ring's 40 plus the space above and below; verticalSpace 20 gives a fixed height of 80.
    ring->setFixedHeight(40 + 2 * verticalSpace);
    return ring;
}

// `box` must point to writable storage; it receives the new widget, parented to `parent`, that the
// returned column fills.
QVBoxLayout *createControlsColumn(QWidget *parent, QWidget **box)
{
    *box = new QWidget(parent);
    auto *column = new QVBoxLayout(*box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

// ---- createSettingsIconTile ----

AppIconTile *createSettingsIconTile(AppIcon icon, int size, QWidget *parent)
{
    // The glyph takes the primary colour on the primarySoft background.
    auto *tile = new AppIconTile(icon, size, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, parent);
    // The radius scales with the side, so the 52-pixel header tile gets 52 × 0.28 and smaller
    // tiles keep the same shape.
    tile->setCornerRadius(size * 0.28);
    return tile;
}

// ---- SettingsSwitchTile ----

SettingsSwitchTile::SettingsSwitchTile(const QString &title, const QString &description, QWidget *parent)
    : AppSurface(AppRadius::tile, &AppThemeTokens::surfaceAlt, parent)
    , m_switch(new AppSwitch(this))
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_title = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, this);
    m_title->setText(title);
    auto *descriptionLabel = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, this);
    descriptionLabel->setText(description);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(m_title);
    texts->addWidget(descriptionLabel);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // Only clicked is relayed, and setChecked does not emit it, so toggled reports the user's
    // clicks and never a value set through setValue.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) { Q_EMIT toggled(on); });
}

QString SettingsSwitchTile::title() const
{
    return m_title->text();
}

void SettingsSwitchTile::setValue(bool on)
{
    // No signal follows from here, so loading a stored value cannot look like an edit.
    m_switch->setChecked(on);
}

bool SettingsSwitchTile::value() const
{
    return m_switch->isChecked();
}

// ---- SettingsSaveStatus ----

SettingsSaveStatus::SettingsSaveStatus(QWidget *parent)
    : AppSurface(AppRadius::control, AppTint(), std::nullopt, 1.0, parent)
    , m_icon(new AppGlyphView(AppIcon::checkCircle, std::nullopt, 20, this))
{
    // The success colour is only a starting value; the setState call below recolours the label.
    m_text = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold),
                              AppThemeTokens::fromPalette(palette()).success, this);
    m_text->setObjectName(u"saveStatusText"_s);
    // Kept to one line so the status box keeps a steady height.
    m_text->setWordWrap(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    row->addWidget(m_icon);
    row->addWidget(m_text, 1);
    // Starts as saved, with the check icon and the success colour.
    setState(false, false);
}

// Saving wins over dirty. With dirty and saving both true it shows the sync icon and the saving
// text, and either flag picks the warning colour.
void SettingsSaveStatus::setState(bool dirty, bool saving)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QColor color = dirty || saving ? tokens.warning : tokens.success;
    if (saving) {
        m_icon->setAppIcon(AppIcon::sync);
        m_text->setText(u"جاري حفظ التغييرات..."_s);
    } else if (dirty) {
        m_icon->setAppIcon(AppIcon::editNote);
        m_text->setText(u"توجد تغييرات غير محفوظة"_s);
    } else {
        m_icon->setAppIcon(AppIcon::checkCircle);
        m_text->setText(u"جميع التغييرات محفوظة"_s);
    }
    m_icon->setColor(color);
    setLabelColor(m_text, color);
    // The box is the state's colour at 8% opacity with a 35% border, so the whole line changes
    // tint with the text.
    setColors(withAlpha(color, 0.08), AppTint(withAlpha(color, 0.35)));
}

QString SettingsSaveStatus::text() const
{
    return m_text->text();
}

// ---- SettingsSaveButtons ----

SettingsSaveButtons::SettingsSaveButtons(QWidget *parent)
    : QWidget(parent)
    , m_save(new AppPrimaryButton(u"تم الحفظ"_s, AppIcon::checkCircle, this))
    , m_restore(new AppSecondaryButton(u"استعادة الافتراضي"_s, AppIcon::refresh, this))
{
    m_save->setObjectName(u"saveButton"_s);
    m_restore->setObjectName(u"restoreButton"_s);
    // Kept in m_flow so setState can ask the row to wrap again once the save label's length
    // changes.
    m_flow = createEndAlignedRow(this);
    auto *flow = m_flow;
    flow->addWidget(m_save);
    flow->addWidget(m_restore);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(flow);
    connect(m_save, &QAbstractButton::clicked, this, &SettingsSaveButtons::saveRequested);
    connect(m_restore, &QAbstractButton::clicked, this, &SettingsSaveButtons::restoreRequested);
    // Starts clean and idle: save is disabled with the saved label, and restore is enabled.
    setState(false, false);
}

void SettingsSaveButtons::setState(bool dirty, bool saving, bool blocked)
{
    // The saving label replaces both others; otherwise dirty chooses between the save label and
    // the saved one.
    if (saving)
        m_save->setText(u"جاري الحفظ..."_s);
    else
        m_save->setText(dirty ? u"حفظ التغييرات"_s : u"تم الحفظ"_s);
    // The icon follows dirty alone, so a dirty save in progress keeps the save icon beside its
    // loading state.
    m_save->setAppIcon(dirty ? AppIcon::save : AppIcon::checkCircle);
    m_save->setLoading(saving);
    // Save needs unsaved edits and nothing under way; restore stays available on a clean section
    // but not while saving or blocked.
    m_save->setEnabled(dirty && !saving && !blocked);
    m_restore->setEnabled(!saving && !blocked);
    // The label just changed, so the row is reflowed to fit its new width.
    m_flow->relayout();
}

// ---- SettingsMessageCard ----

SettingsMessageCard::SettingsMessageCard(std::optional<QColor> color, AppIcon icon, const QString &title,
                                         const QString &message, const QString &actionLabel, QWidget *parent)
    : AppSurface(AppRadius::card, &AppThemeTokens::surface, color ? AppTint(*color) : AppTint(&AppThemeTokens::primary),
                 1.2, parent)
    , m_color(color)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // A missing colour is passed on as is, so the glyph takes its own default.
    auto *glyph = new AppGlyphView(icon, color, 22, this);
    m_title = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, this);
    m_title->setObjectName(u"messageCardTitle"_s);
    m_title->setText(title);
    m_message = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, this);
    m_message->setObjectName(u"messageCardText"_s);
    m_message->setText(message);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(glyph, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(8);
    layout->addLayout(heading);
    // The title label still exists while hidden, so title() returns the empty text.
    if (title.isEmpty()) {
        // A bare note: the message stands beside the icon.
        m_title->hide();
        heading->addWidget(m_message, 1);
    } else {
        heading->addWidget(m_title, 1);
        layout->addWidget(m_message);
    }
    // Without a label m_action stays null, so actionButton() returns null and actionTriggered is
    // never emitted.
    if (!actionLabel.isEmpty()) {
        m_action = new AppSecondaryButton(actionLabel, AppIcon::refresh, this);
        m_action->setObjectName(u"messageCardAction"_s);
        // The end of the box (alignments mirror in right-to-left).
        layout->addWidget(m_action, 0, Qt::AlignTrailing);
        connect(m_action, &QAbstractButton::clicked, this, &SettingsMessageCard::actionTriggered);
    }
}

QString SettingsMessageCard::title() const
{
    return m_title->text();
}

QString SettingsMessageCard::message() const
{
    return m_message->text();
}

// ---- the end-aligned row ----

AppFlowRow *createEndAlignedRow(QWidget *parent)
{
    // Ten pixels between widgets; trailing alignment, which in right to left is the left edge.
    return new AppFlowRow(10, Qt::AlignTrailing, parent);
}

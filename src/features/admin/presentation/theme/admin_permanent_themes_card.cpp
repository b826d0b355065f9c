/*
 * Shows the catalog's permanent themes as a flow of tiles under a header that holds the add
 * button. The constructor builds the tiles once, and render() rebuilds them whenever the
 * controller's theme list differs from the copy kept in m_tilesStamp. Each tile's edit button
 * emits editRequested with the theme it was built from, and the add button forwards addRequested.
 * While the controller is busy, render() disables the add button and every edit button.
 */
#include "features/admin/presentation/theme/admin_permanent_themes_card.h"

#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/theme/admin_theme_card_parts.h"
#include "features/admin/presentation/theme/admin_theme_color_dot.h"
#include "features/admin/presentation/theme/admin_theme_section_controller.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_text_direction.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using AdminThemeCardParts::createFramedBox;
using AdminThemeCardParts::textLabel;

namespace {

// Builds one tile with a colour dot, name, hex, status badge and, at the top edge, either a
// caption for a system theme or an edit button that runs edit; the tile's parent is the tiles box,
// which is what themeTiles() later finds.
QWidget *themeTile(const AppThemeCatalogItem &theme, QWidget *parent, std::function<void()> edit)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *tile = createFramedBox(parent);
    tile->setObjectName(u"themeTile"_s);
    tile->setFixedWidth(230);
    auto *dot = new AdminThemeColorDot(22, true, tile);
    dot->setColor(theme.color());
    QLabel *label = textLabel(tile, theme.labelAr, AppType::body, tokens.textPrimary, QFont::Bold);
    label->setObjectName(u"themeLabel"_s);
    QLabel *hex = textLabel(tile, theme.colorHex, AppType::caption, tokens.textSecondary);
    hex->setObjectName(u"themeHex"_s);
    // Replaces the plain text that textLabel set with its isolateLeftToRight form.
    hex->setText(isolateLeftToRight(theme.colorHex));
    auto *pill = theme.isActive
        ? new AppBadge(u"متاح"_s, QColor(0xE7, 0xF6, 0xEE), withAlpha(tokens.success, 0.35), tokens.success, tile)
        : new AppBadge(u"معطّل"_s, Qt::white, tokens.border, tokens.textMuted, tile);
    pill->setObjectName(u"themeStatus"_s);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(dot);
    nameRow->addWidget(label, 1);
    texts->addLayout(nameRow);
    texts->addWidget(hex);
    texts->addWidget(pill, 0, Qt::AlignLeading);
    auto *layout = new QHBoxLayout(tile);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(texts, 1);
    // System themes get a caption instead of an edit button, so their tiles hold no QToolButton
    // for render() to toggle.
    if (theme.isSystem) {
        QLabel *builtIn = textLabel(tile, u"أساسي"_s, AppType::caption, tokens.textMuted);
        builtIn->setObjectName(u"builtInLabel"_s);
        layout->addWidget(builtIn, 0, Qt::AlignTop);
    } else {
        QToolButton *editButton = createAdminIconButton(AppIcon::edit, u"تعديل"_s, u"editThemeButton"_s, tile, 20);
        // The slot runs in the tile's context, so the connection ends when the tile is deleted on
        // the next rebuild.
        QObject::connect(editButton, &QToolButton::clicked, tile, std::move(edit));
        layout->addWidget(editButton, 0, Qt::AlignTop);
    }
    return tile;
}

} // namespace

AdminPermanentThemesCard::AdminPermanentThemesCard(AdminThemeSectionController &controller, QWidget *parent)
    : AppSectionCard(nullptr, QMargins(18, 16, 18, 16), std::nullopt, parent)
    , m_controller(controller)
{
    setObjectName(u"permanentThemesCard"_s);
    auto *body = new QWidget;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *add = new AppSecondaryButton(u"إضافة ثيم"_s, AppIcon::add, body);
    add->setObjectName(u"addThemeButton"_s);
    connect(add, &QAbstractButton::clicked, this, &AdminPermanentThemesCard::addRequested);
    m_add = add;
    AdminThemeCardParts::addCardHeader(
        layout, body, tokens, u"الثيمات الدائمة"_s,
        u"أضف ألوانًا دائمة تظهر للمستخدمين ضمن قائمة الثيمات، بدل ربط اللون بمناسبة مؤقتة فقط."_s, add);
    m_tilesBox = new QWidget(body);
    m_tilesBox->setObjectName(u"themeTiles"_s);
    // The tiles go straight into this box, and themeTiles() relies on that: it only looks at the
    // box's direct children.
    m_tiles = new AppFlowLayout(10, 10, m_tilesBox);
    layout->addWidget(m_tilesBox);
    // m_tilesStamp is still empty here, so if the catalog already has themes, the first render()
    // sees a difference and rebuilds these tiles again, returning true.
    rebuildThemeTiles();
    setChild(body);
}

QList<QWidget *> AdminPermanentThemesCard::themeTiles() const
{
    QList<QWidget *> tiles;
    // Only direct children named "themeTile" count, so the labels and buttons inside each tile are
    // not returned.
    for (QWidget *child : m_tilesBox->findChildren<QWidget *>(u"themeTile"_s, Qt::FindDirectChildrenOnly))
        tiles.append(child);
    return tiles;
}

void AdminPermanentThemesCard::rebuildThemeTiles()
{
    // Deleting a tile also removes it from the flow layout, so the layout never holds stale items
    // before the new tiles are added.
    for (QWidget *tile : themeTiles())
        delete tile;
    for (const AppThemeCatalogItem &theme : m_controller.themes()) {
        // The lambda captures the theme by value, so the item emitted is the one from this
        // rebuild, even if the catalog changes afterwards.
        QWidget *tile = themeTile(theme, m_tilesBox, [this, theme] { Q_EMIT editRequested(theme); });
        m_tiles->addWidget(tile);
    }
}

bool AdminPermanentThemesCard::render()
{
    const bool busy = m_controller.isBusy();
    bool changed = false;
    // Rebuilds on either a count mismatch or any item difference. For example, with three themes
    // built in the constructor and an empty stamp, the first call copies the three into the stamp,
    // rebuilds and returns true; later calls with the same list return false.
    if (themeTiles().size() != m_controller.themes().size() || m_tilesStamp != m_controller.themes()) {
        m_tilesStamp = m_controller.themes();
        rebuildThemeTiles();
        changed = true;
    }
    // This runs after any rebuild, so freshly made edit buttons also take the busy state.
    for (QWidget *tile : themeTiles()) {
        for (QToolButton *edit : tile->findChildren<QToolButton *>())
            edit->setEnabled(!busy);
    }
    m_add->setEnabled(!busy);
    return changed;
}

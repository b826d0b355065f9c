/*
 * Builds the card for one catalog entry from an AdminSubjectCatalogEntry. It shows a book tile
 * coloured by whether the entry is active, the subject, scope and optional version lines over a
 * row of count badges, and a column holding the switch, edit and delete buttons. The constructor
 * records the entry id and the switch and delete permissions once, so setBusy can later combine
 * them with the busy flag without needing the entry again. The card connects none of its buttons
 * itself; callers reach them through the header's accessors.
 */
#include "features/admin/presentation/subject_catalog/admin_subject_entry_card.h"

#include "features/admin/presentation/shared/admin_widgets.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_switch.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Every badge gets the same neutral colours and object name, so the state badge and the three
// count badges differ only by their text.
AppBadge *subjectBadge(const QString &label, const AppThemeTokens &tokens, QWidget *parent)
{
    auto *badge = new AppBadge(label, tokens.surface, tokens.border, tokens.textSecondary, parent);
    badge->setObjectName(u"subjectBadge"_s);
    return badge;
}

} // namespace

AdminSubjectEntryCard::AdminSubjectEntryCard(const AdminSubjectCatalogEntry &entry, bool busy, QWidget *parent)
    : AppSurface(AppRadius::tile, &AppThemeTokens::surface, parent)
    , m_entryId(entry.id)
    , m_canSwitch(AdminSubjectCatalog::canSwitch(entry))
    , m_canDelete(entry.canDelete())
{
    setObjectName(u"subjectEntryCard"_s);
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    // The active tile passes pointers to token members, while the inactive one passes colours
    // already read from this widget's palette.
    auto *tile = entry.isActive
        ? new AppIconTile(AppIcon::book, 48, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, this)
        : new AppIconTile(AppIcon::book, 48, tokens.surfaceAlt, tokens.textMuted, this);
    tile->setObjectName(entry.isActive ? u"activeTile"_s : u"inactiveTile"_s);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *subject = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textPrimary, this);
    alignToPageDirection(subject);
    subject->setObjectName(u"subjectLabel"_s);
    // An empty subject shows a fixed placeholder text instead of leaving the bold line blank.
    subject->setText(entry.subject.isEmpty() ? u"مادة بدون اسم"_s : entry.subject);
    texts->addWidget(subject);
    QLabel *scope = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, this);
    alignToPageDirection(scope);
    scope->setObjectName(u"scopeLabel"_s);
    scope->setText(entry.scopeLabel());
    // The scope label is always in the layout and only hidden when its text is empty, whereas the
    // version label below is created only when a version exists.
    scope->setVisible(!entry.scopeLabel().isEmpty());
    texts->addWidget(scope);
    if (!entry.catalogVersion.isEmpty()) {
        QLabel *version = createPlainLabel(chromeFont(this, AppType::caption), tokens.textSecondary, this);
        alignToPageDirection(version);
        version->setObjectName(u"versionLabel"_s);
        version->setText(u"إصدار الكتالوج: "_s + entry.catalogVersion);
        texts->addWidget(version);
    }
    auto *badges = new QHBoxLayout;
    badges->setSpacing(6);
    badges->addWidget(subjectBadge(entry.isActive ? u"مفعلة"_s : u"موقوفة"_s, tokens, this));
    badges->addWidget(subjectBadge(u"مصادر: "_s + QString::number(entry.sourceLinks), tokens, this));
    badges->addWidget(subjectBadge(u"مستخدمون: "_s + QString::number(entry.userLinks), tokens, this));
    badges->addWidget(subjectBadge(u"مشرفون: "_s + QString::number(entry.moderatorLinks), tokens, this));
    // The trailing stretch keeps the badges packed at the row's start instead of spreading them
    // across the width.
    badges->addStretch(1);
    texts->addLayout(badges);

    m_switch = new AppSwitch(this);
    m_switch->setObjectName(u"activeSwitch"_s);
    m_switch->setChecked(entry.isActive);
    m_switch->setToolTip(AdminSubjectCatalog::switchToolTip(entry));
    // Screen readers get the same text as the tooltip, so both change together with switchToolTip.
    m_switch->setAccessibleName(m_switch->toolTip());
    m_edit = createAdminIconButton(AppIcon::edit, u"تعديل"_s, u"editButton"_s, this);
    m_delete = createAdminIconButton(AppIcon::cancel, AdminSubjectCatalog::deleteToolTip(entry), u"deleteButton"_s, this);
    // The helper sets the button's icon first; this replaces it with the same icon drawn in the
    // danger colour.
    m_delete->setIcon(makeAppIcon(AppIcon::cancel, tokens.danger));
    // setBusy dereferences all three buttons, so it must run only after they exist; here it
    // applies the busy state the card was built with.
    setBusy(busy);
    auto *actions = new QVBoxLayout;
    actions->setSpacing(4);
    actions->addWidget(m_switch, 0, Qt::AlignHCenter);
    actions->addWidget(m_edit, 0, Qt::AlignHCenter);
    actions->addWidget(m_delete, 0, Qt::AlignHCenter);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(14);
    layout->addWidget(tile, 0, Qt::AlignTop);
    // Stretch factor 1 gives the text column all spare width, so the tile and the action column
    // keep their natural size.
    layout->addLayout(texts, 1);
    layout->addLayout(actions);
}

void AdminSubjectEntryCard::setBusy(bool busy)
{
    // A button is enabled only when no write runs and, for the switch and delete, when the entry
    // allowed it at construction. For example, busy=false with m_canDelete=false leaves delete
    // disabled, while edit depends on busy alone.
    m_switch->setEnabled(!busy && m_canSwitch);
    m_edit->setEnabled(!busy);
    m_delete->setEnabled(!busy && m_canDelete);
}

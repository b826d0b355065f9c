/*
 * A modal dialog that shows one checkbox row per catalog entry and keeps the ticks in
 * m_workingSet, seeded from the current shortcuts. Each checkbox's toggled signal updates the set
 * through setChosen. showWorkingSet pushes the set back into the checkboxes with their signals
 * blocked, and restoreDefaults calls it after replacing the set. Save and cancel only accept or
 * reject the dialog; the caller reads chosenSections afterwards and gets the set in catalog order.
 */
#include "features/home/presentation/home_shortcut_picker.h"

#include "features/home/presentation/home_shortcut_catalog.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int dialogWidth = 520;
constexpr int iconSize = 24;

} // namespace

HomeShortcutPicker::HomeShortcutPicker(const QList<AppMainSection> &current, QWidget *parent)
    : QDialog(parent)
    , m_workingSet(current.begin(), current.end())
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(u"تخصيص اختصارات الاستخدام"_s);
    setMinimumWidth(dialogWidth);
    resize(dialogWidth, 480);
    // Tokens are taken from the palette as it is at construction and passed to the labels below.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(6);

    auto *heading = createPlainLabel(chromeFont(this, AppType::title, QFont::Bold), tokens.textPrimary, list);
    heading->setText(u"تخصيص اختصارات الاستخدام"_s);
    listLayout->addWidget(heading);
    auto *intro = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, list);
    intro->setText(u"اختر الأقسام التي تريد ظهورها في الصفحة الرئيسية. يمكنك اختيار أي عدد من الاختصارات."_s);
    listLayout->addWidget(intro);
    listLayout->addSpacing(6);

    for (const HomeShortcutOption &option : homeShortcutCatalog()) {
        auto *row = new QWidget(list);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(4, 4, 4, 4);
        rowLayout->setSpacing(10);

        auto *checkBox = new QCheckBox(row);
        // The name is unique per row because the catalog holds each section once.
        checkBox->setObjectName(u"shortcut_"_s + appMainSectionName(option.section));
        checkBox->setAccessibleName(option.title);
        // Keyed by section, so showWorkingSet and checkBoxFor can reach a row's box.
        m_checkBoxes.insert(option.section, checkBox);
        rowLayout->addWidget(checkBox);

        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *title = createPlainLabel(chromeFont(this, AppType::label, QFont::DemiBold), tokens.textPrimary, row);
        title->setText(option.title);
        texts->addWidget(title);
        // Only catalog entries flagged comingSoon get the extra caption under the title.
        if (option.comingSoon) {
            auto *soon = createPlainLabel(chromeFont(this, AppType::caption), tokens.textSecondary, row);
            soon->setText(u"قريبًا"_s);
            texts->addWidget(soon);
        }
        rowLayout->addLayout(texts, 1);

        auto *icon = new QLabel(row);
        icon->setPixmap(makeAppIcon(option.icon, tokens.primary).pixmap(iconSize, iconSize));
        rowLayout->addWidget(icon);
        listLayout->addWidget(row);

        // Copied into a local so the lambda captures a value rather than a reference to the loop
        // variable.
        const AppMainSection section = option.section;
        // Each tick or untick edits the working set at once; nothing is stored until the caller
        // acts on accept.
        connect(checkBox, &QCheckBox::toggled, this, [this, section](bool ticked) { setChosen(section, ticked); });
    }
    listLayout->addStretch(1);

    auto *scroll = new AppScrollArea(this);
    // The rows scroll, so the dialog keeps its starting size however many entries the catalog has.
    scroll->setWidget(list);

    auto *cancelButton = new QPushButton(u"إلغاء"_s, this);
    cancelButton->setObjectName(u"cancelButton"_s);
    cancelButton->setFlat(true);
    auto *defaultsButton = new AppSecondaryButton(u"الافتراضي"_s, AppIcon::refresh, this);
    defaultsButton->setObjectName(u"defaultsButton"_s);
    auto *saveButton = new AppPrimaryButton(u"حفظ"_s, AppIcon::check, this);
    saveButton->setObjectName(u"saveButton"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(defaultsButton);
    buttons->addWidget(saveButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    // Runs after every row exists, so each checkbox starts from the seeded working set.
    showWorkingSet();

    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(defaultsButton, &QAbstractButton::clicked, this, &HomeShortcutPicker::restoreDefaults);
    // Saving only closes the dialog as accepted; reading chosenSections is left to the caller.
    connect(saveButton, &QAbstractButton::clicked, this, &QDialog::accept);
}

QList<AppMainSection> HomeShortcutPicker::chosenSections() const
{
    // Goes through the catalog, so the result is in row order and leaves out sections the dialog
    // never showed.
    return homeShortcutsInCatalogOrder(m_workingSet);
}

void HomeShortcutPicker::restoreDefaults()
{
    const QList<AppMainSection> defaults = defaultHomeShortcuts();
    // Replaces the whole set, dropping every current tick, then redraws the boxes to match.
    m_workingSet = QSet<AppMainSection>(defaults.begin(), defaults.end());
    showWorkingSet();
}

void HomeShortcutPicker::setChosen(AppMainSection section, bool chosen)
{
    // Set insert and remove ignore repeats, so a repeated toggle to the same state leaves the set
    // unchanged.
    if (chosen)
        m_workingSet.insert(section);
    else
        m_workingSet.remove(section);
}

void HomeShortcutPicker::showWorkingSet()
{
    for (auto it = m_checkBoxes.cbegin(); it != m_checkBoxes.cend(); ++it) {
        // Blocks toggled while syncing, so setting a box's state does not call setChosen back into
        // the set being read.
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(m_workingSet.contains(it.key()));
    }
}

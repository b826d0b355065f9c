/*
 * Shows the theme card: a title, a note, a progress indicator and a flow row of theme chips.
 * refresh rebuilds the chips from SettingsScreenState on every changed signal. A chip click hands
 * state.applyTheme for that chip's key to detach.
 */
#include "features/settings/presentation/appearance_settings_view.h"

#include "features/settings/presentation/settings_parts.h"
#include "features/settings/presentation/settings_screen_state.h"
#include "platform/async/detach.h"
#include "shared/presentation/widgets/app_choice_chip.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AppearanceSettingsView::AppearanceSettingsView(SettingsScreenState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    QVBoxLayout *column = nullptr;
    QWidget *card = createSettingsCard(&column);
    // The card's children are parented to the widget that owns the column createSettingsCard
    // handed back.
    QWidget *content = column->parentWidget();
    column->addWidget(createCardTitle(u"الثيم"_s, content));
    column->addWidget(createNote(u"اختر لون الواجهة المناسب لك. يتم تطبيق الاختيار مباشرة وحفظه في حسابك، ويظل اختيارك "
                                 u"مقدمًا حتى أثناء المناسبة إذا اخترته بعد بدء المناسبة الحالية."_s,
                                 content));
    m_progress = createProgressIndicator(0, content);
    m_progress->setFixedWidth(48);
    column->addWidget(m_progress, 0, Qt::AlignLeading);
    m_chips = createEndAlignedRow(content);
    m_chips->setObjectName(u"themeChips"_s);
    column->addWidget(m_chips);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);

    connect(&m_state, &SettingsScreenState::changed, this, &AppearanceSettingsView::refresh);
    refresh();
}

QList<AppChoiceChip *> AppearanceSettingsView::themeChips() const
{
    QList<AppChoiceChip *> chips;
    // The cast holds because refresh adds nothing but AppChoiceChip widgets to this row.
    for (QWidget *widget : m_chips->widgets())
        chips.append(static_cast<AppChoiceChip *>(widget));
    return chips;
}

void AppearanceSettingsView::refresh()
{
    const bool loading = m_state.isLoadingThemeCatalog();
    m_progress->setVisible(loading);
    m_chips->setVisible(!loading);
    // Rebuilt each time: the catalog and the theme in effect both change the chips.
    m_chips->clear();
    const QString current = m_state.effectiveThemeKey();
    for (const AppThemeCatalogItem &theme : m_state.themeCatalog()) {
        auto *chip = new AppChoiceChip(theme.labelAr, AppChoiceChip::Look::filled);
        chip->setColor(theme.color());
        chip->setShowsDot(true);
        // Only a chip whose key equals the effective theme key is selected, and none is when no
        // catalog entry matches.
        chip->setSelected(theme.themeKey == current);
        // The key is copied into the lambda so that each chip applies its own theme.
        const QString key = theme.themeKey;
        connect(chip, &QAbstractButton::clicked, this, [this, key] { detach(this, m_state.applyTheme(key)); });
        m_chips->addWidget(chip);
    }
}

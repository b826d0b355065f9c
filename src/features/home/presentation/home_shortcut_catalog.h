#pragma once

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_main_section.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// One of the areas a teacher may pin to the home screen.
struct HomeShortcutOption {
    AppMainSection section = AppMainSection::home;
    AppIcon icon = AppIcon::none;
    QString title;
    QString description;
    bool comingSoon = false;
};

// The fixed catalog, in the order of the picker's rows and of a saved list. Home, administration and review are
// never shortcuts.
const QList<HomeShortcutOption> &homeShortcutCatalog();
std::optional<HomeShortcutOption> homeShortcutOption(AppMainSection section);

// Question cards, then questions: what a teacher who never chose sees.
QList<AppMainSection> defaultHomeShortcuts();

// The stored names as the home screen shows them: exact names only, sections without a catalog entry dropped, the
// stored order and any repeats kept.
QList<AppMainSection> homeShortcutsFromNames(const QStringList &names);
// The chosen sections in catalog order, each once.
QList<AppMainSection> homeShortcutsInCatalogOrder(const QSet<AppMainSection> &chosen);
QStringList homeShortcutNames(const QList<AppMainSection> &sections);

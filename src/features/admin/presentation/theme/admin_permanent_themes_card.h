#pragma once

#include "shared/presentation/widgets/app_section_card.h"
#include "theme/app_theme_catalog_item.h"

#include <QList>

class AdminThemeSectionController;
class AppFlowLayout;
class QAbstractButton;

// The theme section's first card: the catalog's permanent themes as tiles, each user-made one with its edit button,
// and the button that adds one. The dialogs are the section's to open.
class AdminPermanentThemesCard : public AppSectionCard
{
    Q_OBJECT

public:
    explicit AdminPermanentThemesCard(AdminThemeSectionController &controller, QWidget *parent = nullptr);

    QList<QWidget *> themeTiles() const;
    // Shows the controller's state; true when the catalog changed since it was last shown (the tiles were remade).
    bool render();

Q_SIGNALS:
    void addRequested();
    void editRequested(const AppThemeCatalogItem &theme);

private:
    void rebuildThemeTiles();

    AdminThemeSectionController &m_controller;
    QWidget *m_tilesBox = nullptr;
    AppFlowLayout *m_tiles = nullptr;
    QAbstractButton *m_add = nullptr;
    QList<AppThemeCatalogItem> m_tilesStamp;
};

#pragma once

#include "features/games/presentation/honeycomb/honeycomb_round_portal_factory.h"
#include "features/games/presentation/shared/game_pages_services.h"
#include "shared/presentation/widgets/app_page_shell.h"

// The games hub: one card per classroom game, each opening that game's setup page. It loads nothing and keeps no
// state, so coming back to it shows it as it was.
class GamesPage : public AppPageShell
{
    Q_OBJECT

public:
    static constexpr int sideBySideWidth = 820;

    // portalFactory (required): handed on to the honeycomb setup, which opens each match through it.
    GamesPage(GamePagesServices services, HoneycombRoundPortalFactory portalFactory, QWidget *parent = nullptr);

private:
    void openHoneycombSettings();
    void openCardGameSettings();

    GamePagesServices m_services;
    HoneycombRoundPortalFactory m_portalFactory;
};

#pragma once

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_section_card.h"

#include <QList>
#include <QString>

#include <functional>

class AppPrimaryButton;

struct GameEntryBadge {
    AppIcon icon;
    QString label;
};

// One game's card on the games hub: icon tile, title and a two-line description, three badges, and the button that
// opens the game, which runs onOpen.
class GameEntryCard : public AppSectionCard
{
    Q_OBJECT

public:
    GameEntryCard(AppIcon icon, QString title, QString description, QList<GameEntryBadge> badges,
                  std::function<void()> onOpen, QWidget *parent = nullptr);

    AppPrimaryButton *openButton() const { return m_openButton; }

private:
    AppPrimaryButton *m_openButton;
    std::function<void()> m_onOpen;
};

class HoneycombGameEntryCard : public GameEntryCard
{
    Q_OBJECT

public:
    explicit HoneycombGameEntryCard(std::function<void()> onOpen, QWidget *parent = nullptr);
};

class GamesIntroCard : public GameEntryCard
{
    Q_OBJECT

public:
    explicit GamesIntroCard(std::function<void()> onOpen, QWidget *parent = nullptr);
};

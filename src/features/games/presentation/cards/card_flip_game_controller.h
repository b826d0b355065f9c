#pragma once

#include "features/games/domain/cards/card_flip_deck.h"
#include "features/games/domain/cards/card_game_settings.h"
#include "features/games/presentation/cards/card_game_play_dependencies.h"
#include "features/games/presentation/cards/card_game_sound_service.h"
#include "features/games/presentation/cards/card_reveal_controller.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// The flip-grid game without a widget: the deck of batches the grid shows, the opening of one card at a time and
// its judgement, and the wide view. The page shows the state and calls the handlers; every change is one
// changed(). It calls no backend; only its sounds can fail, and they fail silently.
class CardFlipGameController : public QObject
{
    Q_OBJECT

public:
    // Shows an opened card's dialog and completes with its judgement, or with none when it closes without one, and
    // the time the card had left.
    using RevealCard = std::function<QCoro::Task<CardRevealAnswer>(CardRevealRequest request)>;

    // Deals the first batch at once.
    CardFlipGameController(CardGameSettings settings, QList<Question> questions, CardGamePlayDependencies dependencies,
                           RevealCard revealCard, QObject *parent = nullptr);
    ~CardFlipGameController() override;

    const CardGameSettings &settings() const { return m_settings; }
    const CardFlipDeck &deck() const { return m_deck; }
    bool isWideLayout() const { return m_wideLayout; }
    // The card whose dialog is opening or open; no other card opens meanwhile.
    std::optional<int> openCardIndex() const { return m_openCardIndex; }

    // Ignored for a judged card, an index outside the batch, and while another card is open. An outcome that
    // arrives after the controller is gone is dropped.
    QCoro::Task<> openCard(int index);
    // The "more cards" button: the next batch, once this one is complete.
    void loadNextBatch();
    void toggleWideLayout();

Q_SIGNALS:
    void changed();

private:
    const CardGameSettings m_settings;
    CardGamePlayDependencies m_dependencies;
    RevealCard m_revealCard;
    CardFlipDeck m_deck;
    CardGameSoundService m_sounds;
    std::optional<int> m_openCardIndex;
    // The time each card of the batch had left when its dialog closed unjudged: opened again, it goes on from there
    // instead of starting afresh.
    QHash<int, int> m_secondsLeft;
    bool m_wideLayout = false;
};

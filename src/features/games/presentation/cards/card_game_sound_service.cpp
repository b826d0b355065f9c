#include "features/games/presentation/cards/card_game_sound_service.h"

#include "core/user_settings/user_sound_settings.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/games/presentation/shared/game_sound_effects.h"
#include "platform/async/pending_operation.h"

#include <QCoreApplication>
#include <QMetaObject>

using namespace Qt::StringLiterals;

struct CardGameSoundPlayer {
    std::unique_ptr<AudioPlayer> audio;
    std::shared_ptr<PendingOperation> setUp = std::make_shared<PendingOperation>();
    bool disposed = false;
};

using GameSoundEffects::bestEffort;

namespace {

// A play waits for the set-up, and the screen may close its service meanwhile: it holds the player it plays on, not
// the service, and the settings controller is the process's.
QCoro::Task<> playCardEffectOnceSetUp(std::shared_ptr<CardGameSoundPlayer> player,
                                      const UserSoundSettingsController &settings, QString asset)
{
    if (!GameSoundEffects::effectsVolume(settings.settings()))
        co_return; // sounds off: no wait for the set-up
    try {
        co_await PendingOperation::wait(player->setUp);
    } catch (...) {
        co_return; // disposed before the set-up ran
    }
    if (player->disposed)
        co_return;
    GameSoundEffects::playEffect(settings.settings(), player->audio.get(), asset);
}

} // namespace

void CardGameSoundService::configure(const std::shared_ptr<CardGameSoundPlayer> &player)
{
    if (!player || player->setUp->isDone())
        return;
    if (player->audio && !player->disposed)
        bestEffort([&] { player->audio->setLooping(false); }); // at the end of a sound it stops, still loaded
    player->setUp->finish();
}

CardGameSoundService::CardGameSoundService(const UserSoundSettingsController &settings,
                                           const AudioPlayerFactory &createPlayer)
    : m_settings(settings)
    , m_player(std::make_shared<CardGameSoundPlayer>())
{
    m_player->audio = GameSoundEffects::newPlayer(createPlayer);
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        configure(m_player);
        return;
    }
    QMetaObject::invokeMethod(
        application, [player = std::weak_ptr<CardGameSoundPlayer>(m_player)] { configure(player.lock()); },
        Qt::QueuedConnection);
}

CardGameSoundService::~CardGameSoundService()
{
    dispose();
}

QString CardGameSoundService::assetFor(CardGameSoundEvent event)
{
    switch (event) {
    case CardGameSoundEvent::open:
        return u"sounds/cards_open.mp3"_s;
    case CardGameSoundEvent::correct:
        return u"sounds/cards_correct.mp3"_s;
    case CardGameSoundEvent::wrong:
        return u"sounds/cards_wrong.mp3"_s;
    case CardGameSoundEvent::sequentialCorrect:
        return u"sounds/cards_sequential_correct.mp3"_s;
    case CardGameSoundEvent::sequentialWrong:
        return u"sounds/cards_sequential_wrong.mp3"_s;
    }
    return {};
}

QCoro::Task<> CardGameSoundService::play(CardGameSoundEvent event)
{
    return playCardEffectOnceSetUp(m_player, m_settings, assetFor(event));
}

void CardGameSoundService::dispose()
{
    CardGameSoundPlayer &player = *m_player;
    if (player.disposed)
        return;
    player.disposed = true;
    if (player.audio) {
        bestEffort([&] { player.audio->stop(); });
        GameSoundEffects::release(player.audio);
    }
    // Plays still waiting for the set-up end without sound.
    player.setUp->abandon();
}

/*
 * Drives one card-flip match. The constructor deals the first batch from a deck built on the
 * questions and the dependencies' random source. openCard awaits the injected reveal callback for
 * one card and records its outcome, and loadNextBatch deals the next batch once the current one is
 * fully judged. One card may be open at a time, and each visible change is announced through
 * changed().
 */
#include "features/games/presentation/cards/card_flip_game_controller.h"

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"

CardFlipGameController::CardFlipGameController(CardGameSettings settings, QList<Question> questions,
                                               CardGamePlayDependencies dependencies, RevealCard revealCard,
                                               QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_dependencies(std::move(dependencies))
    , m_revealCard(std::move(revealCard))
    , m_deck(std::move(questions), *m_dependencies.random)
    , m_sounds(m_dependencies.soundSettings, m_dependencies.audio)
{
    m_deck.dealNextBatch();
}

CardFlipGameController::~CardFlipGameController() = default;

QCoro::Task<> CardFlipGameController::openCard(int index)
{
    // Ignored while another card is open, for an index outside the batch, for a card already
    // judged, or with no reveal callback.
    if (m_openCardIndex || index < 0 || index >= m_deck.batch().size() || m_deck.isJudged(index) || !m_revealCard)
        co_return;
    // The guard is checked after the await because the controller may be destroyed while the card
    // is shown, and nothing on this object is touched once it is gone.
    const FlowGuard guard(this);
    m_openCardIndex = index;
    Q_EMIT changed();
    detach(this, m_sounds.play(CardGameSoundEvent::open));

    CardRevealRequest request;
    request.cardNumber = index + 1;
    request.question = m_deck.batch().at(index);
    request.answerTimeSeconds = m_settings.answerTimeSeconds;
    request.showOptionsInitially = m_settings.showOptionsInitially;
    // A card closed earlier without an outcome reopens with the seconds it had left.
    if (const auto kept = m_secondsLeft.constFind(index); kept != m_secondsLeft.cend())
        request.secondsLeft = *kept;
    std::optional<CardRevealAnswer> answer;
    try {
        answer = co_await m_revealCard(std::move(request));
    } catch (const std::exception &) {
        answer.reset(); // a dialog that could not show leaves the card as it was
    }
    if (!guard.alive())
        co_return;
    m_openCardIndex.reset();
    const std::optional<CardGameOutcome> outcome = answer ? answer->outcome : std::nullopt;
    // An answer without an outcome means the card was closed unanswered, so its remaining seconds
    // are kept. A sound plays only when the deck accepts the recorded outcome.
    if (answer && !outcome)
        m_secondsLeft.insert(index, answer->secondsLeft);
    if (outcome && m_deck.record(index, *outcome)) {
        const bool correct = *outcome == CardGameOutcome::correct;
        detach(this, m_sounds.play(correct ? CardGameSoundEvent::correct : CardGameSoundEvent::wrong));
    }
    Q_EMIT changed();
}

void CardFlipGameController::loadNextBatch()
{
    // Refused while a card is open or while any card of the batch is still unjudged.
    if (m_openCardIndex || !m_deck.isBatchComplete())
        return;
    if (m_deck.dealNextBatch()) {
        m_secondsLeft.clear(); // the new batch's cards are numbered from 1 again
        Q_EMIT changed();
    }
}

void CardFlipGameController::toggleWideLayout()
{
    m_wideLayout = !m_wideLayout;
    Q_EMIT changed();
}

#pragma once

#include "features/games/domain/cards/card_game_question_source_snapshot.h"
#include "features/games/domain/shared/game_question_source.h"

#include <QCoroTask>
#include <QList>

#include <memory>

class BackendClient;

// Where the card games get their questions: the sources the signed-in teacher may play from, and one source's
// active questions for the teacher's active subject. Every call reads the backend afresh (the active subject too);
// nothing is cached, shuffled or remembered between games. Backend failures reach the caller.
class CardGameQuestionSourceService
{
public:
    // The client is the process-wide one and outlives the service.
    explicit CardGameQuestionSourceService(BackendClient &backend);
    ~CardGameQuestionSourceService();

    QCoro::Task<QList<GameQuestionSource>> getAvailableSources();
    // A source that cannot be played with the current active subject (or needs one when there is none) gives a
    // snapshot without questions; that is not a failure.
    QCoro::Task<CardGameQuestionSourceSnapshot> load(GameQuestionSource source);

private:
    struct Parts;

    // Shared with every running call, so that one outlives the service's owner closing mid-load.
    std::shared_ptr<Parts> m_parts;
};

#pragma once

#include "features/games/domain/honeycomb/honeycomb_question_source_snapshot.h"
#include "features/games/domain/shared/game_question_source.h"

#include <QCoroTask>
#include <QList>

#include <memory>

class BackendClient;
class KeyedTaskQueue;
class PreferencesStore;

// The honeycomb game's access to questions: the sources the teacher may use, and one source's active questions
// with what the no-repeat log counts as used. When every question of a source has been used, loading it starts a
// new cycle by clearing the log. The setup page owns one; its repositories live as long as it does.
//
// Failures of the active-subject or question reads reach the caller; the log's backend failures only show as
// cloudSynced false, and a local copy of the log that cannot be written as localLogFailure: the questions were read.
class HoneycombQuestionSourceService
{
public:
    // writes: the process-wide queue of the no-repeat log's backend writes (AppServices owns it).
    HoneycombQuestionSourceService(BackendClient &backend, PreferencesStore &preferences, KeyedTaskQueue &writes);
    ~HoneycombQuestionSourceService();

    QCoro::Task<QList<GameQuestionSource>> getAvailableSources();
    // A source not available for the active subject gives an empty snapshot, read from nothing.
    QCoro::Task<HoneycombQuestionSourceSnapshot> load(GameQuestionSource source);

private:
    struct Parts;

    // Shared with every running operation, so that one outlives the service's owner closing mid-load.
    std::shared_ptr<Parts> m_parts;
};

#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>

// The questions of one source used in the current no-repeat cycle of the signed-in user.
struct HoneycombQuestionUsageState {
    QSet<QString> usedQuestionIds;
    bool cloudSynced = false; // the backend copy was read and now holds every local id
    // Why the local copy could not be written (the preferences' own sentence, naming the folder); empty when it was.
    // The ids are right for this run either way.
    QString localWriteFailure;

    friend bool operator==(const HoneycombQuestionUsageState &, const HoneycombQuestionUsageState &) = default;
};

// The no-repeat log as the game screen and the question supply use it. The backend-backed repository is the one
// real log; the game engine takes this interface so its rules can be exercised without a backend.
class HoneycombQuestionUsageLog
{
public:
    virtual ~HoneycombQuestionUsageLog() = default;

    // The empty state without a signed-in user or a source code.
    virtual QCoro::Task<HoneycombQuestionUsageState> load(QString sourceCode) = 0;
    // True once recorded locally (in memory for this run where the local copy cannot be written); the backend write
    // follows in the background.
    virtual QCoro::Task<bool> markUsed(QString questionId, QString sourceCode) = 0;
    // True when the backend rows of the source were deleted. The local copy is cleared with them; it keeps the old
    // cycle's uses while the backend does.
    virtual QCoro::Task<bool> resetSource(QString sourceCode) = 0;
};

#pragma once

#include "features/games/domain/honeycomb/honeycomb_question_usage_log.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class BackendClient;
class KeyedTaskQueue;
class PreferencesStore;

// The honeycomb no-repeat log of the signed-in user, one per question source: a local copy in the preferences,
// always written first and the working copy, mirrored to the backend table user_question_usage so the log follows
// the teacher to another computer. Backend failures never reach the caller. A local copy that cannot be written is
// held in memory for the run and reported to the preferences' notice; load() also names the failure in its state.
//
// Every backend write of one user and source runs in turn on the process-wide queue the owner passes in (AppServices
// owns it), shared by every repository: so a reset's delete always comes after the uses any owner recorded before
// it, and a game screen's late write can never bring back a row of the cycle the setup page has just cleared.
class HoneycombQuestionUsageRepository : public HoneycombQuestionUsageLog
{
public:
    HoneycombQuestionUsageRepository(BackendClient &backend, PreferencesStore &preferences, KeyedTaskQueue &writes);
    ~HoneycombQuestionUsageRepository() override;

    // Merges the local and the backend copy, keeps the merge locally and uploads what the backend lacks;
    // cloudSynced only when both the read and the upload succeeded.
    QCoro::Task<HoneycombQuestionUsageState> load(QString sourceCode) override;
    // False without a user, a code or an id. The backend write is queued and its failure ignored.
    QCoro::Task<bool> markUsed(QString questionId, QString sourceCode) override;
    // Clears the local copy at once, then deletes the backend rows after every write queued before it. When the
    // delete fails, the local copy takes back what the account still holds.
    QCoro::Task<bool> resetSource(QString sourceCode) override;

    // "honeycomb_question_usage_v1::<user id>::<source code>". The code comes from the backend: "%", "/" and "\" in
    // it are percent-encoded, because the preferences read "/" and "\" as groups; any other code stays as it is.
    static QString localKey(const QString &userId, const QString &sourceCode);

private:
    std::optional<QString> signedInUserId() const;

    BackendClient &m_backend;            // these three are process-wide and outlive every repository
    PreferencesStore &m_preferences;
    KeyedTaskQueue &m_writes;
};

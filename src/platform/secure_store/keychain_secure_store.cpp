/*
 * Reads, writes and removes secrets through QtKeychain jobs. Each call builds a job for the
 * service and key, starts it from the event loop and awaits finished(). It then turns the job's
 * error into nothing, success or SecureStoreError.
 */
#include "platform/secure_store/keychain_secure_store.h"

#include "platform/async/delete_later.h"
#include "platform/secure_store/secure_store_error.h"

#include <QCoroSignal>
#include <QMetaObject>

#include <qt6keychain/keychain.h>

#include <memory>
#include <utility>

namespace {

// Jobs are released from the event loop: we resume inside their finished() signal.
template <typename Job>
DeleteLaterPointer<Job> makeJob(const QString &service, const QString &key)
{
    DeleteLaterPointer<Job> job(new Job(service));
    // Auto-delete is off so the job stays alive until the DeleteLaterPointer releases it, after
    // its result has been read.
    job->setAutoDelete(false);
    // With no plain-file fallback, an unavailable system store shows up as a job error, and so as
    // SecureStoreError.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job from the event loop, after the caller is already waiting for finished(): some backends finish a
// job inside start() itself.
QCoro::Task<> run(QKeychain::Job *job)
{
    QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
    co_await qCoro(job, &QKeychain::Job::finished);
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : m_service(std::move(service))
{
}

KeychainSecureStore::~KeychainSecureStore() = default;

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    // A missing entry is an expected answer rather than a failure, so it is checked before the
    // general error test.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError(job->errorString());
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString secret)
{
    const auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(secret);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        throw SecureStoreError(job->errorString());
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    const auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    // Deleting an entry that is not there counts as success.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw SecureStoreError(job->errorString());
}

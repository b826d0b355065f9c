// zelvora-backend: the local gateway in front of PostgreSQL, on 127.0.0.1 only.

#include "gateway_internal.h"
#include "rest_catalog.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr char host[] = "127.0.0.1";

std::string readWholeFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    // Reads in binary mode so the PEM bytes come back unchanged. The file is read to its end in
    // one string.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The hosted service's scheduler runs the academic term-end reset hourly; this machine has none, so the
// gateway does, as the service, at its start and then every hour until it stops.
class TermResetTimer
{
public:
    explicit TermResetTimer(DbPool &databases)
        : m_databases(databases)
        , m_thread([this] { run(); })
    {
    }
    ~TermResetTimer()
    {
        {
            std::lock_guard lock(m_mutex);
            // The flag is set under the lock so the wait_for predicate cannot miss it between its
            // check and its sleep.
            m_stopping = true;
        }
        m_wake.notify_all();
        // join waits for any reset already running to finish.
        m_thread.join();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            // The lock is released during the reset so the destructor can set m_stopping without
            // waiting for the database. The loop then ends right after that reset.
            lock.unlock();
            resetOnce();
            lock.lock();
            m_wake.wait_for(lock, std::chrono::hours(1), [this] { return m_stopping; });
        }
    }

    void resetOnce()
    {
        // Every error is logged and swallowed, so one failed reset does not end the thread; the
        // next try comes an hour later.
        try {
            DbPool::Lease db = m_databases.acquire();
            const Caller service = serviceCaller();
            Transaction transaction(*db, &service);
            transaction.run({Statement{"select public.run_academic_term_reset()", {}}});
        } catch (const SqlFailure &failure) {
            std::cerr << "academic term reset: " << failure.result.message() << std::endl;
        } catch (const std::exception &error) {
            std::cerr << "academic term reset: " << error.what() << std::endl;
        }
    }

    DbPool &m_databases;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

int main(int argc, char **argv)
{
    GatewayConfig config;
    try {
        // A configuration error exits with 2, distinct from the 1 used for a failure to start
        // listening.
        config = GatewayConfig::load(argc, argv);
    } catch (const std::exception &error) {
        std::cerr << "zelvora-backend: " << error.what() << "\n"
                  << "usage: zelvora-backend [--env FILE] [--port N] [--jwt-expiry SECONDS] [--max-rows N] "
                     "[--db-url CONNINFO] [--workers DATABASE_CONNECTIONS] [--connections N] "
                     "[--header-deadline SECONDS] [--tls-port N]"
                  << std::endl;
        return 2;
    }
    // Whatever the configuration says, the host is always the loopback address.
    config.host = host;

    // Signals are taken by this thread alone (sigwait below); every other thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This must come before any thread is created, the pool's and servers' included, so all of
    // them inherit the blocked mask.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a socket the peer has closed then fails with an error instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    DbPool databases(config.databaseUrl, config.databaseConnections);
    RestCatalog catalog;
    TokenCache tokens;
    const GatewayContext context{config, databases, catalog, tokens};
    Router router;
    registerAuthRoutes(router, context);
    registerRestRoutes(router, context);
    registerStorageRoutes(router, context);
    registerFunctionRoutes(router, context);

    ServerLimits limits;
    // The body limit is raised from the default to the upload limit so that uploads through the
    // storage routes fit.
    limits.maxBodyBytes = uploadBodyLimit;
    limits.connectionLimit = static_cast<unsigned>(config.connectionLimit);
    limits.headerDeadlineSeconds = static_cast<unsigned>(config.headerDeadlineSeconds);
    HttpServer server(router, limits);
    try {
        // With port 0, the port actually bound replaces the configured one, so the line printed
        // below shows the real port.
        config.port = server.start(host, config.port);
    } catch (const std::exception &error) {
        std::cerr << "zelvora-backend: " << error.what() << std::endl;
        return 1;
    }
    std::printf("listening on %s:%d\n", host, config.port);
    // The same routes over HTTPS, as hosted storage serves the update manifest and package.
    HttpServer tlsServer(router, limits);
    // A negative TLS port leaves HTTPS off. tlsServer is still constructed so that stop below can
    // be called either way.
    if (config.tlsPort >= 0) {
        try {
            const TlsIdentity identity{readWholeFile(config.tlsCertificateFile), readWholeFile(config.tlsKeyFile)};
            config.tlsPort = tlsServer.start(host, config.tlsPort, &identity);
        } catch (const std::exception &error) {
            std::cerr << "zelvora-backend: HTTPS: " << error.what() << std::endl;
            return 1;
        }
        std::printf("listening with TLS on %s:%d\n", host, config.tlsPort);
    }
    // Flushes the listening lines at once, since stdout is block-buffered when it is a pipe.
    std::fflush(stdout);

    int received = 0;
    {
        const TermResetTimer termResets(databases);
        // This blocks until SIGINT or SIGTERM. Leaving the scope then stops and joins the reset
        // thread before either server stops.
        sigwait(&stopSignals, &received);
    }
    tlsServer.stop();
    server.stop();
    return 0;
}

// zelvora-backend: the local gateway in front of PostgreSQL, on 127.0.0.1 only.

#include "gateway_internal.h"
#include "rest_catalog.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <pthread.h>

namespace {

constexpr char host[] = "127.0.0.1";

} // namespace

int main(int argc, char **argv)
{
    GatewayConfig config;
    try {
        config = GatewayConfig::load(argc, argv);
    } catch (const std::exception &error) {
        std::cerr << "zelvora-backend: " << error.what() << "\n"
                  << "usage: zelvora-backend [--env FILE] [--port N] [--jwt-expiry SECONDS] [--max-rows N] "
                     "[--db-url CONNINFO] [--workers DATABASE_CONNECTIONS] [--connections N] "
                     "[--header-deadline SECONDS]"
                  << std::endl;
        return 2;
    }
    config.host = host;

    // Signals are taken by this thread alone (sigwait below); every other thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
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
    limits.maxBodyBytes = uploadBodyLimit;
    limits.connectionLimit = static_cast<unsigned>(config.connectionLimit);
    limits.headerDeadlineSeconds = static_cast<unsigned>(config.headerDeadlineSeconds);
    HttpServer server(router, limits);
    try {
        config.port = server.start(host, config.port);
    } catch (const std::exception &error) {
        std::cerr << "zelvora-backend: " << error.what() << std::endl;
        return 1;
    }
    std::printf("listening on %s:%d\n", host, config.port);
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}

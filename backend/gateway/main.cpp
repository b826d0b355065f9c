// zelvora-backend: the local gateway in front of PostgreSQL, on 127.0.0.1 only.

#include "gateway_internal.h"
#include "rest_catalog.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <pthread.h>
#include <stdexcept>
#include <string>

namespace {

constexpr char host[] = "127.0.0.1";

std::string readWholeFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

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
                     "[--header-deadline SECONDS] [--tls-port N]"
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
    // The same routes over HTTPS, as hosted storage serves the update manifest and package.
    HttpServer tlsServer(router, limits);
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
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    tlsServer.stop();
    server.stop();
    return 0;
}

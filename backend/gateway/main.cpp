// zelvora-backend: the local gateway in front of PostgreSQL, on 127.0.0.1 only.

#include "gateway.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

constexpr char kHost[] = "127.0.0.1";

void installErrorReplies(httplib::Server &server)
{
    // Called for every reply of status 400 or more; route handlers write their own bodies.
    const httplib::Server::HandlerWithResponse errorReply = [](const httplib::Request &, httplib::Response &response) {
        if (!response.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        switch (response.status) {
        case 404:
            sendJson(response, 404, R"({"message":"no Route matched with those values"})");
            break;
        case 413:
            sendJson(response, 413, R"({"message":"Request body is too large"})");
            break;
        default:
            sendJson(response, response.status, R"({"message":"Bad request"})");
            break;
        }
        return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(errorReply);
    server.set_exception_handler([](const httplib::Request &request, httplib::Response &response,
                                    std::exception_ptr exception) {
        try {
            if (exception)
                std::rethrow_exception(exception);
        } catch (const std::exception &error) {
            std::cerr << "error in " << request.method << " " << request.path << ": " << error.what() << std::endl;
        } catch (...) {
            std::cerr << "error in " << request.method << " " << request.path << std::endl;
        }
        response.headers.clear();
        sendJson(response, 500, R"({"message":"Internal server error"})");
    });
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
                     "[--db-url CONNINFO] [--workers N]"
                  << std::endl;
        return 2;
    }
    config.host = kHost;

    // Signals are taken by one waiting thread, which stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    const int workers = config.workers;
    server.new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<size_t>(workers)); };
    server.set_payload_max_length(kUploadBodyLimit);
    server.set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes; without this, small replies wait on delayed ACKs.
    server.set_tcp_nodelay(true);
    installErrorReplies(server);

    registerAuthRoutes(server, config);
    registerRestRoutes(server, config);
    registerStorageRoutes(server, config);
    registerFunctionRoutes(server, config);

    int port = config.port;
    if (port == 0) {
        port = server.bind_to_any_port(kHost);
        if (port < 0)
            port = 0;
    } else if (!server.bind_to_port(kHost, port)) {
        port = 0;
    }
    if (port == 0) {
        std::cerr << "zelvora-backend: cannot listen on " << kHost << ":" << config.port << std::endl;
        return 1;
    }
    config.port = port;
    std::printf("listening on %s:%d\n", kHost, port);
    std::fflush(stdout);

    std::thread signalWaiter([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    });
    signalWaiter.detach();

    const bool ok = server.listen_after_bind();
    return ok ? 0 : 1;
}

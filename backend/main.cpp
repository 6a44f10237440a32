// torvane-backend: the local server. See backend/README.md.
#include "http/backend_server.h"
#include "server_config.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>
#include <string>
#include <vector>

// Exit codes: 0 after help or a stop by signal, 1 when the server fails to start, 2 for a bad
// command line.
int main(int argc, char** argv)
{
    using namespace torv::backend;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(commandLineUsage().c_str(), stdout);
        return 0;
    }
    ServerConfig config;
    try {
        config = parseCommandLine(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torvane-backend: %s\n%s", e.what(), commandLineUsage().c_str());
        return 2;
    }

    // Signals are taken by sigwait below; every thread started later inherits the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    BackendServer server(config);
    try {
        server.start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torvane-backend: %s\n", e.what());
        return 1;
    }
    std::printf("torvane-backend listening on %s\nanon key: %s\n", server.url().c_str(),
                server.anonKey().c_str());
    // Standard output is buffered in full when it is a pipe; without the flush a reader waiting
    // for the address would see nothing while main sits in sigwait.
    std::fflush(stdout);

    int received = 0;
    // Blocks the main thread until SIGINT or SIGTERM arrives, while the server keeps running; only
    // then is it stopped.
    sigwait(&signals, &received);
    std::printf("torvane-backend: stopping (signal %d)\n", received);
    std::fflush(stdout);
    server.stop();
    return 0;
}

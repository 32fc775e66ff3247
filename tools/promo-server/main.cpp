// The local promotion server for demos: build/tools/promo-server/promo-server [PORT]
// then run the game with --promo-url http://127.0.0.1:PORT (default port 8767).
#include "PromoServer.h"
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    const int port = argc > 1 ? std::atoi(argv[1]) : 8767;
    promo::PromoServer server;
    if (!server.start(port)) {
        std::fprintf(stderr, "promo-server: cannot listen on 127.0.0.1:%d — is the port taken?\n", port);
        return 1;
    }
    std::printf("promo-server: listening on %s (Ctrl-C stops it)\n", server.baseUrl().c_str());
    std::fflush(stdout);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    int sig = 0;
    sigwait(&set, &sig);
    server.stop();
    return 0;
}

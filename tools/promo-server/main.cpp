// The local promotion server for demos: build/tools/promo-server/promo-server [PORT] [MODE]
// then run the game with --promo-url http://127.0.0.1:PORT (default port 8767).
// MODE makes it fail or attack the game on purpose (see PromoServer::Fault):
// error500, silent, truncated-icon, bad-json, huge-body, code404, huge-list,
// gzip-bomb, trickle-list, redirect-away, redirect-same-host, report-lists,
// endless-icon, trickle-icon, giant-png, redirect-icon, empty-icon, not-picture.
#include "PromoServer.h"
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
struct Mode {
    const char* name;
    promo::PromoServer::Fault fault;
};
using F = promo::PromoServer::Fault;
const Mode kModes[] = {
    {"error500", F::Error500},       {"silent", F::Silent},
    {"truncated-icon", F::TruncatedIcon}, {"bad-json", F::BadJson},
    {"huge-body", F::HugeBody},      {"code404", F::Code404},
    {"huge-list", F::HugeList},      {"gzip-bomb", F::GzipBomb},
    {"trickle-list", F::TrickleList}, {"redirect-away", F::RedirectListAway},
    {"redirect-same-host", F::RedirectListSameHost}, {"report-lists", F::ReportLists},
    {"endless-icon", F::EndlessIcon}, {"trickle-icon", F::TrickleIcon},
    {"giant-png", F::GiantPngIcon},  {"redirect-icon", F::RedirectIcon},
    {"empty-icon", F::EmptyIcon},    {"not-picture", F::NotPictureIcon},
};
} // namespace

int main(int argc, char** argv)
{
    const int port = argc > 1 ? std::atoi(argv[1]) : 8767;
    promo::PromoServer server;
    if (argc > 2) {
        const Mode* mode = nullptr;
        for (const Mode& m : kModes)
            if (std::strcmp(m.name, argv[2]) == 0) mode = &m;
        if (!mode) {
            std::fprintf(stderr, "promo-server: unknown mode '%s'; the modes are:", argv[2]);
            for (const Mode& m : kModes) std::fprintf(stderr, " %s", m.name);
            std::fprintf(stderr, "\n");
            return 2;
        }
        server.setFault(mode->fault);
    }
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

// The desktop entry point: parses the flags, creates the one application
// object and runs it until the game or the window ends.
#include "app/GameApplication.h"
#include "app/GameInfo.h"
#include "app/RandomSeed.h"
#include "desktop/GameRunner.h"
#include "engine/base/Log.h"
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        fprintf(stderr, "salon: %s\n%s", error.c_str(), Options::usage());
        return 64;
    }
    if (options.help) {
        fputs(Options::usage(), stdout);
        return 0;
    }
    if (options.version) {
        printf("%s %s\n", kGameName, kGameVersion);
        return 0;
    }
    eng::log("salon: starting");
    // A monkey's run replays exactly only if the game draws as it did.
    if (options.seed || options.monkey) vaq_SetRandomSeed(options.seed ? *options.seed : long(*options.monkey % 0x80000000ULL));
    static std::unique_ptr<GameApplication> app;
    app = std::make_unique<GameApplication>();
    GameRunner runner;
    int code = runner.run(options, app.get());
    app.reset();
    return code;
}

#pragma once
// Where the game replaces a scene with the home menu or an activity. Their
// pictures may still be on their way (the web build fetches them in the
// background, in the order a player reaches them): the player then sees the
// loading scene until they are in, never a scene with pictures missing.
#include <functional>

namespace eng {
class Scene;
}

class ActivityEntry {
public:
    // The packs of pictures, by what needs them.
    static constexpr const char* kHome = "home";
    static constexpr const char* kSpa = "spa";
    static constexpr const char* kMakeUp = "makeup";
    static constexpr const char* kDressUp = "dressup";

    // Replaces the running scene with the one `build` makes: at once when
    // `pack`'s pictures are in, else behind a loading scene until they are.
    static void enter(const char* pack, std::function<eng::Scene*()> build);
};

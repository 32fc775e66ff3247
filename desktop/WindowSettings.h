#pragma once
// The window's size and full-screen choice, kept in the stored settings so
// that the game opens the next time as the player left it.
namespace eng { class UserDefault; }

struct WindowSettings {
    // The range a stored size must lie in (the same as --size); outside it, or
    // with one side missing, the default size is used.
    static constexpr int kMinSide = 16, kMaxSide = 8192;

    int width = 0, height = 0; // window units, out of full screen
    bool fullScreen = false;

    // What the settings hold, with `defaultWidth` x `defaultHeight` for a size
    // that is absent or out of range.
    static WindowSettings load(const eng::UserDefault& store, int defaultWidth, int defaultHeight);
    // Writes the three keys in one rewrite of the file (none when unchanged).
    void store(eng::UserDefault& store) const;
};

#pragma once
// The widget library's settings, read and written directly by its users:
// the label factory's font, size and colour, the extension added to sound
// names without one, a global scale and the window size at creation.
//
// Creation also applies the library's master volume switch, the stored
// "enableMusic" (true when absent, and written back as read): both engine
// volumes go to 1 when it is on, to 0 when off. Main thread only.
#include "engine/base/Types.h"
#include <string>

class vaqUiGlobalData {
public:
    // The single instance, created on first use and deleted at exit. Owned by the class.
    static vaqUiGlobalData* getInstance();
    // Deletes the instance so the next getInstance() builds it afresh (tests only).
    static void resetForTest();

    // "fonts/jianti.ttf" when the file exists, else the system font "DengXian".
    std::string fontName;
    // Design points.
    float fontSize = 30;
    eng::Color3B textColor = eng::Color3B(0, 0, 0);
    // The size a bitmap font (a name containing ".fnt") was drawn at; labels scale by fontSize / fntBaseSize.
    float fntBaseSize = 30;
    // Appended to a sound name that has no ".".
    std::string effectExt = ".wav";
    float globalScale = 1.0f;
    // The window size (design points) when the settings were created.
    eng::Size winSize;

private:
    vaqUiGlobalData();
};

#pragma once
// Screen configuration: turns the nominal 720 × 1280 portrait design size into
// a design resolution of the device's aspect ratio, and tells scenes how far
// to scale full-screen backgrounds so they cover it.
#include "engine/base/Types.h"

class GameConfig {
public:
    // The band, in design points, the activity scenes keep clear at the bottom
    // of the window for the banner: their portraits, arrows, rows and buttons
    // are placed this far up.
    static constexpr float kBannerBand = 105;

    // The single instance; the first call creates it and runs initData().
    static GameConfig* getInstance();
    // The nominal design size; set once at launch, before the first getInstance().
    static void setDesignDeviceSize(const eng::Size& size);
    static eng::Size* getDesignDeviceSize();

    virtual eng::Size getDesignResolutionSize() const { return _designResolutionSize; }
    virtual void setDesignResolutionSize(const eng::Size& size) { _designResolutionSize = size; }
    // Factor that makes a 720 × 1280 background cover the adapted design area.
    virtual float getBgScale() const { return _bgScale; }
    virtual void setBgScale(float s) { _bgScale = s; }
    virtual float getDesignWScale() const { return _designWScale; }
    virtual void setDesignWScale(float s) { _designWScale = s; }
    virtual float getDesignHScale() const { return _designHScale; }
    virtual void setDesignHScale(float s) { _designHScale = s; }
    virtual ~GameConfig() = default;

    // Computes the design resolution and the scales from the view's frame size.
    void initData();
    // Hands the design resolution to the view with the show-all policy.
    void adpativeScreen();
    // The view's frame changed size: the design resolution and scales for the
    // new frame, handed to the view, as at launch (the next scene lays out in it).
    void adaptToNewFrame();

    // Forgets the instance so a test can adapt another frame size.
    static void resetForTest();

private:
    GameConfig() = default;
    eng::Size _designResolutionSize;
    float _bgScale = 1.0f;
    float _designWScale = 1.0f;
    float _designHScale = 1.0f;

    static eng::Size _designDeviceSize;
    static GameConfig* s_instance;
};

#pragma once
// The first scene: the logo on white while the eleven sprite-sheet textures
// (and the selection's own pictures) load in the background; on the eleventh
// sheet's completion it registers their frames and hands over to the princess
// selection. There is no timer: it
// waits exactly as long as the loads take. The back key does nothing here.
#include "scene/CSceneEx.h"
#include <functional>

class LoadingScene : public CSceneEx {
public:
    static LoadingScene* create();
    ~LoadingScene() override;

    void onEnter() override;
    void onKeyReleased(eng::EventKeyboard::KeyCode keyCode, eng::Event* event) override {}

    void initView();
    void loadedCallback(eng::Texture2D* texture);
    void startGame();

    int getLoadedCount() const { return _loaded; }
    // The textures, requested together (the cache decodes the largest first).
    static const char* const kTextures[11];
    // The atlases, in the order their frames are registered.
    static const char* const kAtlases[11];

private:
    LoadingScene() = default;
    int _loaded = 0;
};

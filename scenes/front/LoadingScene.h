#pragma once
// The first scene: the logo on white while the eleven sprite-sheet textures
// (and the selection's own pictures) load in the background; on the eleventh
// sheet's completion it registers their frames and hands over to the princess
// selection. There is no timer: it
// waits exactly as long as the loads take. The back key does nothing here.
//
// Where the game's files arrive while it runs (the web build fetches them in
// packs, eng::AssetPacks), the first loading scene loads the sheets that are
// here and hands over once they are in; the home menu and the activities are
// entered through ActivityEntry, which puts a loading scene of the same look in
// front of them until their pack has arrived and its sheets are loaded.
#include "scene/CSceneEx.h"
#include <functional>
#include <string>
#include "engine/render/Texture2D.h"

class LoadingScene : public CSceneEx {
public:
    static LoadingScene* create();
    // In front of a scene whose pictures are still on their way: the logo on
    // white until pack `pack` has arrived and every sheet it brought is loaded;
    // then `next` builds the scene that replaces this one.
    static LoadingScene* createWaitingFor(const std::string& pack, std::function<eng::Scene*()> next);
    // Whether pack `pack` has arrived and every sheet whose files are here is loaded.
    static bool picturesReady(const std::string& pack);
    ~LoadingScene() override;

    void onEnter() override;
    void onKeyReleased(eng::EventKeyboard::KeyCode keyCode, eng::Event* event) override {}

    void initView();
    void loadedCallback(eng::Texture2D* texture);
    void startGame();

    int getLoadedCount() const { return _loaded; }
    // Sheets this scene asked for (11 when every file is here).
    int getRequestedCount() const { return _requested; }
    // The textures, requested together (the cache decodes the largest first).
    static const char* const kTextures[11];
    // The atlases, in the order their frames are registered.
    static const char* const kAtlases[11];

private:
    LoadingScene() = default;
    // The sheets and the selection's pictures, on the loaders.
    void startLoads();
    // Starts the loads of the sheets whose files are here and not yet loaded.
    void loadSheets();
    int _loaded = 0;
    int _requested = 11;
    std::string _waitingFor;             // the pack waited for; "" for the first loading scene
    std::function<eng::Scene*()> _next;  // what follows a waiting scene
};

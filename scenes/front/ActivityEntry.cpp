/*
 * Puts a new scene on stage: builds it right away when the pack's pictures are in, otherwise hands
 * the builder to a loading scene.
 */
#include "scenes/front/ActivityEntry.h"
#include "engine/engine.h"
#include "scenes/front/LoadingScene.h"

using namespace eng;

void ActivityEntry::enter(const char* pack, std::function<Scene*()> build)
{
    if (LoadingScene::picturesReady(pack)) {
        if (Scene* scene = build()) Director::getInstance()->replaceSceneWhenDecoded(scene);
        return;
    }
    if (LoadingScene* loading = LoadingScene::createWaitingFor(pack, std::move(build)))
        Director::getInstance()->replaceScene(loading);
}

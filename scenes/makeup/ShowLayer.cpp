#include "scenes/makeup/ShowLayer.h"
#include "gui/MySprite.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/front/HomeScene.h"

using namespace eng;

ShowLayer* ShowLayer::create()
{
    auto* layer = new ShowLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

ShowLayer::ShowLayer() { m_selections.fill({1.0f, 1.0f}); }

void ShowLayer::onEnter()
{
    Layer::onEnter();
    CPlatformDelegate::getInstance()->setBannerVisible(false);
    initView();
}

void ShowLayer::initView()
{
    m_backButton = MySprite::createWithSpriteFrameName("other_icon/fanhui.png", [](Ref*) { HomeScene::returnFromActivity(); }, Shrink);
    m_backButton->setPosition(perVec(0.1f, 0.9f));
    addChild(m_backButton);
}

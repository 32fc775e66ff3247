#include "scenes/makeup/RedCarpetLayer.h"
#include "gui/MySprite.h"
#include "platform/CPlatformDelegate.h"
#include "promo/CRateButton.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/front/ChooseScene.h"
#include "engine/base/Director.h"

using namespace eng;

RedCarpetLayer* RedCarpetLayer::create()
{
    return eng::twoPhaseCreate(new RedCarpetLayer(), &RedCarpetLayer::init);
}

void RedCarpetLayer::onEnter()
{
    Layer::onEnter();
    CPlatformDelegate::getInstance()->setBannerVisible(false);
    initView();
}

void RedCarpetLayer::initView()
{
    m_photoButton = MySprite::createWithSpriteFrameName("Photo/photo_icon.png", [this](Ref* s) { onClickCallback(s); }, Gray);
    m_photoButton->setPosition(perVec(0.5f, 0.08f));
    m_photoButton->setTag(kPhotoTag);
    addChild(m_photoButton);

    m_homeButton = MySprite::createWithSpriteFrameName("other_icon/zhuye.png", [](Ref*) {
        // A new game begins at the turntable, the princesses already in place.
        if (auto* choose = ChooseScene::create()) {
            choose->setPeopleMove(false);
            Director::getInstance()->replaceSceneWhenDecoded(choose);
        }
    }, Shrink);
    m_homeButton->setPosition(perVec(0.1f, 0.9f));
    addChild(m_homeButton);

    // Left of the window, out of sight: creating it counts the day's red
    // carpets and may open the rate prompt, or shows an interstitial.
    if (CRateButton* rate = CRateButton::create("other_icon/pingfen.png", "other_icon/pingfen.png")) {
        if (Sprite* hint = rate->getBtnAniImg()) hint->setOpacity(0);
        rate->setPosition(perVec(-1.1f, 0.1f));
        addChild(rate, 5);
    }

    m_photoSequence.attach(this, "img/showpage_beijing.jpg");
    m_photoSequence.setButtons({m_photoButton, m_homeButton});
    CPlatformDelegate::getInstance()->doEventByName("showpage");
}

void RedCarpetLayer::onClickCallback(Ref* sender)
{
    if (auto* button = dynamic_cast<Node*>(sender); button && button->getTag() == kPhotoTag) onSave();
}

/*
 * Puts the finale's buttons over the finished portrait and decides where they lead. The type set
 * on the layer picks the next button's tag, and onClickCallback switches on the tag to open the
 * makeup or the dress-up, or to start the photo sequence. The type has to be set before the layer
 * enters, since initView reads it then; the selections are read when the button is pressed.
 */
#include "scenes/makeup/ShowLayer.h"
#include "scenes/front/ActivityEntry.h"
#include "gui/MySprite.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "app/Audio.h"
#include "app/GameConfig.h"
#include "scenes/front/HomeScene.h"
#include "scenes/makeup/DressUpScene.h"
#include "scenes/makeup/MakeUpScene.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"

using namespace eng;

ShowLayer* ShowLayer::create() { return eng::twoPhaseCreate(new ShowLayer(), &ShowLayer::init); }

// Until onSaveStateHandleNumber replaces them, the choices are (1, 1) throughout.
ShowLayer::ShowLayer() { m_selections.fill({1.0f, 1.0f}); }

void ShowLayer::onEnter()
{
    Layer::onEnter();
    CPlatformDelegate::getInstance()->setBannerVisible(false);
    initView();
}

void ShowLayer::initView()
{
    const Size w = Director::getInstance()->getWinSize();
    auto click = [this](Ref* sender) { onClickCallback(sender); };
    m_photoButton = MySprite::createWithSpriteFrameName("Photo/photo_icon.png", click, Gray);
    m_photoButton->setPosition(Vec2(0.5f * w.width, 0.055f * w.height + GameConfig::kBannerBand));
    m_photoButton->setTag(kPhotoTag);
    addChild(m_photoButton);

    m_nextButton = MySprite::create("show_next.png", click, Shrink);
    m_nextButton->setPosition(perVec(0.9f, 0.9f));
    m_nextButton->setScale(0.7f);
    // The type is read once, here: 3 leads to the dress-up and any other value to the makeup. A
    // later setType leaves the tag unchanged.
    m_nextButton->setTag(m_type == 3 ? kNextToDressUpTag : kNextToMakeUpTag);
    // Swells from 0.7 to 0.85 and back, 1.4 seconds a round, starting from the scale set above so
    // that the loop has no jump.
    m_nextButton->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.7f, 0.85f), ScaleTo::create(0.7f, 0.7f))));
    addChild(m_nextButton);

    m_backButton = MySprite::createWithSpriteFrameName("other_icon/fanhui.png", [](Ref*) { HomeScene::returnFromActivity(); }, Shrink);
    m_backButton->setPosition(perVec(0.1f, 0.9f));
    addChild(m_backButton);

    m_photoSequence.attach(this, "img/beijing.png");
    m_photoSequence.setButtons({m_photoButton, m_nextButton, m_backButton});
}

void ShowLayer::onClickCallback(Ref* sender)
{
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    auto* platform = CPlatformDelegate::getInstance();
    switch (button->getTag()) {
    case kPhotoTag: onSave(); break;
    case kNextToMakeUpTag:
        ActivityEntry::enter(ActivityEntry::kMakeUp, [] { return MakeUpScene::create(); });
        Audio::getInstance()->playEffect("music/click.wav");
        platform->doEventByName("makeup");
        platform->doShowInterstitialAd(); // every time, not paced
        break;
    case kNextToDressUpTag:
        // The choices are captured by value, so the function that builds the scene carries its own
        // copy and does not reach back into this layer.
        ActivityEntry::enter(ActivityEntry::kDressUp, [selections = m_selections]() -> Scene* {
            DressUpScene* dressUp = DressUpScene::create();
            if (dressUp) {
                dressUp->setSaveState(true);
                dressUp->onSaveStateHandleNumber(selections);
            }
            return dressUp;
        });
        Audio::getInstance()->playEffect("music/click.wav");
        platform->doEventByName("dressup");
        platform->doShowInterstitialAd();
        break;
    default: break;
    }
}

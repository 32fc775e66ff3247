/*
 * Builds the activity menu when the scene goes on stage and turns its taps into scene changes.
 * initView places a back button and three activity pictures; back leads to ChooseScene, while a
 * picture passes its Item to onActivity, which picks the scene to open. Home and the activities
 * are entered through ActivityEntry with a factory instead of a finished scene, so a loading scene
 * can run first while their files are still arriving.
 */
#include "scenes/front/HomeScene.h"
#include "app/Audio.h"
#include "app/GameData.h"
#include "gui/MySprite.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/front/ActivityEntry.h"
#include "scenes/front/ChooseScene.h"
#include "scenes/makeup/DressUpScene.h"
#include "scenes/makeup/MakeUpScene.h"
#include "scenes/spa/SPAScene.h"
#include "engine/base/Director.h"

using namespace eng;

HomeScene* HomeScene::create() { return eng::twoPhaseCreate(new HomeScene(), &HomeScene::init); }

HomeScene::HomeScene() : ActivityScene(BannerPlace::Bottom) {}

HomeScene::~HomeScene()
{
    unscheduleAllCallbacks();
    stopAllActions();
}

void HomeScene::onEnter()
{
    ActivityScene::onEnter();
    initView();
}

void HomeScene::initView()
{
    setMoney(GameData::getInstance()->getGoldNum());

    auto* bg = Sprite::create("img/home_beijing.jpg");
    bg->setPosition(perVec(0.5f, 0.5f));
    addChild(bg);

    auto* back = MySprite::createWithSpriteFrameName("other_icon/fanhui.png", [this](Ref*) { onBack(); }, Shrink);
    back->setPosition(perVec(0.1f, 0.9f));
    back->setTag(kBack);
    addChild(back);

    struct Activity {
        Item item;
        const char* file;
        float x, y;
    };
    const Activity activities[] = {{kSpa, "img/Choose/spa.png", 0.5f, 0.7f},
                                   {kMakeUp, "img/Choose/makeup.png", 0.25f, 0.37f},
                                   {kDressUp, "img/Choose/dressup.png", 0.75f, 0.37f}};
    for (const Activity& a : activities) {
        // The tap comes long after this loop has ended, so the lambda keeps its own copy of the
        // item. The same value becomes the picture's tag, 2 to 4, next to the back button's 1.
        Item item = a.item;
        auto* s = MySprite::create(a.file, [this, item](Ref*) { onActivity(item); }, Shrink);
        s->setPosition(perVec(a.x, a.y));
        s->setScale(0.7f);
        s->setIsSwallowTouch(true);
        s->setTag(item);
        addChild(s);
    }
}

// Static, so an activity such as DressUpLayer can call it without holding a home scene; the
// factory builds a new one.
void HomeScene::returnFromActivity()
{
    ActivityEntry::enter(ActivityEntry::kHome, [] { return HomeScene::create(); });
    Audio::getInstance()->playEffect("music/click.wav");
    if (GameData::getInstance()->takeADFullTurn()) CPlatformDelegate::getInstance()->doShowInterstitialAd();
}

void HomeScene::onBack()
{
    if (auto* choose = ChooseScene::create()) {
        // LoadingScene passes true here when it first hands over to the selection; coming back
        // from the menu passes false.
        choose->setPeopleMove(false);
        Director::getInstance()->replaceSceneWhenDecoded(choose);
    }
    Audio::getInstance()->playEffect("music/click.wav");
}

void HomeScene::onActivity(Item item)
{
    if (item == kSpa)
        ActivityEntry::enter(ActivityEntry::kSpa, [] { return SPAScene::create(); });
    else if (item == kMakeUp)
        ActivityEntry::enter(ActivityEntry::kMakeUp, [] { return MakeUpScene::create(); });
    else if (item == kDressUp)
        ActivityEntry::enter(ActivityEntry::kDressUp, [] { return DressUpScene::create(); });
    Audio::getInstance()->playEffect("music/click.wav");
    const char* event = item == kSpa ? "spa" : item == kMakeUp ? "makeup" : "dressup";
    CPlatformDelegate::getInstance()->doEventByName(event);
}

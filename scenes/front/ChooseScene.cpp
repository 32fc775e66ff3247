/*
 * Shows three princesses on three places and starts the game with the one in front. Entering the
 * scene builds the whole view; arrows and swipes then both go through turn(), which steps the
 * selection and has onShowAllPeopleMove animate the sprites to their new places. m_isMove is the
 * lock that taps and swipes share until that animation ends, while m_click keeps a swipe to one
 * finger. The entrance walk relies on a transparent layer that takes the touches instead.
 */
#include "scenes/front/ChooseScene.h"
#include "promo/CAdMenuButton.h"
#include "promo/ExitDialog.h"
#include "app/Audio.h"
#include "app/GameConfig.h"
#include "app/GameData.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/front/ActivityEntry.h"
#include "scenes/front/HomeScene.h"
#include <cmath>
#include <cstdio>
#include <vector>
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/UserDefault.h"
#include "engine/events/Touch.h"
#include "engine/events/EventDispatcher.h"

using namespace eng;
using TouchEventType = ui::Widget::TouchEventType;

namespace {
constexpr float kTurnSeconds = 0.5f;
constexpr float kWalkDelay = 0.5f;
constexpr float kWalkStep = 0.75f;
// The walk lasts kWalkDelay + 3 × kWalkStep = 0.5 + 2.25 = 2.75 s; the block must outlast it, so
// raise this when either of those grows.
constexpr float kEntranceBlock = 2.8f;
constexpr float kSwipeDistance = 8.0f;
const char* const kBgm = "music/bgm.mp3";
} // namespace

ChooseScene* ChooseScene::create() { return eng::twoPhaseCreate(new ChooseScene(), &ChooseScene::init); }

ChooseScene::ChooseScene() { Audio::addPauseResumeObserver(this); }

ChooseScene::~ChooseScene()
{
    Audio::removePauseResumeObserver(this);
    unscheduleAllCallbacks();
    stopAllActions();
}

// The view is built on entering, so setPeopleMove(true) has to come before the scene goes on stage
// for the walk to play.
void ChooseScene::onEnter()
{
    CSceneEx::onEnter();
    initView();
}

void ChooseScene::onExit() { CSceneEx::onExit(); }

// Adding 3 before the second remainder keeps the result in 0..2 when the first one is negative:
// princess 1 with 3 selected gives -2, then 1, back right.
int ChooseScene::placeOf(int princess, int selected)
{
    // selected in front, selected + 1 back right, selected + 2 back left (wrapping 3 → 1).
    return ((princess - selected) % 3 + 3) % 3;
}

// Fractions of the window, since perVec gets no node; the back places lie 8% of its height below
// the bottom edge. `place` must be 0..2, the rows of the table.
Vec2 ChooseScene::placePosition(int place)
{
    static const float table[3][2] = {{0.5f, 0.0f}, {0.76f, -0.08f}, {0.24f, -0.08f}};
    return perVec(table[place][0], table[place][1]);
}

Sprite* ChooseScene::princess(int which) const
{
    return which == 1 ? m_white : which == 2 ? m_yellow : m_black;
}

// Repeats the file names initView uses, so a picture changed there has to change here too.
const char* const ChooseScene::kPictures[7] = {
    "img/choose_beijing.png",       "biaoti.png",           "img/Choose/white_race.png", "img/Choose/yellow_race.png",
    "img/Choose/black_race.png",    "img/Choose/choose_left.png", "img/Choose/kaishianniu.png",
};

void ChooseScene::initView()
{
    auto* bg = Sprite::create("img/choose_beijing.png");
    bg->setPosition(perVec(0.5f, 0.5f));
    bg->setScale(GameConfig::getInstance()->getBgScale());
    addChild(bg, 0);

    auto* title = Sprite::create("biaoti.png");
    title->setPosition(perVec(0.5f, 0.75f));
    addChild(title, 0);

    m_white = vaq_CreateSprite("img/Choose/white_race.png");
    m_yellow = vaq_CreateSprite("img/Choose/yellow_race.png");
    m_black = vaq_CreateSprite("img/Choose/black_race.png");
    const int z[3] = {3, 2, 1};
    for (int p = 1; p <= 3; ++p) {
        Sprite* s = princess(p);
        s->setAnchorPoint(Vec2(0.5f, 0.0f));
        s->setPosition(placePosition(placeOf(p, 1)));
        addChild(s, z[p - 1]);
    }

    auto menu = [this](Ref* sender, TouchEventType type) { menu_callBack(sender, type); };
    const char* arrow = "img/Choose/choose_left.png";
    m_next = ui::Button::create(arrow, arrow, arrow);
    m_next->setSwallowTouches(true);
    m_next->addTouchEventListener(menu);
    m_next->setFlippedX(true);
    m_next->setPosition(perVec(0.12f, 0.18f));
    m_next->setTag(kNextTag);
    addChild(m_next, 10);

    m_previous = ui::Button::create(arrow, arrow, arrow);
    m_previous->setSwallowTouches(true);
    m_previous->addTouchEventListener(menu);
    m_previous->setPosition(perVec(0.88f, 0.18f));
    m_previous->setTag(kPreviousTag);
    addChild(m_previous, 10);

    const char* start = "img/Choose/kaishianniu.png";
    m_startButton = ui::Button::create(start, start, start);
    m_startButton->setSwallowTouches(true);
    m_startButton->setPosition(perVec(0.5f, 0.18f));
    m_startButton->setTag(kStartTag);
    m_startButton->addTouchEventListener(menu);
    addChild(m_startButton, 10);

    auto music = [this](Ref* sender, TouchEventType type) { music_callBack(sender, type); };
    // Both buttons share one spot and one of them is visible at a time; PLIST makes the names
    // atlas frames instead of files.
    m_musicOn = ui::Button::create("other_icon/sound_1.png", "", "", ui::TextureResType::PLIST);
    m_musicOff = ui::Button::create("other_icon/sound_2.png", "", "", ui::TextureResType::PLIST);
    bool m = Audio::getInstance()->getMusicCanPlay();
    for (ui::Button* b : {m_musicOn, m_musicOff}) {
        b->addTouchEventListener(music);
        b->setPosition(perVec(0.906f, 0.1f));
        addChild(b, 4);
    }
    m_musicOn->setVisible(m);
    m_musicOff->setVisible(!m);
    m_musicOn->setTag(m);
    m_musicOff->setTag(!m);

    setUnLock(GameData::getInstance()->getPersonTypeUnlock());
    setMoney(GameData::getInstance()->getGoldNum());

    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    m_listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    m_listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // A touch the system takes away ends the swipe too, or swipes would stay locked.
    m_listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);

    // The walk ends in the places set above, so the selection stays as it was. m_isMove is not set
    // meanwhile; the blocker alone holds the touches back.
    if (getPeopleMove()) {
        onShowTimeWhite();
        onShowTimeYellow();
        onShowTimeBlack();
        _onCreateLay(kEntranceBlock);
    }
    // Left of the visible area: it never gets a tap, but it opens the
    // promotion pop-up by itself once the first list's icons are ready.
    if (auto* promotion = CAdMenuButton::create("other_icon/tuijian.png", "other_icon/tuijian.png")) {
        promotion->setPosition(perVec(-0.65f, 0.1f));
        addChild(promotion, 15);
    }
}

namespace {
// Before each step of the walk the princess takes the z-order of the table,
// so the one walking to the front is on top.
Action* walk(Sprite* s, const int (&z)[3], const int (&places)[3])
{
    std::vector<FiniteTimeAction*> steps; // autoreleased until the sequence retains them
    steps.push_back(DelayTime::create(kWalkDelay));
    for (int i = 0; i < 3; ++i) {
        // Copied by value for the callback: z refers to the caller's temporary array, which is
        // gone by the time the step runs.
        int zi = z[i];
        steps.push_back(CallFunc::create([s, zi] { s->setLocalZOrder(zi); }));
        steps.push_back(MoveTo::create(kWalkStep, ChooseScene::placePosition(places[i])));
    }
    return Sequence::create(steps);
}
} // namespace

// The three walks start together and keep step, so their arrays must agree: the places of white,
// yellow and black are 2, 0, 1 after the first step, then 1, 2, 0, then 0, 1, 2, where they began.
void ChooseScene::onShowTimeWhite() { m_white->runAction(walk(m_white, {2, 1, 3}, {2, 1, 0})); }
void ChooseScene::onShowTimeYellow() { m_yellow->runAction(walk(m_yellow, {3, 2, 1}, {0, 2, 1})); }
void ChooseScene::onShowTimeBlack() { m_black->runAction(walk(m_black, {1, 3, 2}, {1, 0, 2})); }

void ChooseScene::_onCreateLay(float seconds)
{
    Size win = Director::getInstance()->getWinSize();
    auto* blocker = LayerColor::create(Color4B(0, 0, 0, 0), win.width, win.height);
    blocker->setIgnoreAnchorPointForPosition(false);
    blocker->setAnchorPoint(Vec2(0.5f, 0.5f));
    blocker->setPosition(perVec(0.5f, 0.5f));
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, blocker);
    addChild(blocker, 14);
    blocker->runAction(Sequence::create(DelayTime::create(seconds), RemoveSelf::create(), nullptr));
}

// Expects m_selectPeople to hold the new selection already and works the old one out from the
// direction: now 2 with next gives (2 + 1) % 3 + 1 = 1. Each princess moves from her old place to
// her new one.
void ChooseScene::onShowAllPeopleMove(bool next)
{
    int now = m_selectPeople;
    int before = next ? (now + 1) % 3 + 1 : now % 3 + 1; // the selection before this turn
    for (int p = 1; p <= 3; ++p) {
        Sprite* s = princess(p);
        int from = placeOf(p, before), to = placeOf(p, now);
        // The new front princess on top; of the other two, the one leaving the
        // front above the one crossing between the back places.
        s->setLocalZOrder(to == 0 ? 3 : from == 0 ? 2 : 1);
        auto* move = MoveTo::create(kTurnSeconds, placePosition(to));
        // Just one princess heads for place 2 in a turn, so the lock is released once; all three
        // moves take kTurnSeconds, so her arrival marks the end for all.
        if (to == 2)
            s->runAction(Sequence::create(move, CallFunc::create([this] { setIsMove(0); }), nullptr));
        else
            s->runAction(move);
    }
}

// Callers check getIsMove first. Next steps the selection 1 → 2 → 3 → 1, previous 1 → 3 → 2 → 1;
// the lock is set before the moves that will release it.
void ChooseScene::turn(bool next)
{
    Audio::getInstance()->playEffect("music/select.wav");
    setIsMove(1);
    m_selectPeople = next ? m_selectPeople % 3 + 1 : (m_selectPeople + 1) % 3 + 1;
    onShowAllPeopleMove(next);
}

void ChooseScene::menu_callBack(Ref* sender, TouchEventType type)
{
    auto* button = static_cast<Node*>(sender);
    switch (type) {
    case TouchEventType::BEGAN: button->setScale(0.9f); break;
    case TouchEventType::CANCELED: button->setScale(1.0f); break;
    case TouchEventType::ENDED: {
        // Restored before the lock check, or a tap during a turn would leave the button shrunk.
        button->setScale(1.0f);
        if (getIsMove()) return;
        if (button->getTag() == kStartTag) {
            GameData::getInstance()->setPersonType(m_selectPeople);
            ActivityEntry::enter(ActivityEntry::kHome, [] { return HomeScene::create(); });
            Audio::getInstance()->playEffect("music/click.wav");
            char event[16];
            snprintf(event, sizeof event, "actor_%d", m_selectPeople);
            CPlatformDelegate::getInstance()->doEventByName(event);
        } else {
            turn(button->getTag() == kNextTag);
        }
        break;
    }
    default: break;
    }
}

void ChooseScene::music_callBack(Ref*, TouchEventType type)
{
    if (type != TouchEventType::ENDED) return;
    Audio* audio = Audio::getInstance();
    bool m = audio->getMusicCanPlay();
    m_musicOn->setVisible(!m);
    m_musicOff->setVisible(m);
    {
        UserDefault::Batch oneWrite; // both switches change together, in one rewrite
        audio->setMusicCanPlay(!m);
        audio->setSoundCanPlay(!m);
    }
    audio->playEffect("music/click.wav");
    audio->playMusic(kBgm, true);
}

// Refused while the table turns or another finger holds a swipe; an accepted touch keeps m_click
// set until it ends.
bool ChooseScene::onTouchBegan(Touch* touch, Event*)
{
    if (getIsMove() || getClick()) return false;
    setInitLocation(touch->getLocation());
    setClick(true);
    return true;
}

void ChooseScene::onTouchMoved(Touch* touch, Event*)
{
    if (getIsMove()) return;
    float dx = touch->getLocation().x - m_initLocation.x;
    if (dx > kSwipeDistance)
        turn(false); // the finger went right: the back-left princess comes forward
    else if (dx < -kSwipeDistance)
        turn(true);
    else
        return;
    // The next turn counts from here, so one long drag can turn the table repeatedly: from 100 to
    // 109 is 9, a turn; moves during it leave the reference at 109, so a finger at 120 afterwards
    // turns it again.
    setInitLocation(touch->getLocation());
}

void ChooseScene::onTouchEnded(Touch*, Event*) { setClick(false); }

void ChooseScene::onkeyBack()
{
    // Despite its name the flag is true while the dialog is open; dismissing the dialog clears it,
    // so a second back press adds no second one.
    if (getIsDialogEnd()) return;
    if (auto* dialog = ExitDialog::create()) {
        dialog->setDismissCallback([this](Ref*) { setIsDialogEnd(false); });
        addChild(dialog, 1000);
        setIsDialogEnd(true);
    }
}

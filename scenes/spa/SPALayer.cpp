/*
 * Runs the spa as steps of three tool icons, dragged over a portrait that lives in a separate
 * panel node. initView lays out the hair tools; for a later step onRemoveChild slides the old row
 * away and onAddChild brings in the new one, resets the portrait and gathers the parts that step
 * treats. A drag comes in through the icon's touch hooks: began hangs a tool picture on the icon,
 * moved carries it along and applies the treatment, ended takes it off. Meanwhile the pupils
 * follow the finger and go back to idle glances on release.
 */
#include "scenes/spa/SPALayer.h"
#include "app/Audio.h"
#include "app/GameConfig.h"
#include "gui/CanvasNode.h"
#include "gui/MySprite.h"
#include "gui/vaqUiGlobalData.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/front/HomeScene.h"
#include "scenes/spa/SpaPortraitTag.h"
#include <cmath>
#include <cstdlib>
#include <string>
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/events/Touch.h"
#include "engine/nodes/ParticleSystem.h"

using namespace eng;

namespace {

constexpr float kSlideSeconds = 0.3f;
constexpr float kExtraIconSeconds = 0.2f;

Size winSize() { return Director::getInstance()->getWinSize(); }

// drand48 gives 0 up to but not including 1, so the pause is 2 to just under 4 seconds; 0.25 gives
// 2.5.
float randomPause() { return 2.0f + 2.0f * float(drand48()); }

} // namespace

SPALayer* SPALayer::create() { return eng::twoPhaseCreate(new SPALayer(), &SPALayer::init); }

SPALayer::~SPALayer()
{
    m_treatTargets.clear();
    m_eyeBagTargets.clear();
    unscheduleAllCallbacks();
    stopAllActions();
}

void SPALayer::onEnter()
{
    Layer::onEnter();
    initView();
}

// ---- geometry tables ----

Vec2 SPALayer::extraIconParking()
{
    // Right of the window: at a width of 640 the icon waits at x = 832, and slideExtraIconIn
    // brings it half a width left, to 512.
    Size w = winSize();
    return Vec2(1.3f * w.width, 0.27f * w.height + GameConfig::kBannerBand);
}

Vec2 SPALayer::iconRowOrigin()
{
    Size w = winSize();
    return Vec2(0.2f * w.width, 0.08f * w.height + GameConfig::kBannerBand);
}

int SPALayer::iconImageNumber(int tag)
{
    // The face's water shows the hair rinse's icon, the mask's towel the face towel's.
    if (tag == kFaceWaterTag || tag == kMaskWaterTag) return kHairRinseTag;
    if (tag == kMaskTowelTag) return kFaceTowelTag;
    return tag;
}

float SPALayer::iconRowOffset(int tag)
{
    if (tag >= kAcneWipeTag && tag <= kTweezersTag) return -20;
    if (tag >= kEyePatchTag && tag <= kSteamTag) return -35;
    return 0;
}

int SPALayer::toolPictureNumber(int tag)
{
    // Tags from kFinishedTagStep up carry the picture number as the excess: kFinishedTagStep + 2
    // shows picture 2.
    if (tag >= kFinishedTagStep) return tag - kFinishedTagStep;
    return iconImageNumber(tag);
}

// Where the lower left corner of the tool picture sits, measured from the icon's own lower left
// corner; adjustNodeMove sets the anchor to zero to match.
Vec2 SPALayer::toolPictureOffset(int picture)
{
    // A tool picture is numbered by the tag of the tool it shows.
    switch (picture) {
    case kFaceFoamTag:
    case kEyePatchTag: return Vec2(0, 120);
    case kFaceTowelTag:
    case kSteamTag: return Vec2(0, 60);
    case kFaceMaskTag: return Vec2(60, 140);
    case kAcneTag:
    case kAcneWipeTag: return Vec2(0, 80);
    case kNoseStripTag: return Vec2(30, 140);
    default: return Vec2(0, 40);
    }
}

// ---- building ----

void SPALayer::wireHooks(MySprite* icon)
{
    // The hooks drop the result of onTouchBegan, so returning false there does not turn the touch
    // away. The captured layer pointer is plain: the icons are children of the layer.
    icon->touchBeganHook = [this](Touch* t, Event* e) { onTouchBegan(t, e); };
    icon->touchMovedHook = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    icon->touchEndedHook = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
}

MySprite* SPALayer::createIcon(int tag)
{
    int image = iconImageNumber(tag);
    auto* icon = MySprite::createWithSpriteFrameName(vaq_PictureName("Spa/%d_icon.png", image).c_str(),
                                                     [this](Ref* sender) { onClickCallback(sender); }, Gray);
    icon->setTag(tag);
    icon->setIsSwallowTouch(false);
    wireHooks(icon);
    if (image == kFaceMaskTag || image == kSteamTag) {
        Sprite* small = vaq_CreateSprite(vaq_PictureName("Spa/%d.png", image));
        small->setPosition(perVec(0.5f, 0.5f, icon));
        small->setScale(0.5f);
        small->setName("xiaoIcon");
        icon->addChild(small);
    }
    return icon;
}

void SPALayer::initView()
{
    Size w = winSize();
    Sprite* shelf = vaq_CreateSprite("img/dibutiao.png");
    shelf->setAnchorPoint(Vec2(0.5f, 0));
    shelf->setPosition(Vec2(0.5f * w.width, 0));
    addChild(shelf, 0);
    m_shelf = shelf;

    Vec2 origin = iconRowOrigin();
    for (int tag = kHairFoamTag; tag <= kHairDryerTag; ++tag) {
        MySprite* icon = createIcon(tag);
        icon->setPosition(Vec2(origin.x + (tag - 1) * 0.3f * w.width, origin.y));
        Sprite* check = vaq_CreateSprite("Spa/xuzhuang.png");
        check->setPosition(perVec(0.6f, 0.5f, icon));
        check->setName("finish");
        check->setVisible(false);
        icon->addChild(check);
        addChild(icon, 1);
        // Order matters: entry n holds tag n + 1, which lets onTouchBegan find the next tool due
        // from m_handleCount alone.
        m_stepIcons.push_back(icon);
    }

    m_extraIcon = MySprite::createWithSpriteFrameName(vaq_PictureName("Spa/%d_icon.png", kExtraBandTag).c_str(),
                                                      [this](Ref* sender) { onClickCallback(sender); }, Gray);
    m_extraIcon->setPosition(extraIconParking());
    m_extraIcon->setTag(kExtraBandTag);
    m_extraIcon->setIsSwallowTouch(false);
    m_extraIcon->setVisible(false);
    Sprite* small = vaq_CreateSprite(vaq_PictureName("Spa/%d.png", kExtraBandTag));
    vaq_ToNodeCenter(small, m_extraIcon);
    small->setName("xiaoIcon");
    m_extraIcon->addChild(small);
    wireHooks(m_extraIcon);
    addChild(m_extraIcon, 1);

    auto* back = MySprite::createWithSpriteFrameName("other_icon/fanhui.png", [](Ref*) { HomeScene::returnFromActivity(); }, Shrink);
    back->setPosition(perVec(0.1f, 0.9f));
    addChild(back);

    // The panel has to be set before the layer enters, since the face canvas is looked up here.
    // Later uses test m_face, as the panel may hold no canvas named "face".
    if (m_panelSprite) m_face = dynamic_cast<CanvasNode*>(m_panelSprite->getChildByName("face"));
    if (m_face) m_face->setIsRender(true);
    // The rest position is taken before resetEyes starts the glances, as the pupils are brought
    // back to it after a drag.
    if (Node* eyes = part("eyes")) m_originPos = eyes->getPosition();
    resetEyes(false);
}

// ---- portrait parts ----

Node* SPALayer::photoChild(int tag) const { return m_panelSprite ? m_panelSprite->getChildByTag(tag) : nullptr; }

// Parts are looked up whenever they are used: treatments remove some of them
// (eye bags, blackheads), so a pointer kept from an earlier step could dangle.
Node* SPALayer::part(const char* name) const { return m_panelSprite ? m_panelSprite->getChildByName(name) : nullptr; }

void SPALayer::showPart(const char* name, bool visible) const
{
    if (Node* n = part(name)) n->setVisible(visible);
}

void SPALayer::parkExtraIcon()
{
    m_extraIcon->setVisible(false);
    m_extraIcon->runAction(MoveTo::create(kExtraIconSeconds, extraIconParking()));
}

void SPALayer::slideExtraIconIn()
{
    // A relative move: it ends at the right spot, 0.8 of the width, when it sets out from the
    // parking place.
    m_extraIcon->runAction(MoveBy::create(kExtraIconSeconds, Vec2(-0.5f * winSize().width, 0)));
}

// ---- step changes ----

void SPALayer::onAddChild(int step, bool back)
{
    // Past step 5 the spa is over: untreated spots, hairs and bags are taken off the portrait,
    // then the layer removes itself. That may release the layer, so nothing touches its members
    // afterwards.
    if (step > 5) {
        if (m_panelSprite) m_panelSprite->removeChildByTag(kBlackheadsTag);
        for (auto& n : m_treatTargets) n->removeFromParent();
        for (auto& n : m_eyeBagTargets) n->removeFromParent();
        m_treatTargets.clear();
        m_eyeBagTargets.clear();
        removeFromParent();
        return;
    }

    const float travel = winSize().width;
    const Vec2 origin = iconRowOrigin();
    // Step 2 covers tags 4 to 6 and step 4 tags 10 to 12; the remainder by 3 gives the column.
    // Icons start one window width aside, on the left when going back, and slide into place.
    for (int tag = 3 * (step - 1) + 1; tag <= 3 * step; ++tag) {
        MySprite* icon = createIcon(tag);
        Vec2 place(origin.x + ((tag - 1) % 3) * 0.3f * travel, origin.y + iconRowOffset(tag));
        icon->setPosition(place + Vec2(back ? -travel : travel, 0));
        icon->runAction(MoveBy::create(kSlideSeconds, Vec2(back ? travel : -travel, 0)));
        addChild(icon, 1);
        m_stepIcons.push_back(icon);
    }

    // Has to come before the cases below: it hides and parks the extra icon, which step 3 then
    // retags and shows.
    onRemoveAllChild(step, back);

    if (step == 3) {
        m_extraIcon->setTag(kExtraCucumberTag);
        m_extraIcon->setVisible(true);
        if (auto* small = dynamic_cast<Sprite*>(m_extraIcon->getChildByName("xiaoIcon")))
            small->setSpriteFrame(vaq_GetSpriteFrame(vaq_PictureName("Spa/%d.png", kExtraCucumberTag)));
        slideExtraIconIn();
    } else if (step == 4) {
        // Rebuilt from the portrait on entry, so spots no longer on it are left out when the
        // player comes back to this step.
        m_treatTargets.clear();
        for (int tag = kFirstAcneTag; tag <= kLastAcneTag; ++tag)
            if (Node* spot = photoChild(tag)) m_treatTargets.emplace_back(spot);
        if (Node* puffy = part("huanggua"); puffy && puffy->isVisible()) puffy->setVisible(false);
    } else if (step == 5) {
        if (!back) {
            // Whatever the skin step left untreated does not follow the princess on.
            if (m_panelSprite) m_panelSprite->removeChildByTag(kBlackheadsTag);
            for (auto& n : m_treatTargets) n->removeFromParent();
        }
        // Emptied in both directions, because the list now takes the eyebrow hairs in place of the
        // skin spots.
        m_treatTargets.clear();
        for (int tag = kLeftBrowHairsTag; tag <= kRightBrowHairsTag; ++tag)
            if (Node* group = photoChild(tag)) m_treatTargets.emplace_back(group);
        m_eyeBagTargets.clear();
        for (int tag = kLeftEyeBagTag; tag <= kRightEyeBagTag; ++tag)
            if (Node* bag = photoChild(tag)) m_eyeBagTargets.emplace_back(bag);
    }
}

void SPALayer::onRemoveChild(int step, bool back)
{
    // Call this before onAddChild for the same change: it slides whatever m_stepIcons holds, so a
    // new row added earlier would be carried off too. Forward leaves to the left, back to the
    // right.
    const float travel = winSize().width * (back ? 1.0f : -1.0f);
    for (MySprite* icon : m_stepIcons)
        icon->runAction(
            Sequence::create(MoveBy::create(kSlideSeconds, Vec2(travel, 0)), CallFuncN::create([this](Node* n) { moveEnd(n); })));
}

void SPALayer::moveEnd(Node* node)
{
    // Runs once per icon. The first two arrivals just count; the third drops the three oldest
    // entries, which are the old row because onAddChild appends the new one behind it.
    if (++m_arrivedCount <= 2) return;
    // The slid-out icons stay in the layer, outside the window: one may still
    // be under the finger, and its drag must end through its own hooks.
    m_stepIcons.erase(m_stepIcons.begin(), m_stepIcons.begin() + std::min<size_t>(3, m_stepIcons.size()));
    m_arrivedCount = 0;
    m_isClickMove = false;
}

void SPALayer::onRemoveAllChild(int step, bool back)
{
    if (m_panelSprite) {
        m_panelSprite->removeChildByName("nanpengyou1");
        m_panelSprite->removeChildByName("nanpengyou2");
        m_panelSprite->removeChildByName("heitou");
    }
    // The cucumber closes the eyes half a second after it is put on; a step
    // left before then must not close them in the next one, with no slice to peel.
    stopActionByTag(kEyesCloseActionTag);
    // peel opens the eyes again at the second slice taken off; a step left sooner has to restore
    // the parts here, and the count starts afresh for the next pair.
    m_biyanCount = 0;
    showPart("biyan", false);
    showPart("eyelash", true);
    showPart("yandai1", true);
    showPart("yandai2", true);
    parkExtraIcon();

    if (!m_face) return;
    if ((back && step == 3) || (!back && step == 4)) {
        m_face->onChangeTopImage(vaq_CreateSprite("img/Spa/liankong.png"));
    } else if (!back && step == 3) {
        if (Node* dull = part("mianmoNew"); dull && dull->isVisible()) {
            m_face->onChangeTopImage(vaq_CreateSprite("img/Spa/mianmo_1.png"));
            dull->setVisible(false);
        }
    }
}

// ---- the drag ----

MySprite* SPALayer::draggedIcon(Event* event) const { return event ? dynamic_cast<MySprite*>(event->getCurrentTarget()) : nullptr; }

bool SPALayer::onTouchBegan(Touch* touch, Event* event)
{
    MySprite* icon = draggedIcon(event);
    if (!icon) return false;
    m_lastTouch = touch->getLocation();

    const int tag = icon->getTag();
    // The hair tools go in the order 1, 2, 3: an early one only points at the next due.
    if (tag <= kHairDryerTag && tag - m_handleCount > 1 && m_handleCount < int(m_stepIcons.size())) {
        // With m_handleCount 0, tag 3 gives 3 > 1 and entry 0, the icon of tag 1, pulses twice;
        // tag 1 gives 1 and goes on. Returning here hangs no tool on the icon, so onTouchMoved
        // finds none to move.
        MySprite* due = m_stepIcons[m_handleCount];
        auto* pulse = Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 1.0f));
        due->runAction(Repeat::create(pulse, 2));
        return true;
    }

    adjustNodeMove(icon, icon->getPosition());
    doEyesfollowTools(touch->getLocation());
    if (Node* small = icon->getChildByName("xiaoIcon")) small->setVisible(false);

    Audio* audio = Audio::getInstance();
    switch (tag) {
    case kHairFoamTag: audio->playEffect_Ex("music/paomo.mp3", true); break;
    case kHairRinseTag: audio->playEffect_Ex("music/shui.mp3", true); break;
    case kHairDryerTag: audio->playEffect_Ex("music/chuifengji.wav", true); break;
    case kFaceFoamTag:
        audio->playEffect_Ex("music/paomo.mp3", true);
        if (m_face) m_face->setTopImage(vaq_CreateSprite("img/Spa/paomo.png"));
        break;
    case kFaceWaterTag:
    case kMaskWaterTag:
        audio->playEffect_Ex("music/shui.mp3", true);
        if (m_face) m_face->setTopImage(vaq_CreateSprite("img/Spa/shuidi.png"));
        break;
    case kFaceTowelTag:
    case kMaskTowelTag:
        // The towels wipe: no top picture, so rubbing erases.
        if (m_face) m_face->removeTopImage();
        break;
    case kFaceMaskTag:
        if (m_face) m_face->setTopImage(vaq_CreateSprite("img/Spa/mianmo.png"));
        break;
    default: audio->playEffect("music/click.wav"); break;
    }
    return true;
}

void SPALayer::onTouchMoved(Touch* touch, Event* event)
{
    MySprite* icon = draggedIcon(event);
    if (!icon) return;
    const Vec2 location = touch->getLocation();
    doEyesfollowTools(location);
    Node* tool = icon->getChildByName("LacationNode");
    if (!tool) return;
    // Moving by the finger's step keeps the gap between finger and tool: from (100, 200) to (110,
    // 195) the tool shifts by (10, -5). The treatment then works with the new position.
    tool->setPosition(tool->getPosition() + (location - m_lastTouch));
    m_lastTouch = location;
    applyTreatment(icon, tool, touch);
}

void SPALayer::onTouchEnded(Touch* touch, Event* event)
{
    Audio::getInstance()->stopAllEffects();
    MySprite* icon = draggedIcon(event);
    if (icon) {
        if (Node* tool = icon->getChildByName("LacationNode")) {
            tool->stopAllActions();
            tool->removeAllChildren();
            tool->removeFromParent();
        }
        if (Node* small = icon->getChildByName("xiaoIcon")) small->setVisible(true);
    }
    showPart("kuZui", false);
    m_zaMao = false;
    removeChildByName("diaomao");
    resetEyes(false);
    // Clearing the flag makes the return happen once; a second relative move would carry the icon
    // too far.
    if (m_isMoveOtherIcon) {
        m_extraIcon->setVisible(true);
        m_isMoveOtherIcon = false;
        slideExtraIconIn();
    }
}

void SPALayer::adjustNodeMove(MySprite* icon, const Vec2& point)
{
    const int picture = toolPictureNumber(icon->getTag());
    Sprite* tool = vaq_CreateSprite(vaq_PictureName("Spa/%d.png", picture));
    if (picture == kHairFoamTag) tool->setFlippedX(true);
    if (picture == kAcneTag) tool->setFlippedY(true);
    tool->setAnchorPoint(Vec2::ZERO);
    tool->setPosition(toolPictureOffset(picture));
    tool->setName("LacationNode");
    icon->addChild(tool);

    // Pictures count from 1 and the table from 0, so picture 5 reads entry 4; the range test keeps
    // numbers outside 1 to 16 away from the table.
    if (picture >= 1 && picture <= 16 && GlobalIsEffect[picture - 1]) {
        if (auto* effect = ParticleSystemQuad::create(vaq_PictureName("img/effect/%d.plist", picture == kFaceFoamTag ? kHairFoamTag : picture))) {
            effect->setAutoRemoveOnFinish(true);
            effect->setScale(2.0f);
            if (picture == kHairDryerTag) {
                // The dryer blows downwards.
                effect->setPosition(perVec(0.3f, 0.75f, tool));
                effect->setRotation(180);
            } else {
                effect->setPosition(perVec(0.3f, 0.65f, tool));
            }
            tool->addChild(effect);
        }
    }
    showPart("kuZui", true);
}

// ---- the pupils ----

void SPALayer::doEyesfollowTools(const Vec2& point)
{
    Node* eyes = part("eyes");
    // A follow move in progress is left to finish, so the aim changes at most once per 0.1 second
    // however fast touches arrive.
    if (!eyes || eyes->getActionByTag(kEyesFollowActionTag)) return;
    // From where the pupils are drawn: their rest position is in the photo
    // node's points, the finger in screen points.
    const Vec2 d = point - (eyes->getParent() ? eyes->getParent()->convertToWorldSpace(m_originPos) : m_originPos);
    // Direction alone counts, not distance. At a global scale of 1 a finger straight right moves
    // the pupils to 4.5 right of rest, one straight above to 4.5 up.
    const float angle = std::atan2(d.y, d.x);
    const float reach = 4.5f * vaqUiGlobalData::getInstance()->globalScale;
    eyes->stopAllActions();
    Action* follow = MoveTo::create(0.1f, m_originPos + Vec2(std::cos(angle), std::sin(angle)) * reach);
    follow->setTag(kEyesFollowActionTag);
    eyes->runAction(follow);
}

void SPALayer::resetEyes(bool keepStill)
{
    Node* eyes = part("eyes");
    if (!eyes) return;
    // Stop first, then reset: a running move would shift the pupils off the rest position again.
    eyes->stopAllActions();
    eyes->setPosition(m_originPos);
    eyes->setRotation(0);
    if (keepStill) return;
    const float u = 0.5f * vaqUiGlobalData::getInstance()->globalScale;
    auto glance = [u](bool alongX) {
        auto v = [alongX](float d) { return alongX ? Vec2(d, 0) : Vec2(0, d); };
        // The four moves add up to zero: with u = 0.5 the offset goes 1.25, -1.25, 0.5, 0. That
        // lets the loop repeat without drift.
        return Sequence::create(MoveBy::create(0.5f, v(2.5f * u)), MoveBy::create(1.0f, v(-5 * u)),
                                MoveBy::create(0.35f, v(3.5f * u)), MoveBy::create(0.1f, v(-u)));
    };
    // The pauses are drawn when the loop is built and repeat unchanged until resetEyes is called
    // again.
    eyes->runAction(RepeatForever::create(Sequence::create(glance(false), DelayTime::create(randomPause()), glance(true),
                                                           DelayTime::create(randomPause()))));
}

// ---- items waiting for a tap ----

void SPALayer::onShowWaitClick(MySprite* sprite)
{
    sprite->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 180), FadeTo::create(0.5f, 255))));
    sprite->setCallback([this](Ref* sender) { peel(static_cast<MySprite*>(sender)); });
}

void SPALayer::peel(MySprite* item)
{
    Audio::getInstance()->playEffect("music/click.wav");
    // This kind leaves at once, without the fade, and does not count towards opening the eyes.
    if (item->getName() == "heitou") {
        item->removeFromParent();
        return;
    }
    // The first item taken off brings the count to 1 and the eyes stay closed; the second brings 2
    // and opens them.
    if (++m_biyanCount > 1) {
        showPart("biyan", false);
        showPart("eyelash", true);
        showPart("yandai1", true);
        showPart("yandai2", true);
    }
    // Disabled for the half second of the fade, so a second tap cannot count the same item twice.
    item->setEnabled(false);
    item->stopAllActions(); // the waiting pulse would fight the fade
    item->runAction(Sequence::create(Spawn::create(MoveBy::create(0.5f, Vec2(0, -100)), FadeOut::create(0.5f)),
                                     RemoveSelf::create()));
}

/*
 * Builds the portrait as sprites in one photo node, then lays the tools layer and two arrows over
 * it and keeps the step counter that drives them. The portrait must exist before the tools layer
 * is added, because the layer finds its targets in it by tag and name. An arrow tap, or the
 * delayed end of the hair band, reaches onClickMove, which has the layer swap its tool rows and
 * opens the finale once the counter passes 5. The layer reports back through callbacks, two of
 * which swap hair pictures and tags.
 */
#include "scenes/spa/SPAScene.h"
#include "app/Audio.h"
#include "app/GameConfig.h"
#include "app/GameData.h"
#include "gui/CanvasNode.h"
#include "gui/MySprite.h"
#include "platform/CPlatformDelegate.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/makeup/ShowLayer.h"
#include "scenes/spa/SPALayer.h"
#include "scenes/spa/SpaPortraitTag.h"
#include "engine/base/Director.h"

using namespace eng;

namespace {

constexpr float kPhotoBottom = GameConfig::kBannerBand; // the photo node sits above the shelf and the banner

Size winSize() { return Director::getInstance()->getWinSize(); }

void reportStep(int step) { CPlatformDelegate::getInstance()->doEventByName(vaq_PictureName("spa%d", step)); }

// Does nothing when `n` is null or not a Sprite: the cast then yields null, so a lookup result can
// be passed in unchecked.
void setFrame(Node* n, const char* name)
{
    if (auto* s = dynamic_cast<Sprite*>(n)) s->setSpriteFrame(vaq_GetSpriteFrame(name));
}

} // namespace

SPAScene* SPAScene::create() { return eng::twoPhaseCreate(new SPAScene(), &SPAScene::init); }

SPAScene::SPAScene() = default;

// The delayed step change after the hair band captures `this`, so pending callbacks are cancelled
// here.
SPAScene::~SPAScene()
{
    unscheduleAllCallbacks();
    stopAllActions();
}

void SPAScene::onEnter()
{
    ActivityScene::onEnter();
    initView();
}

void SPAScene::initView()
{
    const Size w = winSize();
    Sprite* bg = vaq_CreateSprite("img/beijing.png");
    bg->setPosition(perVec(0.5f, 0.5f));
    bg->setScale(GameConfig::getInstance()->getBgScale());
    addChild(bg, -1);

    Node* photo = Node::create();
    photo->setName("PhotoNode");
    photo->setContentSize(*GameConfig::getDesignDeviceSize());
    // Anchored at the middle of its bottom edge, the portrait is centred at any window width and
    // stands on the shelf's top. openFinale relies on this anchor.
    photo->setAnchorPoint(Vec2(0.5f, 0));
    photo->setPosition(Vec2(0.5f * w.width, kPhotoBottom));
    addChild(photo);
    m_photoNode = photo;

    const int p = GameData::getInstance()->getPersonType();
    // Types other than 1 and 2 show princess 3, so the picture names below end in 1 to 3.
    m_type = (p == 1 || p == 2) ? p : 3;
    buildPortrait(m_type);

    m_toolsLayer = SPALayer::create();
    // The photo node and the callbacks are set before addChild, so they are in place when the
    // layer enters.
    m_toolsLayer->setPanelSprite(photo);
    wireToolsLayer();
    addChild(m_toolsLayer.get());

    auto arrow = [this](int tag, float fx) {
        auto* a = MySprite::createWithSpriteFrameName("other_icon/xiayixiang.png", [this](Ref* sender) { moveSpaItem(sender); },
                                                      Shrink);
        // Both arrows start hidden: step 1 is left through the hair band, and onClickMove decides
        // their visibility from then on.
        a->setVisible(false);
        a->setTag(tag);
        const Size win = winSize();
        a->setPosition(Vec2(fx * win.width, 0.18f * win.height + kPhotoBottom));
        addChild(a);
        return a;
    };
    m_previousArrow = arrow(kPreviousTag, 0.1f);
    m_nextArrow = arrow(kNextTag, 0.9f);
    m_nextArrow->setRotationSkewY(180); // the same picture, pointing forward

    reportStep(m_step);
}

void SPAScene::buildPortrait(int princess)
{
    struct PartRow {
        std::string image;
        float fx, fy;
        int tag;
        const char* name;
    };
    // Marks rows that get no tag of their own and are found by name instead.
    constexpr int kNoTag = -1;
    // Later rows are drawn on top.
    const PartRow rows[] = {
        {vaq_PictureName("img/Spa/shenzi_%d.png", princess), 0.495f, -0.116f, kPortraitBodyTag, nullptr},
        {"img/Spa/yanbai.png", 0.49f, 0.51f, kFaceLayerTag, nullptr},
        {"Spa/morenyanzhu.png", 0.492f, 0.416f, kEyesTag, "eyes"},
        {vaq_PictureName("img/Spa/lian_%d.png", princess), 0.5f, 0.45f, kFaceLayerTag, nullptr},
        {vaq_PictureName("img/Spa/biyan_%d.png", princess), 0.495f, 0.425f, kNoTag, "biyan"},
        {vaq_PictureName("img/Spa/shengqi_%d.png", princess), 0.495f, 0.308f, kNoTag, "kuZui"},
        {"img/Spa/mianmo_1.png", 0.5f, 0.45f, kNoTag, "mianmoNew"},
        {"img/Spa/huanggua.png", 0.5f, 0.45f, kNoTag, "huanggua"},
        {"Spa/morenyanjiemao.png", 0.488f, 0.429f, kNoTag, "eyelash"},
        {"Spa/heiyanquan.png", 0.355f, 0.4f, kLeftEyeBagTag, "yandai1"},
        {"Spa/heiyanquan.png", 0.63f, 0.4f, kRightEyeBagTag, "yandai2"},
        {"Spa/fencidian_1.png", 0.36f, 0.35f, kFirstAcneTag, nullptr},
        {"Spa/fencidian_1.png", 0.5f, 0.43f, kFirstAcneTag + 1, nullptr},
        {"Spa/fencidian_1.png", 0.65f, 0.32f, kLastAcneTag, nullptr},
        {"Spa/heitou.png", 0.5f, 0.365f, kBlackheadsTag, nullptr},
        {"Spa/morenmeimao.png", 0.49f, 0.47f, kFaceLayerTag, "eyebrow"},
    };
    // Every part has z order 0, so the drawing order is the order of adding: moving a row changes
    // what covers what.
    Node* photo = m_photoNode;
    for (const PartRow& row : rows) {
        Sprite* s = vaq_CreateSprite(row.image);
        s->setPosition(perVec(row.fx, row.fy, photo));
        if (row.tag != kNoTag) s->setTag(row.tag);
        if (row.name) s->setName(row.name);
        photo->addChild(s, 0);
    }
    // The body is found as the first child, so it must stay the first row of the table.
    photo->getChildren().front()->setAnchorPoint(Vec2(0.5f, 0)); // the body stands on its feet
    photo->getChildByName("biyan")->setVisible(false);
    photo->getChildByName("yandai1")->setRotationSkewY(180); // the left bag is the right one mirrored

    // Added after the rows and centred on the same point as the face picture, so the dirt covers
    // it.
    Sprite* dirtyFace = vaq_CreateSprite("img/Spa/zanglian.png");
    dirtyFace->setTag(kDirtyFaceTag);
    CanvasNode* face = CanvasNode::create(dirtyFace, 1);
    face->setAnchorPoint(Vec2(0.5f, 0.5f));
    face->setPosition(perVec(0.5f, 0.45f, photo));
    face->setName("face");
    photo->addChild(face, 0);

    // Two stray hairs over each eyebrow; the left pair is the right one mirrored.
    auto strayHairs = [photo](float fx, float secondX, bool mirrored, int tag) {
        Node* group = Node::create();
        for (int j = 1; j <= 2; ++j) {
            Sprite* s = vaq_CreateSprite(vaq_PictureName("Spa/zamao%d.png", j));
            s->setPosition(Vec2(j == 1 ? 0 : secondX, 0));
            // These tags repeat the hair's 1 and 2, but belong to the group's children, not to the
            // photo node's.
            s->setTag(j);
            if (mirrored) s->setRotationSkewY(180);
            group->addChild(s);
        }
        group->setPosition(perVec(fx, 0.485f, photo));
        group->setTag(tag);
        photo->addChild(group, 0);
    };
    strayHairs(0.6f, 50, false, kRightBrowHairsTag);
    strayHairs(0.4f, -60, true, kLeftBrowHairsTag);

    // Wet and dirty hair share one position, so revealing one under the other shows no jump.
    Sprite* wet = vaq_CreateSprite("img/Spa/toufa_shi.png");
    wet->setPosition(perVec(0.505f, 0.339f, photo));
    wet->setTag(kWetHairTag);
    wet->setVisible(false);
    photo->addChild(wet, 0);
    Sprite* dirty = vaq_CreateSprite("img/Spa/toufa_zang.png");
    dirty->setPosition(perVec(0.505f, 0.339f, photo));
    dirty->setTag(kDirtyHairTag);
    photo->addChild(dirty, 0);
}

void SPAScene::wireToolsLayer()
{
    // Calling an empty std::function throws, so the unused callback gets an empty body.
    m_toolsLayer->toolDoneCallback = [](int) {};
    m_toolsLayer->hairRinsedCallback = [this](int) { hairRinsed(); };
    m_toolsLayer->hairDriedCallback = [this](int) { hairDried(); };
    m_toolsLayer->stepDoneCallback = [this](int) { scheduleOnce([this](float) { onClickMove(2); }, 0.2f, "0"); };
}

void SPAScene::hairRinsed()
{
    // The rinse is done: the dirty hair becomes the dry hair, still
    // invisible; the wet hair becomes the rinsed hair.
    if (Node* dirty = m_photoNode->getChildByTag(kDirtyHairTag)) {
        dirty->stopAllActions(); // the rinse's last fade would otherwise show it again
        setFrame(dirty, "img/Spa/toufa_gan.png");
        dirty->setOpacity(0);
        dirty->setVisible(false);
    }
    if (Node* wet = m_photoNode->getChildByTag(kWetHairTag)) {
        wet->setOpacity(255);
        wet->setTag(kRinsedHairTag);
    }
}

// Tags 3 and 1 become 65 and 66, so a repeated call finds neither sprite and changes nothing.
void SPAScene::hairDried()
{
    // The dryer is done: the rinsed hair waits, hidden, as the banded hair.
    if (Node* wet = m_photoNode->getChildByTag(kRinsedHairTag)) {
        setFrame(wet, "img/Spa/toufa_bang.png");
        wet->setVisible(false);
        wet->setTag(kBandedHairTag);
        wet->setOpacity(255);
    }
    if (Node* dry = m_photoNode->getChildByTag(kDirtyHairTag)) {
        dry->setOpacity(255);
        dry->setTag(kDryHairTag);
    }
}

void SPAScene::moveSpaItem(Ref* sender)
{
    if (auto* n = dynamic_cast<Node*>(sender)) onClickMove(n->getTag());
}

// The click sounds even when the tap is then ignored. The step is not clamped here; the arrows'
// visibility keeps it in range. Going from 2 to 3 reveals the previous arrow, going back to 2
// hides it, and going from 5 to 6 hides both.
void SPAScene::onClickMove(int direction)
{
    Audio::getInstance()->playEffect("music/click.wav");
    if (m_toolsLayer->getIsClickMove()) return;
    // Set before the layer is called, since the layer clears it when the old icons have arrived.
    m_toolsLayer->setIsClickMove(true);

    const bool back = direction == 1;
    const int oldStep = m_step;
    m_step += back ? -1 : 1;
    m_previousArrow->setVisible(m_step >= 3 && m_step <= 5);
    m_nextArrow->setVisible(m_step <= 5);

    m_toolsLayer->onRemoveChild(oldStep, back);
    m_toolsLayer->onAddChild(m_step, back);

    if (m_step > 5) openFinale();
    reportStep(m_step);
}

void SPAScene::openFinale()
{
    Audio::getInstance()->playEffect("music/pay.mp3");
    // The photo node becomes the whole window (what the finale photographs),
    // shifted so the portrait stays where it was.
    const Size w = winSize();
    const Size design = *GameConfig::getDesignDeviceSize();
    // Widening a centred node moves its left edge, and the children with it, so the node shifts by
    // half the difference. With a window 1000 wide and a design width of 800, the left edge is at
    // 500 − 400 = 100; afterwards it is at 600 − 500 = 100.
    m_photoNode->setPositionX(m_photoNode->getPositionX() + (w.width - design.width) / 2);
    m_photoNode->setContentSize(w);
    // The parent is this scene.
    m_photoNode->getParent()->setPosition(Vec2::ZERO);

    if (auto* show = ShowLayer::create()) {
        m_showLayer = show;
        show->setPanelNode(m_photoNode);
        addChild(show);
    }
    // The finale shows the dry hair, not the hair band.
    setFrame(m_photoNode->getChildByTag(kBandedHairTag), "img/Spa/toufa_gan.png");
}

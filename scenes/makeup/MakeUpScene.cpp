/*
 * Builds the makeup stage when the scene enters: a background, a photo node holding the portrait,
 * and the makeup layer that works on it. The person type read from GameData picks the body and
 * face pictures, and the parts are then stacked back to front in the photo node. Several get
 * names, the handles by which code holding the photo node can find them. The scene keeps a plain
 * pointer to the photo node, which its child list owns, and a counted one to the layer.
 */
#include "scenes/makeup/MakeUpScene.h"
#include "app/GameConfig.h"
#include "app/GameData.h"
#include "gui/CanvasNode.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/makeup/MakeUpLayer.h"
#include "scenes/makeup/ShaderSprite.h"
#include <cstdio>
#include <string>
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"

using namespace eng;

MakeUpScene* MakeUpScene::create() { return eng::twoPhaseCreate(new MakeUpScene(), &MakeUpScene::init); }

MakeUpScene::MakeUpScene() = default;

MakeUpScene::~MakeUpScene()
{
    unscheduleAllCallbacks();
    stopAllActions();
}

void MakeUpScene::onEnter()
{
    ActivityScene::onEnter();
    initView();
}

void MakeUpScene::initView()
{
    const Size w = Director::getInstance()->getWinSize();
    Sprite* bg = vaq_CreateSprite("img/beijing.png");
    bg->setPosition(perVec(0.5f, 0.5f));
    bg->setScale(GameConfig::getInstance()->getBgScale());
    bg->setName("beijing");
    addChild(bg, -1);

    Node* photo = Node::create();
    photo->setName("PhotoNode");
    photo->setContentSize(*GameConfig::getDesignDeviceSize());
    photo->setAnchorPoint(Vec2(0.5f, 0));
    photo->setPosition(Vec2(0.5f * w.width, GameConfig::kBannerBand));
    addChild(photo);
    m_photoNode = photo;

    const int p = GameData::getInstance()->getPersonType();
    // Types 1 and 2 are kept and any other value becomes 3, so a stored 0 or 7 loads shenzi_3.png
    // and lian_3.png.
    m_type = (p == 1 || p == 2) ? p : 3;
    const std::string body = vaq_PictureName("img/Spa/shenzi_%d.png", m_type);
    const std::string face = vaq_PictureName("img/Spa/lian_%d.png", m_type);

    // Positions are fractions of the photo node, not the window, and parts are added without a z
    // order, so the sequence of the calls below is the drawing order: a part moved up the list
    // would slip behind its neighbours.
    auto place = [photo](Node* part, float fx, float fy, const char* name) {
        part->setPosition(perVec(fx, fy, photo));
        if (name) part->setName(name);
        photo->addChild(part);
    };
    // A tinted part (brows, lashes): the mask frame drawn in its category's colour picture 1.
    auto tinted = [](const char* frame, EMakeUpCategory category) -> Sprite* {
        return ShaderSprite::createTinted(std::string("#") + frame, MakeUpCategory::find(category)->paletteColour(1));
    };
    auto canvas = [](Sprite* picture) {
        CanvasNode* c = CanvasNode::create(picture, 2);
        c->setAnchorPoint(Vec2(0.5f, 0.5f));
        return c;
    };

    Sprite* bodySprite = vaq_CreateSprite(body);
    bodySprite->setAnchorPoint(Vec2(0.5f, 0));
    place(bodySprite, 0.39f, -0.116f, nullptr);
    place(vaq_CreateSprite("img/Spa/yanbai.png"), 0.39f, 0.505f, nullptr);
    place(vaq_CreateSprite("MakeUp/eyepupil/eyepupil_view/1.png"), 0.393f, 0.42f, "eyes");
    place(vaq_CreateSprite(face), 0.4f, 0.45f, nullptr);
    place(canvas(tinted("MakeUp/eyebrow/eyebrowView/1.png", kMakeUpEyebrow)), 0.39f, 0.482f, "eyebrow");
    place(canvas(vaq_CreateSprite("MakeUp/eyeshadow/eyeshadowstyle/0.png")), 0.392f, 0.419f, "eyeshadow");
    place(canvas(vaq_CreateSprite("MakeUp/lipstick/lipstick_view/1.png")), 0.395f, 0.303f, "lipstick");
    place(canvas(vaq_CreateSprite("MakeUp/blusher/blusher_view/0.png")), 0.393f, 0.372f, "blusher");
    place(canvas(tinted("MakeUp/eyelash/eyelashView/1.png", kMakeUpEyelash)), 0.393f, 0.429f, "eyelash");
    place(vaq_CreateSprite("MakeUp/necklace/necklace_view/0.png"), 0.395f, 0.179f, "necklace");
    place(vaq_CreateSprite("MakeUp/tattoo/tattoo_veiw/0.png"), 0.393f, 0.418f, "tattoo");
    Sprite* hair = Sprite::create("img/MakeUp/hairStyle/hair_1/1.png");
    place(hair, 0.318f, 0.401f, "hair");
    place(vaq_CreateSprite("MakeUp/earrings/earrings_view/0.png"), 0.392f, 0.291f, "earrings");

    // The layer gets its photo node before addChild, because adding it to a scene that is already
    // running makes it enter at once.
    m_layer = MakeUpLayer::create();
    m_layer->setPanelNode(photo);
    addChild(m_layer.get());
}

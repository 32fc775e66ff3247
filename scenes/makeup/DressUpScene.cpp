/*
 * Builds the full-length princess from a stack of pictures in the photo node and puts the dress-up
 * layer over her. Everything is made when the scene enters, so makeup selections and the save
 * state have to be handed over before that. With the save state set, the handed-over choices
 * replace the default pictures of the named parts. The layer then receives the photo node and the
 * hair, necklace and earrings numbers, and finds its parts in that node by name.
 */
#include "scenes/makeup/DressUpScene.h"
#include "app/GameConfig.h"
#include "app/GameData.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/makeup/DressUpLayer.h"
#include "scenes/makeup/ShaderSprite.h"
#include <string>
#include "engine/base/Director.h"
#include "engine/base/NotificationCenter.h"

using namespace eng;

namespace {


// A picture of the sprite-frame cache only; an empty sprite when it has none.
Sprite* cached(const std::string& frame) { return Sprite::createWithSpriteFrameName(frame); }

// A tinted part (brows, lashes) in colour picture 1 of its category.
ShaderSprite* tinted(const std::string& frame, EMakeUpCategory category)
{
    // Colour picture 1 goes through the category's palette offset: palette 1 for the brows,
    // palette 9 for the lashes. The result of find is used unchecked, so the category must be a
    // real one from 1 to 10.
    return ShaderSprite::createTinted("#" + frame, MakeUpCategory::find(category)->paletteColour(1));
}

} // namespace

DressUpScene* DressUpScene::create() { return eng::twoPhaseCreate(new DressUpScene(), &DressUpScene::init); }

// The selections start as the face the makeup starts from.
DressUpScene::DressUpScene() : m_selections(kInitialMakeUpSelections) {}

DressUpScene::~DressUpScene()
{
    unscheduleAllCallbacks();
    stopAllActions();
}

void DressUpScene::onEnter()
{
    ActivityScene::onEnter();
    initView();
}

void DressUpScene::initView()
{
    const Size w = Director::getInstance()->getWinSize();
    m_background = vaq_CreateSprite("img/dressup_beijing.png");
    m_background->setPosition(perVec(0.5f, 0.5f));
    m_background->setScale(GameConfig::getInstance()->getBgScale());
    addChild(m_background, -1);

    Node* photo = Node::create();
    photo->setName("PhotoNode");
    photo->setContentSize(*GameConfig::getDesignDeviceSize());
    photo->setAnchorPoint(Vec2(0.5f, 0));
    photo->setPosition(Vec2(0.5f * w.width, 0));
    addChild(photo);
    m_photoNode = photo;

    m_type = GameData::getInstance()->getPersonType();
    // Types 1 and 2 have their own face picture and any other type takes face 3, while the body
    // picture below uses the type unchanged.
    const int face = (m_type == 1 || m_type == 2) ? m_type : 3;

    // The small face is the makeup's face at a quarter of its size.
    constexpr float kFace = 0.234f;
    // The place is a fraction of the photo node's size. A part with a null name cannot be looked
    // up later, so it keeps the picture it gets here.
    struct Part {
        Sprite* sprite;
        float fx, fy, scale;
        const char* name;
        Vec2 anchor;
    };
    const Vec2 centre(0.5f, 0.5f), bottom(0.5f, 0), top(0.5f, 1);
    // The order is the stacking order: the eye whites and pupils come before the face picture and
    // so lie under it, the clothes lie over the body, and hair and jewellery come later still.
    // Trousers, jacket and skirt share the top anchor at height 0.745, so pieces of different
    // length hang from the same point.
    const Part parts[] = {
        {vaq_CreateSprite(vaq_PictureName("img/luomo_%d.png", m_type)), 0.5f, 0.11f, 1, nullptr, bottom},
        {vaq_CreateSprite("img/Spa/yanbai.png"), 0.55f, 0.78f, kFace, nullptr, centre},
        {cached("MakeUp/eyepupil/eyepupil_view/1.png"), 0.55f, 0.76f, kFace, "eyepupil", centre},
        {vaq_CreateSprite(vaq_PictureName("img/Spa/lian_%d.png", face)), 0.553f, 0.767f, kFace, nullptr, centre},
        {tinted("MakeUp/eyebrow/eyebrowView/1.png", kMakeUpEyebrow), 0.55f, 0.775f, kFace, "eyebrow", centre},
        {cached("MakeUp/eyeshadow/eyeshadowstyle/0.png"), 0.55f, 0.76f, kFace, "eyeshadow", centre},
        {tinted("MakeUp/eyelash/eyelashView/1.png", kMakeUpEyelash), 0.55f, 0.762f, kFace, "eyelash", centre},
        {cached("MakeUp/lipstick/lipstick_view/1.png"), 0.553f, 0.733f, kFace, "lipstick", centre},
        {cached("MakeUp/blusher/blusher_view/0.png"), 0.552f, 0.747f, 0.232f, "blusher", centre},
        {vaq_CreateSprite("img/Shoes/Shoes_1.png"), 0.553f, 0.138f, 1, "shoes", bottom},
        {vaq_CreateSprite("img/Pants/pants_0.png"), 0.554f, 0.745f, 1, "pants", top},
        {vaq_CreateSprite("img/Jacket/jacket_0.png"), 0.554f, 0.745f, 1, "jacket", top},
        {Sprite::create("img/Skirt/Skirt_1.png"), 0.554f, 0.745f, 1, "skirt", top},
        {Sprite::create("img/MakeUp/hairStyle/hair_1/1.png"), 0.535f, 0.756f, kFace, "hair", centre},
        {cached("MakeUp/earrings/earrings_view/0.png"), 0.552f, 0.732f, kFace, "earrings", centre},
        {cached("MakeUp/necklace/necklace_view/0.png"), 0.556f, 0.706f, kFace, "necklace", centre},
        {cached("MakeUp/tattoo/tattoo_veiw/0.png"), 0.552f, 0.759f, kFace, "tattoo", centre},
    };
    for (const Part& p : parts) {
        p.sprite->setAnchorPoint(p.anchor);
        p.sprite->setPosition(perVec(p.fx, p.fy, photo));
        p.sprite->setScale(p.scale);
        if (p.name) p.sprite->setName(p.name);
        photo->addChild(p.sprite);
    }
    // She starts in the basic jacket and trousers. Both lookups are used unchecked, so the names
    // "shoes" and "skirt" must stay in the table above.
    photo->getChildByName("shoes")->setVisible(false);
    photo->getChildByName("skirt")->setVisible(false);

    // Has to follow the loop, because it finds the parts by name in the photo node.
    onChangeSpirte();

    m_layer = DressUpLayer::create();
    // The hair pair is handed on whole, but necklace and earrings pass just their second number,
    // the side-column picture, where 0 means none is worn.
    const auto& hair = m_selections[kMakeUpHair - 1];
    m_layer->setHairNumber(Vec2(hair.first, hair.second)); // (colour, style)
    m_layer->setNecklaceNumber(int(m_selections[kMakeUpNecklace - 1].second));
    m_layer->setEarringsNumber(int(m_selections[kMakeUpEarrings - 1].second));
    m_layer->backgroundCallback = [this] {
        m_background->setSpriteFrame(vaq_GetSpriteFrame("img/showpage_beijing.jpg"));
        m_background->setScale(GameConfig::getInstance()->getBgScale());
    };
    m_layer->setPanelNode(photo);
    // The layer is added last, so it already has its numbers, callback and photo node when it
    // enters.
    addChild(m_layer.get());
}

void DressUpScene::onChangeSpirte()
{
    // Without handed-over makeup the default pictures from initView stay.
    if (!m_saveState || !m_photoNode) return;
    // Copies a picture's frame into a part, when both exist.
    auto dress = [this](const char* part, const std::string& picture) -> Sprite* {
        auto* s = dynamic_cast<Sprite*>(m_photoNode->getChildByName(part));
        SpriteFrame* frame = vaq_GetSpriteFrame(picture);
        // A picture that could not be found is recognised by a frame without a texture; the part
        // then keeps its old picture and the null result skips the tinting.
        if (!s || !frame->getTexture()) return nullptr;
        s->setSpriteFrame(frame);
        return s;
    };
    // The table's doll part names must match the names given in initView, or the part is silently
    // left as it was.
    for (const MakeUpCategory& category : MakeUpCategory::all()) {
        const auto& choice = m_selections[size_t(category.number - 1)];
        Sprite* part = dress(category.dollPartName, category.viewPicture(choice));
        // The brows and lashes: the chosen shape in the chosen colour.
        if (auto* tint = category.isTinted() ? dynamic_cast<ShaderSprite*>(part) : nullptr) {
            tint->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
            tint->setBlendColor4F(category.paletteColour(int(choice.first)));
        }
    }
}

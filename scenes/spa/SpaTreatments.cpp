// The spa's rule book: what each tool does while it is dragged over the
// portrait. SPALayer::onTouchMoved calls applyTreatment after it has moved
// the tool picture with the finger.
//
// Terms used below:
//   tw        the tool picture's bottom-left corner in screen points, (w, h) its size;
//   middle    the tool's rectangle (tw + (w/6, h/6), 2w/3 × 2h/3);
//   corner    a node's local origin in screen points;
//   photo     a rectangle built from a node's position and size in the photo
//             node's own coordinates, tested where it is drawn: converted to
//             screen points (the photo node's corner added). Tested as they
//             stood, such areas lay ((window width − 720) / 2, 105) below-left
//             of their pictures: the dryer dried from its own shelf icon and
//             the cucumber missed the eyes.
// No tool works while the finger is still on the shelf or on its own icon.
// Only the step-1 hair tools finish; the others change the portrait for as
// long as the player likes, and the next arrow moves on.
#include "app/Audio.h"
#include "gui/CanvasNode.h"
#include "gui/MySprite.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/spa/SPALayer.h"
#include "scenes/spa/SpaPortraitTag.h"
#include <algorithm>
#include <string>
#include <utility>

using namespace eng;

// Turns a dragged tool into changes on the portrait. Each move enters at applyTreatment, which
// picks a handler by the icon's tag; the handler compares the finger or a part of the tool picture
// with an area of the portrait. Progress is kept in the layer's counters and flags between moves,
// so some handlers depend on what others left: the rinse reads the spot order the foam wrote, the
// wipe takes spots that treatAcne has marked, and the dryer and the hair band share one stroke
// counter. The node list m_treatTargets also serves several steps.
Vec2 GlobalEffectPos[8] = {Vec2(0.2f, 0.53f), Vec2(0.15f, 0.69f), Vec2(0.32f, 0.86f), Vec2(0.65f, 0.86f),
                           Vec2(0.88f, 0.68f), Vec2(0.8f, 0.53f),  Vec2(0, 0),          Vec2(0, 0)};
// Element 0 is how many foamed spots end the foaming, element 1 how many spots the rinse visits.
// Both have to agree with the six spots in treatFoam's loop: a 7 in element 0 could not be reached
// by foaming six spots once.
int GlobalFinishCount[16] = {6, 6, 5, 4};
int GlobalIsEffect[16] = {1, 1, 1, 1, 1};

namespace {

// The side of the square around a foam spot, in screen points. A spot drawn at (300, 500) takes
// touches from (220, 420) to (380, 580).
constexpr float kSpotSquare = 160;

// Goes through the node's parents, so corners of nodes with different parents can be compared.
Vec2 corner(const Node* n) { return n->convertToWorldSpace(Vec2::ZERO); }

// Rectangle of `n`'s size centred on its position, in its parent's coordinates.
Rect centredOnPosition(const Node* n)
{
    // Taking off half the size presumes an anchor in the middle. A 200 × 100 node at (300, 400)
    // gives the origin (200, 350).
    const Size& s = n->getContentSize();
    return Rect(n->getPositionX() - s.width / 2, n->getPositionY() - s.height / 2, s.width, s.height);
}

// A copy of the tool's place and size for one move; the handlers take a new one each time. Leaving
// a sixth off every side in middle() means that a tool whose rim just grazes an area does not
// count: a 120 × 60 tool at (300, 200) gives (320, 210) with size 80 × 40.
struct ToolBox {
    Vec2 tw;
    float w, h;
    Rect middle() const { return Rect(tw.x + w / 6, tw.y + h / 6, 2 * w / 3, 2 * h / 3); }
};
ToolBox toolBox(const Node* tool)
{
    return ToolBox{corner(tool), tool->getContentSize().width, tool->getContentSize().height};
}

void setFrame(Node* n, const std::string& name)
{
    // The cast lets a null pointer or a node that is not a sprite pass without any change.
    if (auto* s = dynamic_cast<Sprite*>(n)) s->setSpriteFrame(vaq_GetSpriteFrame(name));
}

} // namespace

bool SPALayer::isOverShelf(const MySprite* icon, const Vec2& touch) const
{
    // The touch is brought into the node's own space and tested against (0, 0, w, h), so the
    // node's position, anchor and parents need no separate arithmetic.
    auto holds = [&touch](const Node* n) {
        const Size& s = n->getContentSize();
        return Rect(0, 0, s.width, s.height).containsPoint(n->convertToNodeSpace(touch));
    };
    return (m_shelf && holds(m_shelf)) || holds(icon);
}

Rect SPALayer::photoToScreen(const Rect& r) const
{
    // The origin is converted but the size is kept, so the result fits the drawn area as long as
    // the photo node is neither scaled nor rotated. With the photo's corner at (40, 105), an
    // origin of (100, 200) becomes (140, 305).
    if (!m_panelSprite) return r;
    return Rect(m_panelSprite->convertToWorldSpace(r.origin), r.size);
}

SPALayer::Treatment SPALayer::treatmentOf(int tag)
{
    // Six tags share treatFace, which tells them apart again by the icon's tag. A new tool needs a
    // row here, or its drags have no effect.
    static const std::pair<int, Treatment> kTreatments[] = {
        {kHairFoamTag, &SPALayer::treatFoam},       {kHairRinseTag, &SPALayer::treatRinse},
        {kHairDryerTag, &SPALayer::treatDryer},     {kExtraBandTag, &SPALayer::treatHairBand},
        {kFaceFoamTag, &SPALayer::treatFace},       {kFaceWaterTag, &SPALayer::treatFace},
        {kFaceTowelTag, &SPALayer::treatFace},      {kFaceMaskTag, &SPALayer::treatFace},
        {kMaskWaterTag, &SPALayer::treatFace},      {kMaskTowelTag, &SPALayer::treatFace},
        {kExtraCucumberTag, &SPALayer::treatCucumber}, {kAcneTag, &SPALayer::treatAcne},
        {kAcneWipeTag, &SPALayer::wipeAcne},        {kNoseStripTag, &SPALayer::treatNoseStrip},
        {kTweezersTag, &SPALayer::treatTweezers},   {kEyePatchTag, &SPALayer::treatEyePatch},
        {kSteamTag, &SPALayer::treatSteam},
    };
    for (const auto& [toolTag, treatment] : kTreatments)
        if (toolTag == tag) return treatment;
    return nullptr;
}

void SPALayer::applyTreatment(MySprite* icon, Node* tool, Touch* touch)
{
    const Vec2 location = touch->getLocation();
    // Tested on every move and not just at the start, so a drag that comes back over the shelf
    // pauses there and goes on when it leaves.
    if (isOverShelf(icon, location)) return;
    // Finished tools (tag + 100) change nothing.
    if (Treatment treatment = treatmentOf(icon->getTag())) (this->*treatment)(icon, tool, location);
}

void SPALayer::finishTool(MySprite* icon)
{
    // The raised tag is what stops the tool, because treatmentOf has no row for it. Callbacks that
    // want the original tag must therefore get it before this call or from a copy.
    icon->setTag(icon->getTag() + kFinishedTagStep);
    if (Node* check = icon->getChildByName("finish")) check->setVisible(true);
    Audio::getInstance()->playEffect("music/finish.wav");
}

// ---- step 1: the hair ----

void SPALayer::treatFoam(MySprite* icon, Node*, const Vec2& touch)
{
    Node* hair = photoChild(kDirtyHairTag);
    if (!hair) return;
    const int tag = icon->getTag();
    // There is no break: where squares overlap, one touch foams several spots.
    for (int i = 0; i < 6; ++i) {
        const Vec2 p = perVec(GlobalEffectPos[i].x, GlobalEffectPos[i].y, hair);
        const Vec2 onScreen = hair->convertToWorldSpace(p);
        Rect square(onScreen.x - kSpotSquare / 2, onScreen.y - kSpotSquare / 2, kSpotSquare, kSpotSquare);
        // The finger is tested here, not the tool picture. A spot with a non-zero order already
        // has its foam and is passed over.
        if (!square.containsPoint(touch) || m_spotOrder[i] != 0) continue;
        Node* foam = ParticleSystemQuad::create(vaq_PictureName("img/effect/%d.plist", tag));
        if (!foam) foam = Node::create(); // a missing effect still counts the spot
        foam->setAnchorPoint(Vec2(0.5f, 0.5f));
        // A finished effect may leave the scene by itself. Its entry in m_treatTargets stays, so
        // the numbering below still holds.
        if (auto* ps = dynamic_cast<ParticleSystemQuad*>(foam)) ps->setAutoRemoveOnFinish(true);
        foam->setScale(3.0f);
        foam->setPosition(p);
        hair->addChild(foam);
        m_treatTargets.emplace_back(foam);
        // The order is one more than the foam's index in m_treatTargets, provided the list was
        // empty at the start. If spot 4 is foamed first and spot 2 next, they get orders 1 and 2
        // and indexes 0 and 1. Zero means no foam.
        m_spotOrder[i] = ++m_foamCount;
        if (m_foamCount >= GlobalFinishCount[0]) {
            if (toolDoneCallback) toolDoneCallback(tag);
            ++m_handleCount;
            // Only the count starts over. The spot orders and the foam list stay filled, because
            // the rinse works from them.
            m_foamCount = 0;
            finishTool(icon);
        }
    }
}

void SPALayer::treatRinse(MySprite* icon, Node*, const Vec2& touch)
{
    const int tag = icon->getTag();
    Node* hair = photoChild(kDirtyHairTag);
    if (!hair) return;
    bool rinsed = false;
    for (int i = 0; i < GlobalFinishCount[1]; ++i) {
        const Vec2 onScreen = hair->convertToWorldSpace(perVec(GlobalEffectPos[i].x, GlobalEffectPos[i].y, hair));
        Rect square(onScreen.x - kSpotSquare / 2, onScreen.y - kSpotSquare / 2, kSpotSquare, kSpotSquare);
        // A spot without foam cannot be rinsed, and a rinsed one is back at 0, so it counts once.
        if (!square.containsPoint(touch) || m_spotOrder[i] <= 0) continue;
        ++m_rinseCount;
        // The hair loses 31 of opacity per rinsed spot: 224 after the first, 69 after the sixth.
        // The clamp would matter from a ninth spot on, where 255 − 279 is negative and would wrap
        // in the uint8_t.
        hair->runAction(FadeTo::create(0.5f, uint8_t(std::clamp(255 - 31 * m_rinseCount, 0, 255))));
        const size_t foam = size_t(m_spotOrder[i] - 1);
        // The node leaves the scene but its list entry stays. Erasing it would shift the later
        // entries and make the remaining spot orders point at the wrong foam.
        if (foam < m_treatTargets.size()) m_treatTargets[foam]->removeFromParent();
        m_spotOrder[i] = 0;
        if (Node* wet = photoChild(kWetHairTag)) wet->setVisible(true);
        rinsed = true;
    }
    // The tool ends on the move that clears the last foam. Without the rinsed flag, a move over
    // hair that was never foamed would find all orders at 0 and finish the tool at once.
    if (!rinsed || std::any_of(m_spotOrder.begin(), m_spotOrder.end(), [](int o) { return o > 0; })) return;
    ++m_handleCount;
    // Emptied here because later steps put their own nodes in the same list.
    m_treatTargets.clear();
    m_rinseCount = 0;
    if (hairRinsedCallback) hairRinsedCallback(tag);
    finishTool(icon);
}

void SPALayer::treatDryer(MySprite* icon, Node*, const Vec2& touch)
{
    const int tag = icon->getTag();
    Node* wet = photoChild(kRinsedHairTag);
    if (!wet || !photoToScreen(centredOnPosition(wet)).containsPoint(touch)) return;
    // Counts moves over the hair, not time: holding the finger still dries nothing.
    ++m_strokeCount;
    if (Node* dry = photoChild(kDirtyHairTag)) { // the dry hair since the rinse
        dry->setVisible(true);
        // Each stroke adds 2.5 of opacity, cut to a whole number: 2 after the first, 100 after the
        // fortieth, 250 after the hundredth, which ends the drying.
        dry->setOpacity(uint8_t(std::clamp(int(m_strokeCount * 2.5f), 0, 255)));
    }
    if (m_strokeCount > 99) {
        // The hair band uses the same counter and refuses to work above 4, so it must find 0 here.
        m_strokeCount = 0;
        if (hairDriedCallback) hairDriedCallback(tag);
        finishTool(icon); // drying does not count for the order of tools 1 to 3
        m_isMoveOtherIcon = true;
    }
}

void SPALayer::treatHairBand(MySprite* icon, Node* tool, const Vec2&)
{
    Node* dry = photoChild(kDryHairTag);
    if (!dry) return;
    // The area below starts at the picture's middle and is 0.6 of its height, so it reaches a
    // tenth of the height above the top edge. For 300 × 400 hair at (360, 600) it covers x 210 to
    // 510 and y 600 to 840 in photo coordinates.
    const Size& s = dry->getContentSize();
    // The upper part of the dry hair.
    const Rect area = photoToScreen(Rect(dry->getPositionX() - s.width / 2, dry->getPositionY(), s.width, 0.6f * s.height));
    if (!area.intersectsRect(toolBox(tool).middle()) || m_strokeCount > 4) return;
    // Four moves just count; the fifth puts the band on. The counter then stays at 5, and the test
    // above turns later moves away.
    if (++m_strokeCount < 5) return;
    if (Node* band = photoChild(kBandedHairTag)) band->setVisible(true);
    dry->setVisible(false);
    if (stepDoneCallback) stepDoneCallback(icon->getTag());
    parkExtraIcon();
}

// ---- steps 2 and 3: the face canvas ----

void SPALayer::treatFace(MySprite* icon, Node* tool, const Vec2&)
{
    if (!m_face) return;
    const ToolBox box = toolBox(tool);
    // The tool's bottom-left corner in canvas coordinates. The cases below shift it to the part of
    // the picture that rubs: for a 200 × 100 towel by (70, 50).
    const Vec2 p = m_face->convertToNodeSpace(box.tw);
    const int tag = icon->getTag();
    Vec2 rubPoint = p;
    // The side of the square used for the hit test alone; rub receives just the point.
    float side = 50;
    switch (tag) {
    case kFaceFoamTag: rubPoint = p + Vec2(0.1f * box.w, 0); break;
    case kFaceWaterTag:
    case kMaskWaterTag: rubPoint = p + Vec2(0.25f * box.w, 0.5f * box.h); break;
    case kFaceTowelTag:
    case kMaskTowelTag:
        rubPoint = p + Vec2(0.35f * box.w, 0.5f * box.h);
        side = 80;
        break;
    default: break; // the mask: its corner
    }
    const Size& canvas = m_face->getContentSize();
    // The point itself may lie a little outside the canvas. At x = −30 a 50-wide square still
    // reaches x = 20 and counts.
    if (!Rect(rubPoint.x, rubPoint.y, side, side).intersectsRect(Rect(0, 0, canvas.width, canvas.height))) return;
    m_face->rub(rubPoint);
    if (!m_face->getIsRender()) m_face->setIsRender(true);
}

// ---- step 3: the cucumber ----

void SPALayer::treatCucumber(MySprite*, Node* tool, const Vec2& touch)
{
    Node* eyes = photoChild(kEyesTag);
    if (!eyes || !photoToScreen(centredOnPosition(eyes)).containsPoint(touch)) return;
    tool->removeFromParent(); // the rest of this drag does nothing more

    // Runs on the layer, since the tool has just left the scene. The half second outlasts the
    // slices' flight of 0.3 seconds, so the eyes change once the slices lie on them.
    Action* close = Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                                         showPart("biyan", true);
                                         showPart("eyelash", false);
                                     }));
    close->setTag(kEyesCloseActionTag);
    runAction(close);

    // The name serves as the guard: while a slice of that name is on the portrait, another
    // cucumber adds none there.
    if (!part("nanpengyou1")) placeCucumberSlice("nanpengyou1", touch, perVec(0.36f, 0.425f, m_panelSprite));
    if (!part("nanpengyou2")) placeCucumberSlice("nanpengyou2", touch, perVec(0.63f, 0.425f, m_panelSprite));
    parkExtraIcon();
}

void SPALayer::placeCucumberSlice(const char* name, const Vec2& from, const Vec2& to)
{
    auto* slice = MySprite::createWithSpriteFrameName("Spa/huangua.png", [](Ref*) {}, Gray);
    slice->setPosition(from);
    // Disabled until the sequence below has run for 2.3 seconds, so a click cannot come before the
    // slice has changed its picture.
    slice->setEnabled(false);
    slice->setName(name);
    m_panelSprite->addChild(slice);
    // The action passes the node it runs on, which is this slice, so the cast back to MySprite
    // holds. Both slices hide the same parts; the second merely repeats the calls.
    slice->runAction(Sequence::create(MoveTo::create(0.3f, to), DelayTime::create(2.0f), CallFuncN::create([this](Node* n) {
                                          // The slice has soaked up the puffiness: it yellows and waits to be peeled.
                                          auto* s = static_cast<MySprite*>(n);
                                          s->setSpriteFrame(vaq_GetSpriteFrame("Spa/huangguahuangbian.png"));
                                          s->setEnabled(true);
                                          showPart("yandai1", false);
                                          showPart("yandai2", false);
                                          showPart("huanggua", false);
                                          onShowWaitClick(s);
                                      })));
}

// ---- step 4: the skin ----

namespace {
// An acne spot's square: 22 × 22 centred on its corner.
Rect spotSquare(const Node* spot)
{
    const Vec2 c = corner(spot);
    return Rect(c.x - 11, c.y - 11, 22, 22);
}
} // namespace

void SPALayer::treatAcne(MySprite*, Node* tool, const Vec2&)
{
    const ToolBox box = toolBox(tool);
    // A 20 × 20 square that starts 30 from the tool's left edge and at four fifths of its height.
    // With a tool 200 high at (300, 400) it covers (330, 560) to (350, 580), and a spot whose
    // corner is at (355, 565) is touched.
    const Rect tip(box.tw.x + 30, box.tw.y + 0.8f * box.h, 20, 20);
    for (auto& spot : m_treatTargets) {
        // The list is shared with other steps, so the range test keeps a foreign tag from indexing
        // outside the three flags.
        const int k = spot->getTag() - kFirstAcneTag;
        if (k < 0 || k > 2 || m_acneTreated[k] != 0 || !tip.intersectsRect(spotSquare(spot.get()))) continue;
        setFrame(spot.get(), "Spa/fencidian.png");
        // This flag is what wipeAcne waits for. It also keeps the picture from being set again on
        // later moves.
        m_acneTreated[k] = 1;
    }
}

void SPALayer::wipeAcne(MySprite*, Node* tool, const Vec2&)
{
    const ToolBox box = toolBox(tool);
    // A 22 × 22 square starting 32 below the tool's top edge. For a tool 150 high at (200, 300) it
    // covers (210, 418) to (232, 440).
    const Rect pad(box.tw.x + 10, box.tw.y + box.h - 32, 22, 22);
    for (auto& spot : m_treatTargets) {
        const int k = spot->getTag() - kFirstAcneTag;
        if (k < 0 || k > 2 || m_acneCleared[k] != 0 || m_acneTreated[k] != 1) continue; // untreated spots stay
        if (!pad.intersectsRect(spotSquare(spot.get()))) continue;
        spot->runAction(Sequence::create(FadeOut::create(0.5f), RemoveSelf::create()));
        // Set at once, while the fade still has half a second to run, so further moves do not
        // start a second one.
        m_acneCleared[k] = 1;
    }
    // Done after the loop, because clearing the list inside it would break the iteration.
    if (std::all_of(m_acneCleared.begin(), m_acneCleared.end(), [](int c) { return c == 1; })) m_treatTargets.clear();
}

void SPALayer::treatNoseStrip(MySprite*, Node* tool, const Vec2&)
{
    Node* blackheads = photoChild(kBlackheadsTag);
    if (!blackheads || m_blackheadDone != 0) return;
    const Size& s = blackheads->getContentSize();
    const Vec2 c = corner(blackheads);
    const ToolBox box = toolBox(tool);
    // The tool's whole rectangle counts here, not its middle.
    if (!Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height).intersectsRect(Rect(box.tw.x, box.tw.y, box.w, box.h)))
        return;
    tool->removeFromParent();

    auto* strip = MySprite::createWithSpriteFrameName("Spa/12.png", [](Ref*) {}, Gray);
    strip->setPosition(blackheads->getPosition());
    // The strip cannot be clicked for its first two seconds; the sequence below enables it
    // together with its new picture.
    strip->setEnabled(false);
    strip->setName("heitou");
    m_panelSprite->addChild(strip);
    strip->runAction(Sequence::create(DelayTime::create(2.0f), CallFuncN::create([this](Node* n) {
                                          // The strip has set: it can be pulled off.
                                          auto* s = static_cast<MySprite*>(n);
                                          s->setSpriteFrame(vaq_GetSpriteFrame("Spa/bitiemo.png"));
                                          s->setEnabled(true);
                                          onShowWaitClick(s);
                                      })));
    m_blackheadDone = 1;
    // Comes last because the strip took its position from this node.
    blackheads->removeFromParent();
}

// ---- step 5: the finishing touches ----

void SPALayer::treatTweezers(MySprite*, Node* tool, const Vec2&)
{
    Node* eyebrow = part("eyebrow");
    if (!eyebrow || !m_panelSprite) return;
    const ToolBox box = toolBox(tool);
    const Vec2 e = eyebrow->getPosition() + corner(m_panelSprite);
    // Two 120 × 50 zones, level with the eyebrow picture's centre. For a picture 400 wide centred
    // at (360, 700), zone A covers x 190 to 310, zone B x 410 to 530, and both y 675 to 725.
    const Rect zoneA(e.x - eyebrow->getContentSize().width / 2 + 30, e.y - 25, 120, 50);
    const Rect zoneB(e.x + 50, e.y - 25, 120, 50);
    const Rect jaws(box.tw.x, box.tw.y + box.h - 85, 30, 30);

    if (jaws.intersectsRect(zoneA) || jaws.intersectsRect(zoneB)) {
        // The flag makes this run on entering a zone and not on each move inside it; otherwise the
        // falling hairs and repeating actions would pile up.
        if (!m_zaMao) {
            m_zaMao = true;
            // The tool's left edge against the picture's centre decides the side. The jaws begin
            // at that same edge.
            const Rect& zone = box.tw.x < e.x ? zoneA : zoneB;
            const Vec2 fallFrom(zone.getMidX(), zone.getMaxY());
            tool->stopAllActions();
            // The tool's own tag holds the state of the animation: 1 shows the open picture next,
            // 2 the plain one. The icon's tag, which selects the treatment, is not touched.
            tool->setTag(1);
            // The tweezers snap open and shut.
            tool->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([](Node* t) {
                                                                       const bool open = t->getTag() == 1;
                                                                       setFrame(t, vaq_PictureName(open ? "Spa/%d_1.png" : "Spa/%d.png", kTweezersTag));
                                                                       t->setTag(open ? 2 : 1);
                                                                   }))));
            Sprite* hair = vaq_CreateSprite("Spa/zamao_diao.png");
            hair->setName("diaomao");
            hair->setPosition(fallFrom);
            addChild(hair);
            hair->runAction(RepeatForever::create(
                Sequence::create(Spawn::create(MoveBy::create(0.5f, Vec2(0, -100)), FadeOut::create(0.5f)), CallFuncN::create([](Node* n) {
                                     // Undoes the fall and the fade. Without it each round would
                                     // start 100 lower and the hair would stay invisible.
                                     n->setPosition(n->getPosition() + Vec2(0, 100));
                                     n->setOpacity(255);
                                 }))));
        }
    } else {
        m_zaMao = false;
        tool->stopAllActions();
        // Finds the falling hair by the name it was given above. Resetting the flag lets the next
        // entry into a zone start everything again.
        removeChildByName("diaomao");
    }

    // Larger than the jaws and enclosing them, so a hair can be plucked even when the jaws are
    // outside both zones.
    const Rect pinch(box.tw.x, box.tw.y + box.h - 92, 50, 50);
    for (auto& group : m_treatTargets) {
        const int i = group->getTag() - kLeftBrowHairsTag; // the left group first
        if (i < 0 || i > 1) continue;
        for (int j = 1; j <= 2; ++j) {
            Node* hair = group->getChildByTag(j);
            // A plucked hair is gone once its fade ends, so a missing child is normal.
            if (!hair) continue;
            const Vec2 at = corner(group.get()) + hair->getPosition();
            const Size& s = hair->getContentSize();
            // Two flags per group: the left group uses 0 and 1, the right one 2 and 3. For i = 1
            // and j = 2 the index is 3.
            int& plucked = m_browHairPlucked[size_t(2 * i + j - 1)];
            if (plucked != 0 || !pinch.intersectsRect(Rect(at.x - s.width / 2, at.y - s.height / 2, s.width, s.height))) continue;
            plucked = 1;
            hair->runAction(Sequence::create(FadeOut::create(1.0f), RemoveSelf::create()));
        }
    }
    if (std::all_of(m_browHairPlucked.begin(), m_browHairPlucked.end(), [](int p) { return p == 1; })) m_treatTargets.clear();
}

void SPALayer::treatEyePatch(MySprite*, Node* tool, const Vec2&)
{
    const Rect middle = toolBox(tool).middle();
    for (auto& bag : m_eyeBagTargets) {
        const int k = bag->getTag() - kLeftEyeBagTag;
        if (k < 0 || k > 1 || m_eyeBagPatched[k] != 0) continue;
        const Vec2 c = corner(bag.get());
        const Size& s = bag->getContentSize();
        if (!Rect(c.x - s.width / 3, c.y - s.height / 3, 2 * s.width / 3, 2 * s.height / 3).intersectsRect(middle)) continue;
        tool->removeFromParent(); // one patch per drag
        Node* patched = bag.get();
        setFrame(patched, vaq_PictureName("Spa/%d.png", kEyePatchTag));
        patched->setPosition(patched->getPosition() + Vec2(0, -10));
        // The bag's own node now shows the patch. It rests for a second, slides down 60 while
        // fading, and is removed after 1.5 seconds in all.
        patched->runAction(Sequence::create(DelayTime::create(1.0f),
                                            Spawn::create(MoveBy::create(0.5f, Vec2(0, -60)), FadeOut::create(0.5f)),
                                            RemoveSelf::create()));
        m_eyeBagPatched[k] = 1;
        // Clearing inside the loop is possible because the return follows directly; the reference
        // bag must not be used after it.
        if (m_eyeBagPatched[0] == 1 && m_eyeBagPatched[1] == 1) m_eyeBagTargets.clear();
        return;
    }
}

void SPALayer::treatSteam(MySprite*, Node* tool, const Vec2&)
{
    if (!m_face) return;
    const Vec2 fp = m_face->getPosition();
    const Size& fs = m_face->getContentSize();
    // The middle two thirds of the width, and from 0.4 of the height below the position to 0.1
    // above it. A 300 × 400 canvas at (360, 600) gives x 260 to 460 and y 440 to 640 in photo
    // coordinates.
    const Rect face = photoToScreen(Rect(fp.x - fs.width / 3, fp.y - 0.4f * fs.height, 2 * fs.width / 3, 0.5f * fs.height));
    if (!face.intersectsRect(toolBox(tool).middle()) || m_steamCount > 4) return;
    if (++m_steamCount < 5) return;
    // One puff at a time: the count stays at 5 until this one has faded.
    // It rises from the steamer's head, over the tools: puffed out at the
    // finger, it grew hidden under the steamer's own picture.
    Sprite* puff = vaq_CreateSprite("img/Spa/yanqi.png");
    const ToolBox box = toolBox(tool);
    // With the anchor a fifth of the way up, the growing picture spreads mostly upwards from its
    // starting point.
    puff->setAnchorPoint(Vec2(0.5f, 0.2f));
    puff->setPosition(convertToNodeSpace(box.tw + Vec2(0.5f * box.w, box.h)));
    puff->setScale(0.1f);
    addChild(puff, kPuffZOrder);
    // The count is reset before RemoveSelf, while the puff's sequence is still running. Five more
    // moves over the face are then needed for the next puff.
    puff->runAction(Sequence::create(Spawn::create(ScaleTo::create(1.0f, 1.0f), FadeTo::create(1.0f, 80)),
                                     CallFunc::create([this] { m_steamCount = 0; }), RemoveSelf::create()));
}

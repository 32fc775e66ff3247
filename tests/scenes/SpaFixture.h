#pragma once
// A player for the spa: opens it on the real game and plays it with one
// finger through the engine's touch dispatch, aiming each tool by the live
// portrait (where the hair spots, the eyes, the acne are). Every touch and
// wait is also written down (PlayerFixture), so a whole spa played here can
// be replayed by the real executable (its events, its screenshots).
#include "app/GameData.h"
#include "gui/CanvasNode.h"
#include "gui/MySprite.h"
#include "scene/vaqNodeUtils.h"
#include "scenes/spa/SPALayer.h"
#include "scenes/spa/SPAScene.h"
#include "scenes/PlayerFixture.h"
#include <cmath>
#include <cstdio>
#include <string>
#include "engine/base/Director.h"
#include "engine/base/Trace.h"

namespace spatest {

class SpaFixture : public virtual testsupport::PlayerFixture {
protected:
    // Loading → the spa with `princess` chosen.
    SPAScene* openSpa(int princess = 1)
    {
        launch();
        EXPECT_TRUE(runUntilScene("ChooseScene"));
        GameData::getInstance()->setPersonType(princess);
        eng::Director::getInstance()->replaceScene(SPAScene::create());
        step(2);
        spa = scene<SPAScene>();
        EXPECT_NE(spa, nullptr);
        eng::Trace::instance().clearCaptured();
        return spa;
    }
    SPALayer* tools() const { return spa->getToolsLayer(); }
    eng::Node* photo() const { return spa->getPhotoNode(); }
    eng::Node* child(int tag) const { return photo()->getChildByTag(tag); }
    eng::Node* part(const char* name) const { return photo()->getChildByName(name); }
    CanvasNode* face() const { return dynamic_cast<CanvasNode*>(part("face")); }
    MySprite* icon(int tag) const
    {
        if (tools()->getExtraIcon()->getTag() == tag) return tools()->getExtraIcon();
        for (MySprite* i : tools()->getStepIcons())
            if (i->getTag() == tag) return i;
        return nullptr;
    }

    // One finger on a tool icon: down on it, moves one a frame, up.
    struct Finger {
        SpaFixture* t;
        MySprite* icon;
        eng::Vec2 at;
        eng::Node* tool() const { return icon ? icon->getChildByName("LacationNode") : nullptr; }
        void moveTo(const eng::Vec2& p)
        {
            t->move(p);
            at = p;
        }
        // Moves so that the tool picture's point `local` lands on the screen point `target`.
        void placeTool(const eng::Vec2& local, const eng::Vec2& target)
        {
            if (eng::Node* tp = tool()) moveTo(at + target - tp->convertToWorldSpace(local));
        }
        void placeToolCentre(const eng::Vec2& target)
        {
            if (eng::Node* tp = tool()) placeTool(eng::Vec2(tp->getContentSize().width / 2, tp->getContentSize().height / 2), target);
        }
        void up() { t->up(at); }
    };
    Finger press(int tag)
    {
        MySprite* i = icon(tag);
        EXPECT_NE(i, nullptr) << "no icon with tag " << tag;
        eng::Vec2 p = i ? i->getPosition() : eng::Vec2::ZERO;
        down(p, i);
        return Finger{this, i, p};
    }
    void nextStep()
    {
        tapAt(spa->getNextArrow()->getPosition(), spa->getNextArrow());
        wait(0.5); // the icons slide
    }
    void previousStep()
    {
        tapAt(spa->getPreviousArrow()->getPosition(), spa->getPreviousArrow());
        wait(0.5);
    }

    // ---- step 1 ----
    // The screen point of hair spot i (what the foam and the rinse test the finger against).
    eng::Vec2 spot(int i) const
    {
        eng::Node* hair = child(1);
        return hair->convertToWorldSpace(perVec(GlobalEffectPos[i].x, GlobalEffectPos[i].y, hair));
    }
    void hairTool(int tag, std::initializer_list<int> spots)
    {
        Finger f = press(tag);
        for (int i : spots) f.moveTo(spot(i));
        f.up();
    }
    void foamSpots(std::initializer_list<int> spots) { hairTool(1, spots); }
    void rinseSpots(std::initializer_list<int> spots) { hairTool(2, spots); }
    // `moves` finger steps over the middle of the drawn wet hair.
    void dry(int moves)
    {
        Finger f = press(3);
        const eng::Vec2 centre = onScreen(child(3));
        for (int k = 0; k < moves; ++k) f.moveTo(centre + eng::Vec2(k % 2 ? 4.0f : -4.0f, 0));
        f.up();
    }
    // `moves` steps of the band's middle over the upper part of the drawn dry hair.
    void band(int moves)
    {
        Finger f = press(SPALayer::kExtraBandTag);
        eng::Node* dry = child(66);
        const eng::Vec2 upper = onScreen(dry) + eng::Vec2(0, 0.3f * dry->getContentSize().height);
        for (int k = 0; k < moves; ++k) f.placeToolCentre(upper + eng::Vec2(k % 2 ? 3.0f : -3.0f, 0));
        f.up();
    }
    // Plays step 1 to its end, with the automatic move to step 2.
    void playHair()
    {
        shot("1-before");
        foamSpots({0, 1, 2, 3, 4, 5});
        shot("1-foamed");
        rinseSpots({0, 1, 2, 3, 4, 5});
        wait(0.6);
        shot("1-rinsed");
        dry(100);
        wait(0.3); // the band icon slides in
        shot("1-dried");
        band(5);
        wait(0.1);
        shot("1-banded");
        wait(0.8);
    }

    // ---- steps 2 and 3: the face canvas ----
    // Sweeps the rub point of tool `tag` (picture point `rubLocal`) over the whole face canvas.
    void rubFace(int tag)
    {
        Finger f = press(tag);
        eng::Node* tp = f.tool();
        if (!tp) return f.up();
        const eng::Size ts = tp->getContentSize();
        eng::Vec2 rubLocal;
        switch (tag) {
        case 4: rubLocal = eng::Vec2(0.1f * ts.width, 0); break;
        case 5:
        case 8: rubLocal = eng::Vec2(0.25f * ts.width, 0.5f * ts.height); break;
        case 6:
        case 9: rubLocal = eng::Vec2(0.35f * ts.width, 0.5f * ts.height); break;
        default: break;
        }
        const eng::Size cs = face()->getContentSize();
        for (float y = 20; y < cs.height; y += 50) {
            const bool rightward = int(y / 50) % 2 == 0;
            for (float s = 10; s < cs.width; s += 35)
                f.placeTool(rubLocal, face()->convertToWorldSpace(eng::Vec2(rightward ? s : cs.width - s, y)));
        }
        f.up();
    }
    void playWash()
    {
        shot("2-before");
        rubFace(4);
        shot("2-foam");
        rubFace(5);
        shot("2-water");
        rubFace(6);
        shot("2-after");
    }
    // One cucumber drag onto the drawn eyes.
    void cucumber()
    {
        Finger f = press(SPALayer::kExtraCucumberTag);
        const eng::Vec2 eyes = onScreen(child(SPALayer::kExtraCucumberTag));
        f.moveTo(eyes);
        f.moveTo(eyes + eng::Vec2(5, 0));
        f.up();
    }
    void peelSlices()
    {
        for (const char* name : {"nanpengyou1", "nanpengyou2"})
            if (eng::Node* slice = part(name)) tapAt(onScreen(slice), slice);
        wait(0.6);
    }
    void playMask()
    {
        shot("3-before");
        rubFace(7);
        shot("3-mask");
        rubFace(8);
        rubFace(9);
        shot("3-clean");
        wait(0.3); // the cucumber icon has slid in
        cucumber();
        wait(2.5);
        shot("3-cucumber");
        peelSlices();
        shot("3-after");
    }

    // ---- step 4: the skin ----
    // Tool 10's tip or tool 11's pad on each acne spot's corner.
    void acneTool(int tag)
    {
        Finger f = press(tag);
        eng::Node* tp = f.tool();
        if (!tp) return f.up();
        const float h = tp->getContentSize().height;
        const eng::Vec2 local = tag == 10 ? eng::Vec2(40, 0.8f * h + 10) : eng::Vec2(21, h - 21);
        for (int spotTag = 10; spotTag <= 12; ++spotTag)
            if (eng::Node* s = child(spotTag)) {
                f.placeTool(local, corner(s));
                f.placeTool(local, corner(s) + eng::Vec2(2, 0));
            }
        f.up();
    }
    void noseStrip()
    {
        Finger f = press(12);
        if (eng::Node* blackheads = child(13)) f.placeToolCentre(corner(blackheads));
        f.up();
    }
    void playSkin()
    {
        shot("4-before");
        acneTool(10);
        shot("4-treated");
        acneTool(11);
        noseStrip();
        wait(0.2);
        shot("4-strip");
        wait(2.0);
        if (eng::Node* strip = part("heitou")) tapAt(onScreen(strip), strip);
        wait(0.6);
        shot("4-after");
    }

    // ---- step 5: the finishing touches ----
    // The tweezers' pinch square over every stray eyebrow hair.
    void tweezers()
    {
        Finger f = press(13);
        eng::Node* tp = f.tool();
        if (!tp) return f.up();
        const float h = tp->getContentSize().height;
        for (int groupTag : {14, 15})
            for (int j = 1; j <= 2; ++j)
                if (eng::Node* g = child(groupTag); g && g->getChildByTag(j)) {
                    const eng::Vec2 hair = corner(g) + g->getChildByTag(j)->getPosition();
                    f.placeTool(eng::Vec2(25, h - 67), hair);
                    f.placeTool(eng::Vec2(25, h - 67), hair + eng::Vec2(2, 0));
                }
        f.up();
    }
    // One eye-patch drag whose middle reaches eye bag `tag`'s corner.
    void eyePatch(int bagTag)
    {
        Finger f = press(14);
        if (eng::Node* bag = child(bagTag)) f.placeToolCentre(corner(bag));
        f.up();
    }
    // Where the steamer's middle goes over the drawn face.
    eng::Vec2 steamTarget() const
    {
        return onScreen(face()) - eng::Vec2(0, 0.15f * face()->getContentSize().height);
    }
    // `moves` steps of the steamer's middle over the drawn face.
    void steam(int moves)
    {
        Finger f = press(15);
        const eng::Vec2 target = steamTarget();
        for (int k = 0; k < moves; ++k) f.placeToolCentre(target + eng::Vec2(k % 2 ? 5.0f : -5.0f, 0));
        f.up();
    }
    void playFinish()
    {
        shot("5-before");
        tweezers();
        wait(1.2);
        eyePatch(16);
        eyePatch(17);
        wait(0.2);
        shot("5-patches");
        wait(1.8);
        steam(12);
        wait(0.4);
        shot("5-steam");
        wait(1.0);
        shot("5-after");
    }

    // The whole spa, from the first step to the finale.
    void playWholeSpa()
    {
        playHair();
        playWash();
        nextStep();
        playMask();
        nextStep();
        playSkin();
        nextStep();
        playFinish();
        nextStep();
        wait(0.5);
        shot("6-finale");
    }

    SPAScene* spa = nullptr;
};

} // namespace spatest

#pragma once
// The spa's tools: a shelf with a row of three tool icons for the current
// step, from which the player drags a tool picture over the portrait. While a
// tool is held its sound loops, the princess pouts and her eyes follow it;
// every move of the finger goes to the tool's treatment (SpaTreatments.cpp),
// which tests the tool against its target on the portrait.
//
// The layer listens to no touch itself: each icon is a touch sprite with
// swallowing off whose raw hooks call onTouchBegan/Moved/Ended, the dragged
// icon being the event's current target. The tool picture ("LacationNode") is
// a child of its icon, moved by the finger's steps, and dropped on release.
//
// Step changes (asked by the scene): the old row slides out, the new one in
// from the side of travel, over 0.3 s; isClickMove is true until the three old
// icons have arrived, so the scene drops arrow taps meanwhile. Each new step
// also resets what the last one left on the portrait (onRemoveAllChild).
//
// Finished tools: their tag is raised by 100 and their check mark shown; they
// can still be dragged, but only click and change nothing.
//
// Coordinates: touches, "corners" and every target area are in screen
// (world) points, so a tool works where its target is drawn. A tool does
// nothing while the finger is on the shelf or on the tool's own icon: the
// shelf and the icons hide what lies under them.
// The tables of the treatments (spot points, finish counts, which tools carry
// a particle effect) are the program-wide GlobalEffectPos, GlobalFinishCount
// and GlobalIsEffect below.
#include "engine/base/RefPtr.h"
#include "engine/engine.h"
#include <array>
#include <functional>
#include <string>
#include <vector>

class CanvasNode;
class MySprite;

// Spots of the hair to foam and rinse, as fractions of the dirty hair's size; only the first six are used.
extern eng::Vec2 GlobalEffectPos[8];
// Entry t − 1: the hair spots tool t treats (6 for the foam and the rinse).
extern int GlobalFinishCount[16];
// Entry a − 1: whether tool picture a carries a particle effect (pictures 1 to 5).
extern int GlobalIsEffect[16];

class SPALayer : public eng::Layer {
public:
    using TagCallback = std::function<void(int tag)>;

    static SPALayer* create();
    ~SPALayer() override;

    void onEnter() override;

    // A step change is in progress (set by the scene, cleared when the old icons arrived).
    virtual bool getIsClickMove() const { return m_isClickMove; }
    virtual void setIsClickMove(bool v) { m_isClickMove = v; }
    // Finished step-1 tools that count for the order 1, 2, 3 (the dryer does not).
    virtual int getHandleCount() const { return m_handleCount; }
    virtual void setHandleCount(int v) { m_handleCount = v; }
    // The pupils' rest position (photo node points).
    virtual eng::Vec2 getOriginPos() const { return m_originPos; }
    virtual void setOriginPos(const eng::Vec2& v) { m_originPos = v; }
    // Cucumber slices peeled off.
    virtual int getBiyanCount() const { return m_biyanCount; }
    virtual void setBiyanCount(int v) { m_biyanCount = v; }
    // The tweezers are in an eyebrow zone.
    virtual bool getZaMao() const { return m_zaMao; }
    virtual void setZaMao(bool v) { m_zaMao = v; }
    // The portrait's photo node, given by the scene before the layer enters. Not retained.
    virtual eng::Node* getPanelSprite() const { return m_panelSprite; }
    virtual void setPanelSprite(eng::Node* v) { m_panelSprite = v; }
    // Slide the extra icon in when the current touch ends.
    virtual bool getIsMoveOtherIcon() const { return m_isMoveOtherIcon; }
    virtual void setIsMoveOtherIcon(bool v) { m_isMoveOtherIcon = v; }

    TagCallback toolDoneCallback;   // a foam tool has finished
    TagCallback hairRinsedCallback; // the rinse has finished (tag 2)
    TagCallback hairDriedCallback;  // the drying has finished (tag 3)
    TagCallback stepDoneCallback;   // the hair band has finished (tag 66)

    void initView();
    // Step changes, called by the scene: first the old step is removed, then the new one added.
    void onAddChild(int step, bool back);
    void onRemoveChild(int step, bool back);
    // What a new step resets on the portrait; called by onAddChild.
    void onRemoveAllChild(int step, bool back);
    // End of one old icon's slide.
    void moveEnd(eng::Node* node);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    // Puts the tool picture of `icon` on it (picture, offset, particles) and the pout on the face.
    void adjustNodeMove(MySprite* icon, const eng::Vec2& point);
    // The pupils shift 4.5 points towards `point`, at most every 0.1 s.
    void doEyesfollowTools(const eng::Vec2& point);
    // The pupils back at rest; unless `keepStill`, their idle glancing loop.
    void resetEyes(bool keepStill);
    // `sprite` pulses and waits for a tap, which peels it off.
    void onShowWaitClick(MySprite* sprite);
    // The icons' click: nothing (a touch sprite without a click claims no touch).
    void onClickCallback(eng::Ref* sender) {}

    // Introspection for the scene and for tests.
    const std::vector<MySprite*>& getStepIcons() const { return m_stepIcons; }
    MySprite* getExtraIcon() const { return m_extraIcon; }
    CanvasNode* getFace() const { return m_face; }
    size_t getTreatTargetCount() const { return m_treatTargets.size(); }
    size_t getEyeBagTargetCount() const { return m_eyeBagTargets.size(); }
    int getStrokeCount() const { return m_strokeCount; }
    int getSteamCount() const { return m_steamCount; }

    // Where the extra icon waits outside the window, and the first icon's row place.
    static eng::Vec2 extraIconParking();
    static eng::Vec2 iconRowOrigin();
    // The icon picture of a tool tag (5 and 8 show 2, 9 shows 6) and its row's y offset.
    static int iconImageNumber(int tag);
    static float iconRowOffset(int tag);
    // The tool picture of a tag (finished tools: tag − 100) and its offset on the icon.
    static int toolPictureNumber(int tag);
    static eng::Vec2 toolPictureOffset(int picture);

    // The tools, by their icons' tags: three a step, and the two extra icons.
    enum ESpaTool {
        kHairFoamTag = 1, // step 1: the hair
        kHairRinseTag = 2,
        kHairDryerTag = 3,
        kFaceFoamTag = 4, // step 2: the face wash
        kFaceWaterTag = 5,
        kFaceTowelTag = 6,
        kFaceMaskTag = 7, // step 3: the mask (and the cucumber)
        kMaskWaterTag = 8,
        kMaskTowelTag = 9,
        kAcneTag = 10, // step 4: the skin
        kAcneWipeTag = 11,
        kNoseStripTag = 12,
        kTweezersTag = 13, // step 5: the finishing touches
        kEyePatchTag = 14,
        kSteamTag = 15,
    };

    enum {
        kExtraBandTag = 66,
        kExtraCucumberTag = 67,
        kFinishedTagStep = 100,
        kEyesFollowActionTag = 10,
        kEyesCloseActionTag = 0x5e5, // the cucumber's delayed closing of the eyes, on the layer
        kPuffZOrder = 2,             // steam puffs, above the icons and the tools they hold
    };

protected:
    SPALayer() = default;

private:
    MySprite* createIcon(int tag);
    void wireHooks(MySprite* icon);
    void parkExtraIcon();
    void slideExtraIconIn();
    eng::Node* photoChild(int tag) const;
    eng::Node* part(const char* name) const;
    void showPart(const char* name, bool visible) const;
    MySprite* draggedIcon(eng::Event* event) const;
    // The peel of a waiting cucumber slice or nose strip.
    void peel(MySprite* item);

    // ---- the treatments (SpaTreatments.cpp) ----
    // What a tool does on one move: the dragged icon, its tool picture and the touch in screen points.
    using Treatment = void (SPALayer::*)(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    // The treatment of an icon's tag, or null (finished tools, tag + 100, have none).
    static Treatment treatmentOf(int tag);
    void applyTreatment(MySprite* icon, eng::Node* tool, eng::Touch* touch);
    // The finger is on the shelf or on the dragged tool's own icon.
    bool isOverShelf(const MySprite* icon, const eng::Vec2& touch) const;
    // A rectangle in the photo node's coordinates, as drawn on screen.
    eng::Rect photoToScreen(const eng::Rect& r) const;
    void finishTool(MySprite* icon);
    void treatFoam(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    void treatRinse(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    void treatDryer(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    void treatHairBand(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    void treatFace(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    void treatCucumber(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    void placeCucumberSlice(const char* name, const eng::Vec2& from, const eng::Vec2& to);
    void treatAcne(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    void wipeAcne(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    void treatNoseStrip(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    void treatTweezers(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    void treatEyePatch(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);
    void treatSteam(MySprite* icon, eng::Node* tool, const eng::Vec2& touch);

    bool m_isClickMove = false;
    int m_handleCount = 0;
    eng::Vec2 m_originPos;
    int m_biyanCount = 0;
    bool m_zaMao = false;
    eng::Node* m_panelSprite = nullptr;
    bool m_isMoveOtherIcon = false;

    // The current row; during a step change the old row first. Children of the layer.
    std::vector<MySprite*> m_stepIcons;
    std::vector<eng::RefPtr<eng::Node>> m_treatTargets;  // foam (step 1), acne (4), brow hairs (5)
    std::vector<eng::RefPtr<eng::Node>> m_eyeBagTargets; // the two eye bags (5)
    int m_arrivedCount = 0;
    MySprite* m_extraIcon = nullptr; // hair band (66), then cucumber (67); child of the layer
    CanvasNode* m_face = nullptr;    // child of the photo node
    eng::Node* m_shelf = nullptr;    // the bottom shelf; child of the layer
    eng::Vec2 m_lastTouch;

    int m_foamCount = 0;
    int m_rinseCount = 0;
    int m_strokeCount = 0;
    std::array<int, 6> m_spotOrder{};
    // Acne and eye-bag entries are kept by the target's tag (10–12, 16–17), so
    // a spot or bag already removed cannot shift its neighbours' entries when
    // a step is entered again.
    std::array<int, 3> m_acneTreated{};
    std::array<int, 3> m_acneCleared{};
    int m_blackheadDone = 0;
    std::array<int, 4> m_browHairPlucked{};
    std::array<int, 2> m_eyeBagPatched{};
    int m_steamCount = 0;
};

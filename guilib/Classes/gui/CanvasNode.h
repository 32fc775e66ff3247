#pragma once
// The surface the player wipes things off or paints things on with a finger
// (spa foam and masks, makeup layers). It holds an off-screen picture, the
// canvas, that starts as a copy of the base picture; rub() punches a
// transparent disc into it (radius 60 for type 1, else 30).
//
// With a top picture attached, every rub also reveals the top picture in the
// same disc: the disc is wiped, then the part of the top picture inside it is
// drawn into the canvas, with the picture's colour, opacity and program as
// they are at the rub. So the canvas alone shows the player's work, and
// committing (renderToImg, removeTopImage, or attaching the next top picture)
// only lets the top picture go; onChangeTopImage replaces the base picture
// and drops the top picture, and what it revealed goes with the old base.
//
// Two states: plain (rubs erase) and top attached (rubs erase and reveal).
// The canvas measures nothing: owners decide when a step is done.
//
// rub() takes the node's local coordinates (origin bottom-left); points
// beyond the right or top edge are ignored, negative ones drawn. Rubs are
// queued and drawn together once a frame, before the frame draws, all into
// the one canvas target: a finger gives several a frame, and the software
// rasteriser pays dearly for every switch of target. Everything that reads
// the canvas draws the queue first: drawing this node (on screen or into
// another target), getCanvas() and the commits; so a rub still shows in the
// same frame. Main thread only (GL).
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/RenderTexture.h"
#include <vector>

class CanvasNode : public eng::Node {
public:
    // A canvas copied from `sprite` (drawn, not adopted or retained), brush by `type`. Autoreleased.
    static CanvasNode* create(eng::Sprite* sprite, int type);
    ~CanvasNode() override;

    // Wipes a disc at `point` (local design points), drawn before the frame draws.
    void rub(const eng::Vec2& point);
    // Draws the queued rubs now; nothing when none are queued.
    void flushRubs();
    // Commits any attached top picture, then attaches `sprite` (retained, not a child: the canvas draws it).
    void setTopImage(eng::Sprite* sprite);
    // Commits the attached top picture, if any.
    void removeTopImage();
    // Keeps what the top picture revealed and detaches it; nothing without one.
    void renderToImg();
    // Clears the canvas and redraws it from `sprite`; an attached top picture is dropped uncommitted.
    void onChangeTopImage(eng::Sprite* sprite);

    // A free flag for owners; reset to false whenever a top picture is attached.
    virtual bool getIsRender() const { return _isRender; }
    virtual void setIsRender(bool isRender) { _isRender = isRender; }
    // Brush selector: 1 the large brush (radius 60), anything else the small one (30).
    virtual int getType() const { return _type; }
    virtual void setType(int type) { _type = type; }

    // The visible canvas target (owned by this node, its child at z-order 1),
    // with the queued rubs drawn.
    eng::RenderTexture* getCanvas();
    // The attached top picture, or null.
    eng::Sprite* getTopSprite() const { return _topSprite.get(); }
    // Brush radius in design points for the current type.
    float getBrushRadius() const { return _type == 1 ? 60.0f : 30.0f; }

    void visit(eng::Renderer* renderer, const eng::AffineTransform& parentTransform, bool parentVisible = true) override;

protected:
    CanvasNode() = default;
    bool initWithSprite(eng::Sprite* sprite, int type);
    eng::DrawNode* makeDisc(const eng::Color4F& colour) const;
    // Draws the part of the top picture (its quad `top` in the canvas) inside
    // the disc at `point` into the bound canvas target, with `blend`.
    void drawReveal(const eng::Vec2& point, const eng::Quad& top, const eng::BlendFunc& blend);
    // Whether the brush at `point` lies wholly inside the top picture, with a
    // pixel to spare: its reveal then covers every pixel its eraser would wipe.
    bool discInsideTopPicture(const eng::Vec2& point, const eng::Quad& top) const;

    bool _isRender = false;
    int _type = 1;
    eng::Sprite* _baseSprite = nullptr; // read only while drawing it; never retained
    eng::RefPtr<eng::DrawNode> _eraser;
    eng::RefPtr<eng::RenderTexture> _canvas;
    eng::RefPtr<eng::Sprite> _topSprite;
    std::vector<eng::Vec2> _queuedRubs; // in the order rubbed; its address keys the frame's flush timer
    std::vector<eng::Vec2> _disc;        // the brush's outline around the origin, as the eraser draws it
    std::vector<eng::Quad> _revealQuads; // reused between rubs
};

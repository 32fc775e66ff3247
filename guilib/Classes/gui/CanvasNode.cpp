#include "gui/CanvasNode.h"
#include "engine/render/GL.h"

using namespace eng;

namespace {
constexpr unsigned kBrushSegments = 50;
constexpr const char* kFlushKey = "CanvasNode.flushRubs";
Renderer* renderer() { return Director::getInstance()->getRenderer(); }
} // namespace

CanvasNode* CanvasNode::create(Sprite* sprite, int type)
{
    auto* c = new CanvasNode();
    if (!c->initWithSprite(sprite, type)) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}

CanvasNode::~CanvasNode()
{
    // Queued rubs die with the canvas; the frame's timer must not outlive it.
    Director::getInstance()->getScheduler()->unschedule(kFlushKey, &_queuedRubs);
    unscheduleAllCallbacks();
    stopAllActions();
}

DrawNode* CanvasNode::makeDisc(const Color4F& colour) const
{
    DrawNode* disc = DrawNode::create();
    disc->drawSolidCircle(Vec2::ZERO, getBrushRadius(), 0, kBrushSegments, colour);
    return disc;
}

bool CanvasNode::initWithSprite(Sprite* sprite, int type)
{
    if (!Node::init()) return false;
    if (!sprite) {
        log("CanvasNode: no base sprite — pass the picture to wipe; the canvas stays empty");
        sprite = Sprite::create();
    }
    _baseSprite = sprite;
    _type = type;
    setContentSize(sprite->getContentSize());
    sprite->setAnchorPoint(Vec2::ZERO);

    // Source one, destination zero with a transparent colour: the disc replaces
    // the canvas pixels by transparent ones instead of blending over them.
    _eraser = makeDisc(Color4F(0, 0, 0, 0));
    _eraser->setBlendFunc(BlendFunc{GL_ONE, GL_ZERO});

    const int w = int(_contentSize.width), h = int(_contentSize.height);
    const Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    _canvas = RenderTexture::create(w, h);
    _canvas->setPosition(centre);
    addChild(_canvas.get(), 1);
    _canvas->begin();
    sprite->visit(renderer(), AffineTransform::IDENTITY);
    _canvas->end();

    _mask = RenderTexture::create(w, h);
    _mask->setPosition(centre);
    return true;
}

void CanvasNode::rub(const Vec2& point)
{
    // Only the upper bounds are checked: a disc centred left of or below the
    // canvas still reaches into it.
    if (point.x > _contentSize.width || point.y > _contentSize.height) return;
    // Drawn by the scheduler before this frame draws, even while the node is
    // off stage (the timer is not the node's own, which would pause).
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(kFlushKey, &_queuedRubs))
        scheduler->schedule([this](float) { flushRubs(); }, &_queuedRubs, 0, false, kFlushKey);
    _queuedRubs.push_back(point);
}

void CanvasNode::flushRubs()
{
    if (_queuedRubs.empty()) return;
    Director::getInstance()->getScheduler()->unschedule(kFlushKey, &_queuedRubs);
    // Each target once: all the eraser discs, then all the reveal discs, in
    // the order rubbed. The two targets are independent until a commit, so
    // the pixels are those of drawing them rub by rub.
    // Drawn mid-frame inside a scrolling list, the list's scissor box (screen
    // coordinates) must not cut the targets.
    renderer()->flush();
    const ScissorState scissor = renderer()->getScissor();
    if (scissor.enabled) renderer()->setScissor(ScissorState{});
    _canvas->begin();
    for (const Vec2& p : _queuedRubs) {
        _eraser->setPosition(p);
        _eraser->visit(renderer(), AffineTransform::IDENTITY);
    }
    _canvas->end();
    if (_topSprite && _maskBrush) {
        _mask->begin();
        for (const Vec2& p : _queuedRubs) {
            _maskBrush->setPosition(p);
            _maskBrush->visit(renderer(), AffineTransform::IDENTITY);
        }
        _mask->end();
        renderer()->flush();
    }
    if (scissor.enabled) renderer()->setScissor(scissor);
    _queuedRubs.clear();
}

RenderTexture* CanvasNode::getCanvas()
{
    flushRubs();
    return _canvas.get();
}

void CanvasNode::visit(Renderer* r, const AffineTransform& parentTransform, bool parentVisible)
{
    // Rubs queued after the frame's timer ran, or a snapshot taken mid-frame.
    flushRubs();
    Node::visit(r, parentTransform, parentVisible);
}

void CanvasNode::setTopImage(Sprite* sprite)
{
    RefPtr<Sprite> keep(sprite); // the commit below may drop the clipping node that holds it
    renderToImg();
    if (!sprite) return;
    _isRender = false;
    _mask->clear(0, 0, 0, 0);
    _maskBrush = makeDisc(Color4F(0, 0, 0, 1));
    // The disc is opaque everywhere, so blending would give its own colour:
    // replacing skips reading the mask back.
    _maskBrush->setBlendFunc(BlendFunc{GL_ONE, GL_ZERO});

    _clip = ClippingNode::create(_mask.get());
    _clip->setInverted(false);
    _clip->setAlphaThreshold(0);
    _clip->setPosition(Vec2::ZERO);
    addChild(_clip, 0);

    if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
    sprite->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    sprite->setName("top");
    _clip->removeChildByName("top");
    _clip->addChild(sprite);
    _topSprite = sprite;
}

void CanvasNode::removeTopImage()
{
    if (_topSprite) renderToImg();
}

void CanvasNode::renderToImg()
{
    flushRubs();
    if (!_clip) return;
    _clip->setAnchorPoint(Vec2::ZERO);
    _clip->setPosition(Vec2::ZERO);

    // The top picture cut to the revealed area; the clipping needs a stencil.
    const int w = int(_contentSize.width), h = int(_contentSize.height);
    RenderTexture* cut = RenderTexture::create(w, h, true);
    cut->beginWithClear(0, 0, 0, 0);
    _clip->visit(renderer(), AffineTransform::IDENTITY);
    cut->end();
    renderer()->flush();

    // Over the canvas with normal (premultiplied) alpha blending. Our render
    // target's anchor is its middle, so placing it at the centre covers the
    // canvas exactly.
    cut->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    _canvas->begin();
    cut->visit(renderer(), AffineTransform::IDENTITY);
    _canvas->end();
    renderer()->flush();

    dropTopImage();
}

void CanvasNode::onChangeTopImage(Sprite* sprite)
{
    if (!sprite) {
        log("CanvasNode: onChangeTopImage without a sprite — pass the new base picture; nothing changed");
        return;
    }
    flushRubs(); // the rubs so far were made on the old picture and its top
    _baseSprite = sprite;
    setContentSize(sprite->getContentSize()); // the canvas and mask keep their sizes
    sprite->setAnchorPoint(Vec2::ZERO);
    _canvas->beginWithClear(0, 0, 0, 0);
    sprite->visit(renderer(), AffineTransform::IDENTITY);
    _canvas->end();
    dropTopImage();
}

void CanvasNode::dropTopImage()
{
    if (_clip) removeChild(_clip, true);
    _clip = nullptr;
    _maskBrush = nullptr;
    _topSprite = nullptr;
}

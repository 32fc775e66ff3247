#include "gui/CanvasNode.h"
#include <cmath>
#include "engine/base/Director.h"
#include "engine/base/Log.h"

using namespace eng;

namespace {
constexpr unsigned kBrushSegments = 50;
constexpr const char* kFlushKey = "CanvasNode.flushRubs";
Renderer* renderer() { return Director::getInstance()->getRenderer(); }

float cross(const Vec2& a, const Vec2& b, const Vec2& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// The part of the convex polygon `poly` on the inner side of the line a→b
// (`sign` 1: left of it). A cut on an upright or level line lands exactly on
// it, so the reveal's edge covers the same pixels as the picture's own edge.
void clipToSide(std::vector<Vec2>& poly, std::vector<Vec2>& scratch, const Vec2& a, const Vec2& b, float sign)
{
    scratch.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2& prev = poly[(i + n - 1) % n];
        const Vec2& cur = poly[i];
        const float dp = sign * cross(a, b, prev), dc = sign * cross(a, b, cur);
        if ((dp >= 0) != (dc >= 0)) {
            Vec2 cut = prev + (cur - prev) * (dp / (dp - dc));
            if (a.x == b.x) cut.x = a.x;
            if (a.y == b.y) cut.y = a.y;
            scratch.push_back(cut);
        }
        if (dc >= 0) scratch.push_back(cur);
    }
    poly.swap(scratch);
}
} // namespace

CanvasNode* CanvasNode::create(Sprite* sprite, int type)
{
    return eng::twoPhaseCreate(new CanvasNode(), &CanvasNode::initWithSprite, sprite, type);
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
    _eraser->setBlendFunc(BlendFunc{BlendFunc::kOne, BlendFunc::kZero});

    const int w = int(_contentSize.width), h = int(_contentSize.height);
    const Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    _canvas = RenderTexture::create(w, h);
    _canvas->setPosition(centre);
    addChild(_canvas.get(), 1);
    _canvas->begin();
    sprite->visit(renderer(), AffineTransform::IDENTITY);
    _canvas->end();

    // The eraser's outline, computed as the eraser computes it, so that a
    // reveal covers exactly the pixels its disc wiped.
    const float radius = getBrushRadius(), step = 2.0f * float(M_PI) / float(kBrushSegments);
    for (unsigned i = 0; i < kBrushSegments; ++i) {
        const float t = step * float(i);
        _disc.emplace_back(radius * std::cos(t), radius * std::sin(t));
    }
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
    // Drawn mid-frame inside a scrolling list, the list's scissor box (screen
    // coordinates) must not cut the canvas.
    renderer()->flush();
    const ScissorState scissor = renderer()->getScissor();
    if (scissor.enabled) renderer()->setScissor(ScissorState{});
    const bool revealing = _topSprite && _topSprite->isVisible() && _topSprite->getTexture() &&
                           _topSprite->getTextureRect().size.width > 0 && _topSprite->getTextureRect().size.height > 0;
    // The picture's quad in the canvas's coordinates, the same for every rub of the frame.
    const Quad top = revealing ? _topSprite->makeQuad(_topSprite->getNodeToParentTransform()) : Quad{};
    _canvas->begin();
    if (!revealing || _topSprite->getBlendFunc() == BlendFunc::ALPHA_PREMULTIPLIED) {
        // A premultiplied picture over a wiped disc is the picture itself, so
        // the reveals can replace the pixels: all the eraser discs, then all
        // the reveals, two batches however many rubs. A disc wholly inside
        // the picture needs no eraser, its reveal replaces all it would wipe.
        for (const Vec2& p : _queuedRubs) {
            if (revealing && discInsideTopPicture(p, top)) continue;
            _eraser->setPosition(p);
            _eraser->visit(renderer(), AffineTransform::IDENTITY);
        }
        if (revealing)
            for (const Vec2& p : _queuedRubs) drawReveal(p, top, BlendFunc::DISABLE);
    } else {
        // Any other blend depends on what lies beneath: each reveal goes over
        // its own freshly wiped disc, so overlapping rubs draw the picture
        // once. Its colour blends as the picture's own; its alpha as coverage,
        // so the canvas holds the picture premultiplied and shows it as the
        // picture itself would look drawn over what lies behind.
        BlendFunc blend = _topSprite->getBlendFunc();
        blend.srcAlpha = BlendFunc::kOne;
        blend.dstAlpha = BlendFunc::kOneMinusSrcAlpha;
        for (const Vec2& p : _queuedRubs) {
            _eraser->setPosition(p);
            _eraser->visit(renderer(), AffineTransform::IDENTITY);
            drawReveal(p, top, blend);
        }
    }
    _canvas->end();
    renderer()->flush();
    if (scissor.enabled) renderer()->setScissor(scissor);
    _queuedRubs.clear();
}

bool CanvasNode::discInsideTopPicture(const Vec2& point, const Quad& q) const
{
    const Vec2 corners[4] = {Vec2(q.bl.x, q.bl.y), Vec2(q.br.x, q.br.y), Vec2(q.tr.x, q.tr.y), Vec2(q.tl.x, q.tl.y)};
    const float det = cross(corners[0], corners[1], corners[3]);
    if (det == 0) return false;
    const float sign = det > 0 ? 1.0f : -1.0f, reach = getBrushRadius() + 1.0f;
    for (int i = 0; i < 4; ++i) {
        const Vec2& a = corners[i];
        const Vec2& b = corners[(i + 1) % 4];
        if (sign * cross(a, b, point) < reach * (b - a).length()) return false;
    }
    return true;
}

void CanvasNode::drawReveal(const Vec2& point, const Quad& q, const BlendFunc& blend)
{
    // The picture's corners fix the affine map from a point to its texture coordinates.
    const Vec2 bl(q.bl.x, q.bl.y), br(q.br.x, q.br.y), tl(q.tl.x, q.tl.y), tr(q.tr.x, q.tr.y);
    const Vec2 ex = br - bl, ey = tl - bl;
    const float det = ex.x * ey.y - ex.y * ey.x;
    if (det == 0) return;

    std::vector<Vec2> poly, scratch;
    poly.reserve(_disc.size() + 4);
    for (const Vec2& v : _disc) poly.push_back(Vec2(v.x + point.x, v.y + point.y));
    // Counter-clockwise corners unless the picture is mirrored.
    const float sign = det > 0 ? 1.0f : -1.0f;
    clipToSide(poly, scratch, bl, br, sign);
    clipToSide(poly, scratch, br, tr, sign);
    clipToSide(poly, scratch, tr, tl, sign);
    clipToSide(poly, scratch, tl, bl, sign);
    if (poly.size() < 3) return;

    auto vertex = [&](const Vec2& p) {
        const Vec2 d = p - bl;
        const float s = (d.x * ey.y - d.y * ey.x) / det, t = (ex.x * d.y - ex.y * d.x) / det;
        Vertex v = q.bl;
        v.x = p.x;
        v.y = p.y;
        v.u = q.bl.u + s * (q.br.u - q.bl.u) + t * (q.tl.u - q.bl.u);
        v.v = q.bl.v + s * (q.br.v - q.bl.v) + t * (q.tl.v - q.bl.v);
        return v;
    };
    // A fan of triangles, each a quad whose last corner repeats its third.
    _revealQuads.clear();
    const Vertex first = vertex(poly[0]);
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        const Vertex b = vertex(poly[i]), c = vertex(poly[i + 1]);
        _revealQuads.push_back({first, b, c, c});
    }
    renderer()->drawQuads(_topSprite->getTexture(), _topSprite->getGLProgramState(), blend, _revealQuads.data(),
                          _revealQuads.size());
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
    RefPtr<Sprite> keep(sprite); // the commit below lets go of the current one, which may be this one
    renderToImg();
    if (!sprite) return;
    _isRender = false;
    // The canvas draws the picture itself, where it is rubbed.
    if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
    sprite->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    _topSprite = sprite;
}

void CanvasNode::removeTopImage()
{
    if (_topSprite) renderToImg();
}

void CanvasNode::renderToImg()
{
    // What the picture revealed is already in the canvas.
    flushRubs();
    _topSprite = nullptr;
}

void CanvasNode::onChangeTopImage(Sprite* sprite)
{
    if (!sprite) {
        log("CanvasNode: onChangeTopImage without a sprite — pass the new base picture; nothing changed");
        return;
    }
    // The rubs so far were made on the old picture and its top: the canvas is redrawn.
    _queuedRubs.clear();
    Director::getInstance()->getScheduler()->unschedule(kFlushKey, &_queuedRubs);
    _baseSprite = sprite;
    setContentSize(sprite->getContentSize()); // the canvas keeps its size
    sprite->setAnchorPoint(Vec2::ZERO);
    _canvas->beginWithClear(0, 0, 0, 0);
    sprite->visit(renderer(), AffineTransform::IDENTITY);
    _canvas->end();
    _topSprite = nullptr;
}

#pragma once
// Draws its children only where its stencil node draws (or, inverted, only
// where it does not), through the stencil buffer.
//
// The stencil node is drawn with this node's transform, as if it were a child,
// but never shown. With an alpha threshold of 1 every pixel of the stencil's
// quads counts; below 1 only pixels whose alpha is above the threshold count
// (0: every pixel that is not fully transparent), so a picture with a
// transparent hole clips to its opaque part.
//
// Each clipping node on the way down uses its own bit of the stencil buffer,
// so clipping nodes nest (up to the buffer's 8 bits). Works in the frame and in
// a RenderTexture created with a depth/stencil buffer; where there is no
// stencil buffer the children are drawn unclipped, with one log line.
// The stencil node's actions and timers run while this node is on stage.
#include "engine/nodes/Node.h"
#include "engine/render/GLProgramState.h"

namespace eng {

class ClippingNode : public Node {
public:
    // Without a stencil, children draw unclipped until one is set.
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);
    ~ClippingNode() override;

    // The node whose drawing is the clip shape (retained; may be null).
    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil.get(); }
    // Inverted: children show only where the stencil does not draw.
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }
    // 0..1; 1 (the default) counts whole quads, below 1 only alpha > threshold.
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentVisible = true) override;

protected:
    ClippingNode();

private:
    GLProgramState* alphaTestState();
    RefPtr<Node> _stencil;
    RefPtr<GLProgramState> _alphaTest;
    bool _stencilEntered = false;
    bool _inverted = false;
    float _alphaThreshold = 1.0f;
};

} // namespace eng

#include "engine/nodes/ClippingNode.h"
#include "engine/base/Log.h"
#include "engine/render/internal/GL.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {
// Stencil bits taken by the clipping nodes currently drawing (outermost first).
int g_layer = -1;

const char* alphaTestFragmentSource()
{
    return "precision mediump float;\n"
           "varying vec4 v_color;\n"
           "varying vec2 v_texCoord;\n"
           "uniform sampler2D u_texture;\n"
           "uniform float u_alphaThreshold;\n"
           "void main() {\n"
           "  vec4 c = v_color * texture2D(u_texture, v_texCoord);\n"
           "  if (c.a <= u_alphaThreshold) discard;\n"
           "  gl_FragColor = c;\n"
           "}\n";
}

} // namespace

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode()
{
    if (_stencil && _stencilEntered) {
        _stencil->onExit();
        _stencil->cleanup();
    }
}

ClippingNode* ClippingNode::create()
{
    return twoPhaseCreate(new ClippingNode(), [](ClippingNode* c) { return c->init(); });
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    return twoPhaseCreate(new ClippingNode(), [&](ClippingNode* c) { return c->init(stencil); });
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil)
{
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    if (_stencil.get() == stencil) return;
    if (_stencil && _stencilEntered) _stencil->onExit();
    _stencilEntered = false;
    _stencil = stencil;
    if (_stencil && _running && !_stencil->isRunning()) {
        _stencil->onEnter();
        _stencilEntered = true;
    }
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil && !_stencil->isRunning()) {
        _stencil->onEnter();
        _stencilEntered = true;
    }
}

void ClippingNode::onExit()
{
    if (_stencil && _stencilEntered) _stencil->onExit();
    _stencilEntered = false;
    Node::onExit();
}

void ClippingNode::cleanup()
{
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

GLProgramState* ClippingNode::alphaTestState()
{
    if (!_alphaTest) {
        GLProgram* p = GLProgram::createWithByteArrays(GLProgram::defaultVertexSource(), alphaTestFragmentSource(),
                                                       "stencil alpha test");
        if (!p) return nullptr;
        _alphaTest = GLProgramState::create(p);
    }
    return _alphaTest.get();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentVisible)
{
    if (!_visible) return;
    if (!_stencil) {
        Node::visit(renderer, parentTransform, parentVisible);
        return;
    }
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    if (g_layer + 1 >= bits) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            if (bits == 0)
                log("clipping node: the target has no stencil buffer, children drawn unclipped — create the "
                    "RenderTexture with withDepthStencil = true");
            else
                log("clipping node: more than %d nested clipping nodes, children drawn unclipped — flatten them",
                    int(bits));
        }
        Node::visit(renderer, parentTransform, parentVisible);
        return;
    }

    ++g_layer;
    const GLuint layerBit = 1u << g_layer;
    const GLuint layerAndBelow = layerBit | (layerBit - 1); // this node's bit and every enclosing one's
    // The renderer keeps the stencil state (it flushes on each change): what
    // came before is drawn without this node's stencil test.
    const StencilState saved = renderer->getStencil();

    // 1. Reset this node's bit: clear everywhere, or set everywhere when inverted
    //    (the stencil then clears it where it draws).
    StencilState st = saved;
    st.enabled = true;
    st.writeMask = layerBit;
    renderer->setStencil(st);
    renderer->clearStencil(_inverted ? ~0 : 0);

    // 2. Draw the stencil into that bit only. GL_NEVER fails every fragment, so
    //    no colour is written and the fail operation writes the bit.
    st.func = GL_NEVER;
    st.ref = GLint(layerBit);
    st.valueMask = layerBit;
    st.fail = _inverted ? GL_ZERO : GL_REPLACE;
    st.depthFail = st.pass = GL_KEEP;
    renderer->setStencil(st);
    GLProgramState* alphaTest = _alphaThreshold < 1.0f ? alphaTestState() : nullptr;
    if (alphaTest) {
        // Discarded fragments never reach the stencil test, so transparent
        // pixels of the stencil leave the bit alone.
        alphaTest->setUniformFloat("u_alphaThreshold", _alphaThreshold);
        renderer->pushProgramOverride(alphaTest);
    }
    AffineTransform world = parentTransform * getNodeToParentTransform();
    _stencil->visit(renderer, world);
    if (alphaTest) renderer->popProgramOverride(); // flushes

    // 3. Children draw where this bit and every enclosing clipping node's bit are set.
    st.func = GL_EQUAL;
    st.ref = GLint(layerAndBelow);
    st.valueMask = layerAndBelow;
    st.fail = GL_KEEP;
    renderer->setStencil(st);
    Node::visit(renderer, parentTransform, parentVisible);

    renderer->setStencil(saved); // flushes the children under this node's test
    --g_layer;
}

} // namespace eng

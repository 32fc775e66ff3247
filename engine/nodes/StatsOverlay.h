#pragma once
// A corner of figures drawn over the frame (top left of the visible area):
// frames run a second and how many of them were drawn, the draw calls and
// quads of a frame, and the memory of the textures it draws from. The figures
// are taken once a second, so on a still screen the corner changes at most
// once a second and the frames between stay undrawn. Each sample is also
// traced as a "stats" line.
//
// Seconds are the director's game time: real time in a window; in a headless
// run the virtual clock's, so "frames" is 60 there and "drawn" says how many
// of those frames reached GL.
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"
#include <cstddef>
#include <string>

namespace eng {

class Label;
class LayerColor;

class StatsOverlay : public Node {
public:
    struct Figures {
        double frames = 0;   // frames run per second
        double drawn = 0;    // frames submitted to GL per second
        int drawCalls = 0;   // of the last frame
        int quads = 0;       // of the last frame
        size_t textureBytes = 0;
    };

    static StatsOverlay* create();
    bool init() override;

    // Counts a finished frame; once `time` has moved a second past the last
    // sample the figures are taken, shown and traced.
    void frameDone(double time, bool submitted, int drawCalls, int quads, size_t textureBytes);
    const Figures& getFigures() const { return _figures; }
    // The corner's text ("" before the first sample).
    const std::string& getText() const { return _text; }
    static std::string format(const Figures& f);

    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentVisible = true) override;

private:
    void show();
    RefPtr<Label> _label;
    RefPtr<LayerColor> _back;
    Figures _figures;
    std::string _text;
    double _since = -1;
    int _frames = 0, _drawn = 0;
};

} // namespace eng

#pragma once
// The root of what the director shows: a node the size of the visible area.
#include "engine/nodes/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
protected:
    Scene();
};

} // namespace eng

#pragma once
// The root of a tree the director runs. Its content size is the visible size.
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }

protected:
    Scene() = default;
};

}  // namespace engine

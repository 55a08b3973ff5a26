#pragma once
// A full-screen node positioned by its bottom-left corner. It may own a one-by-one touch listener
// whose four handlers are the virtual members below.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Touch;
class TouchListenerOneByOne;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    // On: registers a listener bound to the four handlers, at this layer's scene-graph priority.
    // Off: removes it.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchListener.get() != nullptr; }
    virtual void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return _swallow; }
    TouchListenerOneByOne* getTouchListener() const { return _touchListener.get(); }

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    void cleanup() override;
    const char* typeName() const override { return "Layer"; }

protected:
    Layer();
    ~Layer() override;
    RefPtr<TouchListenerOneByOne> _touchListener;
    bool _swallow = false;
};

}  // namespace engine

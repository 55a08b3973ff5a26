#pragma once
// The scene-graph node: a transform, a colour and opacity, children ordered by local z and
// order of addition, and the hooks through which actions, schedules and touch listeners follow
// the node's life in the running scene.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class DrawList;
class Touch;
class TouchListenerOneByOne;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init() { return true; }

    // ---- tree ----
    // Every add (and reorder) gives the child a new, increasing arrival number: of equal local z the
    // later added is drawn above and gets touches first. A child that already has a parent is refused.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removal detaches at once; the parent's reference is handed to the autorelease pool, so a node
    // removed inside its own callback stays alive until the frame ends. With cleanup, every action,
    // schedule and touch listener of the removed subtree ends. Removing a non-child does nothing.
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildren(bool cleanup) { removeAllChildrenWithCleanup(cleanup); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParent(bool cleanup) { removeFromParentAndCleanup(cleanup); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Moves the node under `newParent` at `localZOrder`, through the two parents' own removal and
    // addition, without clean-up. When both parents are in a running scene (or neither is) the
    // node neither leaves nor enters: its subtree keeps its state and is not walked, so moving a
    // long list costs the same as moving one row. Otherwise it leaves and enters as a removal and
    // an addition would make it. Nothing happens for a null parent or one inside this node.
    void moveTo(Node* newParent, int localZOrder);
    virtual void reorderChild(Node* child, int localZOrder);
    // Draw order: by local z, then by arrival.
    virtual const std::vector<Node*>& getChildren() const { return orderedChildren(); }
    virtual size_t getChildrenCount() const { return _children.size(); }
    // Every child as drawn, in draw order, including the parts a widget keeps out of getChildren
    // (a scroll view's or page view's container, a button's pictures). Touch priority follows it.
    const std::vector<Node*>& getDrawnChildren() const { return orderedChildren(); }
    // The first direct child (in draw order) with that name / tag, or null.
    virtual Node* getChildByName(const std::string& name) const;
    virtual Node* getChildByTag(int tag) const;
    Node* getParent() const { return _parent; }

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZ; }
    uint64_t getArrivalOrder() const { return _arrival; }

    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // ---- geometry ----
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return _anchor; }
    // The anchor in points (anchor x content size).
    Vec2 getAnchorPointInPoints() const;
    // When set, the position is the node's bottom-left corner whatever its anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }
    virtual void setContentSize(const Size& s);
    virtual const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float s);
    virtual void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    // The x scale (when x and y differ, still the x scale).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, positive clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    // Stored only (handed to the effect player).
    void setRotation3D(const Vec3& r) { _rotation3D = r; }
    const Vec3& getRotation3D() const { return _rotation3D; }

    // parent space <- node space: translate(position) x rotate x scale x translate(-anchor in points).
    virtual AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // Axis-aligned rectangle in the parent's space after the node's own scale and rotation.
    virtual Rect getBoundingBox() const;

    // ---- appearance ----
    virtual void setVisible(bool v);
    bool isVisible() const { return _visible; }
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    // Own opacity x the opacity of every ancestor with cascading on (each / 255).
    uint8_t getDisplayedOpacity() const;
    virtual void setCascadeOpacityEnabled(bool on) { _cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    // A tint multiplied into the node's own drawing; it does not cascade.
    virtual void setColor(const Color3B& c) { _color = c; }
    const Color3B& getColor() const { return _color; }
    const Color3B& getDisplayedColor() const { return _color; }

    // ---- life in the running scene ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and schedule and drops the touch listeners of this node and its subtree.
    virtual void cleanup();
    // Attached under the running scene (or a scene in transition).
    bool isRunning() const { return _running; }
    // Pauses this node's own actions, schedules and touch listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return _paused; }
    // Running and not paused: its actions, schedules and listeners are live.
    bool isActive() const { return _running && !_paused; }

    // ---- actions ----
    // The action's first step comes in the next frame's action tick. Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Unfinished actions of this node (not of its children).
    size_t getNumberOfRunningActions() const;

    // ---- schedules (keyed on this node) ----
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Every frame (interval 0) or every `interval` seconds until unscheduled.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // ---- drawing ----
    // Children with z < 0, then this node, then the others; hidden nodes draw nothing. Overrides
    // may use the list's matrix and opacity stacks (see visitChildren).
    virtual void visit(DrawList& list);
    // A screen whose children paint every pixel of its box opaquely: while it is drawn at full
    // opacity with that box over the whole view (slid in, not yet sliding out), nothing drawn
    // before it is drawn at all.
    void setCoversView(bool on) { _coversView = on; }
    bool coversView() const { return _coversView; }
    // Emits this node's own commands; `transform` is node space -> world.
    virtual void draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity);

    // Kind shown by the tree dump.
    virtual const char* typeName() const { return "Node"; }
    // Text shown by the tree dump and found by text lookup (labels, rich text, edit boxes).
    virtual std::string describeText() const { return std::string(); }
    // Picture path shown by the tree dump and found by picture lookup (sprites, buttons).
    virtual std::string describePicture() const { return std::string(); }
    // Extra fields for the tree dump ("enabled=1 ..."), empty by default.
    virtual std::string describeExtra() const { return std::string(); }

    // Live nodes by C++ class name ("engine::Sprite", "TalkLayer"), so that a test can check that a
    // closed screen leaves nothing behind. Empty in release builds (NDEBUG).
    static std::map<std::string, long> liveNodeCounts();
    static long liveNodeCount(const std::string& className);

    // Draws in this order, for visit overrides: pushes the transform and opacity factor, visits
    // children below z 0, calls `self`, visits the rest, pops.
    void visitChildren(DrawList& list, const std::function<void(const AffineTransform&, uint8_t)>& self);

protected:
    Node();
    ~Node() override;
    // Inserts into the children keeping z, then arrival, order.
    void insertChild(Node* child, int z);
    // The children in draw order. A child added below the last one is appended and the order
    // restored here, on the next read: a long list built top-down with some raised children
    // would otherwise shift those for every row.
    const std::vector<Node*>& orderedChildren() const {
        if (_childOrderStale) restoreChildOrder();
        return _children;
    }
    void restoreChildOrder() const;
    void detachChild(Node* child, size_t index, bool cleanup);

    Node* _parent = nullptr;
    mutable std::vector<Node*> _children;
    // The touch listeners bound to this node, newest first, chained by the dispatcher: a node torn
    // down that has none (most) asks the dispatcher nothing.
    TouchListenerOneByOne* _touchListeners = nullptr;
    // Set likewise by the scheduler and the action manager when an entry or an action is made for
    // this node: teardown asks them only about nodes that ever had one.
    bool _hadSchedule = false;
    bool _hadAction = false;
    // The state the tree walks read and write, kept next to the links above: a walk over a long
    // list touches the first two cache lines of each node only.
    mutable bool _childOrderStale = false;
    bool _running = false;
    bool _paused = false;
    bool _transitionFinished = false;
    bool _updateScheduled = false;
    bool _detaching = false;
    bool _moving = false;  // moveTo under way: neither the removal nor the addition runs the hooks
    friend class TouchDispatcher;
    friend class Scheduler;
    friend class ActionManager;
    int _localZ = 0;
    uint64_t _arrival = 0;
    std::string _name;
    int _tag = kInvalidTag;
    Vec2 _position;
    Vec2 _anchor;
    bool _ignoreAnchor = false;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    Vec3 _rotation3D;
    bool _visible = true;
    uint8_t _opacity = 255;
    bool _cascadeOpacity = false;
    Color3B _color;
    bool _coversView = false;
};

}  // namespace engine

#pragma once
// Base of the interactive widgets: touch handling with its own one-by-one listener at the
// widget's scene-graph priority, enabled/bright/highlighted looks, click and touch callbacks,
// a hit test under the full world transform, and protected children (the widget's own
// pictures and labels, drawn with it but not listed by getChildren).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Touch;
class TouchListenerOneByOne;

namespace ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    bool init() override;

    // ---- touch ----
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallow; }
    // Whether touch events also go to the enclosing widgets (a scroll view above a button).
    void setPropagateTouchEvents(bool p) { _propagate = p; }
    bool isPropagateTouchEvents() const { return _propagate; }

    void addTouchEventListener(const TouchCallback& cb) { _touchCallback = cb; }
    void addClickEventListener(const ClickCallback& cb) { _clickCallback = cb; }

    // Inside the widget's rectangle (edges included) under its world transform.
    virtual bool hitTest(const Vec2& worldPoint, const void* camera = nullptr, Vec3* hit = nullptr) const;
    // What claiming needs besides the hit test: enabled, touch-enabled, visible with every
    // ancestor, and inside every clipping ancestor.
    bool canClaim(const Vec2& worldPoint) const;

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // An enclosing widget (a scroll view) took the touch over: normal look, CANCELED, no click.
    virtual void cancelTouch();
    // Touch events of descendants pass through here (bottom-up) while propagation is on.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;
    const Vec2& getTouchBeganPosition() const { return _touchBegan; }
    const Vec2& getTouchMovePosition() const { return _touchMoved; }
    const Vec2& getTouchEndPosition() const { return _touchEnded; }

    // ---- size and renderers ----
    void setContentSize(const Size& size) override;
    // Default true: the content follows the renderer's (picture's) size; false: the custom size.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    const Size& getCustomSize() const { return _customSize; }
    virtual Node* getVirtualRenderer() { return this; }
    // True when the widget has a renderer whose size the content follows while adapting.
    virtual bool adaptsToRenderer() const { return false; }
    virtual Size getVirtualRendererSize() const { return getContentSize(); }

    // ---- protected children ----
    void addProtectedChild(Node* child);
    void addProtectedChild(Node* child, int localZOrder);
    void addProtectedChild(Node* child, int localZOrder, int tag);
    void removeProtectedChild(Node* child, bool cleanup = true);
    Node* getProtectedChildByTag(int tag) const;
    const std::vector<Node*>& getProtectedChildren() const { return _protected; }
    // The public children only.
    const std::vector<Node*>& getChildren() const override { return _public; }
    size_t getChildrenCount() const override { return _public.size(); }
    Node* getChildByName(const std::string& name) const override;
    Node* getChildByTag(int tag) const override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void addChild(Node* child) override { Node::addChild(child); }
    void addChild(Node* child, int z) override;
    void addChild(Node* child, int z, int tag) override;
    void addChild(Node* child, int z, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void reorderChild(Node* child, int z) override;

    // ---- cloning ----
    Widget* clone();

    // ---- factory by class name ----
    using Creator = std::function<Widget*()>;
    static bool registerClass(const std::string& name, Creator creator);
    static Widget* createInstance(const std::string& name);

    void onEnter() override;
    void visit(DrawList& list) override;
    const char* typeName() const override { return "Widget"; }
    std::string describeExtra() const override;

protected:
    Widget();
    ~Widget() override;
    virtual void initRenderer() {}
    virtual void onSizeChanged();
    virtual void adaptRenderers() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    void updateLook();
    // Sets the content size from a renderer's size (when adapting to it).
    void updateContentSizeWithTextureSize(const Size& size);
    virtual Widget* createCloneInstance() { return Widget::create(); }
    virtual void copySpecialProperties(Widget*) {}
    void copyProperties(Widget* from);
    void fireTouch(TouchEventType type);
    void propagate(TouchEventType type, Touch* touch);
    void registerListener();
    void syncPublicChildren();

    TouchListenerOneByOne* _listener = nullptr;  // retained
    bool _touchEnabled = false;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _swallow = true;
    bool _propagate = true;
    bool _touchTaken = false;  // an ancestor took the current touch over
    bool _ignoreSize = true;
    bool _adaptPending = true;
    Size _customSize;
    Vec2 _touchBegan, _touchMoved, _touchEnded;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
    std::vector<Node*> _protected;  // also in _children
    std::vector<Node*> _public;     // _children without the protected ones
};

}  // namespace ui
}  // namespace engine

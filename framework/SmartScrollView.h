#pragma once
// A scrolling and zooming viewport: a window (the view size) onto a larger content node (the
// container), clipped to the window. One finger drags with damped over-scroll, momentum and a
// spring back into the limits; two fingers pinch to zoom (0.5 to 1.5, briefly up to 1.8).
//
// The content offset is the container's position, in the view's node units; the limits are
// [view size - content size x zoom, 0] on each axis (0 when the content is smaller).
#include <string>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Action;
class DrawList;
class Renderer;
class Touch;
}  // namespace engine

class SmartScrollView : public engine::Layer, public engine::TweenDelegate {
public:
    enum class Direction { HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    static constexpr float kMoveThresholdInches = 7.0f / 160.0f;
    static constexpr float kOverScrollDamping = 0.35f;
    static constexpr float kDeceleration = 0.85f;
    static constexpr float kBounceDuration = 0.15f;
    static constexpr float kInsetRatio = 0.2f;
    static constexpr float kZoomOvershoot = 0.3f;

    // A 200 x 200 window with an empty container.
    static SmartScrollView* create();
    static SmartScrollView* create(const engine::Size& viewSize, engine::Node* container = nullptr);
    bool init() override;
    virtual bool initWithViewSize(const engine::Size& viewSize, engine::Node* container = nullptr);

    void setViewSize(const engine::Size& size);
    const engine::Size& getViewSize() const { return _viewSize; }
    // Replaces the container (all children go, with clean-up); null does nothing.
    void setContainer(engine::Node* container);
    engine::Node* getContainer() const { return _container.get(); }

    void setTouchEnabled(bool enabled) override;
    void setSwallowTouches(bool swallow) { setSwallowsTouches(swallow); }
    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }

    // Unclamped; animated moves take 0.15 s.
    void setContentOffset(const engine::Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const engine::Vec2& offset, float seconds);
    void stopAnimatedContentOffset();
    engine::Vec2 getContentOffset() const;
    engine::Vec2 minContainerOffset() const;
    engine::Vec2 maxContainerOffset() const { return engine::Vec2(0, 0); }

    // Zooms about the window's centre, or about the pinch midpoint while pinching.
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    void setZoomScaleInDuration(float scale, float seconds);
    float getZoomScale() const;
    float getMinZoomScale() const { return _minZoom; }
    float getMaxZoomScale() const { return _maxZoom; }
    void updateTweenValue(float value, const std::string& key) override;

    // Brings the offset back into the limits along the scroll direction.
    void relocateContainer(bool animated);
    // The momentum step, every frame after a fling.
    void deaccelerateScrolling(float dt);
    void updateInset();
    const engine::Vec2& getMinInset() const { return _minInset; }
    const engine::Vec2& getMaxInset() const { return _maxInset; }
    const engine::Vec2& getScrollDistance() const { return _scrollDistance; }

    // The window in world space.
    engine::Rect getViewRect() const;
    bool isNodeVisible(const engine::Node* node) const;
    bool hasVisibleParents() const;

    using engine::Layer::pause;
    using engine::Layer::resume;
    void pause(engine::Ref* sender);
    void resume(engine::Ref* sender);

    // The content size is the container's; setting it recomputes the momentum insets.
    void setContentSize(const engine::Size& size) override;
    const engine::Size& getContentSize() const override;

    // Children go into the container; the container itself is the view's own child.
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int localZOrder) override;
    void addChild(engine::Node* child, int localZOrder, int tag) override;
    void addChild(engine::Node* child, int localZOrder, const std::string& name) override;
    void removeChild(engine::Node* child, bool cleanup = true) override;
    // Empties the container, then removes the container too: give the view a new one with
    // setContainer before using it again.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    void visit(engine::DrawList& list) override;
    const char* typeName() const override { return "SmartScrollView"; }

protected:
    SmartScrollView() = default;
    ~SmartScrollView() override;

    void stoppedAnimatedScroll(engine::Node* node);
    void performedAnimatedScroll(float dt);
    void beforeDraw(engine::DrawList& list);
    void afterDraw(engine::DrawList& list);
    void onBeforeDraw(engine::Renderer& renderer);
    void onAfterDraw(engine::Renderer& renderer);

private:
    bool holds(const engine::Touch* touch) const;
    bool intoView(const engine::Node* child) const;
    void touchesGone();

    Direction _direction = Direction::BOTH;
    bool _dragging = false;
    engine::RefPtr<engine::Node> _container;
    bool _touchMoved = false;
    engine::Vec2 _maxInset;
    engine::Vec2 _minInset;
    engine::Vec2 _scrollDistance;
    engine::Vec2 _touchPoint;
    float _touchLength = 0;
    std::vector<engine::RefPtr<engine::Touch>> _touches;
    engine::Size _viewSize;
    float _minZoom = 0.5f;
    float _maxZoom = 1.5f;
    engine::Rect _parentScissorRect;
    bool _scissorRestored = false;
    engine::RefPtr<engine::Action> _animatedScroll;
};

#pragma once
// Horizontal pages of the view's size. A horizontal swipe past the turn distance turns one page
// with a short snap; setCurrentPageIndex shows a page at once. Does not swallow touches.
#include <functional>
#include <vector>

#include "engine/scene/ClippingNode.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace ui {

class PageView : public Layout, public ClipProvider {
public:
    enum class EventType { TURNING };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static PageView* create();
    bool init() override;

    void addPage(Layout* page);
    // Index past the end appends; negative inserts first.
    void insertPage(Layout* page, int index);
    void removePage(Layout* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    const std::vector<Layout*>& getPages() const { return _pages; }
    Layout* getPage(int index) const;

    // Shows page i at once (clamped to the pages).
    void setCurrentPageIndex(int index);
    int getCurrentPageIndex() const { return _current; }
    // Turns to page i over the snap time.
    void scrollToPage(int index);
    // Swipe distance in points that turns a page (0: a fifth of the width, at most 100).
    void setTurnDistance(float points) { _turnDistance = points; }
    float getTurnDistance() const;

    void addEventListener(const EventCallback& cb) { _eventCallback = cb; }
    void setContentSize(const Size& size) override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    bool worldClipRect(Rect& out) const override;
    void visit(DrawList& list) override;
    const char* typeName() const override { return "PageView"; }
    std::string describeExtra() const override;

protected:
    PageView() = default;
    Widget* createCloneInstance() override { return PageView::create(); }
    void layoutPages();
    void begin(int id, const Vec2& world);
    void drag(Touch* touch);
    void finish();
    void snapTo(int index);
    void tick(float dt);

    Layout* _container = nullptr;  // protected child holding the pages
    std::vector<Layout*> _pages;   // retained by the container
    int _current = 0;
    float _turnDistance = 0;
    EventCallback _eventCallback;

    int _touchId = -1;
    bool _ownTouch = false;
    bool _dragging = false;
    WeakRef<Widget> _childSender;
    Vec2 _startWorld, _lastWorld;

    bool _snapping = false;
    float _snapFrom = 0, _snapTo = 0, _snapElapsed = 0;
};

}  // namespace ui
}  // namespace engine

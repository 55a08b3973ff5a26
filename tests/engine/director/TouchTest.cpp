#include "engine/director/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

using namespace engine;

namespace {
struct TouchTest : ::testing::Test {
    std::vector<std::string> events;  // outlives the listeners
    TestApp app;
    Scene* scene = app.runEmptyScene();
    TouchDispatcher& dispatcher = *app.director().getTouchDispatcher();

    // A listener on `node` that records its phases as "name:phase" and claims when `claim`.
    TouchListenerOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = TouchListenerOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*) {
            events.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*) { events.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*) { events.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*) { events.push_back(name + ":cancelled"); };
        dispatcher.addListener(l, node);
        return l;
    }
    Node* child(Node* parent, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
};
}  // namespace

TEST_F(TouchTest, TopmostFirstAndSwallowStopsTheOffer) {
    Node* low = child(scene, 0);
    Node* high = child(scene, 5);
    Node* later = child(scene, 0);  // same z as low, added later: above it
    listen(low, "low", true, false);
    listen(high, "high", true, false);
    listen(later, "later", true, true);
    app.tap(Vec2(10, 10));
    EXPECT_EQ(events, (std::vector<std::string>{"high:began", "later:began", "high:ended", "later:ended"}));
    // For one node, the listener added last comes first.
    events.clear();
    listen(high, "high2", false, false);
    app.tap(Vec2(10, 10));
    EXPECT_EQ(events, (std::vector<std::string>{"high2:began", "high:began", "later:began", "high:ended",
                                                "later:ended"}));
}

TEST_F(TouchTest, OnlyClaimersGetTheLaterPhases) {
    Node* a = child(scene);
    Node* b = child(scene);
    listen(a, "a", true, false);
    listen(b, "b", false, false);
    app.drag(Vec2(0, 0), Vec2(10, 0), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"b:began", "a:began", "a:moved", "a:moved", "a:ended"}));
    events.clear();
    app.touchBegin(3, Vec2(1, 1));
    app.step();
    app.touchCancel(3, Vec2(1, 1));
    app.step();
    EXPECT_EQ(events, (std::vector<std::string>{"b:began", "a:began", "a:cancelled"}));
}

TEST_F(TouchTest, HiddenSubtreesPausedAndDetachedNodesAreSkippedButOpacityIsNot) {
    Node* hiddenParent = child(scene);
    Node* underHidden = child(hiddenParent);
    hiddenParent->setVisible(false);
    Node* paused = child(scene);
    paused->pause();
    Node* transparent = child(scene);
    transparent->setOpacity(0);
    RefPtr<Node> detached(Node::create());
    listen(underHidden, "hidden", true, false);
    listen(paused, "paused", true, false);
    listen(transparent, "transparent", true, false);
    listen(detached.get(), "detached", true, false);
    app.tap(Vec2(5, 5));
    EXPECT_EQ(events, (std::vector<std::string>{"transparent:began", "transparent:ended"}));
}

TEST_F(TouchTest, RemovalDuringDispatchIsSafeAndRemovedListenersGetNothingMore) {
    Node* top = child(scene, 2);
    Node* below = child(scene, 1);
    WeakRef<Node> weakTop(top);
    auto* l = TouchListenerOneByOne::create();
    bool aliveInCallback = false;
    l->onTouchBegan = [&](Touch*) {
        events.push_back("top:began");
        top->removeFromParent();          // removes its own listener too
        below->removeFromParent();        // and the next one in line
        aliveInCallback = static_cast<bool>(weakTop);
        top->setPosition(3, 3);           // still usable
        return true;
    };
    l->onTouchEnded = [&](Touch*) { events.push_back("top:ended"); };
    dispatcher.addListener(l, top);
    listen(below, "below", true, false);
    app.tap(Vec2(1, 1));
    EXPECT_TRUE(aliveInCallback);
    EXPECT_FALSE(weakTop);
    EXPECT_EQ(events, std::vector<std::string>{"top:began"});
    EXPECT_EQ(dispatcher.listenerCount(), 0u);
}

TEST_F(TouchTest, ListenersAddedDuringADispatchStartWithTheNextTouch) {
    Node* a = child(scene);
    Node* b = child(scene, 1);
    auto* l = TouchListenerOneByOne::create();
    l->onTouchBegan = [&](Touch*) {
        events.push_back("a:began");
        if (!dispatcher.hasListenersFor(b)) listen(b, "b", false, false);
        return false;
    };
    dispatcher.addListener(l, a);
    app.tap(Vec2(1, 1));
    EXPECT_EQ(events, std::vector<std::string>{"a:began"});
    events.clear();
    app.tap(Vec2(1, 1));
    EXPECT_EQ(events, (std::vector<std::string>{"b:began", "a:began"}));
}

// Removed listeners leave empty slots that are swept once they outnumber the live ones; a node's
// own chain of listeners loses one from its middle. Neither may change whom a touch is offered to.
TEST_F(TouchTest, RemovalsKeepTheOfferOrderOfTheRest) {
    Node* a = child(scene);
    Node* b = child(scene);
    listen(a, "a1", false, false);
    TouchListenerOneByOne* a2 = listen(a, "a2", false, false);
    listen(a, "a3", false, false);
    std::vector<Node*> extra;
    for (int i = 0; i < 6; ++i) {
        extra.push_back(child(scene));
        listen(extra.back(), "x", false, false);
    }
    listen(b, "b1", true, false);
    dispatcher.removeListener(a2);
    dispatcher.removeListener(a2);  // again: nothing
    for (Node* n : extra) n->removeFromParent();
    EXPECT_EQ(dispatcher.listenerCount(), 3u);
    EXPECT_FALSE(a2->isRegistered());
    app.tap(Vec2(1, 1));
    EXPECT_EQ(events, (std::vector<std::string>{"b1:began", "a3:began", "a1:began", "b1:ended"}));
    // Listeners added after the sweep still come first on their node.
    events.clear();
    listen(a, "a4", false, false);
    b->removeFromParent();
    EXPECT_FALSE(dispatcher.hasListenersFor(b));
    EXPECT_TRUE(dispatcher.hasListenersFor(a));
    app.tap(Vec2(1, 1));
    EXPECT_EQ(events, (std::vector<std::string>{"a4:began", "a3:began", "a1:began"}));
}

TEST_F(TouchTest, LayerHandlersAreVirtualMembers) {
    struct TapLayer : Layer {
        int began = 0, ended = 0;
        bool onTouchBegan(Touch*) override { return ++began, true; }
        void onTouchEnded(Touch*) override { ++ended; }
    };
    auto* layer = new TapLayer();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    layer->setTouchEnabled(true);
    app.tap(Vec2(100, 100));
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    layer->setTouchEnabled(false);
    app.tap(Vec2(100, 100));
    EXPECT_EQ(layer->began, 1);
}

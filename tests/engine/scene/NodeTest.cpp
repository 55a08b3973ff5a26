#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

using namespace engine;

namespace {
struct NodeTest : ::testing::Test {
    TestApp app;
};

std::vector<std::string> names(const Node* n) {
    std::vector<std::string> out;
    for (Node* c : n->getChildren()) out.push_back(c->getName());
    return out;
}

Node* named(const std::string& name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}
}  // namespace

TEST_F(NodeTest, ChildrenOrderedByZThenArrival) {
    RefPtr<Node> root(Node::create());
    root->addChild(named("a"), 0);
    root->addChild(named("b"), 10);
    root->addChild(named("c"), -1);
    root->addChild(named("d"), 0);
    root->addChild(named("e"), 10);
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"c", "a", "d", "b", "e"}));
    // A reorder takes a new arrival number: "a" now lies above "d".
    root->reorderChild(root->getChildByName("a"), 0);
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"c", "d", "a", "b", "e"}));
    root->getChildByName("c")->setLocalZOrder(20);
    EXPECT_EQ(names(root.get()), (std::vector<std::string>{"d", "a", "b", "e", "c"}));
}

// A long list of children at a few depths (rows and raised cards) or at many: added in any z
// order, and moved once, they come out by z and then by arrival.
TEST_F(NodeTest, LongListsAtFewOrManyDepthsKeepZThenArrival) {
    for (const int depths : {3, 8, 9, 40}) {
        RefPtr<Node> root(Node::create());
        std::vector<Node*> added;
        for (int i = 0; i < 600; ++i) {
            Node* n = named(std::to_string(i));
            root->addChild(n, (i * 7919) % depths - depths / 2);
            added.push_back(n);
        }
        // A reorder takes a new arrival: the node then follows every other of its z.
        Node* moved = added[5];
        root->reorderChild(moved, moved->getLocalZOrder());
        added.erase(added.begin() + 5);
        added.push_back(moved);
        std::stable_sort(added.begin(), added.end(),
                         [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
        EXPECT_EQ(root->getChildren(), added) << depths << " depths";
    }
}

TEST_F(NodeTest, LookupByNameAndTagGivesFirstDirectChild) {
    RefPtr<Node> root(Node::create());
    Node* first = named("icon");
    Node* second = named("icon");
    root->addChild(first, 0, 7);
    root->addChild(second, 0, 7);
    Node* grandchild = named("deep");
    second->addChild(grandchild);
    EXPECT_EQ(root->getChildByName("icon"), first);
    EXPECT_EQ(root->getChildByTag(7), first);
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->getChildByTag(Node::kInvalidTag), nullptr);
    root->removeChildByName("icon");
    EXPECT_EQ(root->getChildByName("icon"), second);
}

TEST_F(NodeTest, RemovingAbsentChildOrTwiceIsHarmless) {
    RefPtr<Node> root(Node::create());
    RefPtr<Node> stranger(Node::create());
    Node* child = Node::create();
    root->addChild(child);
    root->removeChild(stranger.get());
    root->removeChild(nullptr);
    root->removeChildByTag(42);
    root->removeChildByName("nobody");
    EXPECT_EQ(root->getChildrenCount(), 1u);
    WeakRef<Node> weak(child);
    root->removeChild(child);
    root->removeChild(child);
    // The parent's reference goes to the pool: alive until the frame ends.
    EXPECT_TRUE(weak);
    drainPool();
    EXPECT_FALSE(weak);
}

TEST_F(NodeTest, AddingAChildThatHasAParentIsRefused) {
    RefPtr<Node> a(Node::create()), b(Node::create());
    Node* child = Node::create();
    a->addChild(child);
    app.logs().clear();
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_TRUE(app.logs().contains("already has a parent"));
    // Cycles are refused too.
    RefPtr<Node> top(Node::create());
    Node* under = Node::create();
    top->addChild(under);
    under->addChild(top.get());
    top->addChild(top.get());
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_EQ(under->getChildrenCount(), 0u);
    EXPECT_TRUE(app.logs().contains("under itself"));
}

TEST_F(NodeTest, ChildPositionIsInParentBottomLeftSpaceWhateverItsAnchor) {
    RefPtr<Node> parent(Node::create());
    parent->setContentSize(Size(100, 50));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(200, 300);
    Node* child = Node::create();
    child->setPosition(10, 20);
    parent->addChild(child);
    EXPECT_EQ(child->convertToWorldSpace(Vec2::ZERO), Vec2(160, 295));
    EXPECT_EQ(child->convertToNodeSpace(Vec2(160, 295)), Vec2::ZERO);
    // Defaults of a plain node.
    EXPECT_EQ(child->getContentSize(), Size::ZERO);
    EXPECT_EQ(child->getAnchorPoint(), Vec2::ZERO);
}

TEST_F(NodeTest, BoundingBoxUsesOwnScaleAndRotationOnly) {
    struct Case {
        Vec2 anchor;
        float sx, sy, rotation;
        bool ignoreAnchor;
        Rect expected;
    } cases[] = {
        {{0, 0}, 1, 1, 0, false, {10, 20, 40, 30}},
        {{0.5f, 0.5f}, 1, 1, 0, false, {-10, 5, 40, 30}},
        {{0.5f, 0.5f}, 2, 1, 0, false, {-30, 5, 80, 30}},
        {{0, 0}, 1, 3, 0, false, {10, 20, 40, 90}},
        {{0.5f, 0.5f}, 1, 1, 90, false, {-5, 0, 30, 40}},
        {{0.5f, 0.5f}, 1, 1, 0, true, {10, 20, 40, 30}},
    };
    RefPtr<Node> parent(Node::create());
    parent->setScale(5);  // never part of the child's box
    for (const auto& c : cases) {
        Node* n = Node::create();
        n->setContentSize(Size(40, 30));
        n->setPosition(10, 20);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        parent->addChild(n);
        Rect b = n->getBoundingBox();
        EXPECT_NEAR(b.origin.x, c.expected.origin.x, 1e-4);
        EXPECT_NEAR(b.origin.y, c.expected.origin.y, 1e-4);
        EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-4);
        EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-4);
    }
}

TEST_F(NodeTest, DisplayedOpacityCascadesThroughEveryCascadingAncestor) {
    RefPtr<Node> root(Node::create());
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    mid->setOpacity(255);
    leaf->setOpacity(200);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200);  // no cascading yet
    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 100);  // 200 x 128/255, through a non-cascading parent
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    root->setOpacity(0);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 0);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    Scene* scene = app.runEmptyScene();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    EXPECT_FALSE(grandchild->isRunning());
    scene->addChild(child);
    EXPECT_TRUE(grandchild->isRunning());
    child->retain();
    child->removeFromParentAndCleanup(false);
    EXPECT_FALSE(grandchild->isRunning());
    child->release();
}

TEST_F(NodeTest, RemovalWithCleanupEndsActionsAndSchedulesOfTheSubtree) {
    Scene* scene = app.runEmptyScene();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    scene->addChild(child);
    int calls = 0;
    grandchild->schedule([&](float) { ++calls; }, "tick");
    grandchild->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    app.step();
    EXPECT_EQ(calls, 1);
    child->removeFromParent();
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(grandchild->isScheduled("tick"));
    app.step();
    EXPECT_EQ(calls, 1);
}

// Teardown asks the scheduler and the action manager only about nodes marked as having had an
// entry or action: every way of making one must mark the node, or its entry would outlive it.
TEST_F(NodeTest, EveryWayOfSchedulingOrActingEndsWithCleanupAndDestruction) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    ActionManager* actionManager = Director::getInstance()->getActionManager();
    const std::function<void(float)> tick = [](float) {};
    const std::vector<std::pair<const char*, std::function<void(Node*)>>> ways = {
        {"scheduleUpdate", [](Node* n) { n->scheduleUpdate(); }},
        {"schedule", [&](Node* n) { n->schedule(tick, "k"); }},
        {"schedule interval", [&](Node* n) { n->schedule(tick, 0.5f, "k"); }},
        {"schedule repeat", [&](Node* n) { n->schedule(tick, 0.5f, 3, 1.f, "k"); }},
        {"scheduleOnce", [&](Node* n) { n->scheduleOnce(tick, 1.f, "k"); }},
        {"scheduler", [&](Node* n) { scheduler->schedule(tick, n, 0.5f, false, "k"); }},
        {"scheduler repeat", [&](Node* n) { scheduler->schedule(tick, n, 0.5f, 2, 0.f, true, "k"); }},
        {"scheduler update", [&](Node* n) { scheduler->scheduleUpdate(n); }},
        {"runAction", [](Node* n) { n->runAction(RepeatForever::create(RotateBy::create(1, 90))); }},
        {"action manager", [&](Node* n) { actionManager->addAction(MoveBy::create(1, Vec2(5, 0)), n); }},
    };
    Scene* scene = app.runEmptyScene();
    app.step();
    const size_t keyed = scheduler->keyedCount(), updates = scheduler->updateCount();
    const size_t acting = actionManager->targetCount();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        // Removed with cleanup from the running scene.
        Node* parent = Node::create();
        Node* child = Node::create();
        parent->addChild(child);
        scene->addChild(parent);
        way.second(child);
        app.step();
        parent->removeFromParent();
        EXPECT_EQ(scheduler->keyedCount(), keyed);
        EXPECT_EQ(scheduler->updateCount(), updates);
        EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
        app.step();
        EXPECT_EQ(actionManager->targetCount(), acting);
        // Never in a scene: freed with its entries (a node with actions is held until they end).
        RefPtr<Node> loose(Node::create());
        way.second(loose.get());
        loose->stopAllActions();
        loose = nullptr;
        app.step();
        EXPECT_EQ(scheduler->keyedCount(), keyed);
        EXPECT_EQ(scheduler->updateCount(), updates);
    }
}

TEST_F(NodeTest, RemovalWithoutCleanupPausesAndReaddingResumes) {
    Scene* scene = app.runEmptyScene();
    RefPtr<Node> child(Node::create());
    scene->addChild(child.get());
    int calls = 0;
    child->schedule([&](float) { ++calls; }, "tick");
    child->runAction(MoveBy::create(1, Vec2(60, 0)));
    app.step();
    app.step();
    EXPECT_EQ(calls, 2);
    float x = child->getPositionX();
    child->removeFromParentAndCleanup(false);
    app.advance(0.5f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(child->getPositionX(), x);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    scene->addChild(child.get());
    app.step();
    EXPECT_EQ(calls, 3);
    EXPECT_GT(child->getPositionX(), x);
}

// A move between two parents of the running scene leaves the moved subtree as it was: no hook
// runs, its schedules and actions go on. A move out of the scene leaves it as a removal does.
TEST_F(NodeTest, MovingBetweenRunningParentsRunsNoHookAndKeepsTheSubtreeGoing) {
    struct Counting : Node {
        int enters = 0, exits = 0;
        void onEnter() override {
            Node::onEnter();
            ++enters;
        }
        void onExit() override {
            Node::onExit();
            ++exits;
        }
    };
    Scene* scene = app.runEmptyScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    RefPtr<Node> row(Node::create());
    auto* leaf = new Counting();
    leaf->autorelease();
    row->addChild(leaf);
    a->addChild(row.get(), 0);
    int calls = 0;
    leaf->schedule([&](float) { ++calls; }, "tick");
    leaf->runAction(MoveBy::create(1, Vec2(60, 0)));
    app.step();
    ASSERT_EQ(leaf->enters, 1);

    row->moveTo(b, 3);
    EXPECT_EQ(row->getParent(), b);
    EXPECT_EQ(row->getLocalZOrder(), 3);
    EXPECT_TRUE(a->getChildren().empty());
    EXPECT_EQ(leaf->enters, 1);
    EXPECT_EQ(leaf->exits, 0);
    EXPECT_TRUE(leaf->isRunning());
    const float x = leaf->getPositionX();
    app.step();
    EXPECT_EQ(calls, 2);
    EXPECT_GT(leaf->getPositionX(), x);

    // Out of the scene and back: the hooks run, as for a removal and an addition.
    RefPtr<Node> outside(Node::create());
    row->moveTo(outside.get(), 0);
    EXPECT_EQ(leaf->exits, 1);
    EXPECT_FALSE(leaf->isRunning());
    row->moveTo(a, 0);
    EXPECT_EQ(leaf->enters, 2);
    EXPECT_TRUE(leaf->isRunning());

    // Under itself, or nowhere: nothing moves.
    row->moveTo(leaf, 0);
    row->moveTo(nullptr, 0);
    EXPECT_EQ(row->getParent(), a);
}

TEST_F(NodeTest, HiddenNodesDrawNothingButKeepRunning) {
    Scene* scene = app.runEmptyScene();
    Node* parent = Node::create();
    scene->addChild(parent);
    int calls = 0;
    parent->schedule([&](float) { ++calls; }, "tick");
    parent->setVisible(false);
    app.step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(parent->isVisibleInTree());
}

#ifndef NDEBUG
TEST_F(NodeTest, LiveNodesAreCountedByClass) {
    struct Panel : Node {};
    long before = Node::liveNodeCount("engine::Node");
    {
        RefPtr<Node> root(Node::create());
        auto* panel = new Panel();
        panel->autorelease();
        root->addChild(panel);
        root->addChild(Node::create());
        EXPECT_EQ(Node::liveNodeCount("engine::Node"), before + 2);
        auto counts = Node::liveNodeCounts();
        bool sawPanel = false;
        for (auto& kv : counts) sawPanel |= kv.first.find("Panel") != std::string::npos;
        EXPECT_TRUE(sawPanel);
    }
    drainPool();
    EXPECT_EQ(Node::liveNodeCount("engine::Node"), before);
}
#endif

TEST_F(NodeTest, ExitHooksThatRemoveSiblingsOrThemselvesDoNotConfuseRemoval) {
    struct Greedy : Node {
        Node* victim = nullptr;
        bool self = false;
        bool all = false;
        void onExit() override {
            Node::onExit();
            if (victim) victim->removeFromParent();
            if (self) removeFromParent();
            if (all && getParent()) getParent()->removeAllChildren();
        }
    };
    Scene* scene = app.runEmptyScene();
    Node* first = named("first");
    auto* greedy = new Greedy();
    greedy->autorelease();
    greedy->setName("greedy");
    Node* last = named("last");
    scene->addChild(first);
    scene->addChild(greedy);
    scene->addChild(last);
    greedy->victim = first;
    scene->removeChild(greedy);
    EXPECT_EQ(names(scene), std::vector<std::string>{"last"});
    auto* selfish = new Greedy();
    selfish->autorelease();
    selfish->self = true;
    scene->addChild(selfish);
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    auto* emptier = new Greedy();
    emptier->autorelease();
    emptier->all = true;
    scene->addChild(named("a"));
    scene->addChild(emptier);
    scene->addChild(named("b"));
    emptier->removeFromParent();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

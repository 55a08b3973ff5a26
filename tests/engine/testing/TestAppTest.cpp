#include "engine/testing/TestApp.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/director/MainQueue.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/FontLibrary.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"

using namespace engine;

namespace {
Node* named(Node* parent, const std::string& name, int z = 0) {
    Node* n = Node::create();
    n->setName(name);
    parent->addChild(n, z);
    return n;
}
}  // namespace

TEST(TreeQuery, NamePathTriesEveryBranchOfRepeatedNames) {
    TestApp app;
    Scene* s = app.runEmptyScene();
    Node* a1 = named(s, "a");
    Node* a2 = named(s, "a");
    named(a1, "b");
    Node* c = named(named(a2, "b"), "c");
    EXPECT_EQ(findByNamePath(s, "a/b/c"), c);
    EXPECT_EQ(findByNamePath(s, "a"), a1);
    EXPECT_EQ(findByNamePath(s, "/a//b/"), a1->getChildByName("b"));
    EXPECT_EQ(findByNamePath(s, "a/x"), nullptr);
    EXPECT_EQ(findByNamePath(s, ""), nullptr);
    EXPECT_EQ(findByNamePath(nullptr, "a"), nullptr);
    EXPECT_EQ(findAll(s, [](Node* n) { return n->getName() == "b"; }).size(), 2u);
}

TEST(TreeQuery, FindByPictureAndDumpTree) {
    TestApp app;
    ASSERT_TRUE(app.makePicture("TL/TL_massage_anser.png", 4, 2));
    Scene* s = app.runEmptyScene();
    LayerColor* back = LayerColor::create(Color4B(0, 0, 0, 128), 10, 20);
    back->setName("cover");
    s->addChild(back, 5);
    Sprite* row = Sprite::create("TL/TL_massage_anser.png");
    row->setTag(3);
    row->setPosition(7, 8);
    back->addChild(row);
    row->setVisible(false);
    EXPECT_EQ(findByPicture(s, "massage_anser"), row);
    EXPECT_EQ(findByPicture(s, "nothing"), nullptr);
    EXPECT_EQ(findByText(s, "x"), nullptr);
    EXPECT_EQ(dumpTree(s),
              "Scene z=0 pos=(0,0) anchor=(0,0) size=(640,960) opacity=255\n"
              "  LayerColor \"cover\" z=5 pos=(0,0) anchor=(0,0) size=(10,20) opacity=128 color=(0,0,0)\n"
              "    Sprite tag=3 z=0 pos=(7,8) anchor=(0.5,0.5) size=(4,2) hidden opacity=255 "
              "picture=\"TL/TL_massage_anser.png\"\n");
}

TEST(TreeQuery, PagesOfAPageViewAreSearchedAndDumped) {
    TestApp app;
    ASSERT_TRUE(app.makePicture("mypage/p1.png", 4, 2));
    Scene* s = app.runEmptyScene();
    ui::PageView* pv = ui::PageView::create();
    pv->setName("pages");
    s->addChild(pv);
    ui::Layout* page = ui::Layout::create();
    page->setName("first");
    pv->addPage(page);
    Sprite* pic = Sprite::create("mypage/p1.png");
    page->addChild(pic);
    EXPECT_EQ(findByPicture(s, "p1.png"), pic);
    EXPECT_EQ(findByNamePath(s, "pages/first"), page);
    EXPECT_NE(dumpTree(pv).find("picture=\"mypage/p1.png\""), std::string::npos);
}

TEST(TestApp, TapNodeHitsTheNodesWorldCentreAndDragMovesInSteps) {
    TestApp app;
    Scene* s = app.runEmptyScene();
    Node* n = Node::create();
    n->setContentSize(Size(100, 40));
    n->setPosition(200, 300);
    s->addChild(n);
    std::vector<Vec2> points;
    auto* l = TouchListenerOneByOne::create();
    l->onTouchBegan = [&](Touch* t) {
        points.push_back(t->getLocation());
        return true;
    };
    l->onTouchMoved = [&](Touch* t) { points.push_back(t->getLocation()); };
    l->onTouchEnded = [&](Touch* t) { points.push_back(t->getLocation()); };
    app.director().getTouchDispatcher()->addListener(l, n);
    app.tapNode(n);
    EXPECT_EQ(points, (std::vector<Vec2>{{250, 320}, {250, 320}}));
    points.clear();
    app.drag(Vec2(0, 0), Vec2(30, 0), 3);
    EXPECT_EQ(points, (std::vector<Vec2>{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 0}}));
}

TEST(TestApp, ClockFollowsFramesAndEverythingIsPutBack) {
    Clock* before = &engine::clock();
    {
        TestApp app;
        EXPECT_EQ(&engine::clock(), &app.clock());
        int64_t t0 = engine::clock().nowEpoch();
        app.advance(2.5f);
        EXPECT_EQ(engine::clock().nowEpoch(), t0 + 2);
        app.advanceClock(100);
        EXPECT_EQ(engine::clock().nowEpoch(), t0 + 102);
        log("captured %d", 1);
        EXPECT_TRUE(app.logs().contains("captured 1"));
        int ran = 0;
        postToMain([&] { ++ran; });
        EXPECT_EQ(app.drainMainQueue(), 1);
        EXPECT_EQ(ran, 1);
        postToMain([&] { ++ran; });  // left pending: dropped with the app
    }
    EXPECT_EQ(&engine::clock(), before);
    EXPECT_EQ(pendingMainQueue(), 0);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

TEST(TestApp, OptionsForFrameInsetsAndFixedFontMetrics) {
    TestApp::Options o;
    o.frameSize = Size(1080, 1920);
    o.insets.top = 90;
    o.fixedFontMetrics = true;
    {
        TestApp app(o);
        EXPECT_NEAR(app.director().getVisibleSize().height, 1137.78, 0.01);
        EXPECT_EQ(app.director().getSafeAreaInsets().top, 90);
        EXPECT_TRUE(FontLibrary::instance().fixedMetrics());
        EXPECT_TRUE(app.store().isOpen());
        EXPECT_FALSE(app.store().isPersistent());
        ASSERT_TRUE(app.makeFile("config/extra.txt", "hello"));
        EXPECT_EQ(fileUtils().getStringFromFile("config/extra.txt"), "hello");
        EXPECT_FALSE(app.makeFile("../escape.txt", "x"));
    }
    EXPECT_FALSE(FontLibrary::instance().fixedMetrics());
}

#include "engine/director/Director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/MainQueue.h"
#include "engine/director/Scheduler.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

using namespace engine;

namespace {
constexpr float kDt = 1.f / 60.f;

// Records its lifecycle calls into a shared list.
class RecordingScene : public Scene {
public:
    static RecordingScene* create(const std::string& name, std::vector<std::string>* log) {
        auto* s = new RecordingScene();
        s->init();
        s->setName(name);
        s->_log = log;
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        _log->push_back(getName() + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        _log->push_back(getName() + ".entered");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        _log->push_back(getName() + ".exitStart");
    }
    void onExit() override {
        Scene::onExit();
        _log->push_back(getName() + ".exit");
    }

private:
    std::vector<std::string>* _log = nullptr;
};

struct DirectorTest : ::testing::Test {
    std::vector<std::string> log;  // outlives the scenes that write to it
    TestApp app;
    Director& d = app.director();
};
}  // namespace

TEST_F(DirectorTest, RunWithSceneEntersAtOnce) {
    auto* a = RecordingScene::create("a", &log);
    d.runWithScene(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.entered"}));
    EXPECT_EQ(d.getRunningScene(), a);
}

TEST_F(DirectorTest, ReplaceWithFadeThroughBlack) {
    auto* a = RecordingScene::create("a", &log);
    d.runWithScene(a);
    WeakRef<Scene> weakA(a);
    int aTicks = 0;
    a->schedule([&](float) { ++aTicks; }, "t");
    log.clear();
    auto* b = RecordingScene::create("b", &log);
    d.replaceScene(b, 0.5f);
    EXPECT_TRUE(log.empty());  // takes effect in the next frame's scene-change step
    app.step(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "b.enter"}));
    EXPECT_TRUE(d.isInTransition());
    EXPECT_EQ(d.getRunningScene(), b);
    // Both tick during the fade; a black quad covers the scene, darkest at the middle.
    app.step(0.125f);
    EXPECT_EQ(aTicks, 2);
    const auto& cmds = d.getLastDrawList().commands();
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.back().type, DrawCommandType::SolidQuad);
    EXPECT_NEAR(cmds.back().color.a, 128, 1);
    app.step(0.125f);
    EXPECT_EQ(d.getLastDrawList().commands().back().color.a, 255);
    app.step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "b.enter", "a.exit", "b.entered"}));
    EXPECT_FALSE(d.isInTransition());
    EXPECT_EQ(d.getSceneStackSize(), 1u);
    EXPECT_FALSE(weakA);
}

TEST_F(DirectorTest, PushPausesTheCoveredSceneAndPopBringsItBack) {
    auto* a = RecordingScene::create("a", &log);
    d.runWithScene(a);
    int aTicks = 0;
    a->schedule([&](float) { ++aTicks; }, "t");
    auto* b = RecordingScene::create("b", &log);
    d.pushScene(b, 1.0f);
    app.advance(1.2f);
    EXPECT_EQ(d.getSceneStackSize(), 2u);
    int ticksWhenCovered = aTicks;
    app.advance(0.5f);
    EXPECT_EQ(aTicks, ticksWhenCovered);  // paused while covered
    log.clear();
    d.popScene();
    app.step(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"b.exitStart", "b.exit", "a.enter", "a.entered"}));
    EXPECT_EQ(d.getRunningScene(), a);
    app.step(kDt);
    EXPECT_EQ(aTicks, ticksWhenCovered + 1);
    // Popping the last scene does nothing.
    d.popScene();
    app.step(kDt);
    EXPECT_EQ(d.getRunningScene(), a);
}

TEST_F(DirectorTest, StopAnimationSuspendsWholeFramesAndTheFirstFrameAfterStartHasDtZero) {
    Scene* s = app.runEmptyScene();
    std::vector<float> dts;
    s->schedule([&](float dt) { dts.push_back(dt); }, "t");
    int queued = 0;
    app.step(kDt);
    d.stopAnimation();
    postToMain([&] { ++queued; });
    for (int i = 0; i < 10; ++i) app.step(kDt);
    EXPECT_EQ(dts.size(), 1u);
    EXPECT_EQ(queued, 0);  // the queue waits too
    d.startAnimation();
    app.step(kDt);
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_EQ(dts[1], 0.f);
    EXPECT_EQ(queued, 1);
    d.setNextDeltaTimeZero(true);
    app.step(kDt);
    app.step(kDt);
    EXPECT_EQ(dts[2], 0.f);
    EXPECT_FLOAT_EQ(dts[3], kDt);
}

TEST_F(DirectorTest, FrameStepOrder) {
    Scene* s = app.runEmptyScene();
    std::vector<std::string> order;
    postToMain([&] { order.push_back("queue"); });
    s->scheduleOnce([&](float) { order.push_back("scheduler"); }, 0, "s");
    s->runAction(CallFunc::create([&] { order.push_back("action"); }));
    app.step(kDt);
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "scheduler", "action"}));
}

TEST_F(DirectorTest, ResolutionPolicyAndVisibleSize) {
    struct Case {
        Size frame;
        ResolutionPolicy policy;
        Size visible;
    } cases[] = {
        {{1536, 2048}, ResolutionPolicy::FixedHeight, {720, 960}},
        {{1080, 1920}, ResolutionPolicy::FixedWidth, {640, 1137.78f}},
        {{2400, 1080}, ResolutionPolicy::FixedHeight, {2133.33f, 960}},
        {{1280, 1024}, ResolutionPolicy::FixedWidth, {640, 512}},
        {{1000, 1000}, ResolutionPolicy::FixedHeight, {960, 960}},
        {{720, 1280}, ResolutionPolicy::FixedWidth, {640, 1137.78f}},
        {{640, 960}, ResolutionPolicy::FixedWidth, {640, 960}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Director::policyForFrame(c.frame), c.policy) << c.frame.width << "x" << c.frame.height;
        app.setFrameSize(c.frame);
        EXPECT_NEAR(d.getVisibleSize().width, c.visible.width, 0.01);
        EXPECT_NEAR(d.getVisibleSize().height, c.visible.height, 0.01);
        EXPECT_EQ(d.getVisibleOrigin(), Vec2::ZERO);
        EXPECT_EQ(d.getDesignResolution(), Size(640, 960));
    }
}

TEST_F(DirectorTest, SafeAreaAndFrameToDesignPoints) {
    app.setFrameSize(Size(1080, 1920));
    SafeAreaInsets in;
    in.top = 100;
    in.bottom = 40;
    in.left = 0;
    in.right = 10;
    app.setSafeAreaInsets(in);
    Rect safe = d.getSafeAreaRect();
    EXPECT_FLOAT_EQ(safe.getMinY(), 40);
    EXPECT_NEAR(safe.getMaxY(), 1137.78 - 100, 0.01);
    EXPECT_FLOAT_EQ(safe.getMaxX(), 630);
    Vec2 p = d.convertFrameToDesign(Vec2(1080, 0));
    EXPECT_NEAR(p.x, 640, 1e-3);
    EXPECT_NEAR(p.y, 1137.78, 0.01);
}

TEST_F(DirectorTest, CaptureWithoutPixelsReportsFailureLater) {
    app.runEmptyScene();
    bool called = false, ok = true;
    std::string path;
    d.captureScreen("capscreen.png", [&](bool o, const std::string& p) {
        called = true;
        ok = o;
        path = p;
    });
    app.step(kDt);
    EXPECT_FALSE(called);  // posted, never synchronous
    app.step(kDt);
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    EXPECT_EQ(path, app.writablePath() + "capscreen.png");
}

TEST_F(DirectorTest, DisplaySettingsGiveFrameSizeInsetsAndPolicy) {
    app.settings().set("display.frameSize", "[1536, 2048]");
    app.settings().set("display.safeAreaInsets", R"({"top": 40, "bottom": 30, "left": -5})");
    d.applyDisplaySettings();
    EXPECT_EQ(d.getFrameSize(), Size(1536, 2048));
    EXPECT_EQ(d.getResolutionPolicy(), ResolutionPolicy::FixedHeight);
    EXPECT_NEAR(d.getVisibleSize().width, 720, 0.01);
    EXPECT_EQ(d.getSafeAreaInsets().top, 40);
    EXPECT_EQ(d.getSafeAreaInsets().bottom, 30);
    EXPECT_EQ(d.getSafeAreaInsets().left, 0);  // a negative inset is refused
    // Unusable sizes keep the frame.
    app.settings().set("display.frameSize", "[0, 100]");
    d.applyDisplaySettings();
    EXPECT_EQ(d.getFrameSize(), Size(1536, 2048));
}

TEST_F(DirectorTest, NoTouchesDuringATransition) {
    Scene* a = app.runEmptyScene();
    int began = 0;
    auto* l = TouchListenerOneByOne::create();
    l->onTouchBegan = [&](Touch*) { return ++began, true; };
    d.getTouchDispatcher()->addListener(l, a);
    d.pushScene(Scene::create(), 0.5f);
    app.step(kDt);
    ASSERT_TRUE(d.isInTransition());
    app.tap(Vec2(1, 1));
    EXPECT_EQ(began, 0);
    app.advance(1.0f);
    d.popScene();
    app.step(kDt);
    app.tap(Vec2(1, 1));
    EXPECT_EQ(began, 1);
}

TEST_F(DirectorTest, CaptureWritesThePixelsOfTheNextDrawnFrame) {
    struct PixelRenderer : NullRenderer {
        int executed = 0;
        void execute(const DrawList& list) override {
            NullRenderer::execute(list);
            ++executed;
        }
        Image* readFramePixels() override {
            Image* img = Image::create(4, 3);
            img->setPixel(0, 0, Color4B(10, 20, 30, 255));
            return img;
        }
    } pixels;
    app.useRenderer(&pixels);
    app.runEmptyScene();
    bool ok = false;
    std::string path;
    d.captureScreen("capscreen.png", [&](bool o, const std::string& p) {
        ok = o;
        path = p;
    });
    app.step(kDt);
    app.step(kDt);
    app.useRenderer(nullptr);
    EXPECT_TRUE(ok);
    RefPtr<Image> back(Image::createWithFile(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getWidth(), 4);
    EXPECT_EQ(back->pixelAt(0, 0), Color4B(10, 20, 30, 255));
}

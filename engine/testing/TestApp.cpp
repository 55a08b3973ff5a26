#include "engine/testing/TestApp.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "engine/base/Ref.h"
#include "engine/director/MainQueue.h"
#include "engine/scene/ImageCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

TestApp::TestApp() { setUp(Options()); }

TestApp::TestApp(const Options& options) { setUp(options); }

void TestApp::setUp(const Options& o) {
    clearMainQueue();
    Director& d = director();
    d.reset();
    drainPool();
    _clock.set(o.epoch);
    setClock(&_clock);
    if (o.scriptedRandom) {
        auto* s = new ScriptedRandom(o.seed);
        _scripted = s;
        _random.reset(s);
    } else {
        _random.reset(new SeededRandom(o.seed));
    }
    setRandom(_random.get());
    char tmpl[] = "/tmp/engine-test-XXXXXX";
    if (char* dir = mkdtemp(tmpl)) _writable = std::string(dir) + "/";
    d.setWritablePath(_writable);
    d.setRenderer(&_renderer);
    setFrameSize(o.frameSize);
    setSafeAreaInsets(o.insets);
}

TestApp::~TestApp() {
    Director& d = director();
    d.reset();
    clearMainQueue();
    drainPool();
    ImageCache::getInstance().removeUnused();
    setClock(nullptr);
    setRandom(nullptr);
    if (!_writable.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_writable, ec);
    }
}

void TestApp::setFrameSize(const Size& pixels) {
    Director& d = director();
    d.setFrameSize(pixels);
    d.setDesignResolution(640, 960, Director::policyForFrame(pixels));
}

void TestApp::setSafeAreaInsets(const SafeAreaInsets& insets) { director().setSafeAreaInsets(insets); }

Scene* TestApp::runEmptyScene() {
    Scene* s = Scene::create();
    director().runWithScene(s);
    return s;
}

void TestApp::step(float dt) {
    if (std::isfinite(dt) && dt > 0) {
        _clockRemainder += dt;
        // Whole seconds only: the wall clock counts seconds.
        double whole = std::floor(_clockRemainder + 1e-9);
        if (whole >= 1) {
            _clock.advance(static_cast<int64_t>(whole));
            _clockRemainder -= whole;
        }
    }
    director().step(dt);
}

void TestApp::advance(float seconds, int fps) {
    if (fps <= 0) fps = 60;
    if (!(seconds > 0)) return;
    long frames = std::lround(static_cast<double>(seconds) * fps);
    for (long i = 0; i < frames; ++i) step(1.f / static_cast<float>(fps));
}

int TestApp::drainMainQueue() { return engine::drainMainQueue(); }

void TestApp::touchBegin(int id, const Vec2& p) { director().queueTouch(TouchPhase::Began, id, p); }
void TestApp::touchMove(int id, const Vec2& p) { director().queueTouch(TouchPhase::Moved, id, p); }
void TestApp::touchEnd(int id, const Vec2& p) { director().queueTouch(TouchPhase::Ended, id, p); }
void TestApp::touchCancel(int id, const Vec2& p) { director().queueTouch(TouchPhase::Cancelled, id, p); }

void TestApp::tap(const Vec2& p) {
    touchBegin(0, p);
    step();
    touchEnd(0, p);
    step();
}

void TestApp::tapNode(const Node* node) {
    if (!node) return;
    const Size& s = node->getContentSize();
    tap(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
}

void TestApp::drag(const Vec2& from, const Vec2& to, int steps) {
    if (steps < 1) steps = 1;
    touchBegin(0, from);
    step();
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(0, from + (to - from) * t);
        step();
    }
    touchEnd(0, to);
    step();
}

}  // namespace engine

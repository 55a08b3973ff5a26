#pragma once
// Test harness: a headless director on the virtual clock with a seeded random source, a
// temporary writable folder, captured log lines, and helpers to drive frames and touches.
// Construct one per test; the destructor puts everything back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TreeQuery.h"

namespace engine {

class Node;
class Scene;

class TestApp {
public:
    struct Options {
        Size frameSize{640, 960};
        SafeAreaInsets insets;
        int64_t epoch = 1700000000;
        uint32_t seed = 1;
        bool scriptedRandom = false;  // ScriptedRandom instead of SeededRandom
    };
    TestApp();
    explicit TestApp(const Options& options);
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    Director& director() { return *Director::getInstance(); }
    VirtualClock& clock() { return _clock; }
    Random& random() { return *_random; }
    // Only when made with scriptedRandom.
    ScriptedRandom* scriptedRandom() { return _scripted; }
    NullRenderer& renderer() { return _renderer; }
    LogCapture& logs() { return _logs; }
    // A fresh folder under /tmp, removed with the TestApp; with a trailing '/'.
    const std::string& writablePath() const { return _writable; }

    // Frame size in device pixels (the design policy follows the frame's shape) and insets.
    void setFrameSize(const Size& pixels);
    void setSafeAreaInsets(const SafeAreaInsets& insets);

    // A new empty scene, run at once (or replacing the running one at the next frame).
    Scene* runEmptyScene();

    // ---- time ----
    void step(float dt = 1.f / 60.f);
    // Whole frames of 1/fps covering `seconds`; the virtual clock moves along with them.
    void advance(float seconds, int fps = 60);
    // Moves only the wall clock.
    void advanceClock(int64_t seconds) { _clock.advance(seconds); }
    int drainMainQueue();

    // ---- touches (dispatched at the next step) ----
    void touchBegin(int id, const Vec2& p);
    void touchMove(int id, const Vec2& p);
    void touchEnd(int id, const Vec2& p);
    void touchCancel(int id, const Vec2& p);
    // Began, one frame, ended, one frame.
    void tap(const Vec2& p);
    // Taps the world centre of the node's content box.
    void tapNode(const Node* node);
    // Began, one frame, `steps` moves one frame each, ended, one frame.
    void drag(const Vec2& from, const Vec2& to, int steps = 5);

private:
    void setUp(const Options& o);

    VirtualClock _clock;
    std::unique_ptr<Random> _random;
    ScriptedRandom* _scripted = nullptr;
    NullRenderer _renderer;
    LogCapture _logs;
    std::string _writable;
    double _clockRemainder = 0;
};

}  // namespace engine

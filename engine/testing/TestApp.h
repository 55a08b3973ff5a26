#pragma once
// Test harness: a headless director (null renderer) on the virtual clock with a seeded or
// scripted random source; file utilities over the demo resource pack plus a temporary resource
// folder for pictures a test makes; a temporary writable folder holding the key-value store;
// the settings of the pack; a recording audio engine; an HTTP client with short timeouts;
// recording device and plug-in stand-ins; and captured log lines. Helpers drive frames and touches. Construct one per test; the destructor
// puts every process-wide piece back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Plugins.h"
#include "engine/platform/Settings.h"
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
        // The resource pack; empty: TEST_RESOURCE_DIR, else the build's resource folder.
        std::string resourceDir;
        bool echoLogs = false;  // also print captured lines to stderr
        // The key-value store as "store.db" in the writable folder; otherwise in memory.
        bool storeOnDisk = false;
        // Labels measure with fixed metrics (advance = size for non-ASCII, 0.5 x size for
        // ASCII, line height 1.2 x size), for layouts computed by hand.
        bool fixedFontMetrics = false;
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
    // Draws through `r` (e.g. the SDL software backend) instead of the null renderer; null goes
    // back to it. The caller keeps ownership and must outlive the TestApp or reset it.
    void useRenderer(Renderer* r) { director().setRenderer(r ? r : &_renderer); }
    LogCapture& logs() { return *_logs; }
    FileUtils& files() { return _files; }
    KeyValueStore& store() { return _store; }
    Settings& settings() { return _settings; }
    RecordingAudioEngine& audio() { return _audio; }
    HttpClient& http() { return *_http; }
    // Fresh recording stand-ins, installed process-wide for the test.
    Device& device() { return _device; }
    StoreReview& storeReview() { return _storeReview; }
    InstallAttribution& installAttribution() { return _attribution; }
    GameServices& gameServices() { return _gameServices; }
    const std::string& resourceDir() const { return _resourceDir; }
    // A temporary resource folder searched before the pack, with a trailing '/'.
    const std::string& testResourcePath() const { return _testResources; }
    // Writes a w x h PNG filled with `fill` as resource `name` (e.g. "TL/a.png") into the
    // temporary resource folder. False when it cannot be written.
    bool makePicture(const std::string& name, int width, int height, const Color4B& fill = Color4B::WHITE);
    // Writes a text file as resource `name` into the temporary resource folder.
    bool makeFile(const std::string& name, const std::string& bytes);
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
    std::unique_ptr<LogCapture> _logs;
    std::string _writable;
    std::string _testResources;
    std::string _resourceDir;
    FileUtils _files;
    KeyValueStore _store;
    Settings _settings;
    RecordingAudioEngine _audio;
    std::unique_ptr<HttpClient> _http;
    Device _device;
    StoreReview _storeReview;
    InstallAttribution _attribution;
    GameServices _gameServices;
    double _clockRemainder = 0;
    bool _fixedMetrics = false;
};

}  // namespace engine

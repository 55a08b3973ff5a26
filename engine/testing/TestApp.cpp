#include "engine/testing/TestApp.h"

#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Ref.h"
#include "engine/director/MainQueue.h"
#include "engine/scene/FontLibrary.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

TestApp::TestApp() { setUp(Options()); }

TestApp::TestApp(const Options& options) { setUp(options); }

namespace {
std::string makeTempFolder(const char* prefix) {
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return std::string();
    return std::string(buf.data()) + "/";
}

std::string defaultResourceDir() {
    if (const char* env = std::getenv("TEST_RESOURCE_DIR"); env && *env) return env;
#ifdef RESOURCE_DIR_DEFAULT
    return RESOURCE_DIR_DEFAULT;
#else
    return std::string();
#endif
}
}  // namespace

void TestApp::setUp(const Options& o) {
    _logs.reset(new LogCapture(o.echoLogs));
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
    _writable = makeTempFolder("engine-test-data");
    _testResources = makeTempFolder("engine-test-res");
    _resourceDir = o.resourceDir.empty() ? defaultResourceDir() : o.resourceDir;
    _files.setResourceRoot(_resourceDir.empty() ? _testResources : _resourceDir);
    _files.addSearchPath(_testResources);
    if (!_resourceDir.empty()) _files.addSearchPath(_resourceDir);
    _files.setWritablePath(_writable);
    setFileUtils(&_files);
    if (!_resourceDir.empty()) _settings.loadFile(_resourceDir + "/config/settings.json");
    setSettings(&_settings);
    if (o.storeOnDisk)
        _store.open(_writable + "store.db");
    else
        _store.openInMemory();
    setKeyValueStore(&_store);
    setAudioEngine(&_audio);
    _http.reset(new HttpClient());
    _http->setConnectTimeoutMs(2000);
    _http->setTotalTimeoutMs(5000);
    setHttpClient(_http.get());
    setDevice(&_device);
    setStoreReview(&_storeReview);
    setInstallAttribution(&_attribution);
    setGameServices(&_gameServices);
    d.setWritablePath(_writable);
    d.setRenderer(&_renderer);
    if (o.fixedFontMetrics) {
        _fixedMetrics = true;
        FontLibrary::instance().setFixedMetrics(true);
    }
    setFrameSize(o.frameSize);
    setSafeAreaInsets(o.insets);
}

TestApp::~TestApp() {
    Director& d = director();
    d.reset();
    clearMainQueue();
    drainPool();
    // Replies of requests still in flight are posted on shutdown; drop them with the queue.
    _http->shutdown();
    clearMainQueue();
    drainPool();
    setHttpClient(nullptr);
    setDevice(nullptr);
    setStoreReview(nullptr);
    setInstallAttribution(nullptr);
    setGameServices(nullptr);
    _audio.shutdown();
    setAudioEngine(nullptr);
    _store.close();
    setKeyValueStore(nullptr);
    setSettings(nullptr);
    setFileUtils(nullptr);
    if (_fixedMetrics) FontLibrary::instance().setFixedMetrics(false);
    // Pictures of this test's folders must not answer the next test's lookups.
    ImageCache::getInstance().clear();
    setClock(nullptr);
    setRandom(nullptr);
    std::error_code ec;
    if (!_writable.empty()) std::filesystem::remove_all(_writable, ec);
    if (!_testResources.empty()) std::filesystem::remove_all(_testResources, ec);
    _logs.reset();
}

bool TestApp::makeFile(const std::string& name, const std::string& bytes) {
    if (_testResources.empty() || !FileUtils::isSafeResourceName(name)) return false;
    std::filesystem::path p = std::filesystem::path(_testResources) / name;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

bool TestApp::makePicture(const std::string& name, int width, int height, const Color4B& fill) {
    if (!makeFile(name, std::string())) return false;
    RefPtr<Image> img(Image::create(width, height));
    if (!img) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img->setPixel(x, y, fill);
    // A picture rewritten under the same name must be read again.
    ImageCache::getInstance().clear();
    return img->savePng(_testResources + name);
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

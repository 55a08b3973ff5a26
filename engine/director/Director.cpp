#include "engine/director/Director.h"

#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/MainQueue.h"
#include "engine/director/Scheduler.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"

namespace engine {
namespace {
float sanitize(float v) { return (std::isfinite(v) && v > 0) ? v : 0.f; }
}  // namespace

struct Director::Transition {
    RefPtr<Scene> out;
    RefPtr<Scene> in;
    float duration = 0;
    double elapsed = 0;
    bool push = false;
};

Director* Director::getInstance() {
    // Never destroyed: nodes freed during static destruction still reach it.
    static Director* d = new Director();
    return d;
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actions(new ActionManager()),
      _touch(new TouchDispatcher()),
      _nullRenderer(new NullRenderer()),
      _lastList(new DrawList()) {
    updateMetrics();
}

// ---- scenes ----

void Director::enterScene(Scene* s) {
    s->onEnter();
    s->onEnterTransitionDidFinish();
}

void Director::exitScene(Scene* s, bool cleanup) {
    s->onExitTransitionDidStart();
    s->onExit();
    if (cleanup) s->cleanup();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (!_stack.empty() || _transition) {
        replaceScene(scene, 0);
        return;
    }
    _stack.emplace_back(scene);
    enterScene(scene);
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    if (!scene) return;
    if (_stack.empty() && !_transition) {
        runWithScene(scene);
        return;
    }
    _requests.push_back({Request::Replace, RefPtr<Scene>(scene), sanitize(fadeSeconds)});
}

void Director::pushScene(Scene* scene, float fadeSeconds) {
    if (!scene) return;
    if (_stack.empty() && !_transition) {
        runWithScene(scene);
        return;
    }
    _requests.push_back({Request::Push, RefPtr<Scene>(scene), sanitize(fadeSeconds)});
}

void Director::popScene() { _requests.push_back({Request::Pop, RefPtr<Scene>(), 0}); }

Scene* Director::getRunningScene() const { return _stack.empty() ? nullptr : _stack.back().get(); }

void Director::applyRequest(Request& r) {
    RefPtr<Scene> old = _stack.empty() ? RefPtr<Scene>() : _stack.back();
    if (r.kind == Request::Pop) {
        if (_stack.size() < 2) {
            log("Director::popScene: no scene below the running one");
            return;
        }
        _stack.pop_back();
        exitScene(old.get(), true);
        enterScene(_stack.back().get());
        return;
    }
    if (!old) {
        _stack.push_back(r.scene);
        enterScene(r.scene.get());
        return;
    }
    if (old == r.scene.get()) return;
    _touch->cancelAll();
    bool push = r.kind == Request::Push;
    if (push)
        _stack.push_back(r.scene);
    else
        _stack.back() = r.scene;
    if (r.fade <= 0) {
        exitScene(old.get(), !push);
        enterScene(r.scene.get());
        return;
    }
    _transition.reset(new Transition);
    _transition->out = old;
    _transition->in = r.scene;
    _transition->duration = r.fade;
    _transition->push = push;
    old->onExitTransitionDidStart();
    r.scene->onEnter();
}

void Director::updateTransition(float dt) {
    if (!_transition) return;
    _transition->elapsed += dt;
    if (_transition->elapsed + 1e-6 >= _transition->duration) finishTransition();
}

void Director::finishTransition() {
    std::unique_ptr<Transition> t(std::move(_transition));
    t->out->onExit();
    if (!t->push) t->out->cleanup();
    t->in->onEnterTransitionDidFinish();
}

void Director::end() {
    if (_transition) {
        std::unique_ptr<Transition> t(std::move(_transition));
        t->out->onExit();
        t->out->cleanup();
    }
    while (!_stack.empty()) {
        RefPtr<Scene> s = _stack.back();
        _stack.pop_back();
        if (s->isRunning()) {
            s->onExitTransitionDidStart();
            s->onExit();
        }
        s->cleanup();
    }
    _requests.clear();
}

// ---- frame ----

void Director::step(float dt) {
    if (!_animating || _inStep) return;
    dt = sanitize(dt);
    if (_nextDtZero) {
        dt = 0;
        _nextDtZero = false;
    }
    _dt = dt;
    _inStep = true;
    ++_frames;
    _scheduler->beginFrame();
    _actions->beginFrame();
    // Closures posted from here on (by touch handlers, or by other threads meanwhile) wait for
    // the next frame.
    const int queued = pendingMainQueue();

    // 1. input
    if (_transition)
        _touch->dropQueued();
    else
        _touch->dispatchQueued(getRunningScene());
    // 2. main-thread queue
    drainMainQueue(queued);
    // 3. scheduler, 4. actions
    _scheduler->update(dt);
    _actions->update(dt);
    // 5. scene change
    if (_transition) updateTransition(dt);
    if (!_transition && !_requests.empty()) {
        Request r = std::move(_requests.front());
        _requests.pop_front();
        applyRequest(r);
    }
    // 6. draw
    _lastList->clear();
    drawScene(*_lastList);
    Renderer* renderer = getRenderer();
    renderer->execute(*_lastList);
    takeCaptures();
    renderer->present();
    // 7. pool
    drainPool();
    _inStep = false;
}

void Director::advance(float seconds, int fps) {
    if (fps <= 0) fps = 60;
    seconds = sanitize(seconds);
    long frames = std::lround(seconds * fps);
    for (long i = 0; i < frames; ++i) step(1.f / static_cast<float>(fps));
}

void Director::stopAnimation() { _animating = false; }

void Director::startAnimation() {
    if (!_animating) _nextDtZero = true;
    _animating = true;
}

// ---- drawing ----

void Director::setRenderer(Renderer* renderer) { _renderer = renderer; }

Renderer* Director::getRenderer() const { return _renderer ? _renderer : _nullRenderer.get(); }

const DrawList& Director::getLastDrawList() const { return *_lastList; }

void Director::drawScene(DrawList& list) {
    Rect screen(Vec2::ZERO, _visible);
    list.setViewRect(screen);
    if (_transition) {
        double half = _transition->duration / 2.0;
        double e = _transition->elapsed;
        Scene* shown = e < half ? _transition->out.get() : _transition->in.get();
        double alpha = e < half ? e / half : 1.0 - (e - half) / half;
        if (alpha < 0) alpha = 0;
        if (alpha > 1) alpha = 1;
        shown->visit(list);
        list.addSolidQuad(AffineTransform::IDENTITY, screen,
                          Color4B(0, 0, 0, static_cast<uint8_t>(std::lround(alpha * 255))), nullptr);
        return;
    }
    if (Scene* s = getRunningScene()) s->visit(list);
}

void Director::captureScreen(const std::string& fileName, std::function<void(bool, const std::string&)> callback) {
    std::string path = fileName;
    if (path.empty() || path[0] != '/') {
        std::string folder = _writable;
        if (folder.empty()) folder = fileUtils().getWritablePath();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        path = folder + fileName;
    }
    _captures.push_back({path, std::move(callback)});
}

void Director::takeCaptures() {
    if (_captures.empty()) return;
    std::vector<Capture> captures;
    captures.swap(_captures);
    RefPtr<Image> pixels(getRenderer()->readFramePixels());
    for (Capture& c : captures) {
        bool ok = pixels && pixels->savePng(c.path);
        if (c.callback) {
            auto cb = std::move(c.callback);
            std::string path = c.path;
            postToMain([cb, ok, path] { cb(ok, path); });
        }
    }
}

// ---- resolution ----

ResolutionPolicy Director::policyForFrame(const Size& f) {
    if (f.width > f.height) return (f.width / f.height < 1.5f) ? ResolutionPolicy::FixedWidth : ResolutionPolicy::FixedHeight;
    if (f.width <= 0) return ResolutionPolicy::FixedWidth;
    return (f.height / f.width < 1.5f) ? ResolutionPolicy::FixedHeight : ResolutionPolicy::FixedWidth;
}

void Director::setDesignResolution(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0) || !(height > 0)) return;
    _design = Size(width, height);
    _policy = policy;
    updateMetrics();
}

void Director::setFrameSize(const Size& pixels) {
    if (!(pixels.width > 0) || !(pixels.height > 0)) return;
    _frame = pixels;
    updateMetrics();
}

void Director::updateMetrics() {
    if (_policy == ResolutionPolicy::FixedHeight) {
        _scale = _frame.height / _design.height;
        _visible = Size(_frame.width / _scale, _design.height);
    } else {
        _scale = _frame.width / _design.width;
        _visible = Size(_design.width, _frame.height / _scale);
    }
}

void Director::applyDisplaySettings() {
    const Settings& s = settings();
    if (s.arraySize("display.frameSize") >= 2) {
        double w = s.getDouble("display.frameSize.0", 0), h = s.getDouble("display.frameSize.1", 0);
        if (std::isfinite(w) && std::isfinite(h) && w >= 1 && h >= 1)
            setFrameSize(Size(static_cast<float>(w), static_cast<float>(h)));
    }
    auto inset = [&](const char* key, float current) {
        double v = s.getDouble(std::string("display.safeAreaInsets.") + key, current);
        return (std::isfinite(v) && v >= 0) ? static_cast<float>(v) : current;
    };
    SafeAreaInsets in;
    in.top = inset("top", _insets.top);
    in.bottom = inset("bottom", _insets.bottom);
    in.left = inset("left", _insets.left);
    in.right = inset("right", _insets.right);
    _insets = in;
    setDesignResolution(640, 960, policyForFrame(_frame));
}

Rect Director::getSafeAreaRect() const {
    return Rect(_insets.left, _insets.bottom, _visible.width - _insets.left - _insets.right,
                _visible.height - _insets.top - _insets.bottom);
}

Vec2 Director::convertFrameToDesign(const Vec2& p) const {
    return Vec2(p.x / _scale, (_frame.height - p.y) / _scale);
}

void Director::queueTouch(TouchPhase phase, int id, const Vec2& designPoint) {
    _touch->queueTouch(phase, id, designPoint);
}

void Director::reset() {
    end();
    _scheduler->unscheduleAll();
    _actions->removeAllActions();
    _touch->removeAllListeners();
    _touch->dropQueued();
    _captures.clear();
    _writable.clear();
    _design = Size(640, 960);
    _policy = ResolutionPolicy::FixedWidth;
    _frame = Size(640, 960);
    _insets = SafeAreaInsets();
    _animating = true;
    _nextDtZero = false;
    _displayStats = false;
    _renderer = nullptr;
    _lastList->clear();
    updateMetrics();
}

}  // namespace engine

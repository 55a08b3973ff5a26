#include "engine/platform/EffectPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Text.h"
#include "engine/render/DrawList.h"

namespace engine {

EffectManager* EffectManager::create(const Size& visibleSize) {
    auto* m = new EffectManager(visibleSize);
    m->record("create " + formatG(visibleSize.width, 7) + "x" + formatG(visibleSize.height, 7));
    m->autorelease();
    return m;
}

void EffectManager::update(float dt) {
    for (EffectEmitter* e : getEmitters()) e->advance(dt);
}

std::vector<EffectEmitter*> EffectManager::getEmitters() const {
    std::vector<EffectEmitter*> out;
    for (const auto& w : _emitters) {
        if (EffectEmitter* e = w.get(); e && e->getParent()) out.push_back(e);
    }
    return out;
}

void EffectManager::forget(EffectEmitter* e) {
    _emitters.erase(std::remove_if(_emitters.begin(), _emitters.end(),
                                   [e](const WeakRef<EffectEmitter>& w) { return !w.get() || w.get() == e; }),
                    _emitters.end());
}

EffectEmitter* EffectEmitter::create(EffectManager* manager) {
    auto* e = new EffectEmitter();
    e->_manager = manager;
    if (manager) {
        e->_id = manager->_nextEmitter++;
        manager->_emitters.emplace_back(e);
        manager->record("emitter " + std::to_string(e->_id) + " create");
    }
    e->autorelease();
    return e;
}

EffectEmitter::~EffectEmitter() {
    if (EffectManager* m = _manager.get()) m->forget(this);
}

void EffectEmitter::setEffect(const std::string& file, float magnification) {
    _file = file;
    _magnification = magnification;
    if (EffectManager* m = _manager.get())
        m->record("emitter " + std::to_string(_id) + " setEffect " + file + " " + formatG(magnification, 7));
}

void EffectEmitter::play() {
    _playing = true;
    _elapsed = 0;
    if (EffectManager* m = _manager.get()) m->record("emitter " + std::to_string(_id) + " play");
}

void EffectEmitter::stop() {
    _playing = false;
    if (EffectManager* m = _manager.get()) m->record("emitter " + std::to_string(_id) + " stop");
}

void EffectEmitter::onEnter() {
    Node::onEnter();
    if (_playOnEnter && !_playing) play();
}

void EffectEmitter::onExit() {
    if (EffectManager* m = _manager.get()) {
        m->record("emitter " + std::to_string(_id) + " removed");
        m->forget(this);
    }
    Node::onExit();
}

void EffectEmitter::advance(float dt) {
    if (_playing) _elapsed += dt;
}

void EffectEmitter::draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) {
    if (!_playing) return;
    // A ring of small squares, fading out over the first second of play.
    float fade = std::max(0.0f, 1.0f - _elapsed);
    auto alpha = static_cast<uint8_t>(fade * displayedOpacity);
    if (alpha == 0) return;
    const int pieces = 12;
    const float radius = 8.0f * _magnification;
    for (int i = 0; i < pieces; ++i) {
        float a = static_cast<float>(i) * 6.2831853f / pieces;
        list.addSolidQuad(transform, Rect(radius * std::cos(a) - 1, radius * std::sin(a) - 1, 2, 2),
                          Color4B(255, 220, 120, alpha), this);
    }
}

}  // namespace engine
